#include "TestSupport.h"
#include "RecordsFixture.h"
#include "VornDBGrid.h"
#include "VornFloatIntEdit.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>


namespace {

const std::uint32_t Seeds[] = {1u, 2u, 3u, 20240315u};

std::string SeedName(const ::testing::TestParamInfo<std::uint32_t>& info)
{
    return "Seed" + std::to_string(info.param);
}

class SeededTest : public ::testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override { Rng.seed(GetParam()); }

    std::mt19937 Rng;
};

int Pick(std::mt19937& rng, int count)
{
    return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

bool Chance(std::mt19937& rng, int percent)
{
    return Pick(rng, 100) < percent;
}

template <typename List>
const auto& PickFrom(std::mt19937& rng, const List& list)
{
    return list[Pick(rng, static_cast<int>(std::size(list)))];
}

QString RandomText(std::mt19937& rng, int maxPieces, const QStringList& pieces)
{
    QString text;
    for (int n = Pick(rng, maxPieces + 1); n > 0; --n)
        text += PickFrom(rng, pieces);
    return text;
}

// --- the numeric box ---

const QString Digits = QStringLiteral("0123456789");
const QString HexDigits = QStringLiteral("0123456789abcdefABCDEF");

// Half digits; the rest number characters, blanks, letters, CJK, an emoji
// (a surrogate pair), format, private-use and control characters.
const QStringList NumberPieces = [] {
    QStringList pieces = {"-", ".", "+", "e", "E", "x", "$", " ", "\t", QStringLiteral("\u3000"), "a", "Z", "f",
                          QStringLiteral("中"), QStringLiteral("钱"), QStringLiteral("😀"), QStringLiteral("\u200d"),
                          QStringLiteral("\ue000"), "\x01", "\b", "\r", "\n", "\x1b", "\x7f"};
    for (qsizetype n = pieces.size(); n > 0; --n)
        pieces << Digits.at(n % Digits.size());
    return pieces;
}();

QString RandomDigits(std::mt19937& rng, const QString& digits, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += digits.at(Pick(rng, static_cast<int>(digits.size())));
    return text;
}

// Mostly the shape of a number (blanks, sign, hexadecimal or decimal digits,
// point and fraction, exponent), often with a character put in or taken out.
QString NumberLikeText(std::mt19937& rng)
{
    QString text(Chance(rng, 20) ? Pick(rng, 3) + 1 : 0, u' ');
    if (Chance(rng, 40))
        text += Chance(rng, 50) ? u'-' : u'+';
    if (Chance(rng, 15)) {
        text += PickFrom(rng, std::array{"$", "x", "X", "0x", "0X"});
        text += RandomDigits(rng, HexDigits, Pick(rng, 11));
    } else {
        // Around 15 whole digits the currency range ends.
        text += RandomDigits(rng, Digits, Chance(rng, 50) ? Pick(rng, 21) : 13 + Pick(rng, 5));
        if (Chance(rng, 60))
            text += u'.' + RandomDigits(rng, Digits, Pick(rng, 10));
        if (Chance(rng, 20)) {
            text += Chance(rng, 50) ? u'e' : u'E';
            if (Chance(rng, 50))
                text += Chance(rng, 50) ? u'-' : u'+';
            text += RandomDigits(rng, Digits, Chance(rng, 90) ? Pick(rng, 3) : 25);
        }
    }
    for (int n = Chance(rng, 50) ? 0 : Pick(rng, 2) + 1; n > 0; --n) {
        const int at = Pick(rng, static_cast<int>(text.size()) + 1);
        if (Chance(rng, 50) || at == text.size())
            text.insert(at, PickFrom(rng, NumberPieces));
        else
            text.remove(at, 1);
    }
    return text;
}

QString GeneratedNumberText(std::mt19937& rng)
{
    return Chance(rng, 75) ? NumberLikeText(rng) : RandomText(rng, 24, NumberPieces);
}

// Optional blanks, an optional sign, then "$", "x" or "0x" and at most eight
// significant hexadecimal digits, or decimal digits in the signed 32-bit range.
bool WholeNumberByPattern(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(" *([+-]?)(?:(?:[$xX]|0[xX])0*([0-9a-fA-F]{1,8})|0*([0-9]{1,10}))")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const qint64 largest = std::numeric_limits<qint32>::max();
    return match.hasCaptured(2) || match.captured(3).toLongLong() <= largest + (match.captured(1) == u"-" ? 1 : 0);
}

// Optional blanks, an optional sign followed by something, digits, a point
// and digits, an exponent with at least one digit; each part optional.
bool DecimalNumberByPattern(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(" *(?![+-]?\\z)[+-]?[0-9]*(?:\\.[0-9]*)?(?:[eE][+-]?[0-9]+)?")));
    return pattern.match(text).hasMatch();
}

