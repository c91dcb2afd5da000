#include "VornFloatIntEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

constexpr QChar Backspace = u'\b';
constexpr QChar Enter = u'\r';
constexpr QChar Minus = u'-';
constexpr QChar Point = u'.';
constexpr QStringView NumberKeys = u"\b\r-.0123456789";
const QString Zero = QStringLiteral("0");

constexpr int MaxHexDigits = 8;
constexpr qint64 MaxWhole = 2147483647;
// Digits beyond these are bound to be out of range once leading zeros go.
constexpr qsizetype MaxWholeDigits = 10;

bool IsDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Reads a text from the left, one part of a number after another.
class TNumberScanner {
public:
    explicit TNumberScanner(QStringView text) : FRest(text) {}

    bool AtEnd() const { return FRest.isEmpty(); }

    void SkipBlanks()
    {
        while (Take(u" ")) {
        }
    }

    // Takes the next character when it is one of `chars`.
    bool Take(QStringView chars)
    {
        if (FRest.isEmpty() || !chars.contains(FRest.front()))
            return false;
        FRest = FRest.sliced(1);
        return true;
    }

    // Takes `prefix` when the text goes on with it, in either case.
    bool TakePrefix(QStringView prefix)
    {
        if (!FRest.startsWith(prefix, Qt::CaseInsensitive))
            return false;
        FRest = FRest.sliced(prefix.size());
        return true;
    }

    // Takes the run of digits that starts here, possibly none.
    QStringView TakeDigits(bool (*isDigit)(QChar))
    {
        qsizetype count = 0;
        while (count < FRest.size() && isDigit(FRest[count]))
            ++count;
        const QStringView digits = FRest.first(count);
        FRest = FRest.sliced(count);
        return digits;
    }

private:
    QStringView FRest;
};

QStringView WithoutLeadingZeros(QStringView digits)
{
    while (digits.startsWith(u'0'))
        digits = digits.sliced(1);
    return digits;
}

bool IsWholeInRange(QStringView digits, bool negative)
{
    const QStringView significant = WithoutLeadingZeros(digits);
    return significant.size() <= MaxWholeDigits && significant.toLongLong() <= MaxWhole + (negative ? 1 : 0);
}

int SelectionStart(const QLineEdit& edit)
{
    return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
}

// The character a key types, as the key filter sees it; null for a key
// that types none.
QChar TypedChar(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Enter;
    default:
        break;
    }
    const QString text = event.text();
    return text.isEmpty() || text.front().category() == QChar::Other_Control ? QChar() : text.front();
}

// The key that types a character.
Qt::Key KeyTyping(QChar key)
{
    if (key == Backspace)
        return Qt::Key_Backspace;
    if (key == Enter)
        return Qt::Key_Return;
    return Qt::Key_unknown;
}

bool IsClipboardKey(const QKeyEvent& event)
{
    return event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Copy) ||
           event.matches(QKeySequence::Cut);
}

}  // namespace

bool IsValidWholeNumber(const QString& text)
{
    TNumberScanner scanner(text);
    scanner.SkipBlanks();
    const bool negative = scanner.Take(u"-");
    if (!negative)
        scanner.Take(u"+");
    if (scanner.Take(u"$xX") || scanner.TakePrefix(u"0x")) {
        const QStringView digits = scanner.TakeDigits(IsHexDigit);
        return !digits.isEmpty() && scanner.AtEnd() && WithoutLeadingZeros(digits).size() <= MaxHexDigits;
    }
    const QStringView digits = scanner.TakeDigits(IsDecimalDigit);
    return !digits.isEmpty() && scanner.AtEnd() && IsWholeInRange(digits, negative);
}

bool IsValidDecimalNumber(const QString& text)
{
    TNumberScanner scanner(text);
    scanner.SkipBlanks();
    if (scanner.AtEnd())
        return false;
    if (scanner.Take(u"+-") && scanner.AtEnd())
        return false;
    scanner.TakeDigits(IsDecimalDigit);
    if (scanner.Take(u"."))
        scanner.TakeDigits(IsDecimalDigit);
    if (scanner.Take(u"Ee")) {
        scanner.Take(u"+-");
        if (scanner.TakeDigits(IsDecimalDigit).isEmpty())
            return false;
    }
    return scanner.AtEnd();
}

TVornFloatIntEdit::TVornFloatIntEdit(QWidget* parent) : QLineEdit(Zero, parent) {}

void TVornFloatIntEdit::KeyPress(QChar& key)
{
    if (FTextType != TTextType::NormalText) {
        // The whole text counts, the selected part too.
        const QString current = text();
        const bool refused =
            !NumberKeys.contains(key) ||
            (key == Minus && (!FZF || current.contains(Minus) || SelectionStart(*this) > 0)) ||
            (key == Point && (FTextType == TTextType::IntegerText || current.contains(Point)));
        if (refused)
            key = QChar();
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TVornFloatIntEdit::DoExit()
{
    if (OnExit)
        OnExit(this);
    switch (FTextType) {
    case TTextType::IntegerText:
        if (!IsValidWholeNumber(text()))
            setText(Zero);
        break;
    case TTextType::FloatText:
        if (text().startsWith(Point))
            setText(Zero + text());
        // Also the empty text: no point, at position 0.
        if (text().indexOf(Point) + 1 == text().size())
            setText(text() + Zero);
        if (!IsValidDecimalNumber(text()))
            setText(Zero);
        break;
    case TTextType::NormalText:
        break;
    }
}

void TVornFloatIntEdit::keyPressEvent(QKeyEvent* event)
{
    // The clipboard keys are refused like any other control character.
    if (FTextType != TTextType::NormalText && IsClipboardKey(*event)) {
        event->accept();
        return;
    }
    const QChar typed = TypedChar(*event);
    if (typed.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = typed;
    KeyPress(key);
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
    } else if (key.isNull()) {
        event->accept();
    } else {
        QKeyEvent replaced(QEvent::KeyPress, KeyTyping(key), Qt::NoModifier, QString(key));
        QLineEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
    }
}

void TVornFloatIntEdit::focusOutEvent(QFocusEvent* event)
{
    // Only for the focus moving on within the window: not for a popup menu
    // opening, nor for another window becoming active.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        DoExit();
    QLineEdit::focusOutEvent(event);
}
