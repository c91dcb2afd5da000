/*
 * Tests a line edit that holds a decimal number, a whole number or plain text, and the two
 * functions that judge whether a text is a number. Keys are filtered one character at a time as
 * they arrive, while setText() and paste() go round that filter; what they leave is judged when
 * the focus moves to another control. The box tests therefore set a state, send keys or move the
 * focus away and back, and read the text again. That needs a shown, active window, which the
 * fixture provides.
 */
#include "TestSupport.h"
#include "VornFloatIntEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <ostream>
#include <vector>


namespace {

// A numeric box with the focus in a shown, active window, beside another
// control to move the focus to.
class FloatIntEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(300, 100);
        Other->move(0, 50);
        ASSERT_NO_FATAL_FAILURE(ShowWithFocus(Window, Box));
    }

    // Moves the focus on to the other control and back.
    void Leave()
    {
        // The normalising hangs on this loss of focus; the box gets the focus back at the end, so
        // a test can leave it several times.
        Other->setFocus();
        QApplication::processEvents();
        Box->setFocus();
    }

    // The box of `type` holding `text`, the caret at `caret`.
    void Hold(TTextType type, const QString& text, int caret = 0)
    {
        Box->SetTextType(type);
        // setText() does not pass the key filter, so a test can put in what could not be typed,
        // such as "abc" in a numeric kind. It also moves the caret to the end, which is why the
        // caret is set last.
        Box->setText(text);
        Box->setCursorPosition(caret);
    }

    QWidget Window;
    TVornFloatIntEdit* Box = new TVornFloatIntEdit(&Window);
    QLineEdit* Other = new QLineEdit(&Window);
};

const char* Name(TTextType type)
{
    switch (type) {
    case TTextType::FloatText:
        return "FloatText";
    case TTextType::IntegerText:
        return "IntegerText";
    case TTextType::NormalText:
        return "NormalText";
    }
    // Reached only by a value outside the three kinds. With no default label in the switch, a
    // compiler can warn when a kind is added.
    return "";
}

constexpr TTextType NumericTypes[] = {TTextType::FloatText, TTextType::IntegerText};

TEST_F(FloatIntEditTest, ANewBoxShowsZeroAsADecimalNumberWithTheMinusSignAllowed)
{
    EXPECT_EQ(Box->text(), "0");
    EXPECT_EQ(Box->TextType(), TTextType::FloatText);
    EXPECT_TRUE(Box->ZF());
}

// --- the validity of a text ---

