/*
 * Finds the folder for the logs, shifts earlier runs' files aside and copies log lines to a file
 * and the terminal. The path from gameStateDir suits rotateGameLogs, whose result suits
 * GameLogFile. Rotation has to come first, because opening the file empties whatever game.log is
 * there.
 */
#include "GameLog.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset.
std::optional<fs::path> gameStateDir() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return fs::path(state) / "sniper-range";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "state" / "sniper-range";
    return std::nullopt;
}

namespace {

fs::path runLog(const fs::path& dir, int age) {
    return dir / (age == 0 ? std::string("game.log") : "game." + std::to_string(age) + ".log");
}

} // namespace

std::optional<fs::path> rotateGameLogs(const fs::path& dir, std::string& why) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        why = "cannot make " + dir.string() + ": " + (ec ? ec.message() : std::string("not a folder"));
        return std::nullopt;
    }
    fs::remove(runLog(dir, kKeptLogRuns - 1), ec);
    // Goes from the oldest down so that each target name is already free: with 5 kept, game.4.log
    // is removed, then 3 moves to 4, 2 to 3, 1 to 2 and game.log to game.1.log. Counting up would
    // overwrite logs not yet moved.
    for (int age = kKeptLogRuns - 2; age >= 0; --age) {
        if (fs::exists(runLog(dir, age), ec)) fs::rename(runLog(dir, age), runLog(dir, age + 1), ec);
    }
    return runLog(dir, 0);
}

GameLogFile::GameLogFile(engine::Log& log, const fs::path& file, bool verbose) : log_(log), echoBefore_(log.echoToStderr) {
    if (!file.empty()) {
        out_ = std::fopen(file.c_str(), "we");
        if (out_) file_ = file;
        else log.warning("log: cannot write " + file.string() + "; the game's log lines are not kept");
    }
    // The sink below writes the terminal lines itself. The warning above is logged first, while
    // the echo is still as the caller left it.
    log.echoToStderr = false;
    sink_ = log.addSink([this, verbose](engine::LogLevel level, std::string_view line) {
        const char* prefix = level == engine::LogLevel::Error ? "error: " : level == engine::LogLevel::Warning ? "warning: " : "";
        if (out_) {
            // A string_view need not end in a null, so the length is passed along.
            std::fprintf(out_, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
            // A crash must not take the last lines with it.
            std::fflush(out_);
        }
        if (verbose || level != engine::LogLevel::Info)
            std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    });
}

GameLogFile::~GameLogFile() {
    // The sink uses this object and out_, so it goes before the file is closed.
    log_.removeSink(sink_);
    log_.echoToStderr = echoBefore_;
    if (out_) std::fclose(out_);
}
