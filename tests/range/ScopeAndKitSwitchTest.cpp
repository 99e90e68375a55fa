/*
 * Tests the on-screen controls of the range: the slider that drives SniperZoom, the switch between
 * the two player kits, and the circular loading indicator. The scope tests share a fixture in
 * which a slider change runs through SniperZoom to the rifle's zoom index and the weapon handle's
 * scope state, and in which firing the last cartridge has to travel back to the slider. The other
 * tests build their own few objects. Time moves only when a test runs frames, so a check made
 * straight after a call covers what that call did by itself.
 */
#include "RangeFixture.h"

#include "engine/interface/Ui.h"
#include "kits/rifle/RifleInputController.h"
#include "range/circlefill.h"
#include "range/SniperZoom.h"
#include "range/SwitchFPSorSniperKit.h"

namespace {

using namespace engine;
using range::SniperZoom;
using UiScriptTest = rangetest::RangeTest;

// The player with a rifle in its weapon handle, and the scope slider wired to SniperZoom (on an object of its
// own, as in the range).
class ScopeTest : public rangetest::RangeTest {
protected:
    void SetUp() override {
        GameObject* player = e.createObject("Player");
        GameObject* gunObject = e.createObject("Rifle");
        gunObject->transform().setParent(&player->transform());
        gun = gunObject->addComponent<rifle::Rifle>();
        gun->fireRate = 0.f;
        handle = player->addComponent<rifle::WeaponHandle>();
        player->addComponent<rifle::RifleInputController>()->readDevices = false;
        GameObject* sliderObject = e.createObject("ScopeSlider");
        slider = sliderObject->addComponent<UiSlider>();
        slider->maxValue = 4.f;
        zoom = e.createObject("SniperZoom")->addComponent<SniperZoom>();
        zoom->slider = slider;
        // The binding names its target method by string, so renaming SliderValue means changing
        // this text too. It runs inside setValue, which is why the tests can check the rifle and
        // handle without a frame in between.
        slider->onValueChanged.push_back(ValueBinding(*zoom, "SliderValue"));
        frames(1);
    }

