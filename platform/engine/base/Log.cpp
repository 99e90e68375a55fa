/*
 * Hands each line to the capture buffer, then to stderr if echoing, then to the sinks in the order
 * they were added.
 */
#include "Log.h"

#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view line) {
    captured_.emplace_back(line);
    if (echoToStderr) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    // A sink must not add or remove sinks here, as that would invalidate the loop.
    for (auto& [id, sink] : sinks_) sink(level, line);
}

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

std::vector<std::string> Log::takeCaptured() {
    std::vector<std::string> out;
    out.swap(captured_);
    return out;
}

} // namespace engine