// Leaving a decimal box: a "0" before a leading point and after a trailing
// one (and into the empty text); what is still no number becomes "0".
QString DecimalAfterExit(QString text)
{
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    if (text.isEmpty() || text.endsWith(u'.'))
        text.append(u'0');
    return DecimalNumberByPattern(text) ? text : QStringLiteral("0");
}

QString WholeAfterExit(const QString& text)
{
    return WholeNumberByPattern(text) ? text : QStringLiteral("0");
}

// What typing `key` with the caret at the end of `text` gives: a digit
// always, "-" only into the empty text and with ZF, "." once and only in a
// decimal number, the backspace takes the last character.
QString TypedAtTheEnd(const QString& text, QChar key, TTextType type, bool zf)
{
    if (Digits.contains(key) || (key == u'-' && zf && text.isEmpty()) ||
        (key == u'.' && type == TTextType::FloatText && !text.contains(u'.')))
        return text + key;
    if (key == u'\b')
        return text.chopped(std::min<qsizetype>(text.size(), 1));
    return text;
}

// Digits, at most one "-" (none without ZF) and at most one "." (none in a whole number).
void ExpectNumberCharacters(const QString& text, TTextType type, bool zf)
{
    for (const QChar c : text)
        EXPECT_TRUE(Digits.contains(c) || c == u'-' || c == u'.') << ::testing::PrintToString(text);
    EXPECT_LE(text.count(u'-'), zf ? 1 : 0) << ::testing::PrintToString(text);
    EXPECT_LE(text.count(u'.'), type == TTextType::FloatText ? 1 : 0) << ::testing::PrintToString(text);
}

// Typed at the end, a text is what the filter lets through, a "-" first.
void ExpectTypedAtTheEnd(const QString& text, const QString& expected, TTextType type, bool zf)
{
    EXPECT_EQ(text, expected);
    ExpectNumberCharacters(text, type, zf);
    EXPECT_TRUE(!text.contains(u'-') || text.startsWith(u'-')) << ::testing::PrintToString(text);
}

const TTextType NumericTypes[] = {TTextType::FloatText, TTextType::IntegerText};

// A numeric box of a random kind, with or without the minus sign, empty.
void MakeRandomBox(std::mt19937& rng, TVornFloatIntEdit& box)
{
    box.SetTextType(PickFrom(rng, NumericTypes));
    box.SetZF(Chance(rng, 70));
    box.setText(QString());
}

// Types `key` as the box's key handler does: the filter, then the edit.
void TypeThroughTheFilter(TVornFloatIntEdit& box, QChar key)
{
    box.KeyPress(key);
    if (key == u'\b')
        box.backspace();
    else if (!key.isNull() && key != u'\r')
        box.insert(QString(key));
}

using KeyFilterTest = SeededTest;

