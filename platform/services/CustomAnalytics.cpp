/*
 * Records analytics events on this device. An event becomes a JSON line with time and session id,
 * is appended to a file beside the engine's store, and is then added to the engine's in-memory
 * list. Errors travel up as exceptions until logLevelStarted logs them, so gameplay code calling
 * it is not interrupted by a failed write.
 */
#include "CustomAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>

namespace services {

namespace {

std::string wallClockNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    // Only the part below a second is kept, as strftime has no milliseconds: 12345 ms leaves 345,
    // and 7 prints as 007.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return fmt::format("{}.{:03}Z", buf, ms);
}

std::runtime_error systemError(const std::string& what, const std::filesystem::path& file) {
    return std::runtime_error(what + " " + file.string() + ": " + std::strerror(errno));
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    // A negative value means the open failed, and there is nothing to close.
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void appendLine(const std::filesystem::path& file, std::string line) {
    FileDescriptor f{::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (f.fd < 0) throw systemError("cannot open", file);
    // A run killed mid-write may have left a torn last line; start ours on a line of its own so it stays readable.
    struct stat st {};
    if (::fstat(f.fd, &st) == 0 && st.st_size > 0) {
        // Presetting a newline means a failed read adds no extra line break.
        char last = '\n';
        if (::pread(f.fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
    }
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(f.fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            throw systemError("cannot write", file);
        }
        // A write may take only part of the line; of 100 bytes with 60 written, the loop goes on
        // with the last 40.
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace

namespace {

// What an engine keeps for the analytics.
struct AnalyticsRecord {
    std::vector<std::string> sent;
};

} // namespace

std::vector<std::string>& sentEvents(engine::Engine& engine) { return engine.extension<AnalyticsRecord>().sent; }

const std::string& playSessionId() {
    // The static initialiser runs once per process, on first use; 16 random bytes as two hex
    // digits each give 32 characters.
    static const std::string id = [] {
        std::random_device rd;
        std::uniform_int_distribution<unsigned> byte(0, 255);
        std::string s;
        for (int i = 0; i < 16; ++i) s += fmt::format("{:02x}", byte(rd));
        return s;
    }();
    return id;
}

void sendAnalyticsEvent(engine::Engine& engine, const std::string& eventName) {
    std::filesystem::path storeFile = engine.store().file();
    if (!storeFile.empty()) {
        engine::Json line = {{"event", eventName}, {"time", wallClockNow()}, {"session", playSessionId()}};
        std::filesystem::path dir = storeFile.parent_path();
        if (!dir.empty()) {
            std::error_code ec;
            // The error code is not examined here because a directory that could not be made shows
            // up as a failed open in appendLine.
            std::filesystem::create_directories(dir, ec);
        }
        // Replacement of bad UTF-8 keeps the line valid JSON whatever the name holds.
        appendLine(dir / analyticsFileName, line.dump(-1, ' ', false, engine::Json::error_handler_t::replace) + "\n");
    }
    // Recorded after the append, so an event whose write threw is not listed as sent.
    sentEvents(engine).push_back(eventName);
}

void CustomAnalytics::logLevelStarted(engine::Engine& engine, const std::string& level, const std::string& levelNo) {
    try {
        engine.log().info("level  " + level);
        // Level "Forest" with number "3" is sent as "Forest_3".
        std::string event = level + "_" + levelNo;
        sendAnalyticsEvent(engine, event);
        engine.log().info("Analytics: level_started" + event);
    } catch (const std::exception& e) {
        engine.log().info(std::string("Analytics: Error in Analytics: ") + e.what());
    }
}

} // namespace services
