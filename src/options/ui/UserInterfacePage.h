#pragma once

#include "options/ui/OptionsPage.h"

class QCheckBox;
class QLabel;

namespace folivo {

// User Interface: how the reader's window opens and which of its controls it hides.
class UserInterfacePage : public OptionsPage {
    Q_OBJECT

public:
    explicit UserInterfacePage(QWidget* parent);

    OptionPanel panel() const override { return OptionPanel::UserInterface; }
    QString title() const override;
    void load(const ControlStateRecord& record) override;

    // Says why the menu bar stays while the toolbar and window controls are hidden.
    QLabel* menuBarNote() const { return m_menuBarNote; }

private:
    void updateMenuBarBox();

    QCheckBox* m_hideMenuBar = nullptr;
    QCheckBox* m_hideToolbar = nullptr;
    QCheckBox* m_hideWindowControls = nullptr;
    QLabel* m_menuBarNote = nullptr;
};

} // namespace folivo
