/*
 * Pins down what a seed plays out and where the draws may fall. Some tests rely on fixed seeds and
 * exact values, others on many draws. Whole-number ranges leave out their second bound, while
 * decimal ranges include both.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using engine::Random;

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(7);
    Random b(7);
    Random other(8);
    std::vector<int> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int v = a.range(0, 1000000);
        first.push_back(v);
        EXPECT_EQ(v, b.range(0, 1000000));
        differs = differs || v != other.range(0, 1000000);
    }
    EXPECT_TRUE(differs);
    // Seeding again must restart the sequence from its first draw.
    a.seed(7);
    for (int v : first) EXPECT_EQ(a.range(0, 1000000), v);
}

// Pinned values: a change of compiler, standard library or platform must not change what a seed plays out.
TEST(Random, SequenceIsFixedAcrossPlatforms) {
    // The floats are drawn after the five ints from the same generator, so their values depend on
    // that order as well.
    Random r(42);
    const std::vector<int> ints = {406, 824, 450, 662, 381};
    for (int expected : ints) EXPECT_EQ(r.range(0, 1000), expected);
    const std::vector<float> floats = {0.094068296f, 0.57457036f, 0.3728877f};
    for (float expected : floats) EXPECT_FLOAT_EQ(r.value(), expected);
    // A generator made without a seed behaves like seed 1.
    EXPECT_EQ(Random().range(0, 1000), Random(1).range(0, 1000));
}

TEST(Random, WholeRangeExcludesTheUpperEnd) {
    Random r;
    std::set<int> seen;
    std::set<int> mirrored;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(r.range(0, 5));
        // With the bounds reversed it is still the second one that is left out: 5, 4 and 3 can
        // come up, 2 cannot.
        mirrored.insert(r.range(5, 2));
        // This span does not fit an int, so a width computed as a plain int difference would
        // overflow.
        const int wide = r.range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(mirrored, (std::set<int>{3, 4, 5}));
    // An empty range gives back its bound.
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(-4, -3), -4);
}

TEST(Random, DecimalRangeIncludesBothEnds) {
    // Seeds whose first draw is the lowest and the highest possible.
    constexpr uint64_t kLowestFirst = 5322908;
    constexpr uint64_t kHighestFirst = 3138459;
    EXPECT_EQ(Random(kLowestFirst).value(), 0.0f);
    EXPECT_EQ(Random(kHighestFirst).value(), 1.0f);
    EXPECT_EQ(Random(kLowestFirst).range(-2.5f, 7.0f), -2.5f);
    EXPECT_EQ(Random(kHighestFirst).range(-2.5f, 7.0f), 7.0f);
    // Scaling a draw of 1 by the width and adding 0.1f can miss 0.3f through rounding, yet the end
    // must be hit exactly.
    EXPECT_EQ(Random(kHighestFirst).range(0.1f, 0.3f), 0.3f);

    Random r;
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.range(5.0f, 1.0f);
        EXPECT_GE(v, 1.0f);
        EXPECT_LE(v, 5.0f);
    }
}

// Uniform in area or volume: a quarter of the disc and an eighth of the ball lie within half the radius.
TEST(Random, PointsFillTheUnitBallAndDiscEvenly) {
    Random r(3);
    constexpr int kDraws = 20000;
    int innerSphere = 0;
    int innerCircle = 0;
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec3 p = r.insideUnitSphere();
        const glm::vec2 c = r.insideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f);
        ASSERT_LE(glm::length(c), 1.0f);
        innerSphere += glm::length(p) < 0.5f;
        innerCircle += glm::length(c) < 0.5f;
    }
    // Half the radius holds (1/2)^3 = 1/8 of the ball, about 2500 of 20000 draws, and the margin
    // of 0.01 allows 200 either way. The fixed seed makes each run give the same count.
    EXPECT_NEAR(innerSphere / double{kDraws}, 1.0 / 8, 0.01);
    EXPECT_NEAR(innerCircle / double{kDraws}, 1.0 / 4, 0.015);
}
