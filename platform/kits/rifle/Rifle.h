#pragma once

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T>
struct TypeBuilder;
}

namespace rifle {

// A scoped rifle: fires one shot at a time under its own checks (active, fire rate, a loaded cartridge), makes
// the bullet at the muzzle, and blends its camera's view towards the selected scope step while the scope is up.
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
    // Where bullets leave, along its forward axis; default this object.
    engine::Ref<engine::GameObject> muzzle;
    // Template of the bullet each shot makes; no shot makes one when unset.
    engine::Ref<engine::GameObject> bullet;
    // Played once on this object's audio source, when it has one, for every shot.
    std::shared_ptr<engine::AudioClip> fireSound;
    // Played once when the trigger is pulled on an empty magazine.
    std::shared_ptr<engine::AudioClip> emptySound;
    // Drawn over the whole screen while zoomed, when the overlay is on.
    std::shared_ptr<engine::Texture> scopeOverlay;

    // Run-time state.
    // Game time from which the next shot may leave.
    double nextFireTime = 0.0;
    // The camera's own field of view, taken when the rifle starts.
    float normalFieldOfView = 60.f;
    // Shots that left this rifle.
    int shotsFired = 0;
    // The bullet of the last shot (absent once it is gone).
    engine::Ref<engine::GameObject> lastBullet;

    // Kit-wide: the scope is up (the weapon handle flips it).
    static inline bool zooming = false;
    // Kit-wide: the kit draws its on-screen overlay (crosshair, scope picture).
    static inline bool showOverlay = true;

    // Runs after every shot that left, in name order; the game adds its own reactions here.
    using ShotHook = std::function<void(Rifle&)>;
    // Adds or replaces the hook of that name; an empty function removes it.
    static void setShotHook(const std::string& name, ShotHook hook);
    static void clearShotHooks();

    // Active, past the fire interval, and with a cartridge loaded.
    bool canFire() const;
    // Fires one shot when the checks allow it; true when a shot left.
    bool fire();
    // Selects a scope step; values outside the list are brought to its nearest end.
    void setZoomIndex(int index);
    int zoomStepCount() const { return static_cast<int>(scopeSteps.size()); }
    // The field of view the camera is heading for now.
    float targetFieldOfView() const;
    // Where the next bullet leaves and which way it flies.
    engine::Transform& muzzleTransform() const;

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;

    static void describe(engine::TypeBuilder<Rifle>& t);
};

} // namespace rifle
