/*
 * Turns folivo-cli flag texts into control values, driven by the options table. optionFlags
 * builds, once, a list pairing each table flag with its option, and the lookups search that list.
 * applyOptionFlag parses a value according to the flag's form and writes into the FlagReading's
 * controls and keysSet, appending the flag to used only on success. checkFlagNeeds must run after
 * every flag of the line has been applied, because it judges final control values. The remaining
 * helpers build the "expects" part of messages and read password files, which must be strict
 * UTF-8.
 */
#include "options/OptionFlags.h"

#include "finishing/OptionValues.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <optional>

namespace folivo {

namespace {

// Table strings are taken as Latin-1, one character per byte.
QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

// "a, b or c" in the user's language.
QString listWithOr(const QStringList& items)
{
    // An empty list gives an empty string and a single item is returned alone. For
    // {"keep","rgb","cmyk"}, ListOr receives "keep, rgb" and "cmyk".
    if (items.size() < 2)
        return items.value(0);
    return qtTrId("ListOr").arg(items.mid(0, items.size() - 1).join(QStringLiteral(", ")),
                                items.last());
}

QString number(double value)
{
    // Up to ten significant digits with no trailing zeros: 0.5 gives "0.5" and 150 gives "150".
    return QString::number(value, 'g', 10);
}

QString numberExpectation(const OptionSpec& option)
{
    const OptionDomain& d = option.domain;
    const bool whole = option.kind == OptionKind::Int;
    // Checked in order: a full range, then an exclusive minimum, then an inclusive one. A max with
    // no min falls through to the plain wording. For a Double option from 0 to 1 this gives
    // OptionExpectNumberRange with "0" and "1".
    if (d.min && d.max)
        return qtTrId(whole ? "OptionExpectWholeRange" : "OptionExpectNumberRange")
            .arg(number(*d.min), number(*d.max));
    // An exclusive minimum has no whole-number wording, even for an Int option.
    if (d.min && d.minExclusive)
        return qtTrId("OptionExpectNumberAbove").arg(number(*d.min));
    if (d.min)
        return qtTrId(whole ? "OptionExpectWholeFrom" : "OptionExpectNumberFrom")
            .arg(number(*d.min));
    return qtTrId(whole ? "OptionExpectWhole" : "OptionExpectNumber");
}

QStringList wordsOf(const OptionFlag& flag)
{
    QStringList words;
    for (const FlagWord& word : flag.words)
        words.append(text(word.word));
    return words;
}

void assign(const std::vector<FlagAssignment>& assignments, const OptionSpec& option,
            FlagReading& reading)
{
    for (const FlagAssignment& a : assignments) {
        // An empty key in an assignment stands for the flag's own option.
        const QString key = a.key.empty() ? option.name() : text(a.key);
        reading.controls.setValue(key, a.value);
        reading.keysSet.insert(key);
    }
}

void setOwn(const OptionSpec& option, const QVariant& value, FlagReading& reading)
{
    reading.controls.setValue(option.name(), value);
    reading.keysSet.insert(option.name());
}

Result badValue(const FlagUse& use, const QString& value)
{
    return Result::failure(
        qtTrId("OptionInvalidValue").arg(value, use.name(), flagExpectation(use)));
}

// A number as the option holds it: whole for an Int option, within its domain.
std::optional<QVariant> numberFor(const OptionSpec& option, QString typed)
{
    // toInt fails on "1.5", so an Int option takes only whole text. For an Int option from 0 to
    // 100, "150" parses but fails contains and gives none.
    typed = typed.trimmed();
    bool ok = false;
    QVariant value;
    if (option.kind == OptionKind::Int)
        value = typed.toInt(&ok);
    else
        value = typed.toDouble(&ok);
    if (!ok || !option.domain.contains(value, option.kind))
        return std::nullopt;
    return value;
}

} // namespace

QString FlagUse::name() const
{
    return QStringLiteral("--") + text(flag->name);
}

bool FlagUse::takesValue() const
{
    return flag->form != FlagForm::Switch;
}

QString FlagUse::valueName() const
{
    return text(flag->valueName);
}

QString FlagUse::help() const
{
    return qtTrId(flag->helpKey);
}

const std::vector<FlagUse>& optionFlags()
{
    // Built on first call; the pointers point into the vector returned by optionTable.
    static const std::vector<FlagUse> flags = [] {
        std::vector<FlagUse> list;
        for (const OptionSpec& option : optionTable()) {
            for (const OptionFlag& flag : option.flags)
                list.push_back({&option, &flag});
        }
        return list;
    }();
    return flags;
}

const FlagUse* findOptionFlag(QStringView name)
{
    // A linear search in table order; the first flag with that exact name wins.
    for (const FlagUse& use : optionFlags()) {
        if (name == text(use.flag->name))
            return &use;
    }
    return nullptr;
}

const FlagUse* flagSetting(QStringView key)
{
    // An option's own name matches first. Otherwise a flag matches when its own sets name the key;
    // assignments inside its words are not searched.
    for (const FlagUse& use : optionFlags()) {
        if (key == use.option->name())
            return &use;
        for (const FlagAssignment& a : use.flag->sets) {
            if (!a.key.empty() && key == text(a.key))
                return &use;
        }
    }
    return nullptr;
}

QString flagExpectation(const FlagUse& use)
{
    // Forms without a fixed set of values (switch, text, file, deferred) give an empty
    // expectation.
    switch (use.flag->form) {
    case FlagForm::Word:
        return listWithOr(wordsOf(*use.flag));
    case FlagForm::Number:
        return numberExpectation(*use.option);
    case FlagForm::WordOrNumber:
        // The number wording becomes the last item, so it reads after "or".
        return listWithOr(wordsOf(*use.flag) << numberExpectation(*use.option));
    case FlagForm::Switch:
    case FlagForm::Text:
    case FlagForm::SecretFile:
    case FlagForm::Deferred:
        break;
    }
    return {};
}

Result applyOptionFlag(const FlagUse& use, const QString& value, FlagReading& reading)
{
    const OptionSpec& option = *use.option;
    const OptionFlag& flag = *use.flag;
    switch (flag.form) {
    case FlagForm::Switch:
        assign(flag.sets, option, reading);
        break;
    case FlagForm::Word:
    case FlagForm::WordOrNumber: {
        bool matched = false;
        for (const FlagWord& word : flag.words) {
            // Case is ignored and the first matching word wins; its assignments alone are applied,
            // not the flag's sets.
            if (value.compare(text(word.word), Qt::CaseInsensitive) == 0) {
                assign(word.sets, option, reading);
                matched = true;
                break;
            }
        }
        if (matched)
            break;
        if (flag.form == FlagForm::Word)
            return badValue(use, value);
        QString typed = value.trimmed();
        // Only one trailing percent sign is removed: "150%" becomes "150". numberFor trims the
        // text again.
        if (typed.endsWith(QLatin1Char('%')))
            typed.chop(1);
        const std::optional<QVariant> number = numberFor(option, typed);
        if (!number)
            return badValue(use, value);
        // The option's own value is set before the flag's sets, so an assignment there with an
        // empty key or the option's key overrides the parsed number.
        setOwn(option, *number, reading);
        assign(flag.sets, option, reading);
        break;
    }
    case FlagForm::Number: {
        const std::optional<QVariant> number = numberFor(option, value);
        if (!number)
            return badValue(use, value);
        setOwn(option, *number, reading);
        assign(flag.sets, option, reading);
        break;
    }
    case FlagForm::Text:
        setOwn(option, value, reading);
        assign(flag.sets, option, reading);
        break;
    case FlagForm::SecretFile: {
        // The value is the file path; only the first line of that file is used.
        const Expected<QString> secret = readPasswordFile(value, PasswordFileLines::First);
        if (!secret)
            return secret.error();
        setOwn(option, *secret, reading);
        assign(flag.sets, option, reading);
        break;
    }
    case FlagForm::Deferred:
        // Only the raw text is stored under the option name; neither controls nor keysSet is
        // touched here.
        reading.deferred.insert(option.name(), value);
        break;
    }
    // Reached only on success; a failing flag returns earlier and is not recorded.
    reading.used.append(&use);
    return Result::success();
}

Result checkFlagNeeds(const FlagReading& reading)
{
    for (const FlagUse* use : reading.used) {
        if (use->flag->needs.empty())
            continue;
        const QString needed = text(use->flag->needs);
        const OptionSpec* spec = findOption(needed);
        // The need is met only when the named key is an option whose value differs from its
        // initial value. A key that is not an option always fails.
        if (spec && reading.controls.value(needed) != spec->initial)
            continue;
        // The message names the flag that can provide the option when one exists, and otherwise
        // the bare key.
        const FlagUse* provider = flagSetting(needed);
        return Result::failure(
            qtTrId("OptionFlagNeeds").arg(use->name(), provider ? provider->name() : needed));
    }
    return Result::success();
}

Expected<QString> readPasswordFile(const QString& path, PasswordFileLines lines)
{
    QFile file(path);
    const auto fail = [](QString reason) {
        return Expected<QString>::failure(std::move(reason), FailureKind::InvalidInput);
    };
    // Only an unopenable file fails as Unreadable; every content failure below is InvalidInput.
    if (!file.open(QIODevice::ReadOnly))
        return Expected<QString>::failure(
            qtTrId("SecretFileUnreadable").arg(path, file.errorString()), FailureKind::Unreadable);
    if (lines == PasswordFileLines::First) {
        // No level can use more than this; reading a huge file whole would only cost time.
        QByteArray line = file.readLine(kMaxPasswordBytes + 3);
        // Removes every trailing CR and LF: "pw\r\n" becomes "pw".
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // An empty first line fails even when later lines hold text.
        if (line.isEmpty())
            return fail(qtTrId("SecretFileEmpty").arg(path));
        if (line.size() > kMaxPasswordBytes)
            return fail(qtTrId("SecretFileTooLong").arg(path).arg(kMaxPasswordBytes));
        std::optional<QString> text = strictUtf8(line);
        if (!text)
            return fail(qtTrId("SecretFileNotUtf8").arg(path));
        return *text;
    }
    // A line per password, each used as a reader uses it: qpdf keeps the first 127 bytes of a
    // longer one (32 below AES-256), so a password chosen longer still opens its file. A file
    // larger than a thousand passwords of any use is not a password file.
    constexpr qint64 maxFileBytes = 128 * 1024;
    // Reading one byte past the limit tells a file of exactly 131072 bytes, which passes, from one
    // of 131073, which fails.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        return fail(qtTrId("CliPasswordFileTooLarge").arg(path).arg(maxFileBytes / 1024));
    QStringList texts;
    // A trailing newline leaves a final empty element that is kept, so "a\nb\n" yields "a", "b",
    // "" and joins back to "a\nb\n". Blank lines are kept too, and one CR is removed per line.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        std::optional<QString> text = strictUtf8(line);
        if (!text)
            return fail(qtTrId("SecretFileNotUtf8").arg(path));
        texts.append(*text);
    }
    return texts.join(QLatin1Char('\n'));
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes an incomplete sequence at the end count as an error as well, and hasError
    // covers the whole input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace folivo
