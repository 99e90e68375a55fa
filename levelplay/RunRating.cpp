/*
 * Turns the figures of a won run into a score and one to three stars, with separate rules for the
 * range and the arena, and builds the texts that state those rules. The functions keep no state.
 */
#include "RunRating.h"

#include <algorithm>
#include <cmath>

namespace levelplay {

namespace {

constexpr const char* kFullStar = "\xE2\x98\x85";   // U+2605
constexpr const char* kEmptyStar = "\xE2\x98\x86";  // U+2606
constexpr float kArenaSecondsPerKill = 12.f;

// Cuts off the fraction, so 9.9 gives 9. The finite check comes first because casting NaN or
// infinity to int is undefined.
int wholeSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0.f ? static_cast<int>(seconds) : 0; }

} // namespace

int missedShots(const RangeRun& run) { return std::max(run.shots - run.bottles, 0); }

Rating rateRangeRun(const RangeRun& run) {
    const int misses = missedShots(run);
    // Seven shots at 6 bottles with 2 cartridges and 40.5 s left give 1000 + 200 + 400 - 250 =
    // 1350.
    const int score = 1000 + 100 * std::max(run.cartridgesLeft, 0) + 10 * wholeSeconds(run.secondsLeft) - 250 * misses;
    // Compared as whole halves and quarters of the limit: 60 of 120 seconds is half, 59.9 is not.
    const float left = std::max(run.secondsLeft, 0.f);
    int stars = 1;
    if (misses == 0 && 2.f * left >= run.limit) stars = 3;
    else if (misses <= 1 && 4.f * left >= run.limit) stars = 2;
    return {std::max(score, 0), stars};
}

float arenaParSeconds(int killTarget) { return kArenaSecondsPerKill * static_cast<float>(std::max(killTarget, 1)); }

Rating rateArenaRun(const ArenaRun& run) {
    const float par = arenaParSeconds(run.killTarget);
    const int health = std::clamp(run.health, 0, std::max(run.maxHealth, 0));
    // A time that is not finite counts as ten pars, which earns no time bonus and rules out more
    // than one star.
    const float seconds = std::isfinite(run.seconds) ? std::max(run.seconds, 0.f) : par * 10.f;
    const int score = 100 * std::max(run.kills, 0) + 10 * health + 10 * wholeSeconds(par - seconds);
    int stars = 1;
    if (2 * health >= run.maxHealth && seconds <= par) stars = 3;
    else if (4 * health >= run.maxHealth && seconds <= 2.f * par) stars = 2;
    return {std::max(score, 0), stars};
}

std::string rangeRatingRule() {
    return starsText(3) + " no miss, half the time left   " + starsText(2) + " one miss at most, a quarter left";
}

std::string arenaRatingRule(int killTarget) {
    const int par = static_cast<int>(arenaParSeconds(killTarget));
    return starsText(3) + " half your health, within " + std::to_string(par) + " s   " + starsText(2) +
           " a quarter of it, within " + std::to_string(2 * par) + " s";
}

std::string starsText(int stars) {
    stars = std::clamp(stars, 0, 3);
    std::string text;
    for (int i = 0; i < 3; ++i) text += i < stars ? kFullStar : kEmptyStar;
    return text;
}

} // namespace levelplay
