// The game from launch, as the player goes through it, run as the real executable on scripts.

#include "FrontendFixture.h"
#include "GameProcess.h"

namespace {

using Json = nlohmann::json;

// Builds a script step by step; a probe remembers its step number so its line can be found afterwards.
class Script {
public:
    // Steps keep the order of the calls; returning the script itself lets them be chained.
    Script& step(Json s) {
        steps_.push_back(std::move(s));
        return *this;
    }
    Script& click(const std::string& what) { return step({{"click", what}}); }
    Script& seconds(double s) { return step({{"seconds", s}}); }
    Script& frames(int n) { return step({{"frames", n}}); }
    // The expected value is Json, so the same call can wait for a scene name, a label text or a
    // boolean.
    Script& until(const std::string& key, Json equals, double timeout) {
        return step({{"until", key}, {"equals", std::move(equals)}, {"timeout", timeout}});
    }
    // Adds a probe; its line is probeAt(the returned number).
    int probe(std::vector<std::string> keys) {
        // Step numbers count from zero: a probe added as the second step makes the size 2 and
        // returns 1. Whatever adds steps must go through step, or the numbers no longer match the
        // lines the game prints.
        step({{"probe", keys}});
        return static_cast<int>(steps_.size()) - 1;
    }
    Script& quit() { return step({{"quit", true}}); }
    // The fixed seed makes aimed shots and other random choices repeat from run to run.
    Json json() const { return {{"seed", 1}, {"steps", steps_}}; }

private:
    Json steps_ = Json::array();
};

class WholePathTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so play is not reached without an
    // executable.
    void SetUp() override {
        if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    }
    // Runs the game on a script to its end; fails the test when it does not end normally.
    std::unique_ptr<GameProcess> play(const Script& script, const std::string& label) {
        // Both directories belong to the fixture, so a second play in the same test finds the data
        // left by the first. The checks here are EXPECT because the ASSERT macros need a function
        // that returns void.
        auto run = std::make_unique<GameProcess>(work.path(), data.path(), script.json(), label);
        EXPECT_TRUE(run->started());
        // wait comes before the return, so callers read probe lines of a process that has ended.
        EXPECT_EQ(run->wait(), 0) << label << ":\n" << run->errors();
        return run;
    }
    // From launch to the main menu; with the consent panel on a first launch.
    static void toMainMenu(Script& s, bool firstLaunch) {
        // One frame passes before the click so that the scene has run once with its panel up.
        if (firstLaunch) s.frames(1).click("ConsentAccept");
        // The limit is the six-second wait plus a tenth of a second of slack.
        s.until("scene", "MainMenu_KT7", 6.1);
    }
    // Reads the whole event file from the data directory; when the file cannot be opened the
    // result is an empty string, so a search in it fails the check.
    std::string analytics() {
        std::ifstream in(data.path() / "analytics.jsonl");
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    }

    // gtest builds a new fixture for each test, so saved progress does not pass from one test to
    // another, only between plays of the same test.
    TempDir work, data;
};

