#include "fpsDisplay.h"

#include "engine/base/Numbers.h"
#include "engine/interface/Gui.h"

#include <cmath>

namespace ambient {

void fpsDisplay::update() { deltaTime += (engine().time().deltaTime - deltaTime) * kSmoothing; }

std::string fpsDisplay::text(float smoothedSeconds) {
    const std::string ms = engine::formatCustom(smoothedSeconds * 1000.f, "0.0");
    const std::string fps = engine::formatCustom(1.f / smoothedSeconds, "0.");
    return ms + " ms (" + fps + " fps)";
}

void fpsDisplay::onGUI() {
    engine::Gui& gui = engine::gui(engine());
    const float h = static_cast<float>(gui.screenHeight());
    const float s = gui.scale();
    // Sized like the rest of the HUD and set on a plate at the left edge, a little above the middle of the
    // screen: clear of the corners' counters and buttons, of the reticle and of the touch stick below.
    engine::GuiStyle style;
    style.alignment = engine::TextAnchor::MiddleLeft;
    style.fontSize = static_cast<int>(std::lround(kFontSize * s));
    style.color = {1.f, 1.f, 1.f, 1.f};
    const engine::Rect plate{kMargin * s, h * 0.5f - (kRaise + kHeight) * s, kWidth * s, kHeight * s};
    gui.fill(plate, {0.f, 0.f, 0.f, 0.55f});
    gui.label({plate.x + 8.f * s, plate.y, plate.w - 16.f * s, plate.h}, text(deltaTime), style);
}

void fpsDisplay::describe(engine::TypeBuilder<fpsDisplay>& t) { t.state("deltaTime", &fpsDisplay::deltaTime); }

} // namespace ambient
