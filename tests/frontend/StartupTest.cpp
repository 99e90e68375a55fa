/*
 * Follows the startup scene from the consent question to the main menu. The stored consent key
 * decides the path: without it the scene waits for an answer, however long that takes, and with it
 * the menu comes on the next frame.
 */
#include "FrontendFixture.h"

#include "services/ConsentStep.h"

namespace {

class StartupTest : public FrontendTest {};

TEST_F(StartupTest, FirstLaunchWaitsForConsentThenSixSecondsThenTheMainMenu) {
    open("Startup");
    EXPECT_TRUE(shown("ConsentPanel"));
    run(10.0);
    EXPECT_EQ(eng->activeSceneName(), "Startup") << "nothing happens before the answer";

    click("ConsentAccept");
    EXPECT_FALSE(shown("ConsentPanel"));
    // Reads the saved data again instead of the live store, so an answer held only in memory would
    // fail here.
    EXPECT_EQ(reread().getInt(services::consentKey), 1) << "the answer is saved at once";
    run(5.9);
    EXPECT_EQ(eng->activeSceneName(), "Startup");
    run(0.2);
    EXPECT_EQ(eng->activeSceneName(), "MainMenu_KT7");
    EXPECT_EQ(eng->activeSceneIndex(), 2);
}

TEST_F(StartupTest, PrivacyOpensTheTextAndComesBackToTheQuestion) {
    open("Startup");
    click("ConsentPrivacy");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "Privacy");
    // Only one sentence is looked for, so the rest of the text may change.
    EXPECT_NE(text("PrivacyText").find("Nothing is sent over a network."), std::string::npos);
    click("PrivacyBack");
    frame();
    EXPECT_EQ(eng->activeSceneName(), "Startup");
    EXPECT_TRUE(shown("ConsentPanel"));
    EXPECT_FALSE(store->hasKey(services::consentKey));
}

TEST_F(StartupTest, LaterLaunchesSkipThePanelAndTheWait) {
    store->setInt(services::consentKey, 1);
    open("Startup");
    EXPECT_FALSE(shown("ConsentPanel"));
    frame();
    EXPECT_EQ(eng->activeSceneName(), "MainMenu_KT7");
}

} // namespace
