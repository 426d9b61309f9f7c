#pragma once

#include "base/Result.h"
#include "options/OptionKeys.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace folivo {

// A flag of the options table with the option it belongs to.
struct FlagUse {
    const OptionSpec* option = nullptr;
    const OptionFlag* flag = nullptr;

    QString name() const; // with the leading "--"
    bool takesValue() const;
    QString valueName() const;
    QString help() const; // the localised help text
};

// Every flag of the options table, in table order.
const std::vector<FlagUse>& optionFlags();

// The flag called name (without "--"), or nullptr.
const FlagUse* findOptionFlag(QStringView name);

// The flag that gives the option its value or ticks it, for messages that name it; nullptr
// when no flag does.
const FlagUse* flagSetting(QStringView key);

// What the flag's value must be, for messages: "keep, rgb, cmyk, gray or grey", "a number
// from 0 to 1".
QString flagExpectation(const FlagUse& use);

// The state of a command line while it is read: the controls the flags set, the texts of
// deferred flags by option key, and the flags used, in order.
struct FlagReading {
    ControlStateRecord& controls;
    QHash<QString, QString> deferred;
    QList<const FlagUse*> used;
    QSet<QString> keysSet; // every control a flag of the line set
};

// Gives the flag's value to the controls, as the panel's control and handlers would: a word
// or number checked against the option's values, a password read from its file. A failure
// names the flag and says what it expects.
Result applyOptionFlag(const FlagUse& use, const QString& value, FlagReading& reading);

// After the whole line: a flag that means nothing without another option (a permission
// without a permissions password, a password without a level) fails, naming both flags.
Result checkFlagNeeds(const FlagReading& reading);

// What a flag reads from a password file.
enum class PasswordFileLines {
    // The password of an option: the first line, not empty and no longer than any level can
    // use; the rest of the file is not read.
    First,
    // The passwords to try on locked sources: every line, of a file no larger than 128 KiB.
    Every,
};

// The password text of the file at path: its lines without their line ends, joined by '\n'.
// A failure names the file: unreadable, too long or too large, an empty first line, or not
// UTF-8 (two different binary passwords must never become the same text).
Expected<QString> readPasswordFile(const QString& path, PasswordFileLines lines);

// The text of UTF-8 bytes, or none when they are not valid UTF-8.
std::optional<QString> strictUtf8(const QByteArray& bytes);

} // namespace folivo
