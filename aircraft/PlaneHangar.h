#pragma once

#include "engine/Engine.h"

#include <vector>

namespace aircraft {

// The way from the ground into the air. When the player (tagged "Player") walks into this object's trigger, the
// objects in `onFoot` are switched off (the player with its camera, the on-foot HUD) and the plane and its
// chase-camera rig are placed from their templates, each where its template stands; from then on the controls
// fly the plane. It happens once. The rig's camera, tagged "MainCamera", takes over the view.
class PlaneHangar : public engine::Behaviour {
public:
    // Template of the plane (the object carrying RERIVE_PLANE_SCRIPT, its cannons among its children).
    engine::Ref<engine::GameObject> plane;
    // Template of the rig named "rerive plane main camera parent object", with the camera as its child.
    engine::Ref<engine::GameObject> cameraRig;
    // Switched off on boarding.
    std::vector<engine::Ref<engine::GameObject>> onFoot;
    // Boards as the scene starts, without waiting for the player (a scene that is all flying). Default off.
    bool boardAtStart = false;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Switches from foot to flying; nothing happens the second time.
    void Board();
    bool boarded() const { return boarded_; }

    static void describe(engine::TypeBuilder<PlaneHangar>& t);

private:
    bool boarded_ = false;
};

} // namespace aircraft
