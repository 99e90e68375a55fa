// Runs of the built game with nobody at the screen touch nothing outside them: no program is started for a store
// page, and the headless show keeps off the player's own progress.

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

    // Runs the game with these arguments; its exit code, standard error in `err`.
    int game(const std::vector<std::string>& args) {
        std::vector<std::string> all{SR_GAME_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        const char* path = std::getenv("PATH");
        std::vector<std::string> env{"PATH=" + (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
                                     "HOME=" + (dir / "home").string(), "XDG_DATA_HOME=" + (dir / "xdg").string(),
                                     "TMPDIR=" + (dir / "tmp").string()};
        // The rest of the environment as it is (the sanitizers' settings, the display), minus what is replaced.
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            const std::string name = var.substr(0, var.find('='));
            if (name != "PATH" && name != "HOME" && name != "XDG_DATA_HOME" && name != "TMPDIR" &&
                name != "SNIPER_RANGE_DATA")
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
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        err = readAll(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string err;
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
