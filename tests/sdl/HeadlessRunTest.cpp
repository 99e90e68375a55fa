// Runs of the built game with nobody at the screen touch nothing outside them: no program is started for a store
// page, and the headless show keeps off the player's own progress.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A home of its own for the game: a desktop opener on the PATH that leaves a mark when started, its own data and
// temporary folders.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(SR_GAME_BINARY)) GTEST_SKIP() << "the game executable is not built";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("sr-headless-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        for (const char* sub : {"bin", "xdg", "tmp", "data"}) fs::create_directories(dir / sub);
        std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << (dir / "opened").string() << "'\n";
        fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs the game with these arguments; its exit code, standard output in `out`, standard error in `err`. With
    // `stopAfter` seconds it is asked to stop then (SIGTERM), as a player closing the window would.
    int game(const std::vector<std::string>& args, double stopAfter = 0.0) {
        std::vector<std::string> all{SR_GAME_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        const char* path = std::getenv("PATH");
        std::vector<std::string> env{"PATH=" + (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
                                     "HOME=" + (dir / "home").string(), "XDG_DATA_HOME=" + (dir / "xdg").string(),
                                     "TMPDIR=" + (dir / "tmp").string(), "XDG_STATE_HOME=" + (dir / "state").string()};
        // The rest of the environment as it is (the sanitizers' settings, the display), minus what is replaced.
        // A window's GL driver leaves two small blocks behind at exit (see WindowTestSupport.cpp); the leak check
        // of a sanitizer build would fail the game for them.
        const bool window = !args.empty() && args[0] == "play";
        if (window) {
            const char* asan = std::getenv("ASAN_OPTIONS");
            env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
        }
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            const std::string name = var.substr(0, var.find('='));
            if (name != "PATH" && name != "HOME" && name != "XDG_DATA_HOME" && name != "TMPDIR" &&
                name != "SNIPER_RANGE_DATA" && name != "XDG_STATE_HOME" && !(window && name == "ASAN_OPTIONS"))
                env.push_back(var);
        }
        std::vector<char*> argv, envp;
        for (auto& a : all) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const fs::path errFile = dir / "err", outFile = dir / "out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        if (stopAfter > 0.0) {
            ::usleep(static_cast<useconds_t>(stopAfter * 1e6));
            ::kill(pid, SIGTERM);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        err = readAll(errFile);
        out = readAll(outFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The store file of a data folder as JSON (null when there is none).
    static nlohmann::json prefs(const fs::path& data) {
        std::ifstream in(data / "prefs.json");
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    static void writePrefs(const fs::path& data, const nlohmann::json& values) {
        fs::create_directories(data);
        std::ofstream(data / "prefs.json") << nlohmann::json{{"version", 1}, {"values", values}}.dump();
    }
    bool windowsPossible() const { return std::getenv("DISPLAY") != nullptr; }

    fs::path dir;
    std::string err, out;
};

TEST_F(HeadlessRun, AScriptRecordsStorePagesInsteadOfOpeningThem) {
    std::ofstream(dir / "rate.json") << R"({"scene": "MainMenu_KT7", "steps": [
        {"frames": 2}, {"click": "Rate"}, {"click": "MoreApps"}, {"frames": 1}, {"quit": true}]})";
    ASSERT_EQ(game({"script", (dir / "rate.json").string(), "--data-dir", (dir / "data").string()}), 0) << err;
    ::usleep(200000);  // an opener started by mistake would have left its mark by now
    EXPECT_FALSE(fs::exists(dir / "opened")) << readAll(dir / "opened");
    EXPECT_EQ(count(err, "not opened (no player at the screen): http"), 2u) << err;
}

TEST_F(HeadlessRun, TheHeadlessShowPlaysInAFolderOfItsOwnAndLeavesNothing) {
    ASSERT_EQ(game({"--headless"}), 0) << err;
    EXPECT_FALSE(fs::exists(dir / "xdg" / "sniper-range")) << "the player's data folder was touched";
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the show's temporary folder is left behind";
    EXPECT_FALSE(fs::exists(dir / "opened"));
}

} // namespace

