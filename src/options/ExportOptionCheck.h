#pragma once

#include "options/OptionKeys.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace folivo {

// The first option that makes an export impossible, and how to tell the user. A record of its
// own rather than a Failure: the window opens the panel and field it names, with its buttons.
struct OptionCheckFailure {
    int check = 0; // 1 to 11, in the order the checks run
    QString title;
    QString text;
    QStringList buttons; // "OK", and "Discard Value" for a single bad page value
    OptionPanel panel;   // the panel to open
    QString fieldKey;    // the control that gets the cursor; empty for none
};

// Runs the checks an export must pass, in order, stopping at the first failure: page
// width and height above 0, each margin between 0 and its page side, opposite margins
// leaving some of the page, a downsampling resolution of at least 1, an opening page of at
// least 1, and the password rules that need no confirmation. fieldTexts gives the texts of
// the page setup fields by key, as typed; a field without one shows its value. None: the
// export may go ahead.
std::optional<OptionCheckFailure>
checkExportOptions(const ControlStateRecord& controls,
                   const QHash<QString, QString>& fieldTexts = {});

} // namespace folivo
