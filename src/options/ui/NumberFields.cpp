/*
 * Reads and writes numbers in line edits and combo boxes the way the user's locale writes them.
 * scanNumber turns locale text into the C form, which leadingNumber (the number at the start) and
 * completeNumber (a text that is only a number) read. NumberField, PageCountNumberField,
 * ResolutionComboBox and ScaleComboBox leave text as it is while the keyboard or input method
 * types, and repair it into a valid value when editing finishes or focus leaves; NumberField and
 * ScaleComboBox also repair at once when the text changes in any other way.
 */
#include "options/ui/NumberFields.h"

#include "finishing/OptionValues.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <cmath>

namespace folivo {

namespace {

struct ScannedNumber {
    qsizetype length = 0; // characters of text taken, 0 for no number
    QByteArray plain;     // the number as the C locale writes it
};

bool startsWith(const QString& text, qsizetype at, const QString& what)
{
    // An empty sign must not match: startsWith is true for an empty string, so a locale with an
    // empty sign would match at every position.
    return !what.isEmpty() && QStringView(text).mid(at).startsWith(what);
}

// Reads the number at text[start...] as locale writes it, into the plain form strtod reads.
ScannedNumber scanNumber(const QString& text, qsizetype start, bool integer, const QLocale& locale)
{
    ScannedNumber number;
    qsizetype i = start;
    const qsizetype n = text.size();
    const auto takeSign = [&](QByteArray& into) {
        // Both the ASCII sign and the locale's sign are accepted; a minus is written as '-' for
        // the C-locale reading.
        for (const QString& minus : {QStringLiteral("-"), locale.negativeSign()}) {
            if (startsWith(text, i, minus)) {
                into.append('-');
                i += minus.size();
                return;
            }
        }
        for (const QString& plus : {QStringLiteral("+"), locale.positiveSign()}) {
            if (startsWith(text, i, plus)) {
                i += plus.size();
                return;
            }
        }
    };
    const auto takeDigits = [&](QByteArray& into) {
        qsizetype taken = 0;
        while (i < n && text[i].isDigit()) {
            // Any Unicode decimal digit is taken and written as its ASCII digit, so digits of
            // other scripts read the same.
            into.append(char('0' + text[i].digitValue()));
            ++i;
            ++taken;
        }
        return taken;
    };

    QByteArray plain;
    takeSign(plain);
    qsizetype digits = takeDigits(plain);
    if (!integer) {
        const QString decimal = locale.decimalPoint();
        qsizetype separator = 0;
        if (startsWith(text, i, decimal))
            separator = decimal.size();
        else if (i < n && text[i] == QLatin1Char('.'))
            separator = 1;
        if (separator > 0) {
            i += separator;
            plain.append('.');
            digits += takeDigits(plain);
        }
    }
    // No digit before or after the point means no number, so "-" or "." alone give length 0.
    if (digits == 0)
        return number;
    // An exponent counts only with digits after it; otherwise scanning steps back, so "12e" or
    // "12e+" take 2 characters. E.g. "-1,5e3cm" in a locale with a comma point gives plain
    // "-1.5e3" and length 6.
    if (!integer && i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        const qsizetype mantissaEnd = i;
        QByteArray exponent("e");
        ++i;
        takeSign(exponent);
        if (takeDigits(exponent) > 0)
            plain.append(exponent);
        else
            i = mantissaEnd;
    }
    number.length = i - start;
    number.plain = plain;
    return number;
}

qsizetype skipBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

double plainValue(const QByteArray& plain)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(QLatin1String(plain), &ok);
    // Text that fails to parse or overflows to infinity, such as "1e999", reads as 0.
    return ok && std::isfinite(value) ? value : 0;
}

// A whole number read from text, within the range of int whatever was typed.
int wholeNumber(const QString& text)
{
    const double value = leadingNumber(text, true);
    // Clamping in double before the cast keeps out-of-range values defined: "99999999999" becomes
    // INT_MAX.
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

QLocale shownLocale()
{
    QLocale locale;
    // Without group separators, since scanNumber does not read them: a shown "1,200" would read
    // back as 1.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Puts text into a line edit without moving the user's cursor further than the text.
void replaceText(QLineEdit* edit, const QString& text)
{
    // Equal text is left alone, so no textChanged is emitted and the cursor stays put.
    if (edit->text() == text)
        return;
    const int cursor = std::min(edit->cursorPosition(), int(text.size()));
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

// The line edit of a number combo box: what the keyboard types there waits for the user to
// leave the box; any other change of the text is repaired at once.
class TypedLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool isTyping() const { return m_typing; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // textChanged fires inside the base handler, so listeners see isTyping true only for
        // keyboard and input-method edits.
        const QScopedValueRollback<bool> typing(m_typing, true);
        QLineEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        const QScopedValueRollback<bool> typing(m_typing, true);
        QLineEdit::inputMethodEvent(event);
    }

private:
    bool m_typing = false;
};

QString percentText(int percent)
{
    return shownLocale().toString(percent) + QLatin1Char('%');
}

// The percentage a magnification text reads as, in the range a zoom can have.
int percentOf(QString text, const QLocale& locale)
{
    text = text.trimmed();
    // Only one trailing sign is removed, the ASCII one first.
    for (const QString& sign : {QStringLiteral("%"), locale.percent()}) {
        if (!sign.isEmpty() && text.endsWith(sign)) {
            text.chop(sign.size());
            break;
        }
    }
    const double value = leadingNumber(text, true, locale);
    // An integer scan stops at a point, so "12.7%" gives 12; no number gives 0, which the clamp
    // raises to kMinZoomPercent.
    return int(std::clamp<double>(value, kMinZoomPercent, kMaxZoomPercent));
}

} // namespace

double leadingNumber(const QString& text, bool integer, const QLocale& locale)
{
    // Leading blanks are skipped and anything after the number ignored: "  3.5cm" gives 3.5, and
    // no number gives 0.
    const ScannedNumber number = scanNumber(text, skipBlanks(text), integer, locale);
    return number.length == 0 ? 0 : plainValue(number.plain);
}

std::optional<double> completeNumber(const QString& text, bool integer, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    const ScannedNumber number = scanNumber(trimmed, 0, integer, locale);
    // The trimmed text must be the number and nothing else: "3.5cm" and an empty text give
    // nullopt.
    if (number.length == 0 || number.length != trimmed.size())
        return std::nullopt;
    return plainValue(number.plain);
}

QString lengthText(double value, const QLocale& locale)
{
    // Rounded to three decimals, a negative zero shown as 0, then trailing zeros and a bare point
    // dropped: 2.5004 gives "2.5" and 3.0 gives "3".
    const double rounded = std::round(value * 1000.0) / 1000.0;
    QLocale shown = locale;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = shown.toString(rounded == 0 ? 0.0 : rounded, 'f', 3);
    const QString decimal = shown.decimalPoint();
    // Stripping stops at the decimal point, so "100.000" becomes "100" with its whole-part zeros
    // kept.
    if (text.contains(decimal)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(decimal))
            text.chop(decimal.size());
    }
    return text;
}

NumberField::NumberField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &NumberField::textChangedBy);
    // Text changes go through textChangedBy; finishing an edit repairs what was typed.
    connect(this, &QLineEdit::editingFinished, this, &NumberField::repair);
}

