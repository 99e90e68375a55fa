#pragma once

#include "engine/core/Engine.h"

#include <vector>

namespace aircraft {

// The way from the ground into the air. When the player (tagged "Player") walks into this object's trigger, the
// objects in `onFoot` are switched off (the player with its camera, the on-foot HUD) and the plane and its
// chase-camera rig are placed from their templates, each where its template stands; from then on the controls
// fly the plane, and the objects in `inFlight` (the flight display) come on. Land is the way back: the plane and its
// rig go, the flight display goes off, and the on-foot objects come back with the player put at `landingSpot`
// (outside the trigger, or it would board again at once). The rig's camera, tagged "MainCamera", takes over the
// view while flying.
class PlaneHangar : public engine::Behaviour {
public:
    // Template of the plane (the object carrying RERIVE_PLANE_SCRIPT, its cannons among its children).
    engine::Ref<engine::GameObject> plane;
    // Template of the rig named "rerive plane main camera parent object", with the camera as its child.
    engine::Ref<engine::GameObject> cameraRig;
    // Switched off on boarding, back on on landing.
    std::vector<engine::Ref<engine::GameObject>> onFoot;
    // Switched on on boarding, off on landing; optional.
    std::vector<engine::Ref<engine::GameObject>> inFlight;
    // Where the player (the first of onFoot) stands after landing; unset: where it boarded.
    engine::Ref<engine::GameObject> landingSpot;
    // Boards as the scene starts, without waiting for the player (a scene that is all flying). Default off.
    bool boardAtStart = false;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Switches from foot to flying; nothing happens while flying.
    void Board();
    // Back on foot; nothing happens on foot.
    void Land();
    bool boarded() const { return boarded_; }

    static void describe(engine::TypeBuilder<PlaneHangar>& t);

private:
    bool boarded_ = false;
    engine::Ref<engine::GameObject> planeCopy_, rigCopy_;
};

} // namespace aircraft