TEST_P(KeyFilterTest, TypedKeyByKeyOnlyTheAllowedCharactersGoIn)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    TVornFloatIntEdit box;
    for (int sequence = 0; sequence < 1500 && !HasFailure(); ++sequence) {
        MakeRandomBox(Rng, box);
        const QString keys = RandomText(Rng, 30, NumberPieces);
        SCOPED_TRACE(::testing::Message() << "keys " << ::testing::PrintToString(keys));
        QString expected;
        for (const QChar key : keys) {
            TypeThroughTheFilter(box, key);
            expected = TypedAtTheEnd(expected, key, box.TextType(), box.ZF());
            ExpectTypedAtTheEnd(box.text(), expected, box.TextType(), box.ZF());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyFilterTest, ::testing::ValuesIn(Seeds), SeedName);

// A numeric box with the focus in a shown, active window.
class ShownBoxTest : public SeededTest {
protected:
    void SetUp() override
    {
        SeededTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowWithFocus(Window, Box));
    }

    // One key for `piece`, as a keyboard sends it: printable ASCII and the
    // backspace and enter keys with their key codes, anything else as text
    // alone (a tab key would move the focus on).
    void Press(const QString& piece)
    {
        const char16_t c = piece.front().unicode();
        if (piece == u"\b")
            QTest::keyClick(Box, Qt::Key_Backspace);
        else if (piece == u"\r")
            QTest::keyClick(Box, Qt::Key_Return);
        else if (piece.size() == 1 && c >= 0x20 && c < 0x7f)
            QTest::keyClick(Box, static_cast<char>(c));
        else
            QTest::sendKeyEvent(QTest::Click, Box, Qt::Key_unknown, piece, Qt::NoModifier);
    }

    QWidget Window;
    TVornFloatIntEdit* Box = new TVornFloatIntEdit(&Window);
};

TEST_P(ShownBoxTest, KeysTypedAtTheEndGiveOnlyTheAllowedCharacters)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    for (int sequence = 0; sequence < 400 && !HasFailure(); ++sequence) {
        MakeRandomBox(Rng, *Box);
        QString expected;
        for (int n = Pick(Rng, 31); n > 0; --n) {
            const QString piece = PickFrom(Rng, NumberPieces);
            SCOPED_TRACE(::testing::Message() << "after " << ::testing::PrintToString(expected) << " the key "
                                              << ::testing::PrintToString(piece));
            Press(piece);
            for (const QChar key : piece)
                expected = TypedAtTheEnd(expected, key, Box->TextType(), Box->ZF());
            ExpectTypedAtTheEnd(Box->text(), expected, Box->TextType(), Box->ZF());
        }
    }
    EXPECT_TRUE(Box->hasFocus());
}

