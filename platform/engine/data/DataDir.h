#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Name of the preference store inside the data folder.
inline constexpr std::string_view storeFileName = "prefs.json";
// A save in progress is written to "<store file><storeTempSuffix><pid>-<six random characters>" and renamed over
// it; the pid says whose it is, so a copy cleaning up never takes another live copy's.
inline constexpr std::string_view storeTempSuffix = ".tmp-";

// Folder for saved progress and preferences: the --data-dir value if given, else $SNIPER_RANGE_DATA, else
// $XDG_DATA_HOME/sniper-range, else $HOME/.local/share/sniper-range (empty variables count as unset).
std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDataDir);

// A new empty folder of our own (mode 0700) for a run that must not touch a player's files, named
// "<prefix>-XXXXXX" in the system's temporary folder: $TMPDIR when it names a folder, else /tmp. Nothing, and
// the reason in `problem`, when neither takes one.
std::optional<std::filesystem::path> makeScratchFolder(std::string_view prefix, std::string& problem);

// This process's hold on a data folder: while one copy of the game holds it, no other reads or saves there, so
// two copies can never tear the store. The hold ends with the object or the process (a killed copy lets go too).
class DataDirLock {
public:
    enum class Result {
        Held,         // the folder is ours
        Busy,         // another copy holds it
        Unavailable,  // the folder cannot be created or opened (the store reports its own errors later)
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Tries once, without waiting, creating the folder if needed. Once held, saves that a copy no longer running
    // left unfinished (temporary files beside the store) are removed.
    Result tryHold(const std::filesystem::path& dir);
    bool held() const { return fd_ >= 0; }
    // The folder held, open (-1 when none): saves write through it, so they land in the folder this copy holds
    // even when its path has changed meanwhile.
    int fd() const { return fd_; }
    // Before each save: keeps the hold on the folder now at the path. When the held folder was removed or
    // replaced (or none was held), holds the one at the path instead, creating it, unless another copy holds it
    // (Busy). `moved` tells that the folder held is a new one.
    Result follow(bool& moved);
    // Lets the folder go.
    void release();

private:
    int fd_ = -1;
    bool everHeld_ = false;
    std::filesystem::path dir_;
};

// The temporary file name of a save of this process beside `file`, ending in `random`.
std::string storeTempName(const std::filesystem::path& file, std::string_view random);

} // namespace engine
