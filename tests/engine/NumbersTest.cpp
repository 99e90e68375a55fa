/*
 * Checks conversion of doubles to int and the layout of numbers by a pattern of 0, # and %. The
 * two round differently: roundHalfEven sends a half to the even neighbour, formatCustom away from
 * zero.
 */
#include "engine/base/Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace engine;

TEST(Numbers, RoundHalfEvenAndTruncate) {
    struct Case {
        double value;
        int even, truncated;
    };
    // Values beyond the int range stop at its ends and NaN becomes 0. 0.49999999999999994 is the
    // largest double below a half; adding 0.5 and rounding down would wrongly give 1.
    const std::vector<Case> cases = {
        {0.5, 0, 0},   {1.5, 2, 1},    {2.5, 2, 2},     {-0.5, 0, 0},   {-1.5, -2, -1},
        {2.4, 2, 2},   {2.6, 3, 2},    {-1.7, -2, -1},  {0.49999999999999994, 0, 0},
        {1e20, INT_MAX, INT_MAX},      {-1e20, INT_MIN, INT_MIN},      {NAN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.even) << c.value;
        EXPECT_EQ(truncate(c.value), c.truncated) << c.value;
    }
}

TEST(Numbers, FormatCustomLaysOutDigitsAndRoundsHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    // A 0 prints a digit even where none is needed and a # does not, so 0 under "#" is empty.
    // Percent scales before rounding: 0.285 is 28.5, hence 29%. A result that rounds to zero loses
    // its minus sign.
    const std::vector<Case> cases = {
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.49, "0", "1"},
        {3.14159, "0.0", "3.1"},
        {0.125, "0.00", "0.13"},
        // Below the half in binary, but read as the decimal that was written.
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {9.995, "0.00", "10.00"},
        {0.004, "0.00", "0.00"},
        {-0.001, "0.00", "0.00"},
        {5, "00", "05"},
        {123, "00", "123"},
        {59.96, "00.0", "60.0"},
        {1.5, "#", "2"},
        {0, "#", ""},
        {0.5, "#.##", ".5"},
        {3.1, "#.##", "3.1"},
        {3, "0.##", "3"},
        {0.5, "0%", "50%"},
        {0.125, "0.0%", "12.5%"},
        {0.285, "0%", "29%"},
        {-0.005, "0%", "-1%"},
        {7.25, "0.0s", "7.3s"},
        {0.1, "", "0.1"},
        {NAN, "0.00", "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatCustom(c.value, c.format), c.expected) << c.value << " " << c.format;
}

TEST(Numbers, FormatCustomReadsFloatsAtFloatPrecisionAndTakesWholeNumbers) {
    EXPECT_EQ(formatCustom(2.675f, "0.00"), "2.68");
    // Widened to double, 0.1f is about 0.10000000149, and those extra digits must not show.
    EXPECT_EQ(formatCustom(0.1f, ""), "0.1");
    EXPECT_EQ(formatCustom(5, "00"), "05");
}

TEST(Numbers, FormatCustomUsesTheNumberFormat) {
    // Patterns keep "." and "%" whatever the format; only the output changes.
    const NumberFormat french{',', "\u00a0%"};
    EXPECT_EQ(formatCustom(0.125, "0.0%", french), "12,5\u00a0%");
    EXPECT_EQ(formatCustom(3.25, "0.00", french), "3,25");
}
