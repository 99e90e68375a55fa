// Reading a script file: whatever is wrong with the JSON is a malformed script (exit 2) naming where, and nothing
// runs.

#include "backend/headless/ScriptRunner.h"

#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(ScriptFileTest, UnreadableJsonIsAMalformedScriptNamingTheStep) {
    // The process id in the folder name keeps two runs at the same time from sharing files.
    const fs::path root = fs::temp_directory_path() / ("script-file-test-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // The scenes are valid, so a refusal can only come from the script itself.
    std::ofstream(root / "scenes" / "build.json") << R"({"scenes": ["Menu"]})";
    std::ofstream(root / "scenes" / "Menu.json") << R"({"objects": []})";
    headless::ScriptOptions options;
    options.scenesDir = root / "scenes";
    options.dataDir = root / "data";
    options.registerTypes = [](engine::TypeRegistry& r) { engine::registerEngineTypes(r); };

    struct Case {
        const char* name;
        const char* script;
        std::string error;  // what standard error says after the file name
    };
    // Steps count from 0, so "step 1" is the second one. The first two scripts hold numbers beyond
    // the range of a double and are named by their path in the JSON. The third is 44 bytes long,
    // so the parser gives up at byte 45, just past its end.
    const Case cases[] = {
        {"number too large in a step", R"({"steps": [{"frames": 1}, {"seconds": 1e999}]})",
         ": step 1: not valid JSON: number overflow parsing '1e999' (at /steps/1/seconds)\n"},
        {"number too large at the top", R"({"dt": -1e400, "steps": []})",
         ": not valid JSON: number overflow parsing '-1e400' (at /dt)\n"},
        {"cut short in a step", R"({"steps": [{"frames": 1}, {"probe": ["scene")",
         ": step 1: not valid JSON at byte 45: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = root / "script.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the runner opens the file.
        std::ofstream(file) << c.script;
        std::ostringstream out, err;
        EXPECT_EQ(headless::runScript(file, options, out, err), headless::BadScript);
        EXPECT_EQ(out.str(), "") << "nothing runs";
        const std::string said = err.str();
        // Finding the text at position 0 makes this a prefix check. The last case needs that, as
        // its expected text stops where the parser's own wording begins.
        EXPECT_EQ(said.rfind(file.string() + c.error, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    fs::remove_all(root);
}

// A path that names no regular file is refused at once: nothing waits on a FIFO or reads a device for ever.
TEST(ScriptFileTest, AScriptThatIsNoFileIsAMalformedScript) {
    const fs::path root = fs::temp_directory_path() / ("script-nofile-test-" + std::to_string(::getpid()));
    fs::create_directories(root);
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    headless::ScriptOptions options;
    options.scenesDir = root;
    options.dataDir = root / "data";
    // Opening a FIFO that has no writer blocks, and /dev/zero has no end, so the file's kind has
    // to be checked before it is read.
    const std::pair<fs::path, const char*> cases[] = {
        {root, "a folder, not a file"},
        {"/dev/zero", "not a regular file"},
        {root / "fifo", "not a regular file"},
        {root / "missing.json", "No such file or directory"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        std::ostringstream out, err;
        EXPECT_EQ(headless::runScript(file, options, out, err), headless::BadScript);
        EXPECT_EQ(err.str(), file.string() + ": cannot open the script: " + reason + "\n");
        EXPECT_EQ(out.str(), "");
    }
    fs::remove_all(root);
}

} // namespace
