#pragma once

#include <string>

namespace levelplay {

// What a won run of the sniper range shows at its end.
struct RangeRun {
    // Bottles of the level (all broken: the run was won).
    int bottles = 0;
    // Shots that left the rifle.
    int shots = 0;
    // Cartridges still in the magazine.
    int cartridgesLeft = 0;
    // Seconds of the limit still on the clock, and the limit.
    float secondsLeft = 0.f;
    float limit = 0.f;
};

// What a won arena round shows at its end.
struct ArenaRun {
    int kills = 0;
    // Kills the round asked for.
    int killTarget = 0;
    // Health left, of maxHealth at the start.
    int health = 0;
    int maxHealth = 100;
    // Seconds of game time from PLAY to the last kill.
    float seconds = 0.f;
};

// A score and one to three stars.
struct Rating {
    int score = 0;
    int stars = 1;
};

// Shots that hit no bottle (a bullet that breaks two bottles counts no miss).
int missedShots(const RangeRun& run);

// The range's rule: 1000 for the win, 100 a cartridge left, 10 a whole second left, 250 off a missed shot (never
// below 0). Three stars for no miss with at least half the time left, two for at most one miss with at least a
// quarter left, one for any win.
Rating rateRangeRun(const RangeRun& run);
// The arena's rule: 100 a kill, 10 a point of health left, 10 a whole second under the par (12 s a kill asked for).
// Three stars with at least half the health left within the par, two with at least a quarter of it within twice
// the par, one for any win.
Rating rateArenaRun(const ArenaRun& run);
// Seconds the arena's three stars ask for: 12 a kill.
float arenaParSeconds(int killTarget);

// The rules as the start cards show them.
std::string rangeRatingRule();
std::string arenaRatingRule(int killTarget);

// "★★☆" for 2 of 3.
std::string starsText(int stars);

} // namespace levelplay
