/*
 * Builds every options page on the owner widget and keeps the pages in one list in outline order,
 * so lookups, loading and storing visit each page in turn. Two page signals, the security page's
 * password request and the destination page's folder request, are re-emitted as this object's own,
 * so callers connect to a single object.
 */
#include "options/ui/OptionPanels.h"

#include "options/ui/DestinationPage.h"
#include "options/ui/ImageOptionsPage.h"
#include "options/ui/InitialViewPage.h"
#include "options/ui/MetadataPage.h"
#include "options/ui/PageSetupPage.h"
#include "options/ui/SecurityPage.h"
#include "options/ui/UserInterfacePage.h"

namespace folivo {

// m_pages is declared after the seven page pointers, so every pointer is already set when the list
// is built from them. The list's order is the outline's order.
OptionPanels::OptionPanels(QWidget* owner, QVariantMap* forcedStates, PanelAlert alert)
    : QObject(owner), m_imageOptions(new ImageOptionsPage(owner)),
      m_pageSetup(new PageSetupPage(owner, alert)), m_initialView(new InitialViewPage(owner)),
      m_userInterface(new UserInterfacePage(owner)), m_security(new SecurityPage(owner, alert)),
      m_metadata(new MetadataPage(owner)),
      m_destination(new DestinationPage(owner, forcedStates, alert)),
      m_pages{m_imageOptions, m_pageSetup, m_initialView, m_userInterface,
              m_security,     m_metadata,  m_destination}
{
    connect(m_security, &SecurityPage::passwordsWanted, this, &OptionPanels::passwordsWanted);
    connect(m_destination, &DestinationPage::folderRequested, this,
            &OptionPanels::destinationFolderRequested);
}

OptionPanels::~OptionPanels() = default;

OptionsPage* OptionPanels::pageFor(OptionPanel panel) const
{
    for (OptionsPage* page : m_pages) {
        if (page->panel() == panel)
            return page;
    }
    return nullptr;
}

QWidget* OptionPanels::controlFor(const QString& key) const
{
    // The first page that knows the key answers. If a key is bound on two pages, the control of
    // the earlier page in outline order is returned.
    for (const OptionsPage* page : m_pages) {
        if (QWidget* control = page->controlFor(key))
            return control;
    }
    return nullptr;
}

void OptionPanels::load(const ControlStateRecord& record)
{
    for (OptionsPage* page : m_pages)
        page->load(record);
}

void OptionPanels::store(ControlStateRecord& record) const
{
    for (const OptionsPage* page : m_pages)
        page->store(record);
}

QString OptionPanels::destinationFolder() const
{
    return m_destination->folder();
}

} // namespace folivo
