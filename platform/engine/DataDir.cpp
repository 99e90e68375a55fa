#include "DataDir.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

std::optional<std::string> envVar(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

} // namespace

std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDataDir) {
    if (cliDataDir && !cliDataDir->empty()) return *cliDataDir;
    if (auto dir = envVar("SNIPER_RANGE_DATA")) return *dir;
    // The base-directory convention says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = envVar("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "sniper-range";
    if (auto home = envVar("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "sniper-range";
    // No home at all (a bare service account): keep the data next to where we were started.
    return std::filesystem::current_path() / "sniper-range";
}

DataDirLock::~DataDirLock() { release(); }

void DataDirLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

DataDirLock::Result DataDirLock::tryHold(const std::filesystem::path& dir) {
    release();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder itself carries the lock, so nothing is left behind in it.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::Busy : Result::Unavailable;
    }
    fd_ = fd;
    const std::string unfinished = std::string(storeFileName) + std::string(storeTempSuffix);
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code ignored;
        if (it->path().filename().string().starts_with(unfinished)) std::filesystem::remove(it->path(), ignored);
    }
    return Result::Held;
}

} // namespace engine
