#pragma once

#include "engine/base/Log.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

// Where a player's game writes its log: every line to a file of its own, only warnings and errors (all lines with
// `verbose`) on the terminal.

// $XDG_STATE_HOME/sniper-range, else ~/.local/state/sniper-range; nothing when neither variable is set.
std::optional<std::filesystem::path> gameStateDir();

// How many runs' log files are kept: the current game.log and game.1.log ... up to this many in all.
inline constexpr int kKeptLogRuns = 5;

// Moves the earlier runs' logs one place down (game.log to game.1.log, ...), dropping the oldest, so that a new
// game.log can start; the folder is made when missing. Returns the new log's path, or nothing (with `why`) when the
// folder cannot be made.
std::optional<std::filesystem::path> rotateGameLogs(const std::filesystem::path& dir, std::string& why);

// Sends a log's lines to a file and the terminal as above, for as long as it lives.
class GameLogFile {
public:
    // `file` empty: no file, the terminal only.
    GameLogFile(engine::Log& log, const std::filesystem::path& file, bool verbose);
    ~GameLogFile();
    GameLogFile(const GameLogFile&) = delete;
    GameLogFile& operator=(const GameLogFile&) = delete;

    // The file the lines go to; empty when none could be opened.
    const std::filesystem::path& file() const { return file_; }

private:
    engine::Log& log_;
    bool echoBefore_;
    int sink_ = 0;
    std::FILE* out_ = nullptr;
    std::filesystem::path file_;
};
