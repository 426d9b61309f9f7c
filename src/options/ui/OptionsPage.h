#pragma once

#include "options/OptionKeys.h"
#include "options/ui/OptionBindings.h"

#include <QScopedValueRollback>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QLabel;

namespace folivo {

// Asks the user with a dialog on the window: the answer is 1 for the first button, 0 for the
// second, -1 for the third (the window's alert).
using PanelAlert =
    std::function<int(const QString& title, const QString& message, const QStringList& buttons)>;

// One page of the options outline. Its controls are bound to rows of the options table: load()
// shows a control-state record, store() reads the controls back into one, so the pages, the
// settings and folivo-cli share one set of keys, ranges and rules.
class OptionsPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The group of the options table the page shows.
    virtual OptionPanel panel() const = 0;
    // The outline's header for the page.
    virtual QString title() const = 0;
    // A page whose handlers keep labels and enabled states in step runs them after loading.
    virtual void load(const ControlStateRecord& record);
    void store(ControlStateRecord& record) const;
    // The control of an option key; null for a key not on this page.
    QWidget* controlFor(QStringView key) const;

protected:
    // The page's rules listen to their controls' changes, so a click, a key and a reader's
    // action all run them. While the page sets controls itself (loading a record, or one rule
    // setting another control) those rules keep quiet: the code that sets them runs what it
    // needs, in its own order.
    [[nodiscard]] QScopedValueRollback<bool> settingControls()
    {
        return QScopedValueRollback<bool>(m_settingControls, true);
    }
    bool isSettingControls() const { return m_settingControls; }

    OptionBindings m_bindings;

private:
    bool m_settingControls = false;
};

// A label's text without its trailing colon and mnemonic: the name a screen reader says.
QString spokenName(QString text);
// The label of field, which also gives the field its accessible name.
QLabel* fieldLabel(const char* textKey, QWidget* field, QWidget* parent);
// Pop-up items: (tag, text key).
void addTagged(QComboBox* popup, std::initializer_list<std::pair<int, const char*>> items);

} // namespace folivo
