/*
 * Formats the bot's progress as lines of text and writes them to the stream given at construction,
 * which must outlive the object. The two target() overloads write nothing: they return the
 * description that the caller later hands to shotLanded(), once the bullet's fate is known.
 */
#include "AutoplayReport.h"

#include "AutoplayAim.h"

#include <fmt/format.h>

#include <cmath>
#include <ostream>

namespace autoplay {

void PlayByPlay::levelStarts(int level, bool marksman, const std::string& objective, int bottles, int cartridges, int seconds) {
    out_ << fmt::format("level {}{}: \"{}\" - {} bottles, {} cartridges, {} s on the clock\n", level,
                        marksman ? " (Marksman)" : "", objective, bottles, cartridges, seconds);
}

std::string PlayByPlay::target(const std::string& bottle, glm::vec3 point) { return fmt::format("{} {}", bottle, pointText(point)); }

// The sign of off.x becomes a word and its size is printed unsigned, while off.y keeps its sign.
// An offset of (-0.25, 0.5) reads "held 0.50 deg over, 0.25 deg left"; a zero off.x reads "right".
std::string PlayByPlay::target(const std::string& bottle, glm::vec3 point, glm::vec2 off) {
    return fmt::format("{} {} (held {:.2f} deg over, {:.2f} deg {})", bottle, pointText(point), off.y, std::abs(off.x),
                       off.x < 0.f ? "left" : "right");
}

// Only a count of exactly 1 drops the plural s, so the last bottle's fall reads "0 bottles left".
void PlayByPlay::shotLanded(int shot, const std::string& target, const std::string& met, int left) {
    out_ << fmt::format("  shot {} at {}: hit {}, {} bottle{} left\n", shot, target, met, left, left == 1 ? "" : "s");
}

void PlayByPlay::won(const LevelOutcome& o) {
    out_ << fmt::format("  won in {:.1f} s of game time with {} shots: {} star{}, score {}\n", o.gameSeconds, o.shots, o.stars,
                        o.stars == 1 ? "" : "s", o.score);
}

void PlayByPlay::lost(double gameSeconds, const std::string& why) {
    out_ << fmt::format("  lost after {:.1f} s of game time: {}\n", gameSeconds, why);
}

void PlayByPlay::gaveUp(float realSeconds) { out_ << fmt::format("  gave up after {:.0f} real seconds\n", realSeconds); }

void PlayByPlay::next(int level) { out_ << fmt::format("  next: level {}\n", level); }

void PlayByPlay::levelsWon(int won, int played) { out_ << fmt::format("{} of {} levels won\n", won, played); }

} // namespace autoplay
