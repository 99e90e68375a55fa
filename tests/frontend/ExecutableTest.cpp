// The sniper-range executable as a shell sees it: command-line mistakes, the scene folder it reads, and the
// signals that stop it.

#include "FrontendFixture.h"
#include "GameProcess.h"

#include <csignal>

namespace {

using Json = nlohmann::json;

// Runs the built game as a child process and judges it from outside, by its exit code, its two
// output streams and the files it leaves. Constructing a GameProcess starts the child, and wait()
// collects its exit code. Output files and the saved store are read only after that, since the
// child may still be writing until then. The child takes its environment at the start, so
// variables are set before it is constructed and cleared or restored afterwards, because later
// tests share this process.
std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(ExecutableTest, CommandLineMistakesExitTwoWithOneLine) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work, data;
    const std::string dir = data.path().string();
    // The second seed is 2^64, one more than the largest 64-bit unsigned value,
    // 18446744073709551615.
    const std::vector<std::vector<std::string>> mistakes = {
        {"play", "--windowed", "800", "--data-dir", dir},
        {"play", "--windowed", "800x600px", "--data-dir", dir},
        {"play", "--windowed", "99999999999x600", "--data-dir", dir},
        {"play", "--windowed", "100x100", "--data-dir", dir},
        {"play", "--level", "25", "--data-dir", dir},
        {"--seed", "-1", "--data-dir", dir},
        {"--seed", "18446744073709551616", "--data-dir", dir},
        {"script", "x.json", "--seed", "1.5", "--data-dir", dir},
        {"--data-dir", ""},
        {"script", "x.json", "--data-dir", ""},
        {"--scenes", (data.path() / "no-such-folder").string(), "--data-dir", dir},
        {"autoplay", "--levels", "0-3", "--data-dir", dir},
        {"monkey", "--data-dir", dir},
        {"--data-dir", dir, "validate"},
        {"no-such-command"},
        {"--no-such-option"},
    };
    for (const auto& args : mistakes) {
        std::string line;
        for (const auto& a : args) line += " '" + a + "'";
        SCOPED_TRACE(line);
        // The shared label means one pair of output files for all cases; each start truncates
        // them, so what is read below belongs to this run.
        GameProcess run(work.path(), args, "mistake");
        EXPECT_EQ(run.wait(), 2);
        EXPECT_EQ(run.output(), "");
        // Newlines are counted, so a message without a final line break would give 0 and fail.
        EXPECT_EQ(lineCount(run.errors()), 1u) << run.errors();
        EXPECT_TRUE(fs::is_empty(data.path())) << "nothing ran";
    }
    GameProcess help(work.path(), {"--help"}, "help");
    EXPECT_EQ(help.wait(), 0);
    EXPECT_NE(help.output().find("--scenes"), std::string::npos);
}

TEST(ExecutableTest, ScenesComeFromTheFolderNamedOnTheCommandLine) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work, data, scenes;
    std::ofstream(scenes.path() / "build.json") << R"({"scenes": ["Tiny"]})";
    std::ofstream(scenes.path() / "Tiny.json") << R"({"objects": [{"id": "m", "name": "Marker"}]})";
    const fs::path script = work.path() / "tiny.json";
    std::ofstream(script) << R"({"steps": [{"probe": ["scene", "count:name=Marker"]}]})";
    // The option wins over the environment variable, which names a folder that does not exist.
    ::setenv("SNIPER_RANGE_SCENES", (work.path() / "elsewhere").c_str(), 1);
    GameProcess run(work.path(), {"script", script.string(), "--scenes", scenes.path().string(), "--data-dir",
                                  data.path().string()}, "tiny");
    // The code is kept rather than asserted at once: a failing ASSERT returns from the test, and
    // the variable would stay set for later tests.
    const int code = run.wait();
    ::unsetenv("SNIPER_RANGE_SCENES");
    ASSERT_EQ(code, 0) << run.errors();
    // The probe is the first step, so it reports step 0 with no frame run yet; the count of 1 is
    // the single Marker in Tiny.json.
    EXPECT_EQ(run.lines().at(0), Json::parse(R"({"step": 0, "frame": 0, "scene": "Tiny", "count:name=Marker": 1})"));
}

