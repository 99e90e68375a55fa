#include "AtomicFile.h"

#include "DataDir.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// Writes the text to a new file of its own in the folder `dirFd` (created exclusively and named with our pid, so
// two writers never share one and no other copy's clean-up takes it) and flushes it to disk; empty reason on
// success, with the file's name in `temp`.
std::string writeTemporary(int dirFd, const std::filesystem::path& file, const std::string& text, std::string& temp) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        std::string tail(6, '0');
        for (char& c : tail) c = kDigits[random() % 36];
        temp = storeTempName(file, tail);
        fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fmt::format("cannot create a file beside it: {}", errnoText(errno));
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
        ::unlinkat(dirFd, temp.c_str(), 0);
        return fmt::format("cannot write {}: {}", (file.parent_path() / temp).string(), errnoText(err));
    }
    return {};
}

} // namespace

std::string replaceFileIn(int dirFd, const std::filesystem::path& file, const std::string& text) {
    // Written beside the file so the rename stays on one file system and therefore atomic: a crash leaves either
    // the old complete file or the new complete file, never half of one.
    std::string temp;
    if (auto reason = writeTemporary(dirFd, file, text, temp); !reason.empty()) return "not saved, " + reason;
    const std::string name = file.filename().string();
    if (::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(dirFd, temp.c_str(), 0);
        return fmt::format("not saved, cannot replace it: {}", errnoText(err));
    }
    // The rename itself lives in the folder; until the folder is flushed a power cut may bring the old file back.
    if (::fsync(dirFd) != 0) return fmt::format("written but not flushed to disk: {}", errnoText(errno));
    return {};
}

std::string writeFileAtomically(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fmt::format("not saved, cannot create folder {}: {}", dir.string(), ec.message());
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fmt::format("not saved, cannot open folder {}: {}", dir.string(), errnoText(errno));
    std::string reason = replaceFileIn(dirFd, file, text);
    ::close(dirFd);
    return reason;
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
