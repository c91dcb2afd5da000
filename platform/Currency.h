#pragma once

#include <QString>

#include <array>
#include <compare>
#include <cstdint>
#include <string_view>

// Fixed-point amount: a signed 64-bit count of 1/10000. Arithmetic that
// leaves the range raises EOverflow; it never wraps.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromUnits(std::int64_t units) { return Currency(units); }
    static Currency FromWhole(std::int64_t whole);

    constexpr std::int64_t Units() const { return FUnits; }

    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    Currency operator-() const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    constexpr explicit Currency(std::int64_t units) : FUnits(units) {}
    std::int64_t FUnits = 0;
};

// Parses a decimal number: optional blanks, an optional sign, digits with
// an optional "." and fraction, an optional exponent. Exact to 1/10000;
// further digits round half to even. Raises EConvertError for a text that
// is no number and EOverflow for a value out of range.
Currency StrToCurr(const QString& text);

// Shortest form: no thousands separator, at most four decimals, no
// trailing zeros, "0" for zero, a leading "-" when negative.
QString CurrToStr(Currency value);

// Room for the longest of those texts.
using TCurrencyChars = std::array<char, 24>;
// CurrToStr's text in ASCII, written into `chars`.
std::string_view CurrencyChars(Currency value, TCurrencyChars& chars);
