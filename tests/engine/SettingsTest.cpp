/*
 * Checks a settings object against a real file in a temporary folder: loading, taking values over
 * from a Store, changing, saving and telling listeners, plus the choice of the configuration
 * folder. The tests look at the values, at the number of captured log lines and at the JSON
 * written back. The table of known settings supplies keys and fallbacks, so the checks on defaults
 * need no list of their own. One test runs two savers and a reader in threads; the folder test
 * changes the process environment and puts it back.
 */
#include "engine/data/Settings.h"
#include "engine/data/Store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;
namespace s = engine::setting;
using nlohmann::json;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sniper-settings-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // string then holds the real folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log.echoToStderr = false;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file() const { return dir / engine::settingsFileName; }
    json saved() const { return json::parse(readFile(file())); }

    fs::path dir;
    engine::Log log;
};

// Every known key reads its default until the file says otherwise.
void expectDefaults(const engine::Settings& settings) {
    // number() reads flags and choices too, so one loop covers every kind of setting.
    for (const engine::SettingInfo& i : settings.table()) EXPECT_EQ(settings.number(i.key), i.fallback) << i.key;
}

TEST_F(SettingsTest, AMissingOrUnreadableFileGivesTheDefaultsAndOneLine) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"garbage", "\x01\x02not json at all {"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        if (c.text) writeFile(file(), c.text);
        engine::Store store({}, log);
        engine::Settings settings(file(), log);
        (void)log.takeCaptured();
        settings.loadOrMigrate(store);
        EXPECT_FALSE(settings.loadedFromFile());
        expectDefaults(settings);
        EXPECT_EQ(log.takeCaptured().size(), 1u);
        // A change writes a good file over the bad one.
        settings.set(s::EffectsVolume, 0.5f);
        ASSERT_TRUE(settings.save());
        EXPECT_EQ(saved()[s::EffectsVolume], 0.5);
    }
}

TEST_F(SettingsTest, ABadValueCostsOnlyItself) {
    // One good value of each kind, and bad ones of every way to be bad.
    writeFile(file(), R"({"version": 1,
        "mouseSensitivity": 2.5, "invertMouseY": true, "bulletCamera": "skippable", "frameCap": 60,
        "masterVolume": 3.0, "effectsVolume": "loud", "vsync": 1, "textSize": "200", "resolutionScale": null})");
    engine::Settings settings(file(), log);
    (void)log.takeCaptured();
    // A bad value does not fail the load; it costs one line in the log, five here for the five bad
    // keys. frameCap as the bare number 60 is taken as the choice named 60, while textSize as the
    // quoted text "200" is refused.
    EXPECT_TRUE(settings.load());
    EXPECT_FLOAT_EQ(settings.number(s::MouseSensitivity), 2.5f);
    EXPECT_TRUE(settings.flag(s::InvertMouseY));
    EXPECT_EQ(settings.choiceName(s::BulletCamera), "skippable");
    EXPECT_EQ(settings.choiceName(s::FrameCap), "60");
    for (const char* bad : {s::MasterVolume, s::EffectsVolume, s::Vsync, s::TextSize, s::ResolutionScale})
        EXPECT_EQ(settings.number(bad), settings.info(bad)->fallback) << bad;
    const auto lines = log.takeCaptured();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"masterVolume\" is 3.0") != std::string::npos;
    }));
}

TEST_F(SettingsTest, KeysThisVersionDoesNotKnowAreKeptOnRewrite) {
    writeFile(file(), R"({"version": 1, "masterVolume": 0.5, "fromANewerVersion": {"a": [1, 2]}, "x": "y"})");
    engine::Settings settings(file(), log);
    ASSERT_TRUE(settings.load());
    settings.set(s::MasterVolume, 0.25f);
    // Another copy adds one of its own meanwhile.
    json other = saved();
    // This key arrives after the load, so the save can keep it only by reading the file again
    // before it writes.
    other["addedMeanwhile"] = true;
    writeFile(file(), other.dump());
    ASSERT_TRUE(settings.save());
    const json after = saved();
    EXPECT_EQ(after[s::MasterVolume], 0.25);
    EXPECT_EQ(after["fromANewerVersion"], json::parse(R"({"a": [1, 2]})"));
    EXPECT_EQ(after["x"], "y");
    EXPECT_EQ(after["addedMeanwhile"], true);
    // Every known key is written, so a player can see what there is to set.
    for (const engine::SettingInfo& i : settings.table()) EXPECT_TRUE(after.contains(i.key)) << i.key;
    engine::Settings again(file(), log);
    ASSERT_TRUE(again.load());
    EXPECT_FLOAT_EQ(again.number(s::MasterVolume), 0.25f);
}