TEST_P(ShownBoxTest, KeysTypedAnywhereGiveOnlyTheAllowedCharacters)
{
    struct TEditingKey {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    };
    const TEditingKey editingKeys[] = {
        {Qt::Key_Home, Qt::NoModifier},    {Qt::Key_End, Qt::NoModifier},      {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_Right, Qt::NoModifier},   {Qt::Key_Delete, Qt::NoModifier},   {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_End, Qt::ShiftModifier},
    };
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    for (int sequence = 0; sequence < 400 && !HasFailure(); ++sequence) {
        MakeRandomBox(Rng, *Box);
        for (int n = Pick(Rng, 31); n > 0; --n) {
            const QString before = Box->text();
            if (Chance(Rng, 35)) {
                const TEditingKey& key = PickFrom(Rng, editingKeys);
                QTest::keyClick(Box, key.Key, key.Modifiers);
            } else {
                Press(PickFrom(Rng, NumberPieces));
            }
            // A digit may go in before a leading "-"; leaving the box refuses that text.
            SCOPED_TRACE(::testing::Message() << "after " << ::testing::PrintToString(before));
            ExpectNumberCharacters(Box->text(), Box->TextType(), Box->ZF());
        }
    }
    EXPECT_TRUE(Box->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShownBoxTest, ::testing::ValuesIn(Seeds), SeedName);

using ExitTest = SeededTest;

TEST_P(ExitTest, LeavingTheBoxAlwaysLeavesANumberOfItsKind)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    TVornFloatIntEdit box;
    for (int i = 0; i < 5000 && !HasFailure(); ++i) {
        const QString text = GeneratedNumberText(Rng);
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(IsValidWholeNumber(text), WholeNumberByPattern(text));
        EXPECT_EQ(IsValidDecimalNumber(text), DecimalNumberByPattern(text));

        box.SetTextType(TTextType::IntegerText);
        box.setText(text);
        box.DoExit();
        EXPECT_EQ(box.text(), WholeAfterExit(text));
        EXPECT_TRUE(IsValidWholeNumber(box.text()));

        box.SetTextType(TTextType::FloatText);
        box.setText(text);
        box.DoExit();
        EXPECT_EQ(box.text(), DecimalAfterExit(text));
        EXPECT_TRUE(IsValidDecimalNumber(box.text()));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExitTest, ::testing::ValuesIn(Seeds), SeedName);

// --- the currency conversion ---

// What StrToCurr should make of a text.
struct TConversion {
    enum TOutcome { NoNumber, OutOfRange, InRange } Outcome = NoNumber;
    std::int64_t Units = 0;

    friend bool operator==(const TConversion&, const TConversion&) = default;
};

void PrintTo(const TConversion& conversion, std::ostream* out)
{
    const char* const outcomes[] = {"no number", "out of range", "units "};
    *out << outcomes[conversion.Outcome];
    if (conversion.Outcome == TConversion::InRange)
        *out << conversion.Units;
}

constexpr TConversion OutOfRange{TConversion::OutOfRange};

constexpr TConversion Units(std::int64_t units)
{
    return {TConversion::InRange, units};
}

// Larger than any shift of the digits that still counts.
constexpr std::int64_t ExponentCap = 10'000'000;

std::int64_t ExponentValue(const QString& sign, QString digits)
{
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    const std::int64_t magnitude = digits.size() > 7 ? ExponentCap : digits.toLongLong();
    return sign == u"-" ? -magnitude : magnitude;
}

// The conversion worked out on the digits as text: the units are the
// digits times ten to the power of a shift; the digits shifted below the
// unit round half to even.
TConversion ExactConversion(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(" *([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?)([0-9]+))? *")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return {};
    QString digits = match.captured(2) + match.captured(3);
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    const std::int64_t shift = 4 - match.capturedLength(3) + ExponentValue(match.captured(4), match.captured(5));
    if (digits.isEmpty() || -shift > digits.size())
        return Units(0);
    // Twenty whole digits are at least 10^19 units.
    constexpr qsizetype MaxDigits = 19;
    if (digits.size() + shift > MaxDigits)
        return OutOfRange;
    QString whole = digits;
    QString dropped;
    if (shift >= 0) {
        whole += QString(shift, u'0');
    } else {
        dropped = digits.last(-shift);
        whole.chop(-shift);
    }
    std::uint64_t magnitude = whole.toULongLong();
    if (!dropped.isEmpty()) {
        const QString half = u'5' + QString(dropped.size() - 1, u'0');
        if (dropped > half || (dropped == half && magnitude % 2 == 1))
            ++magnitude;
    }
    const bool negative = match.captured(1) == u"-";
    constexpr auto Largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > Largest + (negative ? 1 : 0))
        return OutOfRange;
    return Units(negative ? -static_cast<std::int64_t>(magnitude - 1) - 1 : static_cast<std::int64_t>(magnitude));
}

// The shortest form comes back to the same value.
void ExpectRoundTrip(Currency value)
{
    static const QRegularExpression shortest(
        QRegularExpression::anchoredPattern(QStringLiteral("(?!-0\\z)-?(?:0|[1-9][0-9]*)(?:\\.[0-9]{0,3}[1-9])?")));
    const QString text = CurrToStr(value);
    EXPECT_TRUE(shortest.match(text).hasMatch()) << ::testing::PrintToString(text);
    EXPECT_EQ(StrToCurr(text).Units(), value.Units()) << ::testing::PrintToString(text);
    EXPECT_EQ(ExactConversion(text), Units(value.Units())) << ::testing::PrintToString(text);
}

// StrToCurr gives what the exact conversion gives: a value, the overflow
// error or the conversion error; nothing else is raised.
void ExpectConversion(const QString& text)
{
    SCOPED_TRACE(::testing::Message() << "StrToCurr(" << ::testing::PrintToString(text) << ')');
    TConversion got;
    try {
        const Currency value = StrToCurr(text);
        got = Units(value.Units());
        ExpectRoundTrip(value);
    } catch (const EOverflow&) {
        got = OutOfRange;
    } catch (const EConvertError&) {
        got = {};
    }
    EXPECT_EQ(got, ExactConversion(text));
}