double NumberField::value() const
{
    // What leaving the field would make of the text, should an export come first (a
    // shortcut while the user still types).
    return m_exact ? *m_exact : std::max(0.0, leadingNumber(text()));
}

void NumberField::setValue(double value)
{
    const QScopedValueRollback<bool> setting(m_settingText, true);
    // The flag keeps textChangedBy from clearing m_exact or emitting edited for this change.
    setText(lengthText(value));
    m_exact = value;
}

void NumberField::swapWith(NumberField* other)
{
    // Swaps text and exact value between the two fields with no edited signal from either.
    const QString text = this->text();
    const std::optional<double> exact = m_exact;
    {
        const QScopedValueRollback<bool> setting(m_settingText, true);
        setText(other->text());
        m_exact = other->m_exact;
    }
    const QScopedValueRollback<bool> setting(other->m_settingText, true);
    other->setText(text);
    other->m_exact = exact;
}

void NumberField::keyPressEvent(QKeyEvent* event)
{
    const QScopedValueRollback<bool> typing(m_typing, true);
    QLineEdit::keyPressEvent(event);
}

void NumberField::inputMethodEvent(QInputMethodEvent* event)
{
    const QScopedValueRollback<bool> typing(m_typing, true);
    QLineEdit::inputMethodEvent(event);
}