TEST_F(SettingsTest, TheProgressFilesVolumeAndWindowAreTakenOnlyWhenThereIsNoSettingsFile) {
    engine::Store store({}, log);
    store.setFloat("SoundValue", 0.3f);
    store.setInt("WindowFullscreen", 1);
    {
        engine::Settings settings(file(), log);
        settings.loadOrMigrate(store);
        EXPECT_FLOAT_EQ(settings.number(s::MasterVolume), 0.3f);
        EXPECT_TRUE(settings.flag(s::Fullscreen));
        // Nothing changed by hand, and yet the first save keeps what came over.
        ASSERT_TRUE(settings.saveIfChanged());
        // Had the values taken over not counted as a change, no file would exist here and the next
        // start would migrate again.
        EXPECT_EQ(saved()[s::Fullscreen], true);
    }
    // From now on the settings file rules.
    store.setFloat("SoundValue", 0.9f);
    // The file holds 0.3 from the first save, so the store's newer 0.9 must not show.
    engine::Settings settings(file(), log);
    settings.loadOrMigrate(store);
    EXPECT_FLOAT_EQ(settings.number(s::MasterVolume), 0.3f);
}

TEST_F(SettingsTest, SettingClampsNotifiesRealChangesAndResets) {
    engine::Settings settings(file(), log);
    std::vector<std::string> heard;
    const int id = settings.listen([&](const std::string& key) { heard.push_back(key); });
    settings.set(s::MouseSensitivity, 50.f);
    EXPECT_FLOAT_EQ(settings.number(s::MouseSensitivity), 10.f);
    settings.set(s::MouseSensitivity, 10.f);  // no change
    settings.setChoice(s::BulletCamera, "off");
    settings.setChoice(s::BulletCamera, "sometimes");  // no such choice
    settings.set(s::TextSize, 7.f);                      // no such index
    // 50 is clamped to 10 and counts as a change; setting 10 again, an unknown choice and an index
    // out of range are silent. That leaves two calls to the listener.
    EXPECT_EQ(heard, (std::vector<std::string>{s::MouseSensitivity, s::BulletCamera}));
    settings.resetAll();
    expectDefaults(settings);
    // The reset reports the two settings that differed from their fallbacks, so the count goes
    // from 2 to 4.
    EXPECT_EQ(heard.size(), 4u);
    settings.unlisten(id);
    settings.setFlag(s::ReduceMotion, true);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(SettingsTest, TwoCopiesSavingAtOnceLeaveOneWholeFile) {
    writeFile(file(), R"({"version": 1, "keptByBoth": 7})");
    engine::Settings a(file(), log), b(file(), log);
    ASSERT_TRUE(a.load());
    ASSERT_TRUE(b.load());
    // Both are shared between threads; being atomic, they let the reader see the stop signal
    // without a lock.
    std::atomic<bool> done{false};
    std::atomic<int> unreadable{0};
    // Whoever reads the file at any moment finds a whole one.
    std::thread reader([&] {
        while (!done) {
            // A moment without the file would read as empty text, which is not JSON, so it counts
            // as unreadable as well.
            const std::string text = readFile(file());
            if (!json::accept(text)) ++unreadable;
        }
    });
    std::thread first([&] {
        for (int i = 0; i < 40; ++i) {
            a.set(s::MasterVolume, i % 2 ? 0.2f : 0.4f);
            a.save();
        }
    });
    std::thread second([&] {
        for (int i = 0; i < 40; ++i) {
            b.set(s::EffectsVolume, i % 2 ? 0.6f : 0.8f);
            b.save();
        }
    });
    first.join();
    second.join();
    // The reader may stop only after both writers have finished; otherwise the last saves would go
    // unwatched.
    done = true;
    reader.join();
    EXPECT_EQ(unreadable, 0);
    // Each loop ends at i = 39, an odd number, so the last values are 0.2 for one copy and 0.6 for
    // the other. Each copy still holds the fallback 1.0 for the volume it did not set. Comparing
    // with the double 0.2 works only if the file holds the short decimal and not the float widened
    // to a double.
    const json after = saved();
    EXPECT_EQ(after["keptByBoth"], 7);
    // The last save wins whole: one copy's values, never a mix or half a file.
    const bool firstLast = after[s::MasterVolume] == 0.2 && after[s::EffectsVolume] == 1.0;
    const bool secondLast = after[s::MasterVolume] == 1.0 && after[s::EffectsVolume] == 0.6;
    EXPECT_TRUE(firstLast || secondLast) << after.dump();
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.json.tmp-")) << entry.path();
}

TEST(ConfigDir, FollowsTheDesktopConvention) {
    const char* home = std::getenv("HOME");
    // The values are copied at once, since the pointer getenv returns may not stay good after
    // setenv.
    const std::string savedHome = home ? home : "";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // A folder given explicitly is returned as it is, relative or not; a relative XDG_CONFIG_HOME
    // is skipped in favour of HOME.
    EXPECT_EQ(engine::resolveConfigDir(std::string("given")), fs::path("given"));
    EXPECT_EQ(engine::resolveConfigDir(std::nullopt), fs::path("/cfg/sniper-range"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(engine::resolveConfigDir(std::nullopt), fs::path("/home/player/.config/sniper-range"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(engine::resolveConfigDir(std::nullopt), fs::path("/home/player/.config/sniper-range"));
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
    // No else is needed: the variable is already unset at this point.
    if (xdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

} // namespace
