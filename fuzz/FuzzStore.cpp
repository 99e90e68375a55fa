// Store files of any content: loading keeps what it can read and never crashes, and whatever was kept saves to a
// file that reads back as the same values.

#include "engine/Store.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder of our own for the files, in memory where the system offers it (saves flush to disk).
fs::path scratch() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / ("sniper-range-fuzz-store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Folder {
    fs::path dir = scratch();
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    const fs::path file = folder.dir / "prefs.json";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.dir)) fs::remove_all(entry.path(), ec);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Log log;
    log.echoToStderr = false;
    engine::Store store(file, log);
    store.load();
    if (!store.save()) std::abort();
    const std::string saved = readAll(file);

    engine::Store again(file, log);
    if (!again.load()) std::abort();
    if (!again.save()) std::abort();
    if (readAll(file) != saved) std::abort();
    return 0;
}
