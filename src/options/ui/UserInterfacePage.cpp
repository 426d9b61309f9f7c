/*
 * Builds the user-interface options page: four window checkboxes that are only bound to settings,
 * and three viewer checkboxes whose states are linked. Hiding both the toolbar and the window
 * controls forces the menu bar box off and greys it, with a note. updateMenuBarBox applies that
 * rule on each toggle and again after load.
 */
#include "options/ui/UserInterfacePage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace folivo {

UserInterfacePage::UserInterfacePage(QWidget* parent) : OptionsPage(parent)
{
    setObjectName(QStringLiteral("userInterfaceView"));
    auto* layout = new QVBoxLayout(this);
    auto* window = new QGroupBox(qtTrId("WindowOptionsBox"), this);
    auto* windowLayout = new QVBoxLayout(window);
    auto* resizeWindow = new QCheckBox(qtTrId("ResizeWindowToPage"), window);
    auto* centreWindow = new QCheckBox(qtTrId("CenterWindowOnScreen"), window);
    auto* fullScreen = new QCheckBox(qtTrId("OpenInFullScreen"), window);
    auto* documentTitle = new QCheckBox(qtTrId("DisplayDocumentTitle"), window);
    // These boxes are kept only through their bindings; the page holds no pointer to them.
    for (QCheckBox* box : {resizeWindow, centreWindow, fullScreen, documentTitle})
        windowLayout->addWidget(box);
    auto* viewer = new QGroupBox(qtTrId("ViewerOptionsBox"), this);
    auto* viewerLayout = new QVBoxLayout(viewer);
    m_hideMenuBar = new QCheckBox(qtTrId("HideMenuBar"), viewer);
    m_hideToolbar = new QCheckBox(qtTrId("HideToolbars"), viewer);
    m_hideWindowControls = new QCheckBox(qtTrId("HideWindowControls"), viewer);
    m_menuBarNote = new QLabel(qtTrId("HiddenControlsNote"), viewer);
    m_menuBarNote->setWordWrap(true);
    m_menuBarNote->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_hideMenuBar), static_cast<QWidget*>(m_hideToolbar),
          static_cast<QWidget*>(m_hideWindowControls), static_cast<QWidget*>(m_menuBarNote)})
        viewerLayout->addWidget(w);
    layout->addWidget(window);
    layout->addWidget(viewer);
    // The menu bar box itself is not connected, since its own toggle never changes the rule.
    for (QCheckBox* box : {m_hideToolbar, m_hideWindowControls})
        connect(box, &QCheckBox::toggled, this, &UserInterfacePage::updateMenuBarBox);

    m_bindings.bindCheck(keys::ResizeWindowToInitialPage, resizeWindow);
    m_bindings.bindCheck(keys::CenterWindow, centreWindow);
    m_bindings.bindCheck(keys::OpenInFullScreenMode, fullScreen);
    m_bindings.bindCheck(keys::DisplayPDFDocumentTitle, documentTitle);
    // The menu bar after the two boxes that may clear it, so a stored choice is shown.
    m_bindings.bindCheck(keys::HideViewerToolbar, m_hideToolbar);
    m_bindings.bindCheck(keys::HideViewerWindowControls, m_hideWindowControls);
    m_bindings.bindCheck(keys::HideViewerMenubar, m_hideMenuBar);
}

QString UserInterfacePage::title() const
{
    return qtTrId("UserInterfaceGroupTitle");
}

void UserInterfacePage::load(const ControlStateRecord& record)
{
    // The rule is applied again once every value is in place, whatever order the bindings loaded
    // them in.
    m_bindings.load(record);
    updateMenuBarBox();
}

void UserInterfacePage::updateMenuBarBox()
{
    // With the toolbar and the window controls hidden, a hidden menu bar would leave the
    // reader of the PDF no way to reach any command.
    const bool both = m_hideWindowControls->isChecked() && m_hideToolbar->isChecked();
    m_menuBarNote->setVisible(both);
    // Forcing the box off overwrites any stored or chosen tick. When the condition ends, the box
    // is enabled again but stays unticked.
    if (both)
        m_hideMenuBar->setChecked(false);
    m_hideMenuBar->setEnabled(!both);
}

} // namespace folivo
