#pragma once

#include "TouchScreenVal1.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/interface/Ui.h"
#include "kits/rifle/FirstPersonController.h"
#include "kits/rifle/WeaponHandle.h"

#include <cstdint>
#include <set>
#include <string>

namespace controls {

// Sits on the player next to the rifle kit's controller and weapon handle and turns the on-screen controls (and
// the devices bound to the same names) into look, move, jump, fire and scope commands. Keeps the bullet counter
// on screen and shows a short notice when the fire button finds no bullets. While time stands still it holds the
// player still and fires nothing.
class FPSInputControllerMobile : public engine::Behaviour {
public:
    // Found on this object when the behaviour is created.
    engine::Ref<rifle::WeaponHandle> gunHanddle;
    engine::Ref<rifle::FirstPersonController> FPSmotor;
    // The invisible touch regions.
    TouchScreenVal1 touchMove;
    TouchScreenVal1 touchAim;
    TouchScreenVal1 touchShoot;
    TouchScreenVal1 touchZoom;
    // Configured with the others; jumping comes from the touch rig's "Jump" button.
    TouchScreenVal1 touchJump;
    // The zoom slider, shown only while the scope is up (and the kit's overlay is on: no dialog over the range);
    // back on its first step whenever the scope goes down.
    engine::Ref<engine::UiSlider> slider;
    // Carries the on-screen fire button.
    engine::Ref<engine::GameObject> bulletButton;
    // The no-bullets notice.
    engine::Ref<engine::GameObject> NoBullet;
    // Shows the bullet counter.
    engine::Ref<engine::UiText> showBullet;

    // Bullets left, shared by every rifle; each shot of a rifle in gunHanddle that is not semi-automatic lowers
    // it. 0 when a scene starts, then the magazine of the rifle in hand from the first frame.
    static inline std::int32_t bulletCount = 0;

    void awake() override;
    void start() override;
    void update() override;

    // Hides the no-bullets notice.
    void SetFalse();
    // Hides the notice after 2 s of real time, so it goes even while time stands still (a result dialog).
    engine::Routine hideNoticeLater();
    // Applies the slider's whole-number position to the scope, one zoom step per unit.
    void changeZoom();
    // Enables the on-screen fire button on bulletButton.
    void ActiveButton();

    static void describe(engine::TypeBuilder<FPSInputControllerMobile>& t);

private:
    // The pads, in the order they are laid out.
    TouchScreenVal1* pads(int i);
    void layOutPads();
    // zoom takes the weapon handle's scope state and the slider follows it; false when the slider is missing.
    bool followScope(rifle::WeaponHandle& gun);
    // A required scene reference is missing: logged once per name (the caller's step then ends).
    void noteMissing(const char* name);

    bool zoom = false;
    std::int32_t lastvalue = 0;
    // The scope state the slider last followed.
    bool sliderScoped_ = false;
    // The magazine has been counted into bulletCount.
    bool bulletsLoaded_ = false;
    glm::ivec2 padScreen_{0};
    std::set<std::string> reported_;
};

} // namespace controls
