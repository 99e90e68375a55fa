#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>

struct ReplayOptions {
    // Folder with build.json and the scene files.
    std::filesystem::path scenesDir;
    std::filesystem::path file;
    // Shows the run in a window at its own pace (headless without a display).
    bool window = false;
    // Asked every frame whether to stop (a signal arrived).
    std::function<bool()> stop;
};

// `sniper-range replay FILE`: plays a recorded run again, headless or in a window, and prints what it ended
// with as JSON lines, as a scripted run prints its probes: one line with the result, then the end line. A file
// this game cannot play (damaged, changed, of another version, of a level that changed) is refused with one
// line on `err` naming why, and exit code 2; a replay that ends other than its run did exits 1.
int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);
