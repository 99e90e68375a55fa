#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One plain line per diagnostic. Sinks receive every line; the capture sink keeps them for tests and the
// scripted runner, which read and clear it.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void info(std::string_view line) { write(LogLevel::Info, line); }
    void warning(std::string_view line) { write(LogLevel::Warning, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }

    template <typename... Args>
    void infof(fmt::format_string<Args...> f, Args&&... args) { info(fmt::format(f, std::forward<Args>(args)...)); }
    template <typename... Args>
    void errorf(fmt::format_string<Args...> f, Args&&... args) { error(fmt::format(f, std::forward<Args>(args)...)); }

    void write(LogLevel level, std::string_view line);

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

    // Lines written since the last takeCaptured(), every level.
    const std::vector<std::string>& captured() const { return captured_; }
    std::vector<std::string> takeCaptured();

    // Echo lines to standard error (on by default; the scripted runner keeps stdout for its JSON lines).
    bool echoToStderr = true;

private:
    std::vector<std::pair<int, Sink>> sinks_;
    std::vector<std::string> captured_;
    int nextSink_ = 1;
};

} // namespace engine
