#pragma once

#include "engine/base/Ray.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/interface/Gui.h"
#include "engine/media/Camera.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace rifle {

class WeaponHandle;

// A scoped rifle: fires one shot at a time under its own checks (time running, active, fire rate, a loaded
// cartridge), and blends its camera's view towards the selected scope step while the scope is up.
//
// Shots fly along the view line, not out of the muzzle: the bullet is made on the line through the reticle (the
// scope's centre, or the crosshair), at the point of that line beside the muzzle, and flies along it. What the
// reticle covers is what gets hit, at every distance, and the tracer still starts level with the barrel.
class Rifle : public engine::Behaviour {
public:
    // Seconds of game time between two shots (the bolt); default 1.
    float fireRate = 1.f;
    // Cartridges in the magazine; each shot takes one. Default 5.
    int magazineCount = 5;
    // Fires without working a bolt between shots; default false.
    bool semiAutomatic = false;
    // Field of view, degrees, of each scope step while zoomed; step 0 is the widest.
    std::vector<float> scopeSteps{40.f, 25.f, 15.f, 8.f, 4.f};
    // The scope step in use, always within scopeSteps.
    int zoomIndex = 0;
    // How quickly the view reaches the step, per real second; default 10.
    float zoomBlendSpeed = 10.f;
    // The camera the scope zooms; by default the first camera in the parents of this rifle or below them.
    engine::Ref<engine::Camera> camera;
    // The end of the barrel: how far ahead of the view the bullet starts; default this object. Without a
    // camera the bullet leaves here, along its forward axis.
    engine::Ref<engine::GameObject> muzzle;
    // Template of the bullet each shot makes; no shot makes one when unset.
    engine::Ref<engine::GameObject> bullet;
    // Played once on this object's audio source, when it has one, for every shot.
    std::shared_ptr<engine::AudioClip> fireSound;
    // Played once when the trigger is pulled on an empty magazine.
    std::shared_ptr<engine::AudioClip> emptySound;
    // Drawn over the whole screen while zoomed, when the overlay is on.
    std::shared_ptr<engine::Texture> scopeOverlay;
    // The unscoped crosshair's look (a comfort setting may make it bolder).
    engine::CrosshairLook crosshair;

    // Run-time state.
    // Game time from which the next shot may leave.
    double nextFireTime = 0.0;
    // The camera's own field of view, taken when the rifle starts.
    float normalFieldOfView = 60.f;
    // Shots that left this rifle.
    int shotsFired = 0;
    // The bullet of the last shot (absent once it is gone).
    engine::Ref<engine::GameObject> lastBullet;

    // Kit-wide: the kit draws its on-screen overlay (crosshair, scope picture). Back on with every new scene
    // (see rifle::attach).
    static inline bool showOverlay = true;

    // Runs after every shot of this rifle that left, in name order; the game adds its own reactions here.
    using ShotHook = std::function<void(Rifle&)>;
    // Adds or replaces this rifle's hook of that name; an empty function removes it.
    void setShotHook(const std::string& name, ShotHook hook);

    // The weapon handle holding this rifle: the one that listed it, else the nearest one above it; or null.
    WeaponHandle* handle() const;
    // The scope is up: the holding handle's zooming flag is set.
    bool zoomed() const;

    // Time running, active, past the fire interval, and with a cartridge loaded.
    bool canFire() const;
    // Fires one shot when the checks allow it; true when a shot left. While time stands still (the time scale
    // is 0: before play, paused, under a dialog) nothing happens, not even the empty click.
    bool fire();
    // Selects a scope step; values outside the list are brought to its nearest end.
    void setZoomIndex(int index);
    int zoomStepCount() const { return static_cast<int>(scopeSteps.size()); }
    // The field of view the camera is heading for now.
    float targetFieldOfView() const;
    // The end of the barrel.
    engine::Transform& muzzleTransform() const;
    // What the player aims with: the camera, whose forward line runs through the reticle; the muzzle without one.
    engine::Transform& sightTransform() const;
    // Where the next bullet starts and which way it flies.
    engine::Ray shotLine() const;

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;

    static void describe(engine::TypeBuilder<Rifle>& t);

private:
    friend class WeaponHandle;
    engine::Ref<WeaponHandle> holder_;
    std::map<std::string, ShotHook> shotHooks_;
};

} // namespace rifle
