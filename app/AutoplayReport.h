#pragma once

#include "Autoplay.h"

#include "engine/core/Engine.h"

#include <iosfwd>
#include <string>

namespace autoplay {

// The bot's play-by-play: a line as each level starts, each shot lands and each level ends, and the closing count.
class PlayByPlay {
public:
    explicit PlayByPlay(std::ostream& out) : out_(out) {}

    void levelStarts(int level, bool marksman, const std::string& objective, int bottles, int cartridges, int seconds);
    // What a shot was aimed at: the bottle and its point, and for a Marksman shot how far it was held off.
    static std::string target(const std::string& bottle, glm::vec3 point);
    static std::string target(const std::string& bottle, glm::vec3 point, glm::vec2 heldOff);
    // The shot's bullet is gone: what it met and how many bottles stand.
    void shotLanded(int shot, const std::string& target, const std::string& met, int bottlesLeft);
    void won(const LevelOutcome& outcome);
    void lost(double gameSeconds, const std::string& why);
    void gaveUp(float realSeconds);
    void next(int level);
    void levelsWon(int won, int played);

private:
    std::ostream& out_;
};

} // namespace autoplay
