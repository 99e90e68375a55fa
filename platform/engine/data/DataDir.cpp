#include "DataDir.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::optional<std::string> envVar(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// True unless the temporary file's name shows that its writer is a process still running (a temporary of the
// old unnamed form has no writer to ask and counts as left over).
bool leftOver(std::string_view name, std::string_view prefix) {
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '-' || pid <= 0)
        return true;
    if (pid == ::getpid()) return true;  // ours, from before: this process is not saving while it cleans up
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::string storeTempName(const std::filesystem::path& file, std::string_view random) {
    return file.filename().string() + std::string(storeTempSuffix) + std::to_string(::getpid()) + "-" +
           std::string(random);
}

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

std::optional<std::filesystem::path> makeScratchFolder(std::string_view prefix, std::string& problem) {
    std::vector<std::filesystem::path> bases;
    // temp_directory_path() throws or fails for a TMPDIR that names no folder; the system's own is the fallback.
    std::error_code ec;
    if (auto base = std::filesystem::temp_directory_path(ec); !ec) bases.push_back(base);
    if (bases.empty() || bases.front() != "/tmp") bases.emplace_back("/tmp");
    for (const std::filesystem::path& base : bases) {
        std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) return std::filesystem::path(pattern);
        problem = "cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

DataDirLock::~DataDirLock() { release(); }

void DataDirLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

DataDirLock::Result DataDirLock::tryHold(const std::filesystem::path& dir) {
    release();
    if (dir != dir_) everHeld_ = false;
    dir_ = dir;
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
    everHeld_ = true;
    const std::string unfinished = std::string(storeFileName) + std::string(storeTempSuffix);
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code ignored;
        const std::string name = it->path().filename().string();
        if (name.starts_with(unfinished) && leftOver(name, unfinished)) std::filesystem::remove(it->path(), ignored);
    }
    return Result::Held;
}

DataDirLock::Result DataDirLock::follow(bool& moved) {
    moved = false;
    if (dir_.empty()) return Result::Unavailable;
    struct stat heldStat {}, pathStat {};
    if (fd_ >= 0 && ::fstat(fd_, &heldStat) == 0 && ::stat(dir_.c_str(), &pathStat) == 0 &&
        heldStat.st_dev == pathStat.st_dev && heldStat.st_ino == pathStat.st_ino)
        return Result::Held;
    // Held once, then lost (replaced, or refused while another copy had it): any folder held now is a new one.
    const bool hadOne = fd_ >= 0 || everHeld_;
    const Result result = tryHold(std::filesystem::path(dir_));
    moved = hadOne && result == Result::Held;
    return result;
}

} // namespace engine
