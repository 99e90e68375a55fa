/*
 * Turns player input into calls on the walking controller, zooms the camera while aiming, and
 * carries out the player's death. The controller and camera are looked up in awake, and update
 * then feeds them each frame. OnDead sets the dead flag that makes update send empty input, and
 * schedules finaldie, which runs the bound actions. The helper runBindings also serves the kit's
 * other classes.
 */
#include "FpsPlayer.h"

#include "kits/aircombat/DamageReceiver.h"
#include "kits/aircombat/PlayerController.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"

#include <cmath>

namespace fps {

void runBindings(engine::Engine& engine, const std::vector<engine::Binding>& bindings) {
    // Copy first: a binding may change the list's owner.
    std::vector<engine::Binding> round = bindings;
    for (const engine::Binding& b : round) b.invoke(engine);
}

int FpsPlayer::health() const {
    const auto* r = gameObject().getComponent<aircombat::DamageReceiver>();
    return r ? r->hitPoints : 0;
}

void FpsPlayer::OnDead(engine::GameObject*) {
    dead = true;
    // The dead hold no trigger either.
    if (auto* trigger = gameObject().getComponent<aircombat::PlayerController>()) trigger->active = false;
    engine().log().info("Dieeeeeeeeeeeeeeeeeeeeeee");
    // The delayed call goes by name; describe registers finaldie under this same string.
    invoke("finaldie", 1.f);
}

void FpsPlayer::finaldie() { runBindings(engine(), onFinalDie); }

void FpsPlayer::awake() {
    if (!controller) controller = gameObject().getComponent<rifle::FirstPersonController>();
    if (!camera) camera = gameObject().getComponentInChildren<engine::Camera>(true);
    // Taken before any zoom has changed the camera, so this is the view to return to after aiming.
    if (engine::Camera* c = camera.get()) normalFieldOfView = c->fieldOfView;
}

void FpsPlayer::update() {
    engine::Engine& e = engine();
    rifle::FirstPersonController* c = controller.get();
    const bool still = e.time().timeScale <= 0.f;
    if (!c) return;
    // The controller does not clear its inputs after using them, so zeros are sent here; without
    // them a dead player would go on walking with the last values.
    if (dead || still) {
        c->setLookInput(glm::vec2(0.f));
        c->move(glm::vec3(0.f));
        c->setJumpInput(false);
        // A pause leaves aiming as it was; death ends it.
        if (dead) aiming = false;
        return;
    }
    engine::Input& in = e.input();
    aiming = in.getButton(aimButton);
    // Fitted to the zoom, the device layer scales the mouse's and the stick's look by the request below;
    // otherwise the look slows by the fixed aimLookScale.
    const bool fitted = in.controls().zoomFittedAim;
    const float lookScale = aiming && !fitted ? aimLookScale : 1.f;
    c->setLookInput(glm::vec2(in.getAxis("Mouse X"), in.getAxis("Mouse Y")) * lookScale);
    c->move({in.getAxis("Horizontal"), 0.f, in.getAxis("Vertical")});
    c->setJumpInput(in.getButton("Jump"));
    // Read each frame, so a changed setting shows without a new scene.
    if (fieldOfViewFromSettings) normalFieldOfView = e.settings().number(engine::setting::ArenaFieldOfView);
    engine::Camera* cam = camera.get();
    // Look and walking are already passed on by now, so a player without a camera still moves.
    if (!cam) return;
    const float want = aiming ? aimFieldOfView : normalFieldOfView;
    // Each frame covers a share of what is left: from 60 towards 40 at speed 10 and 0.016 s, the
    // share is 0.16 and the view becomes 56.8. Unscaled time keeps the zoom as quick in slow
    // motion. The zoom request below uses this blended view, not the goal; fully zoomed it is tan
    // 20 / tan 30, about 0.63.
    cam->fieldOfView = engine::lerp(cam->fieldOfView, want, aimBlendSpeed * e.time().unscaledDeltaTime);
    // As the rifle's scope does: one count moves the picture as far at every view, times the scoped sensitivity.
    if (aiming && cam->fieldOfView > 0.f && normalFieldOfView > 0.f)
        in.requestAimZoom(std::tan(glm::radians(cam->fieldOfView) * 0.5f) / std::tan(glm::radians(normalFieldOfView) * 0.5f));
}

void FpsPlayer::describe(engine::TypeBuilder<FpsPlayer>& t) {
    t.field("controller", &FpsPlayer::controller)
        .field("camera", &FpsPlayer::camera)
        .field("aimFieldOfView", &FpsPlayer::aimFieldOfView)
        .field("fieldOfViewFromSettings", &FpsPlayer::fieldOfViewFromSettings)
        .field("aimLookScale", &FpsPlayer::aimLookScale)
        .field("aimBlendSpeed", &FpsPlayer::aimBlendSpeed)
        .field("aimButton", &FpsPlayer::aimButton)
        .field("onFinalDie", &FpsPlayer::onFinalDie)
        .state("aiming", &FpsPlayer::aiming)
        .state("dead", &FpsPlayer::dead)
        .state("normalFieldOfView", &FpsPlayer::normalFieldOfView)
        .op("SetAimFieldOfView", &FpsPlayer::SetAimFieldOfView)
        .op("finaldie", &FpsPlayer::finaldie);
}

} // namespace fps
