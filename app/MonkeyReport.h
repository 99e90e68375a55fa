#pragma once

#include "Monkey.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

class ReplayKeeper;

// What the monkey checks, by the names --allow takes.
enum class MonkeyCheck { TimeScale, DialogTime, Still, ResultDialog, SceneLoad, Store, Growth, Engine };
const std::vector<std::string>& monkeyCheckNames();
const std::string& nameOf(MonkeyCheck check);

// Where in the run a finding was made, for its line.
struct MonkeyMoment {
    double seconds = 0.0;
    long long frame = 0;
    int launch = 0;
    // The scene ("" for none) and the last input ("" for none).
    std::string scene;
    std::string input;
};

// What the run did and saw, for its closing lines.
struct MonkeyTally {
    long long frames = 0;
    int launches = 0;
    long long gestures = 0;
    long long storeChecks = 0;
    std::map<std::string, int> scenesEntered;
    int levelRuns = 0, wins = 0, losses = 0;
    long long addresses = 0;
    size_t peakObjects = 0;
    int peakDelayedCalls = 0, peakRoutines = 0;
};

// The monkey's findings and its report: each finding as it is made (allowed ones once, with their count at the
// end), the distinct error lines the game logged, and the closing lines.
class MonkeyReport {
public:
    MonkeyReport(const MonkeyOptions& options, std::ostream& out) : options_(options), out_(out) {}

    // Reports a finding (`what` names it, `detail` gives this occurrence's figures) and, when it fails the run,
    // the command that replays it and the run so far as a replay of `keeper` (null: none). True when the run
    // must stop (it was not allowed).
    bool finding(MonkeyCheck check, const MonkeyMoment& at, const std::string& what, const std::string& detail,
                 ReplayKeeper* keeper);
    // The app did not start again after the player's quit: the run fails.
    void noRelaunch(double seconds, long long frame);
    // An error line the game logged at `frame`, with the data folder's path written DATA.
    void noteError(std::string line, const std::filesystem::path& dataDir, long long frame);

    bool failed() const { return failed_; }
    // The closing lines.
    void print(const MonkeyTally& tally, double playSeconds) const;

private:
    bool allowed(MonkeyCheck check, const std::string& scene) const;

    struct ErrorLine {
        long long count = 0;
        long long firstFrame = 0;
    };

    const MonkeyOptions& options_;
    std::ostream& out_;
    bool failed_ = false;
    std::map<std::string, ErrorLine> errors_;
    std::map<std::tuple<std::string, std::string, std::string>, long long> allowedFindings_;
};