// The commands that make temporary folders of their own fall back to the system's when TMPDIR names none.
TEST(ExecutableTest, ATmpdirThatIsNoFolderFallsBack) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    // Made before TMPDIR is changed, because TempDir asks for the system's temporary folder, and
    // that call throws when TMPDIR names no folder.
    TempDir work;
    const char* before = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer getenv returned; the optional tells an
    // unset variable from an empty one.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("TMPDIR", (work.path() / "no-such-folder").c_str(), 1);
    const std::vector<std::vector<std::string>> runs = {
        {"autoplay", "--levels", "1"},
        {"monkey", "--seconds", "2"},
        {"--headless"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0]);
        GameProcess run(work.path(), args, "tmpdir");
        // EXPECT lets the loop go on after a failure, so the lines that restore TMPDIR are still
        // reached.
        EXPECT_EQ(run.wait(), 0) << run.errors();
    }
    if (saved) ::setenv("TMPDIR", saved->c_str(), 1);
    else ::unsetenv("TMPDIR");
}

// A signal stops every command at its next frame, saving as a quit does, with exit code 128 + the signal.
TEST(ExecutableTest, SignalsStopEveryCommandAndSaveAsAQuitDoes) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work;
    // Far longer than any test waits: only a signal ends it.
    const Json endless = Json::parse(R"({"prefs": {"CurrentLevel": 4}, "steps": [{"seconds": 100000}]})");
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> args;  // --data-dir DIR is added (validate takes none)
        std::string lastLine;           // what standard output ends with
    };
    const fs::path script = work.path() / "endless.json";
    std::ofstream(script) << endless.dump();
    const std::vector<Case> cases = {
        {"script, SIGTERM", SIGTERM, {"script", script.string()}, "\"end\":true"},
        {"script, SIGINT", SIGINT, {"script", script.string()}, "\"end\":true"},
        {"script, SIGHUP", SIGHUP, {"script", script.string()}, "\"end\":true"},
        {"autoplay, SIGTERM", SIGTERM, {"autoplay", "--levels", "1-24"}, "stopped"},
        {"validate, SIGINT", SIGINT, {"validate"}, "stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a store saved by an earlier one cannot satisfy the check
        // at the end.
        TempDir data;
        std::vector<std::string> args = c.args;
        if (c.args[0] != "validate") args.insert(args.end(), {"--data-dir", data.path().string()});
        GameProcess run(work.path(), args, "signalled");
        // Before its handler is installed, the signal would simply kill the child, and wait()
        // would give -15 for SIGTERM instead of 143. If this fails, the GameProcess destructor
        // kills and reaps the child.
        ASSERT_TRUE(run.waitUntilCatching(c.signal, 60)) << run.errors();
        // Let it get going (scenes built, frames running) before the signal comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        run.signal(c.signal);
        EXPECT_EQ(run.wait(), 128 + c.signal) << run.errors();
        const std::string out = run.output();
        ASSERT_FALSE(out.empty());
        // The search starts at the second-last character to pass over the final line break: in
        // "a\nb\n" it starts at index 2, finds the break at 1 and leaves "b\n". With a single line
        // rfind gives npos, which plus 1 wraps to 0, so the whole text is taken.
        const std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
        EXPECT_NE(last.find(c.lastLine), std::string::npos) << last;
        if (c.args[0] == "validate") continue;  // it keeps no store
        engine::Log log;
        log.echoToStderr = false;
        engine::Store store(data.path() / "prefs.json", log);
        EXPECT_TRUE(store.load());
        EXPECT_TRUE(store.hasKey("CurrentLevel")) << "the quit saved the store";
    }
}

} // namespace
