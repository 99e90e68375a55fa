// The monkey as a player would start it: the built game on a scene folder, its report and its exit code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct MonkeyRun {
    int code = -1;
    std::string out;
};

// `sniper-range monkey ARGS...` on the scenes of `scenes` (the real game's when empty).
MonkeyRun monkey(const std::vector<std::string>& args, const std::string& scenes = "") {
    const fs::path out = fs::temp_directory_path() / ("monkey-test-" + std::to_string(::getpid()) + ".out");
    std::vector<std::string> argv{SR_GAME_BINARY, "monkey"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SNIPER_RANGE_SCENES=", 0) != 0) env.emplace_back(*e);
    if (!scenes.empty()) env.push_back("SNIPER_RANGE_SCENES=" + scenes);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    MonkeyRun run;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    fs::remove(out);
    return run;
}

std::string fixture(const std::string& name) { return std::string(SR_MONKEY_SCENES) + "/" + name; }

// Each fixture breaks one rule in the first seconds of play; the monkey must stop on it, say which rule and
// where, and print the command that replays the run. Allowed by name, the same finding is reported and the
// run goes on to the end.
TEST(Monkey, StopsOnEachBrokenRuleAndPrintsTheReplay) {
    struct Case {
        const char* fixture;
        const char* scene;
        const char* check;
        const char* finding;
    };
    const Case cases[] = {
        {"stall", "Stall", "time-scale", "time stands still (scale 0) with no dialog"},
        {"twice", "Twice", "scene-load", "one tap requested more than one scene load"},
        {"results", "Results", "result-dialog", "more than one result dialog in one level run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const MonkeyRun failing = monkey({"--seconds", "30", "--seed", "5"}, fixture(c.fixture));
        EXPECT_EQ(failing.code, 1) << failing.out;
        EXPECT_NE(failing.out.find(std::string("FAIL ") + c.check + " at "), std::string::npos) << failing.out;
        EXPECT_NE(failing.out.find(std::string("scene ") + c.scene), std::string::npos) << failing.out;
        EXPECT_NE(failing.out.find(c.finding), std::string::npos) << failing.out;
        EXPECT_NE(failing.out.find("replay: sniper-range monkey --seconds 30 --seed 5\n"), std::string::npos) << failing.out;

        const MonkeyRun allowed = monkey({"--seconds", "30", "--seed", "5", "--allow", std::string(c.check) + "@" + c.scene}, fixture(c.fixture));
        EXPECT_EQ(allowed.code, 0) << allowed.out;
        EXPECT_NE(allowed.out.find(std::string("allowed ") + c.check), std::string::npos) << allowed.out;
        EXPECT_NE(allowed.out.find("30 s of play in 1800 frames"), std::string::npos) << allowed.out;
        EXPECT_EQ(allowed.out.find("FAIL"), std::string::npos) << allowed.out;
    }
}

// A failure replays: the same seed plays the same run to the same report, byte for byte; another seed plays
// another run.
TEST(Monkey, TheSameSeedPlaysTheSameRun) {
    const std::vector<std::string> allow{"--allow", "time-scale@MainMenu_KT7", "--allow", "still@GamePlay_KT7",
                                         "--allow", "dialog-time@GamePlay_KT7"};
    auto args = [&](const char* seed) {
        std::vector<std::string> a{"--seconds", "90", "--seed", seed};
        a.insert(a.end(), allow.begin(), allow.end());
        return a;
    };
    const MonkeyRun first = monkey(args("11")), again = monkey(args("11")), other = monkey(args("12"));
    EXPECT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(first.out, again.out);
    EXPECT_NE(first.out, other.out);
}

TEST(Monkey, RefusesAnUnknownCheck) {
    const MonkeyRun run = monkey({"--seconds", "1", "--allow", "tidiness"});
    EXPECT_EQ(run.code, 2);
}

} // namespace
