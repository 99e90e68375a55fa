/*
 * Keeps the best score, stars and time of a round under three separate store keys, built from a
 * mode prefix, a field and a round name. Reading and writing both go through bestKey, so a change
 * to its format leaves earlier results unread.
 */
#include "BestResults.h"

#include "RangeMode.h"

#include "engine/data/Store.h"

#include <fmt/format.h>

#include <cmath>

namespace levelplay {

std::string rangeRound(int level) { return fmt::format("L{}", level); }

std::string arenaRound(int levelIndex, bool freeBattle) { return fmt::format("{}{}", freeBattle ? 'F' : 'A', levelIndex); }

std::string rangeResultsMode(const engine::Store& store) {
    // Classic has no prefix, so its keys start directly with "Best".
    return rangeMode(store) == RangeMode::Marksman ? std::string(rangeModeName(RangeMode::Marksman)) + "." : "";
}

std::string bestKey(const std::string& field, const std::string& round, const std::string& mode) {
    // Score, L3 and no mode give "BestScore.L3".
    return mode + "Best" + field + "." + round;
}

BestResult readBest(const engine::Store& store, const std::string& round, const std::string& mode) {
    BestResult best;
    // A value of the wrong kind or out of range is as good as none; getInt and getFloat give the fallback for
    // a value of another type.
    if (const int score = store.getInt(bestKey("Score", round, mode), 0); score > 0) best.score = score;
    if (const int stars = store.getInt(bestKey("Stars", round, mode), 0); stars >= 1 && stars <= 3) best.stars = stars;
    if (const float t = store.getFloat(bestKey("Time", round, mode), 0.f); std::isfinite(t) && t > 0.f) best.seconds = t;
    return best;
}

bool keepBest(engine::Store& store, const std::string& round, const Rating& rating, float seconds, const std::string& mode) {
    // Read once before any write, so all three comparisons use the old results.
    const BestResult kept = readBest(store, round, mode);
    const bool newBest = kept.score <= 0 || rating.score > kept.score;
    if (newBest) store.setInt(bestKey("Score", round, mode), rating.score);
    if (rating.stars > kept.stars) store.setInt(bestKey("Stars", round, mode), rating.stars);
    // Each field is judged alone: after 500 points, 2 stars and 40 s, a round of 450, 3 stars and
    // 35 s stores the stars and time but returns false. A kept time of zero or less counts as
    // none.
    if (std::isfinite(seconds) && seconds > 0.f && (kept.seconds <= 0.f || seconds < kept.seconds))
        store.setFloat(bestKey("Time", round, mode), seconds);
    return newBest;
}

std::string bestLine(const BestResult& best) {
    if (best.stars <= 0 && best.score <= 0) return "";
    return starsText(best.stars) + " " + std::to_string(best.score);
}

} // namespace levelplay