    rifle::Rifle* gun = nullptr;
    rifle::WeaponHandle* handle = nullptr;
    UiSlider* slider = nullptr;
    SniperZoom* zoom = nullptr;
};

TEST_F(ScopeTest, SliderDrivesZoomIndexAndFlipsTheScopeOncePerExcursion) {
    struct Step {
        float value;
        int zoomIndex;
        bool zooming, setZoom;
    };
    // The steps run in order on one slider and each starts from the state the previous one left.
    // 0.5 truncates to index 0 yet raises the scope, while exactly 0 lowers it, so index 0 alone
    // doesn't tell whether the scope is up.
    const Step steps[] = {
        {0.5f, 0, true, true},   // the untruncated value decides: zoom on at step 0
        {2.f, 2, true, true},    // no second flip
        {3.f, 3, true, true},
        {0.f, 0, false, false},  // zoom off
        {1.f, 1, true, true},    // on again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        slider->setValue(s.value);
        EXPECT_EQ(gun->zoomIndex, s.zoomIndex);
        EXPECT_FLOAT_EQ(zoom->zoomValue, static_cast<float>(s.zoomIndex));
        EXPECT_EQ(handle->zooming, s.zooming);
        EXPECT_EQ(zoom->zoomIsSet(), s.setZoom);
    }
}

// SniperZoom toggles the scope instead of setting it. With the handle already zooming, leaving
// zero flips it down, yet zoomIsSet() still becomes true, so the two flags disagree here.
TEST_F(ScopeTest, ScopeAlreadyUpFromAnotherInputIsFlippedOff) {
    handle->zooming = true;
    slider->setValue(2.f);
    EXPECT_FALSE(handle->zooming);
    EXPECT_TRUE(zoom->zoomIsSet());
}

TEST_F(ScopeTest, TheSliderMakesWayWhileScopedAndStandsAtZeroOnceTheScopeIsDown) {
    GameObject& sliderObject = slider->gameObject();
    slider->setValue(2.f);
    frames(1);
    EXPECT_FALSE(sliderObject.activeSelf()) << "scoped, the scope's step slider is the one on screen";
    // This lowers the scope without touching the slider. The following frame is what lets
    // SniperZoom notice, show the slider again and return it to 0.
    handle->toggleScope();  // the scope key
    frames(1);
    EXPECT_TRUE(sliderObject.activeSelf());
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_FALSE(zoom->zoomIsSet());
    slider->setValue(1.f);
    EXPECT_TRUE(handle->zooming) << "the next excursion raises the scope again";
    EXPECT_EQ(gun->zoomIndex, 1);
}

TEST_F(ScopeTest, EmptyingTheMagazineLowersAScopeRaisedByItsKey) {
    gun->magazineCount = 1;
    handle->toggleScope();
    // With the slider already at 0, returning it to 0 can't be what lowers the scope, so this
    // covers the path that doesn't depend on a slider change.
    ASSERT_FLOAT_EQ(slider->value(), 0.f);
    ASSERT_TRUE(gun->fire());
    EXPECT_FALSE(handle->zooming);
}

// Two cartridges separate an ordinary shot from the emptying one: after the first, one is left and
// the slider stays at 3. After the second, the checks follow without a frame, so the reset to 0
// has to happen within fire().
TEST_F(ScopeTest, EmptyingTheMagazineWhileZoomedPutsTheSliderBackToZero) {
    gun->magazineCount = 2;
    slider->setValue(3.f);
    ASSERT_TRUE(handle->zooming);
    ASSERT_TRUE(gun->fire());
    EXPECT_FLOAT_EQ(slider->value(), 3.f) << "a cartridge is left";
    frames(1);
    ASSERT_TRUE(gun->fire());
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_FALSE(handle->zooming);
    EXPECT_EQ(gun->zoomIndex, 0);
    EXPECT_FALSE(zoom->zoomIsSet());
}

TEST_F(UiScriptTest, KitSwitchSwapsTheSetUpsAndPlacesTheFirstPersonPlayer) {
    GameObject* switcher = e.createObject("KitSwitch");
    auto* kit = switcher->addComponent<range::SwitchFPSorSniperKit>();
    auto make = [&](const char* name, bool active) {
        GameObject* go = e.createObject(name);
        go->setActive(active);
        return go;
    };
    kit->SniperPlayer = make("SniperPlayer", true);
    kit->SniperPresetObject = make("SniperPreset", true);
    kit->SniperActionCam = make("SniperActionCam", true);
    kit->FPSMainObject = make("FPS Weapons", false);
    kit->FpsPlayer = make("FpsPlayer", false);
    kit->FpsFireButton = make("FpsFire", false);
    kit->SniperFireButton = make("SniperFire", true);
    // Kept as a plain pointer because find() doesn't return inactive objects; the test needs it to
    // check the weapons after they are switched off, and to compare with what the kit finds again.
    GameObject* weapons = kit->FPSMainObject.get();
    // A starting place away from the expected (0, 2, 30), so the later position check proves that
    // the switch moved the player.
    kit->FpsPlayer->transform().setPosition({5, 0, 5});

    kit->SwitchToFPSkit();
    for (auto* on : {"FPS Weapons", "FpsFire"}) EXPECT_TRUE(e.find(on)) << on;
    for (auto* off : {"SniperPlayer", "SniperPreset", "SniperActionCam", "SniperFire"}) EXPECT_FALSE(e.find(off)) << off;
    EXPECT_EQ(kit->FpsPlayer->transform().position(), glm::vec3(0, 2, 30));
    EXPECT_EQ(kit->FPSMainObject.get(), weapons) << "found again by name, active now";

    kit->SwitchToSniperKit();
    for (auto* on : {"SniperPlayer", "SniperPreset", "SniperActionCam", "SniperFire"}) EXPECT_TRUE(e.find(on)) << on;
    EXPECT_FALSE(weapons->activeSelf());
    EXPECT_FALSE(kit->FpsFireButton->activeSelf());

    // A missing piece ends the operation with a line.
    kit->SniperPlayer.reset();
    kit->SwitchToSniperKit();
    EXPECT_TRUE(logged("SwitchFPSorSniperKit on 'KitSwitch': SniperPlayer is missing"));
}

TEST_F(UiScriptTest, CircleFillsInTenSecondsAndSaysDone) {
    GameObject* go = e.createObject("Loading");
    auto* image = go->addComponent<UiImage>();
    image->setFillAmount(0.f);
    auto* text = go->addComponent<UiText>();
    auto* fill = go->addComponent<range::circlefill>();
    fill->img = image;
    fill->loadingtext = text;
    frames(1);  // the first frame has no game time yet
    const float dt = 1.f / 60.f;
    // 300 frames of 1/60 s make 5 s, half of the ten-second fill, hence the 50% below.
    frames(300, dt);
    EXPECT_EQ(text->text, "50%");
    int frame = 300;
    while (text->text != "Done!" && frame < 700) {
        e.frame(dt);
        ++frame;
    }
    EXPECT_EQ(text->text, "Done!");
    // 0.99 of ten seconds is 9.9 s, or 594 frames at 60 per second; two frames either side leave
    // room for rounding in the summed steps. The cap of 700 in the loop keeps a fill that never
    // finishes from hanging the test.
    EXPECT_GE(frame, 592);
    EXPECT_LE(frame, 596) << "a little under ten seconds, when the fill passes 0.99";
    // Two more seconds carry the time well past ten, so the fill must stop at 1 and not run over.
    frames(120, dt);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.f);
}

} // namespace
