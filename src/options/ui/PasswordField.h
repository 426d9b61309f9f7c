#pragma once

#include <QLineEdit>

namespace folivo {

// The longest run of PDFDocEncoding characters after leading blanks and line breaks, kept
// only when it is at most 32 characters long; empty otherwise. The 128-bit encryption levels
// keep a password as at most 32 bytes of that encoding.
QString toPdfDocEncodingPassword(const QString& text);

// A masked field for a PDF password. At the 128-bit levels (isUTF8 false) it holds only what
// those levels can carry: a character outside PDFDocEncoding drops it and what follows, a
// 33rd character empties the field.
class PdfPasswordField : public QLineEdit {
    Q_OBJECT

public:
    explicit PdfPasswordField(QWidget* parent = nullptr);

    bool isUTF8() const { return m_isUTF8; }
    void setIsUTF8(bool utf8);
    // Filters the text as the 128-bit levels need.
    void convertToPDFDocEncoding();

private:
    bool m_isUTF8 = false;
};

} // namespace folivo
