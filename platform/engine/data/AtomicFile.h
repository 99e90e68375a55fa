#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Replaces the file `file` names in the open folder `dirFd` with `text`, so that a crash or a kill at any moment
// leaves either the old complete file or the new complete one: the text goes into a new file of its own beside
// it ("<name>.tmp-<pid>-<six characters>", created exclusively, so two writers never share one and no other
// copy's clean-up takes it), is flushed to disk, renamed over the file, and the folder is flushed. Empty on
// success, else one line saying what failed (the old file is then untouched). The store and the settings both
// save through it.
std::string replaceFileIn(int dirFd, const std::filesystem::path& file, const std::string& text);
// The same for a file by its path: its folder is created if needed and opened for the write.
std::string writeFileAtomically(const std::filesystem::path& file, const std::string& text);

// An exclusive hold on a lock file (created if needed) for as long as the object lives: writers that take it
// one after another never interleave their read-and-replace. Waits for another holder; held() is false when
// the file cannot be opened (the caller goes on without the hold).
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace engine
