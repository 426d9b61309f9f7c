/*
 * Keeps PDF password text within what the 128-bit levels can carry. The free function filters a
 * string, and the field applies it to its own text after each user edit unless it is in UTF-8
 * mode.
 */
#include "options/ui/PasswordField.h"

#include "base/PDFDocEncoding.h"

#include <QSignalBlocker>

namespace folivo {

QString toPdfDocEncodingPassword(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start].isSpace() || text[start] == QLatin1Char('\n') ||
                                   text[start] == QLatin1Char('\r')))
        ++start;
    qsizetype end = start;
    // Example: "  ab", then a character that converts to no bytes, then "cd" gives "ab"; a run of
    // 40 accepted characters gives an empty string.
    while (end < text.size() && !toPDFDocEncodingBytes(QString(text[end])).empty())
        ++end;
    const qsizetype length = end - start;
    return length > 0 && length <= 32 ? text.mid(start, length) : QString();
}

PdfPasswordField::PdfPasswordField(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    // Nothing typed here may reach a clipboard or an input method's history.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited fires for user edits but not for setText, so text set by code is filtered only
    // when convertToPDFDocEncoding is called directly.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_isUTF8)
            convertToPDFDocEncoding();
    });
}

void PdfPasswordField::setIsUTF8(bool utf8)
{
    m_isUTF8 = utf8;
}

void PdfPasswordField::convertToPDFDocEncoding()
{
    const QString filtered = toPdfDocEncodingPassword(text());
    if (filtered == text())
        return;
    // Blocks the field's signals during the rewrite, so setting the filtered text emits no
    // textChanged.
    const QSignalBlocker blocker(this);
    setText(filtered);
}

} // namespace folivo
