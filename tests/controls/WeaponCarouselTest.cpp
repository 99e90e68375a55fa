/*
 * Steps icon carousels with their arrows and checks which icon is active, what the index holds and
 * what is logged. Most tests write a small scene as JSON text, load it, run a frame and call the
 * arrow operations by name on the panel's component. The last one loads a scene from the data
 * directory and clicks its buttons instead, so it also covers the wiring from button to carousel.
 */
#include "ControlsFixture.h"

#include "controls/weapontoggler.h"
#include "controls/weapontoggler1.h"

#include "engine/interface/Ui.h"

#include <fmt/format.h>

#include <filesystem>

using namespace controls_test;

namespace {

// A carousel of `type` with `icons` icons named Icon0.., all active before it starts.
std::string carouselScene(const std::string& type, int icons, int start) {
    std::string objects, refs;
    for (int k = 0; k < icons; ++k) {
        // Every icon object ends in a comma because the panel always follows it in the array,
        // while the references need commas only between them.
        objects += fmt::format(R"({{"id": "icon{0}", "name": "Icon{0}"}},)", k);
        refs += fmt::format(R"({}"@icon{}")", k ? ", " : "", k);
    }
    return fmt::format(R"([{} {{"id": "panel", "name": "Panel", "components": [{{"type": "{}", "icons": [{}], "i": {}}}]}}])",
                       objects, type, refs, start);
}

class Carousel : public ControlsTest {
protected:
    void loadCarousel(const std::string& type, int icons, int start) {
        load(carouselScene(type, icons, start));
        // The component starts during this frame. Without it all the icons would still be active.
        frames(1);
    }
    // The index of the one active icon, or -1 when not exactly one is active.
    int shown(int icons) {
        // None and several active both give -1, so comparing with an index also proves that the
        // other icons are off.
        int active = -1, count = 0;
        for (int k = 0; k < icons; ++k)
            if (object("Icon" + std::to_string(k)).activeSelf()) active = k, ++count;
        return count == 1 ? active : -1;
    }
    int index() {
        // Read through the type information, so one helper serves both carousel types. It relies
        // on the carousel being the panel's first component.
        auto& b = *object("Panel").components().front();
        return b.typeInfo()->findField("i")->read(&b).get<int>();
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    void arrow(const char* op) { ASSERT_TRUE(e->callOperation(*object("Panel").components().front(), op)); }
};

} // namespace

TEST_F(Carousel, ArrowsWrapAroundBothEnds) {
    struct Case {
        const char* type;
        int icons;
        int start;
        const char* op;
        int after;
    };
    const std::vector<Case> cases = {
        {"weapontoggler", 3, 2, "arrowforward", 0},   {"weapontoggler", 3, 0, "arrowbackward", 2},
        {"weapontoggler", 3, 1, "arrowforward", 2},   {"weapontoggler", 3, 1, "arrowbackward", 0},
        {"weapontoggler1", 4, 3, "arrowforward", 0},  {"weapontoggler1", 4, 0, "arrowbackward", 3},
        {"weapontoggler1", 4, 2, "arrowforward", 3},
        // Wild scene values: anything above the range becomes 0, anything below it the last index.
        {"weapontoggler", 3, 7, "arrowforward", 0},   {"weapontoggler", 3, 7, "arrowbackward", 0},
        {"weapontoggler", 3, -5, "arrowforward", 2},  {"weapontoggler1", 4, -5, "arrowbackward", 3},
        {"weapontoggler", 3, 2147483647, "arrowforward", 0},
        {"weapontoggler1", 4, -2147483647 - 1, "arrowbackward", 3},
    };
    for (const Case& c : cases) {
        loadCarousel(c.type, c.icons, c.start);
        const std::string what = fmt::format("{} from {} {}", c.type, c.start, c.op);
        // The start does not touch i, so the first arrow steps from the scene's value and not from
        // the icon on show.
        EXPECT_EQ(shown(c.icons), 0) << what << ": the start shows icon 0 whatever i says";
        EXPECT_EQ(index(), c.start) << what;
        // Drops what loading logged, so the count below covers this one step.
        log.takeCaptured();
        arrow(c.op);
        EXPECT_EQ(index(), c.after) << what;
        EXPECT_EQ(shown(c.icons), c.after) << what;
        EXPECT_EQ(logCount("i = " + std::to_string(c.after)), 1) << what;
    }
}

TEST_F(Carousel, StepsThroughTheWholeSetInOrder) {
    // Five steps over four icons, so the run passes the wrap and goes on from icon 0.
    loadCarousel("weapontoggler1", 4, 0);
    std::vector<int> seen;
    for (int k = 0; k < 5; ++k) {
        arrow("arrowforward");
        seen.push_back(shown(4));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(Carousel, ATooShortIconListIsReportedAndShowsNothingForTheMissingIcon) {
    loadCarousel("weapontoggler", 2, 1);
    EXPECT_EQ(logCount("weapontoggler on 'Panel': needs 3 icons, has 2"), 1);
    // Index 2 is valid for this type even though the list ends at 1, so the step is taken, both
    // existing icons go off and the gap is logged. The next step wraps from 2 to 0, which shows
    // that the range does not shrink with the list.
    arrow("arrowforward");
    EXPECT_EQ(index(), 2);
    EXPECT_EQ(logCount("weapontoggler on 'Panel': no icon 2"), 1);
    EXPECT_FALSE(object("Icon0").activeSelf());
    EXPECT_FALSE(object("Icon1").activeSelf());
    arrow("arrowforward");
    EXPECT_EQ(shown(2), 0);
}

TEST_F(ControlsTest, TestSceneCarouselsStepWithTheirArrowButtons) {
    std::string error;
    auto scene = engine::loadSceneFile(*e, std::filesystem::path(SR_DATA_DIR) / "TestControls.json", error);
    ASSERT_TRUE(scene) << error;
    e->enterScene(std::move(scene));
    frames(1);
    auto click = [&](const std::string& name) { ASSERT_TRUE(component<engine::UiButton>(name).click()) << name; };
    // Returns all active icons, so a second one left on fails the comparison.
    auto shownOf = [&](const std::string& carousel, int icons) {
        std::vector<int> active;
        for (int k = 0; k < icons; ++k)
            if (object(carousel + " Icon" + std::to_string(k)).activeSelf()) active.push_back(k);
        return active;
    };
    EXPECT_EQ(shownOf("RifleCarousel", 3), std::vector<int>{0});
    EXPECT_EQ(shownOf("ScopeCarousel", 4), std::vector<int>{0});
    click("RifleCarousel Back");
    EXPECT_EQ(shownOf("RifleCarousel", 3), std::vector<int>{2});
    click("ScopeCarousel Next");
    click("ScopeCarousel Next");
    EXPECT_EQ(shownOf("ScopeCarousel", 4), std::vector<int>{2});
    // Checked again after the scope's steps, to show that the two carousels keep separate indices.
    EXPECT_EQ(shownOf("RifleCarousel", 3), std::vector<int>{2});
}
