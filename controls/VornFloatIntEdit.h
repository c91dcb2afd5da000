#pragma once

#include <QLineEdit>

#include <functional>

// The kinds of text a numeric edit box holds.
enum class TTextType {
    FloatText,    // a decimal number, "." its separator
    IntegerText,  // a whole number
    NormalText,   // any text, never filtered nor normalised
};

// Optional leading blanks, an optional sign, then decimal digits within the
// signed 32-bit range, or at most eight significant hexadecimal digits after
// "$", "x", "X", "0x" or "0X"; nothing after.
bool IsValidWholeNumber(const QString& text);

// Optional leading blanks, an optional sign followed by something, digits,
// optionally "." and digits, optionally an exponent ("E" or "e", an optional
// sign, at least one digit); nothing after. Blanks alone are not valid; a
// lone "." is.
bool IsValidDecimalNumber(const QString& text);

// A one-line edit box for numbers. While typing it lets through only the
// characters a number of its kind can hold; when the focus moves on it turns
// an incomplete or invalid text into a valid number.
class TVornFloatIntEdit : public QLineEdit {
    Q_OBJECT
public:
    // A decimal-number box with the minus sign allowed, showing "0".
    explicit TVornFloatIntEdit(QWidget* parent = nullptr);

    // Setting either leaves the current text as it is.
    TTextType TextType() const { return FTextType; }
    void SetTextType(TTextType value) { FTextType = value; }
    // Whether a minus sign may be typed.
    bool ZF() const { return FZF; }
    void SetZF(bool value) { FZF = value; }

    // Filters a typed character, turning a refused one into the null
    // character, then raises OnKeyPress; a null character is not typed.
    void KeyPress(QChar& key);
    // Raises OnExit with the text as typed, then normalises the text.
    void DoExit();

    std::function<void(TVornFloatIntEdit* sender, QChar& key)> OnKeyPress;
    std::function<void(TVornFloatIntEdit* sender)> OnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool FZF = true;
    TTextType FTextType = TTextType::FloatText;
};
