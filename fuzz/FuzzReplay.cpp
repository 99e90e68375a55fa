// Replay files of any content: reading one never crashes or hangs, and one that reads writes back to a file that
// reads the same. The input is taken twice: as it is (its check must fail unless it is a whole file) and with a
// correct check put after it, so the frames and the header behind the check are read too.

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/EngineTypes.h"
#include "engine/interface/Replay.h"

#include <cstdlib>
#include <string>

namespace {

void readBack(const engine::Replay& replay) {
    const std::string again = engine::encodeReplay(replay);
    std::string why;
    const std::optional<engine::Replay> back = engine::decodeReplay(again, why);
    if (!back || back->frames.size() != replay.frames.size() || engine::encodeReplay(*back) != again) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::TypeRegistry registry;
    static engine::Log log;
    static engine::Engine* eng = [] {
        log.echoToStderr = false;
        engine::registerEngineTypes(registry);
        return new engine::Engine(registry, log);
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto replay = engine::decodeReplay(bytes, why)) readBack(*replay);

    std::string sealed = bytes;
    const std::uint64_t check = engine::hash64(sealed);
    for (int i = 0; i < 8; ++i) sealed.push_back(static_cast<char>(check >> (8 * i)));
    if (auto replay = engine::decodeReplay(sealed, why)) {
        readBack(*replay);
        if (replay->header.contains("start")) (void)engine::restoreStart(*eng, replay->header["start"], why);
    }
    (void)log.takeCaptured();
    return 0;
}
