// `cmake --install` lays the game out in the standard places under a prefix, and the installed game finds its
// scenes from where it stands: it keeps working when the whole prefix is moved.

#include "FrontendFixture.h"
#include "GameProcess.h"

namespace {

using Json = nlohmann::json;

// Installs the build into a temporary prefix, checks the files laid out there, then moves the
// prefix and runs the game from its new place. The steps depend on each other, so a failed install
// ends the test at once. GameProcess runs both programs, first CMake and then the moved game, each
// named in place of the default binary. A file that cannot be opened reads here as empty text, so
// the searches in it fail as ordinary expectations.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(InstallTest, TheInstalledGameRunsFromAnyPrefix) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work, data;
    const fs::path prefix = work.path() / "prefix";
    GameProcess install(work.path(), {"--install", SR_BUILD_DIR, "--prefix", prefix.string(), "--strip"}, "install",
                        SR_CMAKE_COMMAND);
    ASSERT_EQ(install.wait(), 0) << install.errors() << install.output();

    for (const char* file : {"bin/sniper-range", "share/sniper-range/build.json", "share/sniper-range/GamePlay_KT7.json",
                             "share/sniper-range/scripts/demo.json",
                             "share/applications/org.sniperrange.SniperRange.desktop",
                             "share/icons/hicolor/scalable/apps/org.sniperrange.SniperRange.svg",
                             "share/metainfo/org.sniperrange.SniperRange.metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    const std::string desktop = readText(prefix / "share/applications/org.sniperrange.SniperRange.desktop");
    // The line break at the end of each entry pins the end of the value: "Exec=sniper-range %U"
    // would not match.
    for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Exec=sniper-range\n", "Icon=org.sniperrange.SniperRange\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    EXPECT_NE(readText(prefix / "share/icons/hicolor/scalable/apps/org.sniperrange.SniperRange.svg").find("<svg"),
              std::string::npos);
    // The id must be the name of the desktop file checked above, as that is how the metadata
    // refers to it.
    EXPECT_NE(readText(prefix / "share/metainfo/org.sniperrange.SniperRange.metainfo.xml")
                  .find("<launchable type=\"desktop-id\">org.sniperrange.SniperRange.desktop</launchable>"),
              std::string::npos);

    // Nothing points back at the build: moved elsewhere, it still finds its own scenes.
    const fs::path moved = work.path() / "moved";
    // After the rename the old prefix no longer exists, so a path into it kept by the game would
    // lead nowhere.
    fs::rename(prefix, moved);
    const fs::path script = work.path() / "menu.json";
    std::ofstream(script) << R"({"scene": "MainMenu_KT7", "steps": [{"frames": 1}, {"probe": ["scene", "index"]}]})";
    ::unsetenv("SNIPER_RANGE_SCENES");
    GameProcess game(work.path(), {"script", script.string(), "--data-dir", data.path().string()}, "installed",
                     (moved / "bin/sniper-range").string());
    ASSERT_EQ(game.wait(), 0) << game.errors();
    // The probe is the second step, hence step 1, and it follows the single frame run by step 0,
    // which prints no line of its own.
    EXPECT_EQ(game.lines().at(0), Json::parse(R"({"step": 1, "frame": 1, "scene": "MainMenu_KT7", "index": 2})"));
}

} // namespace
