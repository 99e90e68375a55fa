#pragma once

// Files for the fuzz targets that read from disk: a folder of the target's own, in memory where the system
// offers one (the store flushes every save to disk), removed at exit.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

struct FuzzFolder {
    std::filesystem::path dir;

    explicit FuzzFolder(const std::string& name) {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        dir = base / ("sniper-range-fuzz-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes the fuzzer's input to a file in the folder and returns its path.
    std::filesystem::path write(const std::string& file, const std::uint8_t* data, std::size_t size) const {
        const std::filesystem::path path = dir / file;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }
};
