/*
 * Turns the run's options into a played range of levels and an exit code. runAutoplay opens a
 * session, stores the mode before a level is entered, hands the range to playRange and counts the
 * wins. Once the session is open, both ways out quit the engine before the closing line is
 * written.
 */
#include "Autoplay.h"

#include "AutoplayLevels.h"
#include "AutoplayReport.h"
#include "AutoplaySession.h"

#include "levelplay/RangeMode.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <regex>

using levelplay::kLevelCount;

std::optional<std::pair<int, int>> parseLevelRange(const std::string& text) {
    // At most two digits a number, so stoi cannot overflow. " 3 - 7 " gives (3, 7) and "5" gives
    // (5, 5), while "7-3" and "0" match here but fail the bounds check below.
    static const std::regex pattern(R"(^\s*(\d{1,2})\s*(?:-\s*(\d{1,2}))?\s*$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return std::nullopt;
    int a = std::stoi(m[1]);
    int b = m[2].matched ? std::stoi(m[2]) : a;
    if (a < 1 || b > kLevelCount || a > b) return std::nullopt;
    return std::make_pair(a, b);
}

std::string allLevels() { return fmt::format("1-{}", kLevelCount); }

int runAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
    autoplay::Session s(options.stop);
    if (!s.open(options.scenesDir, options.dataDir, options.dataLock, options.configDir, options.seed, err)) return 2;
    if (levelplay::rangeMode(s.e().store()) != options.mode) levelplay::setRangeMode(s.e().store(), options.mode);
    const bool marksman = options.mode == levelplay::RangeMode::Marksman;
    std::vector<LevelOutcome> outcomes;
    try {
        outcomes = autoplay::playRange(s, options.firstLevel, options.lastLevel, options.frameSeconds, out, err, false, marksman);
    } catch (const autoplay::Session::Stopped&) {
        s.e().quit();
        out << "stopped\n";
        return 1;
    }
    int won = static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(), [](auto& o) { return o.won; }));
    // Counted from the options, not from the outcomes: playRange can stop early, and the levels it
    // did not reach must count as not won.
    const int played = options.lastLevel - options.firstLevel + 1;
    // The run ends as a player's does: the quit saves the progress and the settings in their folders.
    s.e().quit();
    autoplay::PlayByPlay(out).levelsWon(won, played);
    return won == played ? 0 : 1;
}
