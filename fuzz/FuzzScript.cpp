// Script files of any content: reading and checking one ends in a clear answer (a malformed script says what
// is wrong) and never crashes. The scene list names the game's scenes but holds none of them, so a
// script that passes every check stops at its first scene and no step runs.

#include "GameTypes.h"
#include "KitVerbs.h"

#include "backend/headless/ScriptRunner.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Fixture {
    fs::path root;
    headless::ScriptOptions options;

    Fixture() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        root = base / ("sniper-range-fuzz-script-" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        fs::copy_file(fs::path(SR_DATA_DIR) / "build.json", root / "scenes" / "build.json",
                      fs::copy_options::overwrite_existing);
        options.scenesDir = root / "scenes";
        options.dataDir = root / "data";
        options.registerTypes = registerGameTypes;
        addKitVerbs(options);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const fs::path file = fixture.root / "script.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream out, err;
    const int code = headless::runScript(file, fixture.options, out, err);
    if (code != headless::BadScript && code != headless::EngineFailure) std::abort();
    if (err.str().empty()) std::abort();
    return 0;
}
