/*
 * Checks how analytics events are named, logged and stored, and how store addresses are built and
 * opened. The analytics tests send events through logLevelStarted, then read the sent list, the
 * captured log or the JSON lines file in the folder of the store's prefs file. The link tests read
 * the fixture's `opened` list and use `openerFails` to reach the error path, while the last test
 * runs the real opener against a fake xdg-open. Captured log lines pile up, so takeCaptured comes
 * before steps whose exact output is compared.
 */
#include "levelplay/LevelplayFixture.h"

#include "services/AGameUtils.h"
#include "services/CustomAnalytics.h"
#include "services/ServiceSettings.h"

#include <fstream>

namespace levelplay_test {
namespace {

// A file that can't be opened gives an empty list, not an error; the wait for the fake opener's
// record relies on this.
std::vector<std::string> fileLines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ServicesTest : public EngineTest {};

TEST_F(ServicesTest, AnEventIsSentUnderItsComposedNameBetweenTwoLogLines) {
    struct Case {
        const char* name;
        const char* detail;
        const char* event;
    };
    // Name and detail are joined by an underscore even when the detail is empty, and the space in
    // "Play " is kept.
    const Case cases[] = {{"Level_Started", "0", "Level_Started_0"},
                          {"Play ", "", "Play _"},
                          {"Level_Back", "levelselection", "Level_Back_levelselection"}};
    for (const Case& c : cases) {
        log.takeCaptured();
        services::CustomAnalytics::logLevelStarted(e, c.name, c.detail);
        EXPECT_EQ(services::sentEvents(e).back(), c.event);
        // The first line has the bare name, the second the composed one with no separator:
        // "Analytics: level_startedLevel_Started_0".
        EXPECT_EQ(log.captured(),
                  (std::vector<std::string>{std::string("level  ") + c.name, std::string("Analytics: level_started") + c.event}));
    }
    EXPECT_EQ(services::sentEvents(e).size(), 3u);
}

TEST_F(ServicesTest, EventsAreAppendedAsJsonLinesOfOneSession) {
    dir = freshDir("analytics");
    engine::Store store(dir / "prefs.json", log);
    e.setStore(&store);
    services::CustomAnalytics::logLevelStarted(e, "GP_Pause", "3");
    services::CustomAnalytics::logLevelStarted(e, "Exit ", "");
    auto written = fileLines(dir / services::analyticsFileName);
    ASSERT_EQ(written.size(), 2u);
    Json first = Json::parse(written[0]), second = Json::parse(written[1]);
    EXPECT_EQ(first["event"], "GP_Pause_3");
    EXPECT_EQ(second["event"], "Exit _");
    EXPECT_EQ(first["session"], second["session"]);
    EXPECT_EQ(first["session"].get<std::string>().size(), 32u);
    // ISO 8601, UTC, milliseconds.
    EXPECT_EQ(first["time"].get<std::string>().size(), 24u);
    EXPECT_EQ(first["time"].get<std::string>().back(), 'Z');
}

TEST_F(ServicesTest, ATornLastLineFromAKilledRunDoesNotSpoilTheNextEvent) {
    dir = freshDir("torn");
    // The second line is cut off mid-value and has no newline; the temporary stream closes at the
    // end of the statement, so the text is written before the event is sent.
    std::ofstream(dir / services::analyticsFileName) << "{\"event\":\"GP_Success_1\"}\n{\"event\":\"GP_F";
    engine::Store store(dir / "prefs.json", log);
    e.setStore(&store);
    services::CustomAnalytics::logLevelStarted(e, "Level_Started", "2");
    auto written = fileLines(dir / services::analyticsFileName);
    // The fragment keeps a line of its own. Were the new event appended straight to it, there
    // would be two lines and the second would not parse.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(Json::parse(written[0])["event"], "GP_Success_1");
    EXPECT_EQ(Json::parse(written[2])["event"], "Level_Started_2");
}

TEST_F(ServicesTest, AFailedEventIsLoggedAndTheCallerGoesOn) {
    dir = freshDir("unwritable");
    // A plain file stands where the store's folder should be, so nothing can be created beneath
    // it.
    std::ofstream(dir / "not-a-folder") << "x";
    engine::Store store(dir / "not-a-folder" / "prefs.json", log);
    e.setStore(&store);
    services::CustomAnalytics::logLevelStarted(e, "GP_Fail", "0");
    ASSERT_EQ(log.captured().size(), 2u);
    EXPECT_EQ(log.captured()[0], "level  GP_Fail");
    EXPECT_EQ(log.captured()[1].rfind("Analytics: Error in Analytics: ", 0), 0u) << log.captured()[1];
    EXPECT_TRUE(services::sentEvents(e).empty());
}

TEST_F(ServicesTest, StoreLinksOpenTheirAddressesAndLogAroundThem) {
    enter(Json::parse(R"({"objects": [{"id": "ads", "components": [{"type": "VantorAds"}]}]})"));
    services::VantorAds* ads = services::VantorAds::Instance(e);
    ASSERT_NE(ads, nullptr);
    log.takeCaptured();
    const auto& s = services::settings();

    services::AGameUtils::rateUsLink(e);
    ads->RateUs();
    ads->MoreApps();
    EXPECT_EQ(opened, (std::vector<std::string>{s.storeAppDetailsAddress + "?id=" + s.packageName,
                                                s.webDetailsAddress + "?id=" + s.packageName,
                                                s.webMakerAddress + "?id=" + s.makerStoreId}));
    // Three opens leave two lines because rateUsLink logs nothing on success.
    EXPECT_EQ(log.captured(), (std::vector<std::string>{"RateUs", "MoreApps"}));

    log.takeCaptured();
    openerFails = true;
    services::AGameUtils::rateUsLink(e);
    ads->RateUs();
    ads->MoreApps();
    // Failures are logged as errors; RateUs logs only after a successful open, MoreApps before trying.
    EXPECT_EQ(log.captured(), (std::vector<std::string>{"no opener here", "no opener here", "MoreApps", "no opener here"}));
}

TEST_F(ServicesTest, IdValuesAreQueryEncoded) {
    // An unencoded & would end the id value and start another parameter.
    EXPECT_EQ(services::withIdQuery("https://h/p", "a b&c"), "https://h/p?id=a%20b%26c");
    EXPECT_EQ(services::withIdQuery("https://h/p?x=1", "com.example.app"), "https://h/p?x=1&id=com.example.app");
}

// The real opener: the address reaches xdg-open as one argument, untouched by any shell.
TEST_F(ServicesTest, TheDesktopOpenerGetsTheAddressAsOneArgument) {
    dir = freshDir("opener");
    fs::path fake = dir / "xdg-open";
    fs::path record = dir / "args";
    // The fake records its argument count and first argument, one per line.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
    fs::permissions(fake, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer from getenv.
    std::string saved = oldPath ? oldPath : "";
    setenv("PATH", dir.c_str(), 1);
    const std::string address = "https://h/p?id=x; touch pwned $(id) `id`";
    services::openWithDesktop(address);
    // Waits up to 200 × 10 ms, about two seconds, for both lines, since the script may still be
    // running when the opener returns.
    for (int i = 0; i < 200 && fileLines(record).size() < 2; ++i) ::usleep(10000);
    // With PATH naming a missing folder no xdg-open can be found, and that must reach the caller
    // as an exception.
    setenv("PATH", (dir / "nothing-here").c_str(), 1);
    EXPECT_THROW(services::openWithDesktop(address), std::runtime_error);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(fileLines(record), (std::vector<std::string>{"1", address}));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

} // namespace
} // namespace levelplay_test
