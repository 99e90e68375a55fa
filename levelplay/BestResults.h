#pragma once

#include "RunRating.h"

#include <string>

namespace engine {
class Store;
}

namespace levelplay {

// A round's name in the keys of its best results: "L3" for level 3 of the range, "A12" for the arena round of
// level index 12 opened from a mission list, "F10" for a free battle round of index 10.
std::string rangeRound(int level);
std::string arenaRound(int levelIndex, bool freeBattle);

// The best results of one round, kept in the store beside the progress under
//   MODE + "BestScore." + ROUND (int), MODE + "BestStars." + ROUND (int 1..3), MODE + "BestTime." + ROUND (float s).
// MODE is empty for the game's own mode; another mode keeps its results apart under a prefix of its own
// ("Marksman."). Each value is read on its own: one that is absent, of another type or out of range counts as
// not yet set and leaves the others alone.
struct BestResult {
    // 0 when none is kept.
    int score = 0;
    int stars = 0;
    // Seconds of game time the fastest win took; 0 when none is kept.
    float seconds = 0.f;

    bool any() const { return score > 0 || stars > 0 || seconds > 0.f; }
};

std::string bestKey(const std::string& field, const std::string& round, const std::string& mode = "");
// The MODE of the range's results as the store's range mode has it: "" for Classic, "Marksman." for Marksman.
// The arena's rounds have one mode only ("").
std::string rangeResultsMode(const engine::Store& store);
BestResult readBest(const engine::Store& store, const std::string& round, const std::string& mode = "");

// Keeps a won run's results where they beat the kept ones (each on its own: the highest score, the most stars,
// the shortest time). True when the score is a new best (the first win of a round is one).
bool keepBest(engine::Store& store, const std::string& round, const Rating& rating, float seconds,
              const std::string& mode = "");

// What a level button shows under its number: "★★☆ 1450", or empty before the first win.
std::string bestLine(const BestResult& best);

} // namespace levelplay