TEST(CurrencyTextTest, TheEndsOfTheRange)
{
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    const std::pair<const char*, TConversion> cases[] = {
        {"922337203685477.5807", Units(Max)},
        {"922337203685477.5808", OutOfRange},
        {"-922337203685477.5808", Units(Min)},
        {"-922337203685477.5809", OutOfRange},
        {"922337203685477.58074999", Units(Max)},
        {"922337203685477.58075", OutOfRange},
        {"-922337203685477.58085", Units(Min)},
        {"-922337203685477.580850001", OutOfRange},
        {"+000000000000000000922337203685477.58070000000000000000", Units(Max)},
        {"9223372036854775807e-4", Units(Max)},
        {"9223372036854775808e-4", OutOfRange},
        {"-92233720368547758.08e-2", Units(Min)},
        {"1844674407370955.1616", OutOfRange},
        {"1844674407370955.1615", OutOfRange},
        {"9999999999999999999e-4", OutOfRange},
        {"99999999999999999999", OutOfRange},
        {"1e15", OutOfRange},
        {"1e14", Units(Currency::Scale * 100'000'000'000'000)},
        {"1e99999999999999999999", OutOfRange},
        {"0e99999999999999999999", Units(0)},
        {"1e-99999999999999999999", Units(0)},
        {"0.00005", Units(0)},
        {"0.00015", Units(2)},
        {"0.00025", Units(2)},
        {"0.000050000000001", Units(1)},
        {"-0.00005", Units(0)},
        {"-0.00015", Units(-2)},
        {"0.0000999", Units(1)},
        {"0.00000999", Units(0)},
        {"-.0", Units(0)},
        {"0.0", Units(0)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ExactConversion(QString::fromLatin1(text)), expected);
        ExpectConversion(QString::fromLatin1(text));
    }
    for (const std::int64_t units : {Max, Min, Max - 1, Min + 1, std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}})
        ExpectRoundTrip(Currency::FromUnits(units));
}

using CurrencyTextSeededTest = SeededTest;

TEST_P(CurrencyTextSeededTest, EveryNormalisedDecimalTextConvertsExactlyOrIsOutOfRange)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    TVornFloatIntEdit box;
    for (int i = 0; i < 5000 && !HasFailure(); ++i) {
        const QString text = GeneratedNumberText(Rng);
        box.setText(text);
        box.DoExit();
        const QString normalised = box.text();
        SCOPED_TRACE(::testing::Message() << "typed " << ::testing::PrintToString(text) << ", normalised "
                                          << ::testing::PrintToString(normalised));
        // The box lets an exponent stand without mantissa digits ("e5"); the
        // conversion refuses that, and the dialogs show its error.
        static const QRegularExpression digitless(QStringLiteral("^ *[+-]?\\.?[eE]"));
        if (!digitless.match(normalised).hasMatch()) {
            EXPECT_NE(ExactConversion(normalised), TConversion{}) << "a normalised text is no number";
        }
        ExpectConversion(normalised);
        ExpectConversion(text);
    }
}

TEST_P(CurrencyTextSeededTest, EveryValueComesBackFromItsShortestForm)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    std::uniform_int_distribution<std::int64_t> anywhere(Min, Max);
    std::uniform_int_distribution<std::int64_t> near(0, 100'000);
    std::uniform_int_distribution<std::int64_t> small(-100'000'000, 100'000'000);
    for (int i = 0; i < 5000 && !HasFailure(); ++i) {
        const std::int64_t units = PickFrom(Rng, std::array{anywhere(Rng), Max - near(Rng), Min + near(Rng), small(Rng)});
        SCOPED_TRACE(units);
        ExpectRoundTrip(Currency::FromUnits(units));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CurrencyTextSeededTest, ::testing::ValuesIn(Seeds), SeedName);

// --- names and titles ---

// Texts that a careless data layer mangles: quotes, pattern characters,
// SQL, control characters, emoji, blanks at either end, 64K characters.
QStringList AwkwardTexts()
{
    QString controls;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c);
    return {"'",
            "''",
            "\"",
            QStringLiteral("O'Brien \"家\""),
            "%",
            "_",
            "100%",
            "a_b",
            "%_%",
            "\\%",
            "[x]",
            "'; drop table Account; --",
            "\" or 1=1 --",
            "x'); delete from Oper; --",
            "tab\there",
            "line\r\nbreak",
            controls,
            QStringLiteral("😀"),
            QStringLiteral("零钱😀"),
            QStringLiteral("𠀀𠀁"),
            QStringLiteral("👨‍👩‍👧"),
            " lead",
            "trail ",
            "  ",
            QStringLiteral("\u3000"),
            QStringLiteral("\u3000全角\u3000"),
            QStringLiteral("账😀'").repeated(16384)};
}

