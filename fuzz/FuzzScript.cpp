// Script files of any content: reading and checking one ends in a clear answer (a malformed script says what
// is wrong) and never crashes. The scene list names the game's scenes but holds none of them, so a script that
// passes every check stops at its first scene and no step runs.

#include "FuzzFiles.h"
#include "GameTypes.h"
#include "KitVerbs.h"

#include "backend/headless/ScriptRunner.h"

#include <cstdlib>
#include <sstream>

namespace {

struct Fixture {
    FuzzFolder folder{"script"};
    headless::ScriptOptions options;

    Fixture() {
        std::filesystem::create_directories(folder.dir / "scenes");
        std::filesystem::copy_file(std::filesystem::path(SR_DATA_DIR) / "build.json", folder.dir / "scenes" / "build.json",
                                   std::filesystem::copy_options::overwrite_existing);
        options.scenesDir = folder.dir / "scenes";
        options.dataDir = folder.dir / "data";
        options.registerTypes = registerGameTypes;
        addKitVerbs(options);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Fixture fixture;
    const std::filesystem::path file = fixture.folder.write("script.json", data, size);
    std::ostringstream out, err;
    const int code = headless::runScript(file, fixture.options, out, err);
    if (code != headless::BadScript && code != headless::EngineFailure) std::abort();
    if (err.str().empty()) std::abort();
    return 0;
}