TEST(NumberTextTest, WholeNumbers)
{
    // Leading blanks, one sign and a hexadecimal prefix ($, x or 0x, the x in either case) are
    // accepted, a trailing blank is not. The limit is on the value, not the length: 2147483647
    // passes and 2147483648 fails, though -2147483648 passes. Hexadecimal may fill 32 bits, so
    // 0XFFFFFFFF passes and $123456789 fails, while $0000000001 passes because leading zeros add
    // nothing.
    const std::pair<QString, bool> cases[] = {
        {"0", true},           {"007", true},         {"  12", true},        {"+5", true},
        {"-5", true},          {"2147483647", true},  {"-2147483648", true}, {"000002147483647", true},
        {"$FF", true},         {"xff", true},         {"X1f", true},         {"0x7FFFFFFF", true},
        {"0XFFFFFFFF", true},  {" -$10", true},       {"$0000000001", true}, {"", false},
        {"   ", false},        {"+", false},          {"-", false},          {"$", false},
        {"0x", false},         {"X", false},          {"2147483648", false}, {"-2147483649", false},
        {"99999999999", false}, {"$123456789", false}, {"$G", false},        {"5 ", false},
        {"1.0", false},        {"12a", false},        {"--5", false},        {"+-5", false},
        {"- 5", false},        {"0x-5", false},       {"$$1", false},        {"1e3", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidWholeNumber(text), valid) << '"' << text.toStdString() << '"';
}

TEST(NumberTextTest, DecimalNumbers)
{
    // A point without any digit counts as a number, a sign alone does not. An exponent needs at
    // least one digit and takes no point. That "." and "-." are valid matters on leaving the box,
    // where they become "0.0" and "-.0" and not "0".
    const std::pair<QString, bool> cases[] = {
        {"0", true},     {"12", true},      {".", true},       {".5", true},       {"5.", true},
        {"-.", true},    {"-.5", true},     {"+5", true},      {"  5", true},      {"007.50", true},
        {"1e3", true},   {"1E+3", true},    {"1.5e-3", true},  {"-2.E7", true},    {"", false},
        {"  ", false},   {"+", false},      {" -", false},     {"5 ", false},      {"1.2.3", false},
        {"1,5", false},  {"1 000", false},  {"1e", false},     {"1e+", false},     {"1e3.5", false},
        {"abc", false},  {"$5", false},     {"0x5", false},    {"--1", false},     {"5-", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidDecimalNumber(text), valid) << '"' << text.toStdString() << '"';
}

// --- leaving the box ---

TEST_F(FloatIntEditTest, LeavingTheBoxNormalisesItsText)
{
    struct TCase {
        TTextType Type;
        QString Before;
        QString After;
    };
    // In a decimal number, a point at the very start gets a 0 before it and one at the very end a
    // 0 after it; what is still no number becomes "0". The point of "-." is last but not first, so
    // only the end is filled, giving "-.0". Valid texts keep their blanks, signs and leading
    // zeros, whole numbers get no filling, and plain text is left alone.
    const TCase cases[] = {
        {TTextType::FloatText, "", "0"},
        {TTextType::FloatText, ".", "0.0"},
        {TTextType::FloatText, ".5", "0.5"},
        {TTextType::FloatText, "5.", "5.0"},
        {TTextType::FloatText, "-", "0"},
        {TTextType::FloatText, "-.", "-.0"},
        {TTextType::FloatText, "-.5", "-.5"},
        {TTextType::FloatText, "12", "12"},
        {TTextType::FloatText, "5 ", "0"},
        {TTextType::FloatText, " 5", " 5"},
        {TTextType::FloatText, "1e3", "1e3"},
        {TTextType::FloatText, "1.2.3", "0"},
        {TTextType::FloatText, "+007.50", "+007.50"},
        {TTextType::FloatText, "abc", "0"},
        {TTextType::IntegerText, "", "0"},
        {TTextType::IntegerText, "-", "0"},
        {TTextType::IntegerText, "2147483648", "0"},
        {TTextType::IntegerText, "-2147483648", "-2147483648"},
        {TTextType::IntegerText, "007", "007"},
        {TTextType::IntegerText, "$ff", "$ff"},
        {TTextType::IntegerText, "1.5", "0"},
        {TTextType::NormalText, "", ""},
        {TTextType::NormalText, ".", "."},
        {TTextType::NormalText, "abc ", "abc "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.Type) << " \"" << c.Before.toStdString() << '"');
        Hold(c.Type, c.Before);
        Leave();
        EXPECT_EQ(Box->text(), c.After);
    }
}

TEST_F(FloatIntEditTest, OnExitSeesTheTextAsTyped)
{
    std::vector<QString> seen;
    // The handler reads the text itself, so the "." and "x" it records show that OnExit runs
    // before the normalising. The "x" is a prefix without digits, hence the "0" at the end.
    Box->OnExit = [&](TVornFloatIntEdit* sender) { seen.push_back(sender->text()); };
    Hold(TTextType::FloatText, ".");
    Leave();
    Hold(TTextType::IntegerText, "x");
    Leave();
    EXPECT_EQ(seen, (std::vector<QString>{".", "x"}));
    EXPECT_EQ(Box->text(), "0");
}

TEST_F(FloatIntEditTest, EachStepOfTheNormalisingIsAChangeOfTheText)
{
    std::vector<QString> changes;
    QObject::connect(Box, &QLineEdit::textChanged, [&](const QString& text) { changes.push_back(text); });
    Hold(TTextType::FloatText, ".");
    // Forgets the changes that Hold() caused, so that only those made on leaving are counted.
    changes.clear();
    Leave();
    // The zero in front is added first and the one behind second, each with its own signal, so a
    // listener also sees the half-finished "0.".
    EXPECT_EQ(changes, (std::vector<QString>{"0.", "0.0"}));
}

TEST_F(FloatIntEditTest, APopupMenuOrAnotherWindowIsNoExit)
{
    // An exit would turn "abc" into "0", so finding it unchanged proves that none took place.
    Hold(TTextType::FloatText, "abc");
    QMenu menu;
    menu.addAction("item");
    menu.popup(Box->mapToGlobal(QPoint()));
    EXPECT_EQ(Box->text(), "abc");
    menu.close();
    QApplication::processEvents();

    QWidget second;
    second.show();
    second.activateWindow();
    QApplication::processEvents();
    // If the second window had not become active, the box would have lost nothing and the next
    // check would prove nothing.
    ASSERT_EQ(QApplication::activeWindow(), &second);
    EXPECT_EQ(Box->text(), "abc");
}

TEST_F(FloatIntEditTest, ChangingTheKindLeavesTheTextUntilTheNextExit)
{
    Hold(TTextType::NormalText, "abc");
    Box->SetTextType(TTextType::FloatText);
    EXPECT_EQ(Box->TextType(), TTextType::FloatText);
    EXPECT_EQ(Box->text(), "abc");
    Leave();
    EXPECT_EQ(Box->text(), "0");

    Hold(TTextType::IntegerText, "-5");
    // Forbidding the minus sign affects neither the text already there nor its validity on the
    // next exit.
    Box->SetZF(false);
    EXPECT_FALSE(Box->ZF());
    EXPECT_EQ(Box->text(), "-5");
    Leave();
    EXPECT_EQ(Box->text(), "-5");
}

// --- typing ---

TEST_F(FloatIntEditTest, AMinusSignOnlyAtTheStartAndOnlyOnce)
{
    for (const TTextType type : NumericTypes) {
        SCOPED_TRACE(Name(type));
        Hold(type, "5", 1);
        QTest::keyClick(Box, '-');
        EXPECT_EQ(Box->text(), "5");
        Box->setCursorPosition(0);
        QTest::keyClick(Box, '-');
        EXPECT_EQ(Box->text(), "-5");
        // The caret is at the start again, so the position alone would allow a second sign; the
        // one already in the text forbids it.
        Box->setCursorPosition(0);
        QTest::keyClick(Box, '-');
        EXPECT_EQ(Box->text(), "-5");
    }
}

TEST_F(FloatIntEditTest, WithoutZFNoMinusSignIsTypedButAPastedOneStaysUntilTheExit)
{
    for (const TTextType type : NumericTypes) {
        SCOPED_TRACE(Name(type));
        Hold(type, "", 0);
        Box->SetZF(false);
        // The caret is at the start of an empty box, so only ZF can be the reason for dropping the
        // sign.
        QTest::keyClicks(Box, "-5");
        EXPECT_EQ(Box->text(), "5");
        QGuiApplication::clipboard()->setText("-");
        Box->setCursorPosition(0);
        Box->paste();
        EXPECT_EQ(Box->text(), "-5");
        Leave();
        EXPECT_EQ(Box->text(), "-5");
        Box->SetZF(true);
    }
}

TEST_F(FloatIntEditTest, OneDecimalPointInADecimalNumberAndNoneInAWholeNumber)
{
    Hold(TTextType::FloatText, "");
    // A refused point does not stop what follows: the 3 is still typed, giving "1.23".
    QTest::keyClicks(Box, "1.2.3");
    EXPECT_EQ(Box->text(), "1.23");
    Box->setCursorPosition(0);
    QTest::keyClick(Box, '.');
    EXPECT_EQ(Box->text(), "1.23");

    Hold(TTextType::IntegerText, "");
    QTest::keyClicks(Box, "1.5");
    EXPECT_EQ(Box->text(), "15");
}

TEST_F(FloatIntEditTest, OnlyDigitsSignAndPointAreTypedInTheNumericKinds)
{
    for (const TTextType type : NumericTypes) {
        SCOPED_TRACE(Name(type));
        Hold(type, "");
        // The +, E, x and $ are dropped although the validity functions accept them in places. A
        // text such as 1e3 or $FF can therefore be set but not typed.
        QTest::keyClicks(Box, "a 1,+2bE3x$=");
        EXPECT_EQ(Box->text(), "123");
    }
    Hold(TTextType::NormalText, "");
    QTest::keyClicks(Box, "a 1,+-.2b");
    EXPECT_EQ(Box->text(), "a 1,+-.2b");
}

TEST_F(FloatIntEditTest, TheWholeTextCountsThoughItIsSelected)
{
    Hold(TTextType::FloatText, "-1.5");
    Box->selectAll();
    // The filter looks at the whole text as if nothing were selected. "-1.5" already holds a sign
    // and a point, so neither can replace it, while a digit can.
    QTest::keyClick(Box, '-');
    EXPECT_EQ(Box->text(), "-1.5");
    QTest::keyClick(Box, '.');
    EXPECT_EQ(Box->text(), "-1.5");
    QTest::keyClick(Box, '7');
    EXPECT_EQ(Box->text(), "7");

    // A selection that begins at the start takes a minus sign.
    Hold(TTextType::IntegerText, "56");
    // The caret now stands at 1 and the selection starts at 0. The sign is accepted, so the start
    // of the selection counts and not the caret; it replaces the 5, and "56" becomes "-6".
    Box->setSelection(0, 1);
    QTest::keyClick(Box, '-');
    EXPECT_EQ(Box->text(), "-6");
}

TEST_F(FloatIntEditTest, EditingKeysStillEdit)
{
    for (const TTextType type : NumericTypes) {
        SCOPED_TRACE(Name(type));
        Hold(type, "123", 3);
        // Editing keys bring control characters, which are neither digit, sign nor point. The
        // filter has to let them through or the keys would do nothing.
        QTest::keyClick(Box, Qt::Key_Backspace);
        EXPECT_EQ(Box->text(), "12");
        Box->setCursorPosition(0);
        // As the window system sends it, with the delete character.
        QTest::sendKeyEvent(QTest::Click, Box, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
        EXPECT_EQ(Box->text(), "2");
    }
}

TEST_F(FloatIntEditTest, OnKeyPressSeesTheFilteredCharacterAndMayReplaceIt)
{
    std::vector<QChar> seen;
    // The handler gets the character by reference after the filter has run: a refused "a" arrives
    // as a null character. What it writes back is what the box goes on with, and a null character
    // there swallows the key.
    Box->OnKeyPress = [&](TVornFloatIntEdit*, QChar& key) {
        seen.push_back(key);
        if (key == u'5')
            key = u'6';
        else if (key == u'\r')
            key = QChar();
    };
    int returns = 0;
    QObject::connect(Box, &QLineEdit::returnPressed, [&] { ++returns; });
    Hold(TTextType::FloatText, "", 0);
    QTest::keyClicks(Box, "a5");
    QTest::keyClick(Box, Qt::Key_Backspace);
    QTest::keyClick(Box, '5');
    QTest::keyClick(Box, Qt::Key_Return);
    // The first 5 is entered as 6 and removed by the backspace, the second is entered as 6 again,
    // and the return key is swallowed.
    EXPECT_EQ(seen, (std::vector<QChar>{QChar(), u'5', u'\b', u'5', u'\r'}));
    EXPECT_EQ(Box->text(), "6");
    EXPECT_EQ(returns, 0);

    Box->OnKeyPress = nullptr;
    // Without the handler the same key raises returnPressed, so the null character was what held
    // it back.
    QTest::keyClick(Box, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
}

TEST_F(FloatIntEditTest, TheClipboardKeysWorkOnlyInPlainText)
{
    // The values 0, 1 and 2 index the two arrays of expected texts below, so the orders have to
    // agree.
    enum TAction { Paste, Cut, Copy };
    // With the characters the window system sends.
    struct TKey {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QString Text;
        TAction Action;
    };
    // The Insert shortcuts bring no character, so a filter on characters alone would miss them.
    // Shift+Delete brings the same character as a plain Delete, which has to go on working in the
    // numeric kinds.
    const TKey keys[] = {
        {Qt::Key_V, Qt::ControlModifier, "\x16", Paste}, {Qt::Key_Insert, Qt::ShiftModifier, "", Paste},
        {Qt::Key_X, Qt::ControlModifier, "\x18", Cut},   {Qt::Key_Delete, Qt::ShiftModifier, "\x7f", Cut},
        {Qt::Key_C, Qt::ControlModifier, "\x03", Copy},  {Qt::Key_Insert, Qt::ControlModifier, "", Copy},
    };
    QClipboard& clipboard = *QGuiApplication::clipboard();
    for (const TKey& key : keys) {
        for (const TTextType type : {TTextType::FloatText, TTextType::IntegerText, TTextType::NormalText}) {
            const QString shortcut = QKeySequence(key.Key | key.Modifiers).toString();
            SCOPED_TRACE(testing::Message() << Name(type) << ", " << shortcut.toStdString());
            // Box and clipboard are refilled on each pass because the actions change them. Their
            // texts differ, so the result shows which way a text went.
            Hold(type, "12");
            Box->selectAll();
            clipboard.setText("34");
            QTest::sendKeyEvent(QTest::Click, Box, key.Key, key.Text, key.Modifiers);
            if (type != TTextType::NormalText) {
                EXPECT_EQ(Box->text(), "12");
                // Copying is refused in the numeric kinds too, although it would leave the box as
                // it is.
                EXPECT_EQ(clipboard.text(), "34");
            } else {
                const QString text[] = {"34", "", "12"};
                const QString copied[] = {"34", "12", "12"};
                EXPECT_EQ(Box->text(), text[key.Action]);
                EXPECT_EQ(clipboard.text(), copied[key.Action]);
            }
        }
    }
}

}  // namespace
