#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The most the game reads of one file: far past any scene, store, script or mapping list it writes, and small
// enough that a wrong path (a disk image, a log gone wild) is refused instead of filling the memory.
inline constexpr std::size_t kFileReadLimit = std::size_t{256} << 20;

// Why a file could not be read.
struct FileReadError {
    // The system's error number, or 0 when the game refused the file itself (not a regular file, too large).
    int err = 0;
    // One phrase for a log line: "No such file or directory", "a folder, not a file", ...
    std::string reason;

    // No file at all: callers that start empty without one check this.
    bool missing() const;
};

// The whole of a regular file as bytes. A folder, a FIFO, a device or a socket is refused without blocking or
// reading from it, and so is a file of more than `limit` bytes; nothing is thrown.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, FileReadError& error,
                                         std::size_t limit = kFileReadLimit);

} // namespace engine
