/*
 * Each test hands a short JSON script for the Demo scene to sdltest::runScriptInWindow, then
 * judges the run by its exit code, its printed text, the shots kept in memory and the files on
 * disk. Code 0 means the run went through, 1 that a step failed while running, 2 that the script
 * was refused. Tests that ask for a window skip when none opens, and must do so before looking at
 * anything else. Folders carry the process id, so parallel runs stay apart.
 */
#include "WindowTestSupport.h"

#include "app/DemoBehaviours.h"
#include "engine/EngineTypes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

void demoTypes(engine::TypeRegistry& r) {
    engine::registerEngineTypes(r);
    demo::registerTypes(r);
}

using sdltest::sceneListOf;

// The screen size here is what the expected 480 x 270 shots and the counter's pixel region rest
// on; change them together.
engine::Json demoScript(engine::Json steps) {
    return {{"scene", "Demo"}, {"dt", 0.05}, {"screen", {480, 270}}, {"steps", std::move(steps)}};
}

TEST(ScriptWindow, ScreenshotStepWritesTheFrameAtTheScriptsSize) {
    // A folder of this process's own: another run of the tests may be writing its shots at the same time.
    auto folder = std::filesystem::temp_directory_path() / ("sr-sdl-shots-" + std::to_string(::getpid()));
    // Shots left by an earlier process with the same id would satisfy the exists() checks below.
    std::filesystem::remove_all(folder);
    auto run = sdltest::runScriptInWindow(
        demoScript({{{"frames", 3}}, {{"screenshot", "one.png"}}, {{"click", "CountButton"}}, {{"frames", 2}},
                    {{"screenshot", "sub/two.png"}}}),
        demoTypes, {}, true, folder, sceneListOf({"Demo"}));
    if (!run.windowOpened) GTEST_SKIP() << "no window here: " << run.windowError;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Fatal on a mismatch, because shots[0] and shots[1] are indexed further down.
    ASSERT_EQ(run.shots.size(), 2u);
    EXPECT_EQ(run.shots[0].width, 480);
    EXPECT_EQ(run.shots[0].height, 270);
    EXPECT_TRUE(std::filesystem::exists(folder / "one.png"));
    // Nothing here creates "sub", so the run has to make missing folders itself.
    EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "two.png"));
    EXPECT_NE(run.out.find("\"screenshot\""), std::string::npos);

    // The file holds the same picture as the frame.
    std::string error;
    sdl::Image back = sdl::readImage(folder / "one.png", error);
    ASSERT_FALSE(back.empty()) << error;
    EXPECT_EQ(back.rgba, run.shots[0].rgba);
    // The click between the shots shows: the counter text changed in its corner.
    sdltest::Region counter{360, 10, 110, 20};
    // The region covers x 360 to 469 and y 10 to 29, so a change elsewhere in the frame can't
    // satisfy this.
    EXPECT_NE(sdltest::meanColour(run.shots[0], counter), sdltest::meanColour(run.shots[1], counter));
    std::filesystem::remove_all(folder);
}

TEST(ScriptWindow, BadScreenshotStepsAreRefusedBeforeTheRun) {
    for (const engine::Json& step : {engine::Json{{"screenshot", 3}}, engine::Json{{"screenshot", ""}},
                                     engine::Json{{"screenshot", "a.png"}, {"size", 2}},
                                     // Out of the screenshot folder.
                                     engine::Json{{"screenshot", "../../x.png"}}, engine::Json{{"screenshot", "a/../../x.png"}},
                                     engine::Json{{"screenshot", "/var/x.png"}}, engine::Json{{"screenshot", "sub/"}}}) {
        // No window is asked for: the refusal must come from the script's text alone. For example
        // "a/../../x.png" goes down one folder and up two, ending outside.
        auto run = sdltest::runScriptInWindow(demoScript({step}), demoTypes, {}, false, {}, sceneListOf({"Demo"}));
        EXPECT_EQ(run.exitCode, 2) << step.dump();
        EXPECT_NE(run.err.find("screenshot"), std::string::npos) << run.err;
    }
}

// A link inside the screenshot folder leads nowhere: neither a linked folder on the way nor a linked file at the
// end is written through, and an old shot is replaced by a new file.
TEST(ScriptWindow, ScreenshotsNeverWriteThroughALink) {
    const auto root = std::filesystem::temp_directory_path() / ("sr-sdl-links-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const auto folder = root / "shots", outside = root / "outside";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(outside);
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // run.
    std::ofstream(outside / "precious.txt") << "keep";
    std::filesystem::create_directory_symlink(outside, folder / "away");
    std::filesystem::create_symlink(outside / "precious.txt", folder / "linked.png");

    auto through = sdltest::runScriptInWindow(demoScript({{{"frames", 1}}, {{"screenshot", "away/x.png"}}}), demoTypes,
                                              {}, true, folder, sceneListOf({"Demo"}));
    if (!through.windowOpened) GTEST_SKIP() << "no window here: " << through.windowError;
    // 1 rather than 2: "away/x.png" is a well-formed name, and only the disk shows that "away" is
    // a link.
    EXPECT_EQ(through.exitCode, 1);
    EXPECT_NE(through.err.find("a link, not a folder"), std::string::npos) << through.err;
    EXPECT_FALSE(std::filesystem::exists(outside / "x.png"));

    auto over = sdltest::runScriptInWindow(demoScript({{{"frames", 1}}, {{"screenshot", "linked.png"}}}), demoTypes, {},
                                           true, folder, sceneListOf({"Demo"}));
    EXPECT_EQ(over.exitCode, 0) << over.err;
    std::ifstream kept(outside / "precious.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    // symlink_status looks at the entry itself. Plain is_regular_file(path) would follow a
    // surviving link to precious.txt and pass wrongly.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "linked.png")));
    // remove_all deletes links without following them, and root holds both folders.
    std::filesystem::remove_all(root);
}

TEST(ScriptWindow, HeadlessRunsSkipScreenshotsAndGoOn) {
    // The probe after the screenshot proves the script went on: it reports frame 1, from the
    // single frame run before.
    auto run = sdltest::runScriptInWindow(demoScript({{{"frames", 1}}, {{"screenshot", "x.png"}}, {{"probe", {"frame"}}}}),
                                          demoTypes, {}, false, {}, sceneListOf({"Demo"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"skipped\":true"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"frame\":1"), std::string::npos) << run.out;
    EXPECT_TRUE(run.shots.empty());
}

TEST(ScriptWindow, ScreenshotBeforeAnyFrameFailsTheStep) {
    // With no folder given, shots go to the run's own data folder, which runScriptInWindow
    // deletes, so there is nothing to clean up.
    auto run = sdltest::runScriptInWindow(demoScript({{{"screenshot", "early.png"}}}), demoTypes, {}, true, {}, sceneListOf({"Demo"}));
    if (!run.windowOpened) GTEST_SKIP() << "no window here: " << run.windowError;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no frame"), std::string::npos) << run.err;
}

} // namespace
