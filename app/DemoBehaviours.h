#pragma once

#include "engine/core/Engine.h"
#include "engine/interface/Ui.h"

#include <string>

// A small scene that shows the engine at work: spinning objects, a blinking light driven by a repeating
// delayed call, a clock driven by a routine and a button that counts clicks into the store.
namespace demo {

// Turns its object about the world's up axis.
class Spinner : public engine::Behaviour {
public:
    // Degrees per second of game time.
    float degreesPerSecond = 45.f;
    void update() override;
    static void describe(engine::TypeBuilder<Spinner>& t);
};

// Switches a target object on and off every `period` seconds of game time.
class Blinker : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    float period = 0.5f;
    int toggles = 0;
    void start() override;
    void Toggle();
    static void describe(engine::TypeBuilder<Blinker>& t);
};

// Writes the whole seconds of game time into a text, once a second, from a routine.
class Clock : public engine::Behaviour {
public:
    engine::Ref<engine::UiText> label;
    int seconds = 0;
    void start() override;
    engine::Routine Tick();
    static void describe(engine::TypeBuilder<Clock>& t);
};

// Counts clicks of a button (bound in the scene to Count) and keeps the total in the store.
class ClickCounter : public engine::Behaviour {
public:
    engine::Ref<engine::UiText> label;
    int clicks = 0;
    void awake() override;
    void Count();
    void onGUI() override;
    static void describe(engine::TypeBuilder<ClickCounter>& t);

private:
    void show();
};

void registerTypes(engine::TypeRegistry& registry);

} // namespace demo