const QStringList AwkwardPieces = {"'", "\"", "%", "_", "\\", ";", "-", "=", "*", " ", QStringLiteral("\u3000"),
                                   "\t", "\r\n", "\x01", "\x1f", "a", "B", "0", QStringLiteral("中"),
                                   QStringLiteral("😀"), QStringLiteral("𠀀")};

// A text as the ledger compares names: ASCII letters without case.
QString Folded(QString text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

QString WithoutLastCharacter(const QString& text)
{
    return text.chopped(text.size() > 1 && text.back().isLowSurrogate() ? 2 : std::min<qsizetype>(text.size(), 1));
}

// Names a little off `names`, none of them one of `names`.
QStringList NearMisses(const QStringList& names)
{
    std::set<QString> taken;
    for (const QString& name : names)
        taken.insert(Folded(name));
    QStringList misses;
    for (const QString& name : names) {
        for (const QString& miss : {name + u' ', u' ' + name, name + QChar(0x3000), name + u'%', u'_' + name,
                                    QString(name).replace(u'\'', u'"'), WithoutLastCharacter(name)}) {
            if (!miss.isEmpty() && !taken.contains(Folded(miss)))
                misses << miss;
        }
    }
    return misses;
}

// A title's inside (its first and last characters off, whole characters
// only), its longest run free of "%" and "_", at most 1000 characters: the
// engine refuses a pattern of more than 50,000 bytes.
QString MiddlePart(const QString& title)
{
    if (title.size() < 3)
        return QString();
    QString inside = title.sliced(1, title.size() - 2);
    if (inside.front().isLowSurrogate())
        inside.remove(0, 1);
    if (!inside.isEmpty() && inside.back().isHighSurrogate())
        inside.chop(1);
    QString longest;
    for (const QString& run : inside.split(QRegularExpression(QStringLiteral("[%_]")))) {
        if (run.size() > longest.size())
            longest = run;
    }
    if (longest.size() > 1000) {
        longest.truncate(1000);
        if (longest.back().isHighSurrogate())
            longest.chop(1);
    }
    return longest;
}

// Title, remark, account and operator of an entry.
using TEntryTexts = std::array<QString, 4>;
using TEntries = std::map<std::int64_t, TEntryTexts>;

// A ledger whose accounts and operators have the awkward names and
// generated ones, each name also an account's remark.
class AwkwardTextTest : public RecordsTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    static constexpr int GeneratedNames = 40;

    void SetUp() override
    {
        RecordsTest::SetUp();
        DbAccess->Connection->Execute(TStatement("PRAGMA synchronous=OFF"));
        Rng.seed(GetParam());
        Names = AwkwardTexts();
        std::set<QString> taken;
        for (const QString& name : Names)
            taken.insert(Folded(name));
        while (Names.size() < AwkwardTexts().size() + GeneratedNames) {
            const QString name = RandomText(Rng, 24, AwkwardPieces);
            if (!name.isEmpty() && taken.insert(Folded(name)).second)
                Names << name;
        }
        for (qsizetype i = 0; i < Names.size(); ++i) {
            AccountObj->AccountName = Names[i];
            AccountObj->Remark = Remark(i);
            AccountObj->Fare = Currency::FromUnits(std::uniform_int_distribution<std::int64_t>(-1'000'000, 1'000'000)(Rng));
            AccountObj->Add();
            Fares.push_back(AccountObj->Fare);
            OperObj->OperName = Names[i];
            OperObj->Add();
        }
    }

    QString Remark(qsizetype i) const { return Names[(i + 7) % Names.size()]; }

    // The entries the entry list shows for a title text and an operator.
    TEntries Listed(const QString& titleText, const QString& operName = QString())
    {
        TBookKeepFilter filter;
        filter.BeginDate = filter.EndDate = Day;
        filter.TitleText = titleText;
        filter.OperName = operName;
        BookKeepObj->ShowInGrid(&Grid, filter);
        TEntries listed;
        TADODataSet& list = *DbAccess->GridQuery;
        for (list.First(); !list.Eof(); list.Next()) {
            listed[list.Fields(0).AsInteger()] = {list.Fields(5).AsString(), list.Fields(6).AsString(),
                                                  list.Fields(4).AsString(), list.Fields(7).AsString()};
        }
        return listed;
    }

    template <typename Condition>
    static TEntries Where(const TEntries& entries, Condition condition)
    {
        TEntries chosen;
        for (const auto& [id, texts] : entries) {
            if (condition(texts))
                chosen.emplace(id, texts);
        }
        return chosen;
    }

    const QDate Day = QDate(2024, 3, 15);
    std::mt19937 Rng;
    QStringList Names;  // distinct without letter case
    std::vector<Currency> Fares;
    TVornDBGrid Grid;
};

