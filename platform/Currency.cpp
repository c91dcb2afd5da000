/*
 * Converts between decimal text and a 64-bit count of 1/10000, and does checked arithmetic on that
 * count. Parsing has two steps: ParseDecimal keeps the significant digits with a power of ten,
 * then ToUnits scales and rounds once, so no binary floating point takes part. The two steps fail
 * separately, which lets StrToCurr tell bad syntax from a value out of range.
 */
#include "Currency.h"

#include "Exceptions.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

[[noreturn]] void RaiseArithmeticOverflow()
{
    throw EOverflow(QStringLiteral("Currency arithmetic overflow"));
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Currency::Scale is 10^ScaleDigits.
constexpr int ScaleDigits = 4;
static_assert(Currency::Scale == 10'000);

// Larger than any text's length, so a clamped exponent gives the same
// result as the written one, and small enough to add lengths to.
constexpr std::int64_t ExponentLimit = 1'000'000'000'000'000;

// A decimal number as written: value = digits * 10^exponent.
struct TDecimal {
    // "-12.50" is held as Negative, Digits "1250" and Exponent -2.
    bool Negative = false;
    std::string Digits;         // without leading zeros; empty for zero
    std::int64_t Exponent = 0;
};

// Parses the whole text, blanks around it allowed; false when it is no number.
bool ParseDecimal(const QString& text, TDecimal& number)
{
    qsizetype at = 0;
    const qsizetype end = text.size();
    const auto skipBlanks = [&] {
        while (at < end && text[at] == u' ')
            ++at;
    };
    const auto takeSign = [&] {
        const bool negative = at < end && text[at] == u'-';
        if (at < end && (text[at] == u'-' || text[at] == u'+'))
            ++at;
        return negative;
    };

    skipBlanks();
    number.Negative = takeSign();
    bool anyDigit = false;
    const auto takeMantissaDigits = [&](bool fraction) {
        for (; at < end && IsDigit(text[at]); ++at) {
            anyDigit = true;
            // Leading zeros are not stored, yet after the point they still lower the exponent:
            // "0.05" becomes digits "5" with exponent -2.
            if (!number.Digits.empty() || text[at] != u'0')
                number.Digits.push_back(static_cast<char>(text[at].unicode()));
            if (fraction)
                --number.Exponent;
        }
    };
    takeMantissaDigits(false);
    if (at < end && text[at] == u'.') {
        ++at;
        takeMantissaDigits(true);
    }
    // "5." and ".5" pass; a lone sign or point does not.
    if (!anyDigit)
        return false;

    if (at < end && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        const bool negative = takeSign();
        if (at == end || !IsDigit(text[at]))
            return false;
        std::int64_t exponent = 0;
        // Clamping at each step keeps the next multiplication by ten far inside 64 bits, however
        // long the exponent is.
        for (; at < end && IsDigit(text[at]); ++at)
            exponent = std::min(exponent * 10 + text[at].digitValue(), ExponentLimit);
        number.Exponent += negative ? -exponent : exponent;
    }
    skipBlanks();
    return at == end;
}

// The number in units of 1/10000, rounded half to even; false when out of range.
bool ToUnits(const TDecimal& number, std::int64_t& units)
{
    // For "1.23456", 123456 * 10^-5, kept is 6 - 5 + 4 = 5: the magnitude is 12345 and the next
    // digit, 6, rounds it up to 12346 units.
    const auto count = static_cast<std::int64_t>(number.Digits.size());
    // Digits that stand left of the unit point, padded with zeros.
    const std::int64_t kept = number.Digits.empty() ? 0 : count + number.Exponent + ScaleDigits;
    // Nineteen digits fit in the unsigned type. A longer number has no leading zeros, so it is
    // beyond the signed range anyway.
    constexpr std::int64_t MaxDigits = std::numeric_limits<std::uint64_t>::digits10;
    if (kept > MaxDigits)
        return false;

    std::uint64_t magnitude = 0;
    for (std::int64_t i = 0; i < kept; ++i)
        magnitude = magnitude * 10 + (i < count ? number.Digits[i] - '0' : 0);
    // A negative kept means less than a tenth of a unit, which stays zero. A tie goes to the even
    // neighbour: "0.00005" gives 0 units and "0.00015" gives 2.
    if (kept >= 0 && kept < count) {
        const char first = number.Digits[kept];
        const bool beyondHalf = number.Digits.find_first_not_of('0', kept + 1) != std::string::npos;
        if (first > '5' || (first == '5' && (beyondHalf || magnitude % 2 != 0)))
            ++magnitude;
    }

    constexpr auto MaxUnits = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one unit further, so a magnitude of 2^63 passes only with a minus
    // sign.
    if (magnitude > MaxUnits + (number.Negative ? 1 : 0))
        return false;
    // Two's complement conversion keeps INT64_MIN reachable.
    units = static_cast<std::int64_t>(number.Negative ? 0 - magnitude : magnitude);
    return true;
}

} // namespace

Currency Currency::FromWhole(std::int64_t whole)
{
    std::int64_t units = 0;
    if (__builtin_mul_overflow(whole, Scale, &units))
        RaiseArithmeticOverflow();
    return Currency(units);
}

Currency operator+(Currency a, Currency b)
{
    std::int64_t units = 0;
    if (__builtin_add_overflow(a.FUnits, b.FUnits, &units))
        RaiseArithmeticOverflow();
    return Currency(units);
}

Currency operator-(Currency a, Currency b)
{
    std::int64_t units = 0;
    if (__builtin_sub_overflow(a.FUnits, b.FUnits, &units))
        RaiseArithmeticOverflow();
    return Currency(units);
}

Currency Currency::operator-() const
{
    // Subtracting from zero uses the overflow check, so negating the lowest value raises instead
    // of wrapping.
    return Currency() - *this;
}

Currency StrToCurr(const QString& text)
{
    TDecimal number;
    if (!ParseDecimal(text, number))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    std::int64_t units = 0;
    if (!ToUnits(number, units))
        throw EOverflow(QStringLiteral("'%1' is out of the currency range").arg(text));
    return Currency::FromUnits(units);
}

std::string_view CurrencyChars(Currency value, TCurrencyChars& chars)
{
    const auto units = static_cast<std::uint64_t>(value.Units());
    // Negating in unsigned arithmetic is defined even for INT64_MIN, whose magnitude has no signed
    // form.
    const std::uint64_t magnitude = value.Units() < 0 ? 0 - units : units;
    const auto scale = static_cast<std::uint64_t>(Currency::Scale);
    char* at = chars.data();
    if (value.Units() < 0)
        *at++ = '-';
    // The longest text has a sign, 15 whole digits, a point and 4 decimals: 21 characters, within
    // the buffer's 24.
    at = std::to_chars(at, chars.data() + chars.size(), magnitude / scale).ptr;
    if (std::uint64_t fraction = magnitude % scale) {
        *at++ = '.';
        // Stops once nothing is left, which drops trailing zeros: a fraction of 500 writes "0",
        // then "5", giving ".05".
        for (std::uint64_t digit = scale / 10; fraction != 0; digit /= 10) {
            *at++ = static_cast<char>('0' + fraction / digit);
            fraction %= digit;
        }
    }
    // The view points into `chars` and has no terminating null, so it is valid only as long as
    // that buffer is unchanged.
    return {chars.data(), static_cast<std::size_t>(at - chars.data())};
}

QString CurrToStr(Currency value)
{
    TCurrencyChars chars;
    const std::string_view text = CurrencyChars(value, chars);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