TEST_F(WholePathTest, FromLaunchToALevelWonAndTheNextLaunchRemembersIt) {
    Script s;
    s.frames(1);
    int atLaunch = s.probe({"scene", "index", "active:ConsentPanel"});
    // 5.9 seconds here and at most 0.2 in the next wait put the scene change between 5.9 and 6.1
    // seconds after the answer.
    s.click("ConsentAccept").seconds(5.9);
    int beforeWait = s.probe({"scene"});
    s.until("scene", "MainMenu_KT7", 0.2);
    int menu = s.probe({"index", "prefs:SoundValue"});
    s.click("Play").frames(1);
    int selection = s.probe({"scene", "index", "prefs:CurrentLevel", "prefs:LevelOpen", "clickable:Level1",
                             "clickable:Level2", "active:Level1Lock", "active:Level2Lock"});
    s.click("Level1");
    int picked = s.probe({"prefs:CurrentLevel", "global:CurrLevelIndex", "active:Loading", "active:BackButton", "events"});
    // The two waits of the loading screen are bounded separately: 9.3 seconds to reach 92% and 0.9
    // more to reach the range, 10.2 at most.
    s.until("text:LoadingText", "92%", 9.3);
    int breaking = s.probe({"active:Bottle", "active:BrokenBottle", "scene"});
    s.until("scene", "GamePlay_KT7", 0.9);
    int range = s.probe({"prefs:CurrentLevel", "global:CurrLevelIndex"});
    // Win level 1 with aimed shots: one bottle each (the run is seeded, so the same every time).
    s.frames(2).click("playButton").seconds(1);
    // The four seconds after each shot let it play out before the next bottle is aimed at.
    for (int shot = 0; shot < 3; ++shot) s.step({{"aim", "Bottle"}}).step({{"fire", true}}).seconds(4);
    s.until("active:SuccessPanel", true, 10);
    s.click("successNext").frames(2);
    // The preferences count levels from one and the global index from zero, so after the win level
    // 2 goes with index 1.
    int next = s.probe({"scene", "prefs:CurrentLevel", "prefs:LevelOpen", "global:CurrLevelIndex"});
    s.quit();
    auto first = play(s, "first");

    // The script is fixed before the game starts, so nothing can be checked between steps; the
    // numbers kept from probe pick out the lines afterwards.
    EXPECT_EQ(first->probeAt(atLaunch)["scene"], "Startup");
    EXPECT_EQ(first->probeAt(atLaunch)["index"], 0);
    EXPECT_EQ(first->probeAt(atLaunch)["active:ConsentPanel"], true);
    EXPECT_EQ(first->probeAt(beforeWait)["scene"], "Startup");
    EXPECT_EQ(first->probeAt(menu)["index"], 2);
    EXPECT_EQ(first->probeAt(menu)["prefs:SoundValue"], 1.0);
    Json sel = first->probeAt(selection);
    EXPECT_EQ(sel["scene"], "Mission_KT7");
    EXPECT_EQ(sel["index"], 3);
    EXPECT_EQ(sel["prefs:CurrentLevel"], 1);
    EXPECT_EQ(sel["prefs:LevelOpen"], 1);
    EXPECT_EQ(sel["clickable:Level1"], true);
    EXPECT_EQ(sel["clickable:Level2"], false);
    EXPECT_EQ(sel["active:Level1Lock"], false);
    EXPECT_EQ(sel["active:Level2Lock"], true);
    Json pick = first->probeAt(picked);
    EXPECT_EQ(pick["global:CurrLevelIndex"], 0);
    EXPECT_EQ(pick["active:Loading"], true);
    EXPECT_EQ(pick["active:BackButton"], false);
    // The event carries the zero-based index, so picking Level1 reports Select_Level_0. Other
    // events may stand in the list, hence the search.
    EXPECT_NE(std::find(pick["events"].begin(), pick["events"].end(), "Select_Level_0"), pick["events"].end());
    EXPECT_EQ(first->probeAt(breaking)["active:Bottle"], false);
    EXPECT_EQ(first->probeAt(breaking)["active:BrokenBottle"], true);
    EXPECT_EQ(first->probeAt(breaking)["scene"], "Mission_KT7");
    EXPECT_EQ(first->probeAt(range)["prefs:CurrentLevel"], 1);
    EXPECT_EQ(first->probeAt(range)["global:CurrLevelIndex"], 0);
    Json won = first->probeAt(next);
    EXPECT_EQ(won["scene"], "GamePlay_KT7");
    EXPECT_EQ(won["prefs:CurrentLevel"], 2);
    EXPECT_EQ(won["prefs:LevelOpen"], 2);
    EXPECT_EQ(won["global:CurrLevelIndex"], 1);

    // The next launch remembers the answer and the progress, and starts the level index afresh.
    Script again;
    again.frames(1);
    // Read before the menu is reached: the first run ended with index 1, and a 0 here shows that
    // the index lives in memory while the preferences come from disk.
    int relaunch = again.probe({"active:ConsentPanel", "global:CurrLevelIndex"});
    toMainMenu(again, false);
    again.click("Play").frames(1);
    int reopened = again.probe({"prefs:CurrentLevel", "prefs:LevelOpen", "clickable:Level1", "clickable:Level2",
                                "clickable:Level3"});
    again.quit();
    auto second = play(again, "second");
    EXPECT_EQ(second->probeAt(relaunch)["active:ConsentPanel"], false);
    EXPECT_EQ(second->probeAt(relaunch)["global:CurrLevelIndex"], 0);
    Json reopen = second->probeAt(reopened);
    EXPECT_EQ(reopen["prefs:LevelOpen"], 2);
    EXPECT_EQ(reopen["prefs:CurrentLevel"], 2);
    EXPECT_EQ(reopen["clickable:Level1"], true);
    EXPECT_EQ(reopen["clickable:Level2"], true);
    // One win opens exactly one level, so the third stays shut.
    EXPECT_EQ(reopen["clickable:Level3"], false);
}