void NumberField::textChangedBy()
{
    if (m_settingText)
        return;
    // Any other change drops the exact value, since the text is now what counts.
    m_exact.reset();
    // A change not made by typing, such as a setText or a drop, is repaired at once. The repair's
    // setText re-enters here and emits edited for the repaired text, so returning avoids a second
    // signal.
    if (!m_typing && repair())
        return;
    Q_EMIT edited();
}

bool NumberField::repair()
{
    const QString typed = text();
    // An empty field stays empty; value() reads it as 0.
    if (typed.trimmed().isEmpty())
        return false;
    QString repaired;
    if (const std::optional<double> complete = completeNumber(typed); complete && *complete >= 0) {
        // A point typed where the locale writes a comma reads the same and shows as the
        // locale writes it.
        const QString decimal = QLocale().decimalPoint();
        repaired = typed.trimmed();
        if (decimal != QLatin1String("."))
            repaired.replace(QLatin1Char('.'), decimal);
    } else {
        // Anything else keeps its leading number, at least 0: "12abc" gives "12", "-3" and "abc"
        // give "0".
        repaired = lengthText(std::max(0.0, leadingNumber(typed)));
    }
    if (repaired == typed)
        return false;
    replaceText(this, repaired);
    // True tells textChangedBy that the text changed, so it skips its own edited.
    return true;
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // If editingFinished already repaired the text, this second call finds nothing to change.
    repair();
}

PageCountNumberField::PageCountNumberField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &PageCountNumberField::repair);
}

int PageCountNumberField::value() const
{
    return wholeNumber(text());
}

void PageCountNumberField::repair()
{
    if (text().trimmed().isEmpty())
        return;
    // Text that is not a whole number alone, or lies below m_minValue, is rewritten: "3x" becomes
    // "3", and with m_minValue 1 a "0" becomes "1".
    if (!completeNumber(text(), true) || value() < m_minValue)
        replaceText(this, shownLocale().toString(std::max(m_minValue, value())));
}

void PageCountNumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    repair();
}

ResolutionComboBox::ResolutionComboBox(QWidget* parent) : QComboBox(parent)
{
    setLineEdit(new TypedLineEdit(this));
    // Typed values are not added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // Completing "7" to "72" would turn a typed value into a listed one.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &ResolutionComboBox::repair);
}

int ResolutionComboBox::value() const
{
    // The number at the start of the text, so "300 dpi" reads as 300.
    return wholeNumber(currentText());
}

void ResolutionComboBox::repair()
{
    if (currentText().trimmed().isEmpty())
        return;
    if (!completeNumber(currentText(), true) || value() < m_minValue)
        replaceText(lineEdit(), shownLocale().toString(std::max(m_minValue, value())));
}

void ResolutionComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    repair();
}

ScaleComboBox::ScaleComboBox(QWidget* parent) : QComboBox(parent)
{
    setLineEdit(new TypedLineEdit(this));
    setInsertPolicy(QComboBox::NoInsert);
    // Completing "1" to "100%" would turn a typed value into a listed one.
    setCompleter(nullptr);
    // Unlike ResolutionComboBox, text changes not made by typing are repaired at once.
    connect(lineEdit(), &QLineEdit::textChanged, this, &ScaleComboBox::textChangedBy);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &ScaleComboBox::repair);
}

int ScaleComboBox::value() const
{
    return percentOf(currentText(), QLocale());
}

void ScaleComboBox::textChangedBy(const QString&)
{
    // The cast relies on the constructor's TypedLineEdit staying the combo's line edit.
    if (!static_cast<const TypedLineEdit*>(lineEdit())->isTyping())
        repair();
}

void ScaleComboBox::repair()
{
    const QString text = currentText();
    // A listed magnification ("Fit Width", "150%") is no typed one.
    if (findText(text, Qt::MatchExactly) >= 0)
        return;
    // Otherwise the text is read as a percentage in range and rewritten; if that text is a listed
    // item, the item is chosen: with "150%" listed, typing 150 selects it, while 155 stays typed
    // as "155%".
    const QString repaired = percentText(value());
    const int listed = findText(repaired, Qt::MatchExactly);
    if (listed >= 0)
        setCurrentIndex(listed);
    else
        replaceText(lineEdit(), repaired);
}

void ScaleComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Leaving the box turns a typed zoom into its repaired form.
    repair();
}

} // namespace folivo
