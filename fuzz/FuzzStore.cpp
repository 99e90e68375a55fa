// Store files of any content: loading keeps what it can read and never crashes, and whatever was kept saves to a
// file that reads back as the same values.

#include "FuzzFiles.h"

#include "engine/base/FileRead.h"
#include "engine/data/Store.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
    engine::FileReadError ignored;
    return engine::readWholeFile(file, ignored).value_or("");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFolder folder("store");
    // Files set aside by the last input would pile up.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.dir)) fs::remove_all(entry.path(), ec);
    const fs::path file = folder.write("prefs.json", data, size);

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
