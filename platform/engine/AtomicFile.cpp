#include "AtomicFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// Writes the text to a new file of its own beside `file` and flushes it to disk; empty reason on success, with
// the file's name in `temp`.
std::string writeTemporary(const std::filesystem::path& file, const std::string& text, const std::string& suffix,
                           std::filesystem::path& temp) {
    std::string name = file.string() + suffix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fmt::format("cannot create a file beside it: {}", errnoText(errno));
    temp = name;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return fmt::format("cannot write {}: {}", temp.string(), errnoText(err));
    }
    return {};
}

} // namespace

std::string writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                                const std::string& tempSuffix) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fmt::format("not saved, cannot create folder {}: {}", dir.string(), ec.message());

    // Written beside the file so the rename stays on one file system and therefore atomic.
    std::filesystem::path temp;
    if (auto reason = writeTemporary(file, text, tempSuffix, temp); !reason.empty()) return "not saved, " + reason;
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        std::filesystem::remove(temp, ec);
        return fmt::format("not saved, cannot replace it: {}", errnoText(err));
    }
    // The rename itself lives in the folder; until the folder is flushed a power cut may bring the old file back.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool dirSynced = dirFd >= 0 && ::fsync(dirFd) == 0;
    const int err = errno;
    if (dirFd >= 0) ::close(dirFd);
    if (!dirSynced)
        return fmt::format("written but not flushed to disk, folder {}: {}", dir.string(), errnoText(err));
    return {};
}

FileLock::FileLock(const std::filesystem::path& lockFile) {
    std::error_code ec;
    if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path(), ec);
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace engine
