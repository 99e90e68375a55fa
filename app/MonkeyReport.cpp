/*
 * Turns what the monkey's checks find into lines on the output stream and a verdict on the run.
 * Each finding is first held against the allow list: an allowed one is counted and lets the run go
 * on, any other marks the run failed and tells the caller to stop. Logged errors are gathered by
 * text along the way. The closing lines come from the caller's tally and these collected counts,
 * so print belongs after the last finding.
 */
#include "MonkeyReport.h"

#include "ReplayKeeper.h"

#include <fmt/format.h>

namespace {

// Distinct logged errors kept for the report.
constexpr size_t kMostErrorLines = 40;

} // namespace

// The order must follow the MonkeyCheck enum, since nameOf uses the enum's value as an index:
// Still is 2 and gives "still". A new check needs its name at the same place here.
const std::vector<std::string>& monkeyCheckNames() {
    static const std::vector<std::string> names{"time-scale", "dialog-time", "still", "result-dialog", "scene-load", "store", "growth", "engine"};
    return names;
}

const std::string& nameOf(MonkeyCheck c) { return monkeyCheckNames()[static_cast<size_t>(c)]; }

// An entry "growth" allows that check in every scene, "growth@range" only in a scene named range.
bool MonkeyReport::allowed(MonkeyCheck check, const std::string& scene) const {
    for (const std::string& a : options_.allow)
        if (a == nameOf(check) || a == nameOf(check) + "@" + scene) return true;
    return false;
}

bool MonkeyReport::finding(MonkeyCheck check, const MonkeyMoment& at, const std::string& what, const std::string& detail,
                           ReplayKeeper* keeper) {
    const std::string where = fmt::format("at {:.2f} s, frame {} (launch {}, scene {}, last input: {})", at.seconds,
                                          at.frame, at.launch, at.scene.empty() ? "none" : at.scene,
                                          at.input.empty() ? "none" : at.input);
    if (allowed(check, at.scene)) {
        // The key leaves out the detail, so a finding whose figures change from frame to frame
        // stays one entry and is printed once, with its first figures.
        auto [it, first] = allowedFindings_.try_emplace({nameOf(check), at.scene, what}, 0);
        if (first) out_ << fmt::format("allowed {} {}: {}{}\n", nameOf(check), where, what, detail.empty() ? "" : " (" + detail + ")");
        ++it->second;
        return false;
    }
    failed_ = true;
    out_ << fmt::format("FAIL {} {}: {}{}\n", nameOf(check), where, what, detail.empty() ? "" : " (" + detail + ")");
    out_ << fmt::format("replay: sniper-range monkey --seconds {} --seed {}\n", options_.seconds, options_.seed);
    if (keeper && !options_.replays.empty() && keeper->recording()) {
        const std::filesystem::path file = options_.replays / "finding.replay";
        std::string why;
        if (keeper->saveRunSoFar(file, why)) out_ << fmt::format("replay of the run: sniper-range replay {}\n", file.string());
        else out_ << fmt::format("no replay of the run: {}\n", why);
    }
    return true;
}

// Does not ask the allow list, so allowing "engine" does not excuse a failed relaunch.
void MonkeyReport::noRelaunch(double seconds, long long frame) {
    failed_ = true;
    out_ << fmt::format("FAIL engine at {:.2f} s, frame {}: the app did not start again after a quit\n", seconds, frame);
}

void MonkeyReport::noteError(std::string line, const std::filesystem::path& dataDir, long long frame) {
    const std::string data = dataDir.string();
    // An empty path would be found at position 0 forever, hence the check before the search.
    for (size_t p; !data.empty() && (p = line.find(data)) != std::string::npos;) line.replace(p, data.size(), "DATA");
    auto it = errors_.find(line);
    // Once the table is full new lines are dropped, while known ones still count and keep their
    // first frame.
    if (it != errors_.end()) ++it->second.count;
    else if (errors_.size() < kMostErrorLines) errors_.emplace(line, ErrorLine{1, frame});
}

void MonkeyReport::print(const MonkeyTally& t, double playSeconds) const {
    out_ << fmt::format("{:.0f} s of play in {} frames, {} launch{}, {} inputs, {} store read-backs\n", playSeconds, t.frames,
                        t.launches, t.launches == 1 ? "" : "es", t.gestures, t.storeChecks);
    std::string scenes;
    for (auto& [name, n] : t.scenesEntered) scenes += fmt::format("{}{} {}", scenes.empty() ? "" : ", ", name, n);
    out_ << "scenes entered: " << (scenes.empty() ? "none" : scenes) << "\n";
    out_ << fmt::format("level runs: {} ({} won, {} lost), addresses opened: {}\n", t.levelRuns, t.wins, t.losses, t.addresses);
    out_ << fmt::format("peaks: {} objects, {} delayed calls, {} routines\n", t.peakObjects, t.peakDelayedCalls, t.peakRoutines);
    if (!errors_.empty()) {
        out_ << "errors logged (distinct lines, first frame):\n";
        for (auto& [line, seen] : errors_) out_ << fmt::format("  {}x (frame {}) {}\n", seen.count, seen.firstFrame, line);
    }
    for (auto& [key, n] : allowedFindings_)
        out_ << fmt::format("allowed {} in {}: {} (seen in {} frame{})\n", std::get<0>(key), std::get<1>(key), std::get<2>(key), n,
                            n == 1 ? "" : "s");
    out_ << (failed_ ? "a check failed\n" : "every check held\n");
}
