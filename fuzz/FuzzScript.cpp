// Script files of any content: reading and checking one ends in a clear answer (a malformed script says what
// is wrong) and never crashes, and a script that passes every check plays its steps. The scene list names the
// game's scenes, and each of them is the small test range (a rifle, bottles, a crate), so steps run for real,
// for a few hundred frames at most.

#include "FuzzFiles.h"
#include "GameTypes.h"
#include "KitVerbs.h"

#include "backend/headless/ScriptRunner.h"
#include "engine/base/FileRead.h"

#include <cstdlib>
#include <sstream>

namespace {

// Enough frames for a shot to fly and a scene change to land, few enough to keep each input quick.
constexpr long long kFrames = 240;

struct Fixture {
    FuzzFolder folder{"script"};
    headless::ScriptOptions options;

    Fixture() {
        const std::filesystem::path data(SR_DATA_DIR), scenes = folder.dir / "scenes";
        std::filesystem::create_directories(scenes);
        const auto copy = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(data / "build.json", scenes / "build.json", copy);
        engine::FileReadError error;
        const engine::Json list = engine::Json::parse(engine::readWholeFile(data / "build.json", error).value());
        for (const auto& name : list["scenes"])
            std::filesystem::copy_file(data / "TestRange.json", scenes / (name.get<std::string>() + ".json"), copy);
        options.scenesDir = folder.dir / "scenes";
        options.dataDir = folder.dir / "data";
        options.registerTypes = registerGameTypes;
        options.prepareEngine = prepareGameEngine;
        options.frameLimit = kFrames;
        addKitVerbs(options);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Fixture fixture;
    const std::filesystem::path file = fixture.folder.write("script.json", data, size);
    std::ostringstream out, err;
    const int code = headless::runScript(file, fixture.options, out, err);
    // A run that plays ends with its end line; one that does not says why on standard error.
    if (code == headless::RanToEnd) {
        if (out.str().find("\"end\":true") == std::string::npos) std::abort();
    } else if (code != headless::BadScript && code != headless::EngineFailure) {
        std::abort();
    } else if (err.str().empty()) {
        std::abort();
    }
    return 0;
}