namespace {

TEST_F(HeadlessRun, TheHeadlessShowSaysWhatItDidAndPrintsItsProbesOnlyWhenAsked) {
    ASSERT_EQ(game({"--headless"}), 0) << err;
    EXPECT_NE(out.find("It played to the end"), std::string::npos) << out;
    EXPECT_NE(out.find("sniper-range play"), std::string::npos) << "says how to play";
    EXPECT_EQ(out.find("{\""), std::string::npos) << "no JSON lines without --json:\n" << out;

    ASSERT_EQ(game({"--headless", "--json"}), 0) << err;
    size_t lines = 0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
    EXPECT_GT(lines, 3u);
}

// A level asked for by number on a fresh data folder: the consent panel comes first, nothing is unlocked, no
// analytics are written before the answer. With consent given on an earlier launch it plays the level and leaves
// the unlocked levels as they were.
TEST_F(HeadlessRun, PlayingALevelByNumberLeavesProgressAsItWas) {
    if (!windowsPossible()) GTEST_SKIP() << "no display";
    const fs::path fresh = dir / "fresh", known = dir / "known";
    fs::create_directories(fresh);
    ASSERT_EQ(game({"play", "--level", "3", "--data-dir", fresh.string()}, 4.0), 143) << err;
    const nlohmann::json before = prefs(fresh);
    EXPECT_FALSE(before["values"].contains("CurrentLevel")) << before.dump();
    EXPECT_FALSE(before["values"].contains("LevelOpen")) << before.dump();
    EXPECT_FALSE(fs::exists(fresh / "analytics.jsonl"));

    writePrefs(known, {{"ServicesConsent", {{"int", 1}}}, {"LevelOpen", {{"int", 2}}}});
    ASSERT_EQ(game({"play", "--level", "3", "--data-dir", known.string()}, 4.0), 143) << err;
    const nlohmann::json after = prefs(known);
    EXPECT_EQ(after["values"]["CurrentLevel"]["int"], 3) << after.dump();
    EXPECT_EQ(after["values"]["LevelOpen"]["int"], 2) << after.dump();
}

// A player's game keeps its log lines in the state folder, the last five runs of them; the terminal gets warnings
// and errors only.
TEST_F(HeadlessRun, PlayLogsToTheStateFolderAndKeepsFiveRuns) {
    if (!windowsPossible()) GTEST_SKIP() << "no display";
    const fs::path logs = dir / "state" / "sniper-range";
    fs::create_directories(logs);
    std::ofstream(logs / "game.log") << "run 1 before\n";
    for (int age = 1; age <= 4; ++age) std::ofstream(logs / ("game." + std::to_string(age) + ".log")) << "run " << age + 1 << " before\n";
    ASSERT_EQ(game({"play", "--data-dir", (dir / "data").string()}, 3.0), 143) << err;
    EXPECT_EQ(readAll(logs / "game.1.log"), "run 1 before\n");
    EXPECT_EQ(readAll(logs / "game.4.log"), "run 4 before\n") << "the oldest run is dropped";
    EXPECT_FALSE(fs::exists(logs / "game.5.log"));
    const std::string log = readAll(logs / "game.log");
    EXPECT_NE(log.find("window: OpenGL"), std::string::npos) << log;
    EXPECT_EQ(err.find("window: OpenGL"), std::string::npos) << "an info line on the terminal:\n" << err;
    EXPECT_EQ(err.find("ALSA"), std::string::npos) << err;

    ASSERT_EQ(game({"play", "--verbose", "--data-dir", (dir / "data").string()}, 3.0), 143) << err;
    EXPECT_NE(err.find("window: OpenGL"), std::string::npos) << err;
}

} // namespace
