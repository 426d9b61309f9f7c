#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <optional>

namespace folivo {

// The number at the start of text as a reader of numbers takes it: leading blanks skipped,
// an optional sign, digits with at most one decimal point (and an exponent for doubles);
// 0 when the text starts with none.
double leadingNumber(const QString& text, bool integer = false);

// The value of text when all of it (blanks around it aside) is one number of the kind.
std::optional<double> completeNumber(const QString& text, bool integer = false);

// A field for a length that repairs its text as it is typed: text that is not one number
// becomes the number it starts with, and a negative value becomes 0 (while typing only when
// the text is not a complete number, so "-" and "-3" can be typed; at the end of editing
// always). An empty field stays empty.
class NumberField : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);
    double value() const { return leadingNumber(text()); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void repairWhileTyping(const QString& text);
    void repairAtEnd();
};

// A whole-number field with a lower bound (the opening page: at least 1).
class PageCountNumberField : public QLineEdit {
    Q_OBJECT

public:
    explicit PageCountNumberField(QWidget* parent = nullptr);
    void setMinValue(int minimum) { m_minValue = minimum; }
    int minValue() const { return m_minValue; }
    int value() const { return int(leadingNumber(text(), true)); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void repairWhileTyping(const QString& text);
    void repairAtEnd();
    int m_minValue = 1;
};

// An editable list of resolutions with a lower bound.
class ResolutionComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ResolutionComboBox(QWidget* parent = nullptr);
    void setMinValue(int minimum) { m_minValue = minimum; }
    int minValue() const { return m_minValue; }
    int value() const { return int(leadingNumber(currentText(), true)); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void repairWhileTyping(const QString& text);
    void repairAtEnd();
    int m_minValue = 1;
};

// The magnification: fixed kinds first, then percentages; a typed value is a percentage
// from 1 to 6400, its "%" sign optional.
class ScaleComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ScaleComboBox(QWidget* parent = nullptr);
    // The typed or chosen percentage.
    int value() const;

private:
    void repairWhileTyping(const QString& text);
};

} // namespace folivo
