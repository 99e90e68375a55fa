#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Name of the preference store inside the data folder.
inline constexpr std::string_view storeFileName = "prefs.json";
// A save in progress is written to "<store file><storeTempSuffix><six random characters>" and renamed over it.
inline constexpr std::string_view storeTempSuffix = ".tmp-";

// Folder for saved progress and preferences: the --data-dir value if given, else $SNIPER_RANGE_DATA, else
// $XDG_DATA_HOME/sniper-range, else $HOME/.local/share/sniper-range (empty variables count as unset).
std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDataDir);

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

    // Tries once, without waiting, creating the folder if needed. Once held, saves that a killed copy left
    // unfinished (temporary files beside the store) are removed.
    Result tryHold(const std::filesystem::path& dir);
    bool held() const { return fd_ >= 0; }
    // Lets the folder go.
    void release();

private:
    int fd_ = -1;
};

} // namespace engine
