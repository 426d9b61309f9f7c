#pragma once

#include "options/ui/OptionsPage.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

namespace folivo {

class DestinationPage;
class ImageOptionsPage;
class InitialViewPage;
class MetadataPage;
class PageSetupPage;
class SecurityPage;
class UserInterfacePage;

// The pages of the options outline, in its order. Loading and storing a control-state record
// goes to every page.
class OptionPanels : public QObject {
    Q_OBJECT

public:
    // forcedStates: where the destination boxes' states wait while "beside the source" forces
    // them; owned by the caller.
    OptionPanels(QWidget* owner, QVariantMap* forcedStates, PanelAlert alert);
    ~OptionPanels() override;

    // In the order of the outline.
    const QList<OptionsPage*>& pages() const { return m_pages; }
    // The page of an option panel kind; null for the panels not shown.
    OptionsPage* pageFor(OptionPanel panel) const;
    // The control of an option key; null for none.
    QWidget* controlFor(const QString& key) const;

    void load(const ControlStateRecord& record);
    void store(ControlStateRecord& record) const;

    ImageOptionsPage* imageOptions() const { return m_imageOptions; }
    PageSetupPage* pageSetup() const { return m_pageSetup; }
    InitialViewPage* initialView() const { return m_initialView; }
    UserInterfacePage* userInterface() const { return m_userInterface; }
    SecurityPage* security() const { return m_security; }
    MetadataPage* metadata() const { return m_metadata; }
    DestinationPage* destination() const { return m_destination; }
    // The destination page's fixed folder; empty when none is set or it no longer exists.
    QString destinationFolder() const;

Q_SIGNALS:
    // A password is about to be used.
    void passwordsWanted();
    // The user asked for the folder chooser of the fixed destination.
    void destinationFolderRequested();

private:
    ImageOptionsPage* m_imageOptions = nullptr;
    PageSetupPage* m_pageSetup = nullptr;
    InitialViewPage* m_initialView = nullptr;
    UserInterfacePage* m_userInterface = nullptr;
    SecurityPage* m_security = nullptr;
    MetadataPage* m_metadata = nullptr;
    DestinationPage* m_destination = nullptr;
    QList<OptionsPage*> m_pages;
};

} // namespace folivo