TEST_F(WholePathTest, ExitNoKeepsTheMenuAndExitYesReportsAndQuits) {
    Script s;
    toMainMenu(s, true);
    s.click("Exit");
    int asked = s.probe({"active:ExitDialog", "active:Play", "active:Rate", "active:Exit", "active:Continue"});
    s.click("No");
    int back = s.probe({"active:ExitDialog", "active:Play", "active:Rate", "active:Exit", "events"});
    s.click("Exit").click("Yes");
    // The step is there to be skipped: if the game went on after Yes, its line would show up in
    // the count below.
    s.probe({"scene"});  // never reached: the game has quit
    auto run = play(s, "exit");

    Json a = run->probeAt(asked), b = run->probeAt(back);
    EXPECT_EQ(a["active:ExitDialog"], true);
    for (const char* k : {"active:Play", "active:Rate", "active:Exit"}) {
        EXPECT_EQ(a[k], false) << k;
        EXPECT_EQ(b[k], true) << k;
    }
    EXPECT_EQ(a["active:Continue"], true);
    EXPECT_EQ(b["active:ExitDialog"], false);
    // The whole list is compared, so order and spelling count, the space in "Exit _" included. The
    // inner parentheses keep the macro from splitting its arguments at the comma between the
    // braces.
    EXPECT_EQ(b["events"], (Json{"Exit _", "Exit_No_"}));
    // value returns false when the key is missing, so a last line that is a probe fails here
    // without throwing.
    EXPECT_TRUE(run->lines().back().value("end", false));
    // Two probes answered plus the end line make three.
    EXPECT_EQ(run->lines().size(), 3u) << "the probe after Yes never ran";
    // The game quits on Yes, so no later probe can list this event; the file on disk is the place
    // left to look.
    EXPECT_NE(analytics().find("Exit_Yes_"), std::string::npos);
}

TEST_F(WholePathTest, VolumeAtZeroIsStoredAndTheNextLaunchStartsSilent) {
    Script s;
    toMainMenu(s, true);
    // Zero is the value worth testing: a first launch reads 1.0, so a stored 0 mistaken for a
    // missing value would bring the sound back.
    s.step({{"slider", "Volume"}, {"value", 0}});
    int moved = s.probe({"prefs:SoundValue"});
    s.quit();
    auto first = play(s, "volume");
    EXPECT_EQ(first->probeAt(moved)["prefs:SoundValue"], 0.0);

    Script again;
    toMainMenu(again, false);
    // The preference and the slider are both read, since the stored value could survive while the
    // control still shows its default.
    int relaunch = again.probe({"prefs:SoundValue", "slider:Volume"});
    again.quit();
    auto second = play(again, "volume-again");
    EXPECT_EQ(second->probeAt(relaunch)["prefs:SoundValue"], 0.0);
    EXPECT_EQ(second->probeAt(relaunch)["slider:Volume"], 0.0);
}

TEST_F(WholePathTest, FreeBattleReachesTheArenaWithLevelIndexTen) {
    Script s;
    toMainMenu(s, true);
    s.click("Modes").frames(1).click("NextButton").frames(1);
    int modes = s.probe({"scene", "index", "prefs:Mode"});
    // 9.9 seconds must leave the loading screen up and 0.2 more must open the arena, which sets
    // the load between 9.9 and 10.1 seconds.
    s.click("FreeBattle").seconds(9.9);
    int waiting = s.probe({"scene", "active:Loading"});
    s.until("scene", "GamePlay", 0.2);
    // Picking the mode writes the preferences too: Mode was 0 on the selection screen and is 2
    // here.
    int arena = s.probe({"index", "global:CurrLevelIndex", "prefs:Mode", "prefs:Enviroment"});
    s.quit();
    auto run = play(s, "free-battle");
    EXPECT_EQ(run->probeAt(modes)["scene"], "MissionSelection");
    EXPECT_EQ(run->probeAt(modes)["index"], 5);
    EXPECT_EQ(run->probeAt(modes)["prefs:Mode"], 0);
    EXPECT_EQ(run->probeAt(waiting)["scene"], "MissionSelection");
    EXPECT_EQ(run->probeAt(waiting)["active:Loading"], true);
    Json a = run->probeAt(arena);
    EXPECT_EQ(a["index"], 11);
    EXPECT_EQ(a["global:CurrLevelIndex"], 10);
    EXPECT_EQ(a["prefs:Mode"], 2);
    EXPECT_EQ(a["prefs:Enviroment"], 3);
}

} // namespace
