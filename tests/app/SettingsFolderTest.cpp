// The commands that are no player's own (a script, the bot, validate, the monkey) as a player would start them:
// with --config-dir they play with the settings file in that folder, without it with settings of their own; a
// player's settings folder is neither read nor written, nor is the player's data folder without --data-dir.

#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using engine::Json;

class Folder {
public:
    Folder() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("sr-settings-folder-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

private:
    fs::path dir_;
};

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string read(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// `sniper-range ARGS` with the player's folders under `home` (and more of the environment in `env`); its exit code.
int game(const std::string& args, const fs::path& home, const std::string& env = "") {
    const std::string command = "env -u SNIPER_RANGE_SCENES -u SNIPER_RANGE_DATA " + env + " HOME='" + home.string() +
                                "' XDG_CONFIG_HOME='" + (home / "config").string() + "' XDG_DATA_HOME='" +
                                (home / "data").string() + "' '" + SR_GAME_BINARY + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The player's own settings hold a volume no run here may take, and must come out untouched.
constexpr const char* kPlayersSettings = R"({"version": 1, "masterVolume": 0.5})";

TEST(SettingsFolder, TheBotPlaysWithTheNamedFolderAndNeverThePlayers) {
    Folder tmp;
    const fs::path players = tmp / "home/config/sniper-range/settings.json";
    write(players, kPlayersSettings);
    write(tmp / "named/settings.json", R"({"version": 1, "masterVolume": 0.25})");
    // The game keeps the master volume in the progress file too; the bot's progress shows which one it played with.
    struct Case {
        const char* what;
        std::string configDir;
        Json soundValue;
    };
    const Case cases[] = {
        {"the named folder", "--config-dir '" + (tmp / "named").string() + "'", 0.25},
        {"no folder", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = tmp / (std::string("data-") + (c.configDir.empty() ? "own" : "named"));
        ASSERT_EQ(game("autoplay --levels 1 --data-dir '" + data.string() + "' " + c.configDir, tmp / "home"), 0);
        const Json store = Json::parse(read(data / "prefs.json"));
        const Json sound = store["values"].value("SoundValue", Json::object()).value("float", Json());
        EXPECT_EQ(sound, c.soundValue) << store.dump();
    }
    EXPECT_EQ(read(players), kPlayersSettings);
}

TEST(SettingsFolder, TheMonkeyWritesItsSettingsInTheNamedFolderOnly) {
    Folder tmp;
    const fs::path players = tmp / "home/config/sniper-range/settings.json";
    write(players, kPlayersSettings);
    const fs::path named = tmp / "named";
    fs::create_directories(named);
    ASSERT_EQ(game("monkey --seconds 5 --config-dir '" + named.string() + "'", tmp / "home"), 0);
    // The quit the run ends with saved the settings it started without a file for.
    const Json written = Json::parse(read(named / "settings.json"), nullptr, false);
    EXPECT_EQ(written.value("version", 0), 1) << written.dump();
    EXPECT_TRUE(written.contains("masterVolume")) << written.dump();
    ASSERT_EQ(game("monkey --seconds 5", tmp / "home"), 0);
    EXPECT_EQ(read(players), kPlayersSettings);
}

// A player at the desktop runs a script or the monkey while the game may be open: neither waits for that game nor
// reads, writes, locks or makes the player's data folder, even with a display there.
TEST(SettingsFolder, ScriptsAndTheMonkeyLeaveThePlayersProgressAlone) {
    Folder tmp;
    const fs::path folder = tmp / "home/data/sniper-range";
    write(tmp / "open-six.json", R"({"prefs": {"LevelOpen": 6}, "scene": "MainMenu_KT7", "steps": [{"frames": 2}, {"quit": true}]})");
    const std::string runs[] = {"script '" + (tmp / "open-six.json").string() + "'", "monkey --seconds 5"};
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        ASSERT_EQ(game(run, tmp / "home", "DISPLAY=:no-such-display"), 0);
        EXPECT_FALSE(fs::exists(folder)) << "the player's data folder was made";
        const std::string progress = R"({"version": 1, "values": {"LevelOpen": {"int": 20}}})";
        write(folder / "prefs.json", progress);
        ASSERT_EQ(game(run, tmp / "home", "DISPLAY=:no-such-display"), 0);
        EXPECT_EQ(read(folder / "prefs.json"), progress);
        fs::remove_all(folder);
    }
}

} // namespace
