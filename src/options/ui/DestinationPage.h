#pragma once

#include "options/ui/OptionsPage.h"

#include <QVariantMap>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace folivo {

class FolderDropBox;

// Destination Path: where the PDFs go (asked each time, a fixed folder, beside the sources) and
// how they are named and dated.
class DestinationPage : public OptionsPage {
    Q_OBJECT

public:
    // forcedStates: where the boxes' own states wait while "beside the source" forces them;
    // owned by the caller.
    DestinationPage(QWidget* parent, QVariantMap* forcedStates, PanelAlert alert);

    OptionPanel panel() const override { return OptionPanel::DestinationPath; }
    QString title() const override;
    // The boxes as stored, then the choice, which may force three of them.
    void load(const ControlStateRecord& record) override;

    QButtonGroup* choices() const { return m_choice; }
    // The fixed folder; empty when none is set or it no longer exists.
    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);

Q_SIGNALS:
    // The user asked for the folder chooser of the fixed destination.
    void folderRequested();

private:
    void applyChoice();
    void updateFolderLabel();
    DestinationChoice choice() const;
    void openFolder();
    void confirmOverwrite();
    void updateModificationDateBox();

    QVariantMap* m_forcedStates = nullptr;
    PanelAlert m_alert;
    QString m_folder;
    QButtonGroup* m_choice = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_chooseFolder = nullptr;
    QPushButton* m_openFolder = nullptr;
    FolderDropBox* m_dropBox = nullptr;
    // Keep the folder tree, replace existing files, keep the extension: "beside the source"
    // forces these.
    std::array<QCheckBox*, 3> m_forced{};
    QCheckBox* m_noSuccessAlert = nullptr;
    QCheckBox* m_keepAccessDate = nullptr;
    QCheckBox* m_keepModificationDate = nullptr;
};

} // namespace folivo
