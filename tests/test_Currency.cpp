/*
 * Pins down a fixed-point money type that counts ten-thousandths in a signed 64-bit integer: its
 * parser, its writer and its arithmetic. The tables give StrToCurr decimal texts and compare raw
 * units, then give CurrToStr units and parse the result back, so the two directions have to agree.
 * Refusals are checked by exception type, and for the parser by the exact message as well. The
 * tests share nothing but the two range limits, so they can run in any order.
 */
#include "TestSupport.h"
#include "Currency.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

// As money this is 922337203685477.5807. The negative limit reaches one unit further, which is why
// the boundary cases treat the two signs separately.
constexpr std::int64_t MaxUnits = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinUnits = std::numeric_limits<std::int64_t>::min();


struct TParseCase {
    const char* Text;
    std::int64_t Units;
};

TEST(StrToCurr, ParsesExactly)
{
    // The 21 digits of "100000000000000000000e-20" overflow 64 bits before the exponent brings
    // them back to 1, so digits and exponent must be weighed together. A zero mantissa stays zero
    // under a huge exponent. At the edges the extra digit is rounded first: ...58074 falls to the
    // maximum, and -...58085 is a tie that goes to the even last digit 8, the minimum.
    const TParseCase cases[] = {
        {"0", 0},
        {"-0", 0},
        {"1", 10000},
        {"+1", 10000},
        {"-1", -10000},
        {"  12.5  ", 125000},
        {"007.50", 75000},
        {"00000000000000000000000001", 10000},
        {"5.", 50000},
        {".5", 5000},
        {"+.5", 5000},
        {"-.5", -5000},
        {"0.0001", 1},
        {"-0.0001", -1},
        {"1234.5678", 12345678},
        {"1e3", 10000000},
        {"1E3", 10000000},
        {"1.5E-2", 150},
        {"1.5e+2", 1500000},
        {"123456e-10", 0},
        {"100000000000000000000e-20", 10000},
        {"0.00000000000000000000000000001", 0},
        {"0e999999", 0},
        {"0e99999999999999999999", 0},
        {"1e-999999", 0},
        {"1e-99999999999999999999", 0},
        {"922337203685477.5807", MaxUnits},
        {"9223372036854775807e-4", MaxUnits},
        {"922337203685477.58074", MaxUnits},
        {"-922337203685477.5808", MinUnits},
        {"-922337203685477.58085", MinUnits},
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StrToCurr(QString::fromUtf8(c.Text)).Units(), c.Units);
    }
}

TEST(StrToCurr, RoundsHalfToEven)
{
    // In units, 0.00015 is 1.5 and 0.00025 is 2.5, and both become the even 2. Digits beyond the
    // fifth decimal still count: 0.0000500001 lies just above half a unit and gives 1, while
    // 0.000050 is an exact tie and gives 0.
    const TParseCase cases[] = {
        {"0.00005", 0},        {"0.00015", 2},      {"0.00025", 2},   {"0.000151", 2},
        {"0.00004999", 0},     {"0.0000500001", 1}, {"-0.00015", -2}, {"-0.00005", 0},
        {"1.23456789", 12346}, {"2.00005", 20000},  {"5e-5", 0},      {"15e-5", 2},
        {"0.000050", 0},
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StrToCurr(QString::fromUtf8(c.Text)).Units(), c.Units);
    }
}

TEST(StrToCurr, RejectsTextsThatAreNoNumber)
{
    // Spaces may surround a number but not split it, the point is the sole decimal separator, and
    // digits outside ASCII are refused.
    const char* const texts[] = {
        "",    "   ", "-",   "+",     "e5",  ".",     "-.",    "1e",   "1e+",  "1e-", "1 2",  "1,5",
        "1.2.3", "--1", "+-1", "- 1", "abc", "1x",  "0x10", "1e5.5", "1.5e 2", "1_000", "inf", "nan",
        "\xd9\xa1",  // an Arabic-Indic digit one
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString value = QString::fromUtf8(text);
        // The message quotes the text as it came in, blanks included, so it cannot be built from a
        // trimmed copy.
        ExpectRaises<EConvertError>([&] { StrToCurr(value); },
                                    u'\'' + value + QStringLiteral("' is not a valid floating point value"));
    }
}

TEST(StrToCurr, RaisesOverflowOutsideTheRange)
{
    // The range is tested after rounding: 922337203685477.58075 is a tie that goes up to the even
    // 8, one unit too many, and -922337203685477.580851 is just past its tie and goes to 9.
    const char* const texts[] = {
        "922337203685477.5808",  "-922337203685477.5809", "922337203685477.58075", "-922337203685477.580851",
        "9999999999999999999e-4", "99999999999999999999",  "1e400",                 "-1e400",
        "1e99999999999999999999",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString value = QString::fromUtf8(text);
        ExpectRaises<EOverflow>([&] { StrToCurr(value); },
                                u'\'' + value + QStringLiteral("' is out of the currency range"));
    }
}

TEST(CurrToStr, WritesTheShortestForm)
{
    const struct {
        std::int64_t Units;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {-5000, "-0.5"},
        {10000, "1"},
        {-10000, "-1"},
        {15000, "1.5"},
        {10010, "1.001"},
        {12345, "1.2345"},
        {100000000, "10000"},
        {1234567890000, "123456789"},
        {MaxUnits, "922337203685477.5807"},
        {MinUnits, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const QString text = CurrToStr(Currency::FromUnits(c.Units));
        EXPECT_EQ(text.toStdString(), c.Text);
        // Parsing the written text back must give the same units, even at both limits.
        EXPECT_EQ(StrToCurr(text).Units(), c.Units);
    }
}

TEST(Currency, ComputesWithinTheRange)
{
    EXPECT_EQ(Currency::FromWhole(-5).Units(), -50000);
    // The division drops the fraction .5807, which leaves 922337203685477, the largest whole
    // amount that fits.
    EXPECT_EQ(Currency::FromWhole(MaxUnits / Currency::Scale).Units(), MaxUnits / Currency::Scale * Currency::Scale);
    EXPECT_EQ((Currency::FromUnits(MaxUnits) + Currency::FromUnits(MinUnits)).Units(), -1);
    EXPECT_EQ((Currency::FromUnits(MinUnits) - Currency::FromUnits(MinUnits)).Units(), 0);
    EXPECT_EQ((-Currency::FromUnits(MaxUnits)).Units(), MinUnits + 1);
}

TEST(Currency, RaisesOverflowInsteadOfWrapping)
{
    const Currency max = Currency::FromUnits(MaxUnits);
    const Currency min = Currency::FromUnits(MinUnits);
    const Currency unit = Currency::FromUnits(1);
    // The computations are wrapped in functions so that they run, and throw, inside EXPECT_THROW
    // and not while the table is built. -min needs 9223372036854775808 units, one more than the
    // type holds.
    const std::function<Currency()> overflows[] = {
        [] { return Currency::FromWhole(MaxUnits / Currency::Scale + 1); },
        [] { return Currency::FromWhole(MinUnits / Currency::Scale - 1); },
        [] { return Currency::FromWhole(MinUnits); },
        [&] { return max + unit; },
        [&] { return min + -unit; },
        [&] { return min - unit; },
        [&] { return Currency() - min; },
        [&] { return max - -unit; },
        [&] { return -min; },
    };
    for (std::size_t i = 0; i < std::size(overflows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(overflows[i](), EOverflow);
    }

    Currency sum = max;
    EXPECT_THROW(sum += unit, EOverflow);
    // A refused addition must leave the left operand untouched, so the range check has to come
    // before the store.
    EXPECT_EQ(sum, max);
}

} // namespace
