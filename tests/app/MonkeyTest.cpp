// The monkey as a player would start it: the built game on a scene folder, its report and its exit code.

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct MonkeyRun {
    int code = -1;
    std::string out;
};

// `sniper-range monkey ARGS...` on the scenes of `scenes` (the real game's when empty), its report and exit code.
MonkeyRun monkey(const std::vector<std::string>& args, const std::string& scenes = "") {
    std::string command = scenes.empty() ? "env -u SNIPER_RANGE_SCENES" : "env SNIPER_RANGE_SCENES='" + scenes + "'";
    command += std::string(" '") + SR_GAME_BINARY + "' monkey";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>/dev/null";
    MonkeyRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    auto args = [](const char* seed) {
        return std::vector<std::string>{"--seconds", "90", "--seed", seed, "--allow", "time-scale@MainMenu_KT7"};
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

// With --replays the monkey keeps every level run it plays as a replay, and each one plays again to the very
// end its run had (the replay command exits 0 only then). These sessions go back into levels whose last shot
// left the bullet camera's slowed physics step behind, change settings on the way, and move the focus on the
// pause dialog's settings screen with the arrows.
TEST(Monkey, KeepsItsRunsAsReplaysThatPlayAgainToTheirEnd) {
    namespace fs = std::filesystem;
    for (const char* seed : {"13", "21"}) {
        SCOPED_TRACE(seed);
        const fs::path dir = fs::temp_directory_path() / ("monkey-replays-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const MonkeyRun run = monkey({"--seconds", "3000", "--seed", seed, "--replays", dir.string()});
        ASSERT_EQ(run.code, 0) << run.out;
        int played = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind("run-", 0) != 0) continue;
            const std::string command = std::string("env -u SNIPER_RANGE_SCENES '") + SR_GAME_BINARY + "' replay '" +
                                        entry.path().string() + "' >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << entry.path();
            ++played;
        }
        EXPECT_GE(played, 3);
        fs::remove_all(dir);
    }
}

} // namespace
