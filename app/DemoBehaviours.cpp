/*
 * Small scene components that run off the engine's callbacks, each with a describe function that
 * gives a type builder its fields, state and named operations. Spinner works in every update,
 * while Blinker and Clock set up a repeating call or a routine in start. ClickCounter loads its
 * total in awake, before Count adds to it and writes it back.
 */
#include "DemoBehaviours.h"

#include "engine/data/Store.h"
#include "engine/interface/Gui.h"

namespace demo {

void Spinner::update() {
    // Scaling by the frame's time keeps the speed the same at any frame rate: at 45 degrees per
    // second, a frame of 0.02 s turns 0.9 degrees.
    transform().rotate({0.f, degreesPerSecond * engine().time().deltaTime, 0.f}, engine::Space::World);
}

void Spinner::describe(engine::TypeBuilder<Spinner>& t) { t.field("degreesPerSecond", &Spinner::degreesPerSecond); }

// The method is named by a string, the same one describe registers with op, so a rename has to
// change both.
void Blinker::start() { invokeRepeating("Toggle", period, period); }

void Blinker::Toggle() {
    if (auto* go = target.get()) go->setActive(!go->activeSelf());
    // Counts calls, not switches: it goes up even when target resolves to nothing.
    ++toggles;
}

void Blinker::describe(engine::TypeBuilder<Blinker>& t) {
    t.field("target", &Blinker::target).field("period", &Blinker::period).state("toggles", &Blinker::toggles);
    t.op("Toggle", &Blinker::Toggle);
}

void Clock::start() { startRoutine(Tick()); }

engine::Routine Clock::Tick() {
    for (;;) {
        // Written before the first wait, so the text starts at "Time 0". The label is looked up on
        // each pass; without one the seconds still count.
        if (auto* text = label.get()) text->text = "Time " + std::to_string(seconds);
        co_await engine::waitSeconds(1.0);
        ++seconds;
    }
}

void Clock::describe(engine::TypeBuilder<Clock>& t) {
    t.field("label", &Clock::label).state("seconds", &Clock::seconds);
}

void ClickCounter::awake() {
    clicks = engine().store().getInt("DemoClicks", 0);
    show();
}

void ClickCounter::Count() {
    ++clicks;
    engine().store().setInt("DemoClicks", clicks);
    engine().store().save();
    show();
}

void ClickCounter::show() {
    if (auto* text = label.get()) text->text = "Clicks: " + std::to_string(clicks);
}

void ClickCounter::onGUI() {
    engine::Gui& gui = engine::gui(engine());
    engine::GuiStyle style;
    style.fontSize = gui.screenHeight() / 20;
    gui.label({10.f, 10.f, 400.f, 40.f}, "Engine demo", style);
}

void ClickCounter::describe(engine::TypeBuilder<ClickCounter>& t) {
    t.field("label", &ClickCounter::label).state("clicks", &ClickCounter::clicks);
    t.op("Count", &ClickCounter::Count);
}

void registerTypes(engine::TypeRegistry& registry) {
    registry.add<Spinner>("Spinner");
    registry.add<Blinker>("Blinker");
    registry.add<Clock>("Clock");
    registry.add<ClickCounter>("ClickCounter");
}

} // namespace demo
