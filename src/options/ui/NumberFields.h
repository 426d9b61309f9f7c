#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <optional>

namespace folivo {

// The number at the start of text as the user's locale writes it: leading blanks skipped, an
// optional sign, digits with at most one decimal separator (the locale's, or a point, which a
// number pad or habit gives as often) and, for doubles, an exponent; 0 when the text starts
// with none. Whole numbers stop at the separator: "33.5" reads 33.
double leadingNumber(const QString& text, bool integer = false, const QLocale& locale = QLocale());

// The value of text when all of it (blanks around it aside) is one number of the kind.
std::optional<double> completeNumber(const QString& text, bool integer = false,
                                     const QLocale& locale = QLocale());

// A length as the fields show it, in the user's locale without group separators, to at most
// three decimals ("210", "2,5", "283,465"): enough for the exact paper sizes (104.775 mm) and
// for a length converted to points to read as a PDF viewer gives the page's size.
QString lengthText(double value, const QLocale& locale = QLocale());

// A field for a length. What is typed stays as typed until the user leaves the field; then
// text that is not one number becomes the number it starts with, and a negative value 0. A
// text put in any other way (a screen reader's edit, a paste) is repaired at once, as no
// leaving follows it. An empty field stays empty.
//
// A value given with setValue() is kept exactly while the field shows it, so a length
// converted to another unit and back is the one typed, and an export gets the exact length
// rather than the three decimals shown.
class NumberField : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);
    double value() const;
    void setValue(double value);
    // Exchanges texts and values with other, without telling anyone.
    void swapWith(NumberField* other);

Q_SIGNALS:
    // The text changed other than through setValue() or swapWith(), after any repair.
    void edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textChangedBy();
    // True when it changed the text, which tells the page itself.
    bool repair();

    std::optional<double> m_exact;
    bool m_typing = false;
    bool m_settingText = false;
};

// A whole-number field with a lower bound (the opening page: at least 1), repaired when the
// user leaves it.
class PageCountNumberField : public QLineEdit {
    Q_OBJECT

public:
    explicit PageCountNumberField(QWidget* parent = nullptr);
    void setMinValue(int minimum) { m_minValue = minimum; }
    int minValue() const { return m_minValue; }
    int value() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void repair();
    int m_minValue = 1;
};

// An editable list of resolutions with a lower bound, repaired when the user leaves it.
class ResolutionComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ResolutionComboBox(QWidget* parent = nullptr);
    void setMinValue(int minimum) { m_minValue = minimum; }
    int minValue() const { return m_minValue; }
    int value() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void repair();
    int m_minValue = 1;
};

// The magnification: fixed kinds first, then percentages. A typed value is a whole percentage,
// its "%" sign optional; when the user leaves the box (or at once, for a text put in without
// typing) it shows as "125%", kept from 1 to 6400: "33.5" is 33%, "0x" and "abc" 1%.
class ScaleComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ScaleComboBox(QWidget* parent = nullptr);
    // The typed or chosen percentage, as the repair makes it.
    int value() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textChangedBy(const QString& text);
    void repair();
};

} // namespace folivo