TEST_P(AwkwardTextTest, AccountAndOperatorNamesAreStoredAndFoundExactly)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    QStringList listed;
    AccountObj->FillNames(listed);
    EXPECT_EQ(listed, Names);
    OperObj->FillNames(listed);
    EXPECT_EQ(listed, Names);
    for (qsizetype i = 0; i < Names.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(Names[i]));
        AccountObj->Load(Names[i]);
        EXPECT_EQ(AccountObj->AccountName, Names[i]);
        EXPECT_EQ(AccountObj->Remark, Remark(i));
        EXPECT_EQ(AccountObj->Fare, Fares[i]);
        EXPECT_TRUE(AccountObj->Exists(Names[i]));
        OperObj->Load(Names[i]);
        EXPECT_EQ(OperObj->OperName, Names[i]);
        EXPECT_TRUE(OperObj->Exists(Names[i]));
    }
    for (const QString& miss : NearMisses(Names)) {
        EXPECT_FALSE(AccountObj->Exists(miss)) << ::testing::PrintToString(miss);
        EXPECT_FALSE(OperObj->Exists(miss)) << ::testing::PrintToString(miss);
    }
}

TEST_P(AwkwardTextTest, EntriesAreListedExactlyAndFoundByTheirTitles)
{
    SCOPED_TRACE(::testing::Message() << "seed " << GetParam());
    TEntries entries;
    const QStringList titles = QStringList(Names) << QString();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        TBookKeep& entry = *BookKeepObj;
        entry.InOutType = Pick(Rng, 2);
        entry.TypeName = QString();
        entry.TitleName = titles[i];
        entry.Remark = Remark(i);
        entry.AccountName = PickFrom(Rng, Names);
        entry.OperName = PickFrom(Rng, Names);
        entry.Fare = Currency::FromWhole(1);
        entry.InDate = Day;
        entry.Add();
        DbAccess->OpenQuery(TStatement("select max(ID) from BookKeep"));
        entries[DbAccess->Query->Fields(0).AsInteger()] = {entry.TitleName, entry.Remark, entry.AccountName,
                                                           entry.OperName};
    }
    EXPECT_EQ(Listed(QString()), entries);

    // Without "%" and "_" a title text is found as it is, ASCII letters without case.
    for (const auto& [id, texts] : entries) {
        const QString middle = MiddlePart(texts[0]);
        if (middle.isEmpty())
            continue;
        SCOPED_TRACE(::testing::Message() << "title text " << ::testing::PrintToString(middle));
        TEntries listed;
        EXPECT_NO_THROW(listed = Listed(middle));
        EXPECT_EQ(listed, Where(entries, [&](const TEntryTexts& other) {
                      return Folded(other[0]).contains(Folded(middle));
                  }));
    }
    // The user's "%" and "_" are patterns.
    EXPECT_EQ(Listed("%"), entries);
    EXPECT_EQ(Listed("_"), Where(entries, [](const TEntryTexts& texts) { return !texts[0].isEmpty(); }));

    for (const QString& name : Names) {
        SCOPED_TRACE(::testing::Message() << "operator " << ::testing::PrintToString(name));
        EXPECT_EQ(Listed(QString(), name),
                  Where(entries, [&](const TEntryTexts& texts) { return Folded(texts[3]) == Folded(name); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AwkwardTextTest, ::testing::ValuesIn(Seeds), SeedName);

}  // namespace
