/*
 * Turns floating-point values into ints and into text without undefined casts or stray binary
 * digits. Text with a pattern is made from decimal digits: parse splits the pattern, toDecimal
 * takes the value to a fixed number of significant digits, roundTo cuts them to the pattern's
 * precision, and format puts the pieces together. The int conversions all end in saturate.
 */
#include "Numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Casting an out-of-range double to int is undefined, so the ends are clamped first and NaN
// becomes 0.
int saturate(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

// A parsed custom format: literal text around one run of digit placeholders.
struct Layout {
    std::string_view prefix;
    std::string_view suffix;
    bool hasNumber = false;
    int minWhole = 0;       // '0's before the point
    int maxFraction = 0;    // placeholders after the point
    int minFraction = 0;    // placeholders after the point up to the last '0'
    int percents = 0;
};

// Only the first run of '0', '#' and '.' is the number; later placeholders stay in the suffix as
// plain text. "0.0#%" gives minWhole 1, maxFraction 2, minFraction 1 and percents 1.
Layout parse(std::string_view format) {
    Layout layout;
    const size_t start = format.find_first_of("0#.");
    if (start == std::string_view::npos) {
        layout.prefix = format;
    } else {
        size_t end = format.find_first_not_of("0#.", start);
        if (end == std::string_view::npos) end = format.size();
        layout.prefix = format.substr(0, start);
        layout.suffix = format.substr(end);
        layout.hasNumber = true;
        bool afterPoint = false;
        for (char c : format.substr(start, end - start)) {
            if (c == '.') {
                afterPoint = true;
            } else if (!afterPoint) {
                if (c == '0') ++layout.minWhole;
            } else {
                ++layout.maxFraction;
                if (c == '0') layout.minFraction = layout.maxFraction;
            }
        }
    }
    layout.percents = static_cast<int>(std::count(layout.prefix.begin(), layout.prefix.end(), '%') +
                                       std::count(layout.suffix.begin(), layout.suffix.end(), '%'));
    return layout;
}

void appendLiteral(std::string& out, std::string_view text, const NumberFormat& style) {
    for (char c : text) {
        if (c == '%') out += style.percentSuffix;
        else out += c;
    }
}

// Decimal significand digits and the power of ten of the first one: 0.0125 -> {"125", -2}.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal toDecimal(double magnitude, int significant) {
    Decimal d;
    // Zero has no digits at all; digitAt reads the missing ones as '0'.
    if (magnitude == 0.0) return d;
    const std::string text = fmt::format("{:.{}e}", magnitude, significant - 1);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    d.exponent = std::stoi(text.substr(e + 1));
    return d;
}

// Keeps the digits down to 10^-fractionDigits, rounding the rest half away from zero.
void roundTo(Decimal& d, int fractionDigits) {
    // How many leading digits survive: 28.5 has exponent 1, so with no fraction digits keep is 2,
    // the '5' at index 2 rounds up, and "28" becomes "29".
    const int keep = d.exponent + fractionDigits + 1;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        // Every kept digit was a 9, or none was kept: 9.9 to no places turns "9" into "0" and then
        // "10" with exponent 1, and 0.5 turns into "1" with exponent 0.
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
}

char digitAt(const Decimal& d, int power) {
    const int index = d.exponent - power;
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string format(double value, int significant, std::string_view pattern, const NumberFormat& style,
                   std::string_view shortest) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (pattern.empty()) {
        std::string out(shortest);
        std::replace(out.begin(), out.end(), '.', style.decimalPoint);
        return out;
    }

    const Layout layout = parse(pattern);
    Decimal d = toDecimal(std::abs(value), significant);
    // Scaling the decimal digits rather than the double keeps 0.285 at 28.5 instead of 28.499999999999996.
    d.exponent += 2 * layout.percents;
    roundTo(d, layout.maxFraction);
    // Tested after rounding, so that -0.001 under "0.00" prints "0.00" without a minus sign.
    const bool zero = std::all_of(d.digits.begin(), d.digits.end(), [](char c) { return c == '0'; });

    std::string whole;
    for (int power = d.exponent; power >= 0; --power) whole += digitAt(d, power);
    // With only zeros the search gives npos, and min makes that the whole length, so everything
    // goes. "#.##" therefore prints 0.5 as ".5", while a '0' before the point puts the digit back.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (static_cast<int>(whole.size()) < layout.minWhole) whole.insert(0, layout.minWhole - whole.size(), '0');

    std::string fraction;
    for (int i = 1; i <= layout.maxFraction; ++i) fraction += digitAt(d, -i);
    while (static_cast<int>(fraction.size()) > layout.minFraction && fraction.back() == '0') fraction.pop_back();

    std::string out;
    if (std::signbit(value) && !zero && layout.hasNumber) out += '-';
    appendLiteral(out, layout.prefix, style);
    out += whole;
    if (!fraction.empty()) {
        out += style.decimalPoint;
        out += fraction;
    }
    appendLiteral(out, layout.suffix, style);
    return out;
}

} // namespace

int roundHalfEven(double value) {
    // Infinity minus its floor is NaN, which would fail both comparisons below.
    if (!std::isfinite(value)) return saturate(value);
    const double below = std::floor(value);
    const double above = below + 1.0;
    // value - floor(value) is exact for every double, so the halfway test is too.
    const double part = value - below;
    if (part < 0.5) return saturate(below);
    if (part > 0.5) return saturate(above);
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return saturate(std::fmod(below, 2.0) == 0.0 ? below : above);
}

int truncate(double value) { return saturate(std::trunc(value)); }

// The limit lies half a float step above the largest float. Anything below it still rounds to a
// finite float, while the limit itself would round to infinity, hence the strict comparison.
bool fitsFloat(double value) {
    return std::isfinite(value) &&
           std::fabs(value) < static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
}

std::string formatCustom(double value, std::string_view pattern, const NumberFormat& style) {
    return format(value, 15, pattern, style, pattern.empty() ? fmt::format("{}", value) : std::string{});
}

std::string formatCustom(float value, std::string_view pattern, const NumberFormat& style) {
    return format(value, 7, pattern, style, pattern.empty() ? fmt::format("{}", value) : std::string{});
}

} // namespace engine
