#include "options/ui/NumberFields.h"

#include "finishing/OptionValues.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace folivo {

namespace {

// The length of the number at the start of text (after leading blanks), 0 for none.
qsizetype numberLength(const QString& text, qsizetype start, bool integer)
{
    qsizetype i = start;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (!integer && i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (!integer && i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        qsizetype exponentDigits = 0;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            ++j;
            ++exponentDigits;
        }
        if (exponentDigits > 0)
            i = j;
    }
    return i - start;
}

qsizetype skipBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

QString shown(double value)
{
    return QString::number(value, 'g', 12);
}

// Puts text into a line edit without moving the user's cursor further than the text.
void replaceText(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text)
        return;
    const int cursor = std::min(edit->cursorPosition(), int(text.size()));
    const QSignalBlocker blocker(edit);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

// True for text a number can still grow from ("-", "12.", "1e-"): typing one goes through it.
bool isNumberPrefix(const QString& text, bool integer)
{
    static const QRegularExpression real(QStringLiteral("^\\s*[+-]?(\\d*\\.?\\d*([eE][+-]?)?)?$"));
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d*$"));
    return (integer ? whole : real).match(text).hasMatch();
}

} // namespace

double leadingNumber(const QString& text, bool integer)
{
    const qsizetype start = skipBlanks(text);
    const qsizetype length = numberLength(text, start, integer);
    if (length == 0)
        return 0;
    bool ok = false;
    const double value = text.mid(start, length).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

std::optional<double> completeNumber(const QString& text, bool integer)
{
    const QString trimmed = text.trimmed();
    const qsizetype length = numberLength(trimmed, 0, integer);
    if (length == 0 || length != trimmed.size())
        return std::nullopt;
    return leadingNumber(trimmed, integer);
}

NumberField::NumberField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &NumberField::repairWhileTyping);
    connect(this, &QLineEdit::editingFinished, this, &NumberField::repairAtEnd);
}

void NumberField::repairWhileTyping(const QString& text)
{
    if (text.isEmpty() || completeNumber(text) || isNumberPrefix(text, false))
        return;
    replaceText(this, shown(std::max(0.0, leadingNumber(text))));
    Q_EMIT textEdited(this->text());
}

void NumberField::repairAtEnd()
{
    if (!text().isEmpty() && leadingNumber(text()) < 0) {
        replaceText(this, shown(0));
        Q_EMIT textEdited(text());
    }
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    repairAtEnd();
}

PageCountNumberField::PageCountNumberField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &PageCountNumberField::repairWhileTyping);
    connect(this, &QLineEdit::editingFinished, this, &PageCountNumberField::repairAtEnd);
}

void PageCountNumberField::repairWhileTyping(const QString& text)
{
    if (text.isEmpty() || completeNumber(text, true) || isNumberPrefix(text, true))
        return;
    replaceText(this,
                QString::number(std::max<qint64>(m_minValue, qint64(leadingNumber(text, true)))));
}

void PageCountNumberField::repairAtEnd()
{
    if (!text().isEmpty() && leadingNumber(text(), true) < m_minValue)
        replaceText(this, QString::number(m_minValue));
}

void PageCountNumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    repairAtEnd();
}

ResolutionComboBox::ResolutionComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ResolutionComboBox::repairWhileTyping);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &ResolutionComboBox::repairAtEnd);
}

void ResolutionComboBox::repairWhileTyping(const QString& text)
{
    if (text.isEmpty() || completeNumber(text, true) || isNumberPrefix(text, true))
        return;
    replaceText(lineEdit(),
                QString::number(std::max<qint64>(m_minValue, qint64(leadingNumber(text, true)))));
}

void ResolutionComboBox::repairAtEnd()
{
    if (!currentText().isEmpty() && leadingNumber(currentText(), true) < m_minValue)
        replaceText(lineEdit(), QString::number(m_minValue));
}

void ResolutionComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    repairAtEnd();
}

ScaleComboBox::ScaleComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ScaleComboBox::repairWhileTyping);
}

int ScaleComboBox::value() const
{
    QString text = currentText().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    return int(leadingNumber(text, true));
}

void ScaleComboBox::repairWhileTyping(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent)
        text.chop(1);
    if (const std::optional<double> complete = completeNumber(text, true)) {
        if (*complete > kMaxZoomPercent)
            replaceText(lineEdit(), QString::number(kMaxZoomPercent) +
                                        (percent ? QStringLiteral("%") : QString()));
        return;
    }
    const qint64 value =
        std::clamp<qint64>(qint64(leadingNumber(text, true)), kMinZoomPercent, kMaxZoomPercent);
    replaceText(lineEdit(), QString::number(value));
}

} // namespace folivo
