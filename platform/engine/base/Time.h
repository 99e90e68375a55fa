#pragma once

namespace engine {

// The clocks. Game time follows the time scale; real time does not.
struct Time {
    // Global time scale; a change takes effect from the next frame's advance.
    float timeScale = 1.f;
    // Seconds of game time of this frame (the fixed step while fixed updates run).
    float deltaTime = 0.f;
    // Real seconds of this frame, capped at maximumDeltaTime.
    float unscaledDeltaTime = 0.f;
    // Real seconds this frame was given, uncapped (what a replay plays it with again).
    float frameSeconds = 0.f;
    // Game seconds since start.
    double time = 0.0;
    // Real seconds since start.
    double realtimeSinceStartup = 0.0;
    // Seconds of game time per physics step (default 0.02).
    float fixedDeltaTime = 0.02f;
    // Longest real frame that counts; longer frames are cut to it.
    float maximumDeltaTime = 1.f / 3.f;
    // Frames run so far.
    long long frameCount = 0;
    // True while FixedUpdate and the physics step run.
    bool inFixedStep = false;

    // Seconds of game time not yet taken by fixed steps.
    double fixedAccumulator = 0.0;
};

// How many fixed steps a frame of the given game time takes, with at most `cap` seconds of steps
// (the rest is dropped). Updates the accumulator.
int takeFixedSteps(Time& time, float frameGameSeconds, float cap);

} // namespace engine
