#pragma once

#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class InputFeed;
}

// One press, drag or wait of the monkey: what it does before each of the next frames.
struct Gesture {
    std::string label;
    std::deque<std::function<void()>> frames;
};

// Something on screen that takes a press: a button, a slider or one of the game's touch controls.
struct Control {
    std::string name;
    engine::Rect rect;
    bool slider = false;
};

// The restless player's hand: picks the next gesture at random (taps and drags on what is on screen, fingers,
// mouse looks, shots, the scope, the wheel, keys, a gamepad, lost focus) and plays it into the input feed the
// way the window's devices report it, cursor capture included. The same seed picks the same gestures.
class MonkeyHand {
public:
    explicit MonkeyHand(unsigned long long seed) : rng_(seed) {}

    // One of the screens the app is launched on (landscape, full HD, a portrait phone).
    glm::ivec2 pickScreen();
    // A new launch: the hand plays into this engine and feed, with the cursor free in the middle of the screen
    // and the window focused.
    void attach(engine::Engine& engine, engine::InputFeed& feed);
    // The next gesture, for what the screen shows now.
    Gesture next();
    // The window takes the cursor while the game aims with it and time runs, and lets it go otherwise.
    void updateCursorCapture();

private:
    engine::Engine& e() { return *engine_; }
    engine::InputFeed& feed() { return *feed_; }

    int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // One of a list (an array or a vector) that is not empty.
    template <typename List>
    const auto& any(const List& list) {
        return list[static_cast<size_t>(pick(0, static_cast<int>(std::size(list)) - 1))];
    }
    glm::vec2 pointIn(const engine::Rect& r) { return {between(r.x, r.x + r.w), between(r.y, r.y + r.h)}; }
    engine::Rect screen();
    glm::vec2 anywhere() { return pointIn(screen()); }

    void moveMouse(glm::vec2 to);
    void mouseButton(int button, bool down, glm::vec2 where);
    int newFinger() { return nextFinger_ = nextFinger_ % 1000 + 1; }
    static void idle(Gesture& g, int frames);

    Gesture tapAt(glm::vec2 p, const std::string& what);
    Gesture tapControl(const std::vector<Control>& controls);
    Gesture drag(const std::vector<Control>& controls);
    Gesture twoFingers(const std::vector<Control>& controls);
    Gesture fire();
    Gesture aimedShot();
    Gesture scope();
    Gesture wheel();
    Gesture look();
    Gesture key();
    Gesture gamepad();
    Gesture loseFocus();
    Gesture wait();

    std::mt19937_64 rng_;
    engine::Engine* engine_ = nullptr;
    engine::InputFeed* feed_ = nullptr;
    glm::vec2 mouseAt_{0.f};
    bool captured_ = false;
    bool focused_ = true;
    int nextFinger_ = 0;
};
