#include "fpsDisplay.h"

#include "engine/base/Numbers.h"
#include "engine/interface/Gui.h"

#include <cmath>

namespace ambient {

void fpsDisplay::update() {
    const engine::Time& time = engine().time();
    deltaTime += (time.deltaTime - deltaTime) * kSmoothing;
    // A game standing still or running slow says nothing of how fast the machine draws it.
    realDeltaTime += (time.unscaledDeltaTime - realDeltaTime) * kSmoothing;
}

std::string fpsDisplay::text(float smoothedSeconds) {
    const std::string ms = engine::formatCustom(smoothedSeconds * 1000.f, "0.0");
    const std::string fps = engine::formatCustom(1.f / smoothedSeconds, "0.");
    return ms + " ms (" + fps + " fps)";
}

void fpsDisplay::onGUI() {
    engine::Gui& gui = engine::gui(engine());
    const float s = gui.scale();
    // Sized like the rest of the HUD and set on a plate at the left edge, in the upper part of the screen: below
    // the play screens' counters, buttons and plates in the corner, above the menus' titles and buttons in
    // portrait, away from the reticle and the touch stick.
    engine::GuiStyle style;
    style.alignment = engine::TextAnchor::MiddleLeft;
    style.fontSize = static_cast<int>(std::lround(kFontSize * s));
    style.color = {1.f, 1.f, 1.f, 1.f};
    const engine::Rect plate{kMargin * s, kTop * s, kWidth * s, kHeight * s};
    auto draw = [&] {
        gui.fill(plate, {0.f, 0.f, 0.f, 0.55f});
        gui.label({plate.x + 8.f * s, plate.y, plate.w - 16.f * s, plate.h}, text(realDeltaTime), style);
    };
    // Time stands still under a dialog (a pause, a result, a menu over play, the start card), and the dialog
    // covers the plate as it covers the play beneath. While the game runs the plate lies over everything, the
    // full-screen backgrounds of the menus and loading panels included.
    if (engine().time().timeScale == 0.f) gui.underInterface(draw);
    else draw();
}

void fpsDisplay::describe(engine::TypeBuilder<fpsDisplay>& t) {
    t.state("deltaTime", &fpsDisplay::deltaTime).state("realDeltaTime", &fpsDisplay::realDeltaTime);
}

} // namespace ambient
