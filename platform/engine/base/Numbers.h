#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace engine {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, -1.5 -> -2). Saturates at the int limits; NaN -> 0.
int roundHalfEven(double value);

// Whole part, dropping the fraction towards zero (-1.7 -> -1). Saturates at the int limits; NaN -> 0.
int truncate(double value);

// True when the double rounds to a finite float: at most half a unit in the last place past the largest float, so
// its shortest spelling ("3.4028235e+38", a little above it) still counts.
bool fitsFloat(double value);

// How numbers read on screen; the default is English.
struct NumberFormat {
    // Written between the whole part and the fraction.
    char decimalPoint = '.';
    // Written where the format has '%'.
    std::string percentSuffix = "%";
};

// The value laid out by a custom numeric format such as "0", "00", "0.00", "#.##" or "0.0%".
// - The first run of '0', '#' and '.' is the number; every other character is copied as it is.
// - '0' always shows a digit, '#' only a significant one: 0.5 with "#.##" gives ".5", 0 with "#" gives "".
// - Each '%' multiplies by 100 and writes NumberFormat::percentSuffix in its place.
// - Halves round away from zero, on the decimal value as written: doubles are read at 15 significant digits and
//   floats at 7 first, so 2.675 with "0.00" gives "2.68" although its binary value is a little below.
// - A result that rounds to zero has no minus sign. NaN and infinities read "NaN", "Infinity", "-Infinity".
// - An empty format gives the shortest text that reads back as the same value.
std::string formatCustom(double value, std::string_view format, const NumberFormat& style = {});
std::string formatCustom(float value, std::string_view format, const NumberFormat& style = {});

// Whole numbers take the double path; without this an int argument would be ambiguous.
template <std::integral T>
std::string formatCustom(T value, std::string_view format, const NumberFormat& style = {}) {
    return formatCustom(static_cast<double>(value), format, style);
}

} // namespace engine
