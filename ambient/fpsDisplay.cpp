#include "fpsDisplay.h"

#include "engine/Gui.h"
#include "engine/Numbers.h"

namespace ambient {

void fpsDisplay::update() { deltaTime += (engine().time().deltaTime - deltaTime) * kSmoothing; }

std::string fpsDisplay::text(float smoothedSeconds) {
    const std::string ms = engine::formatCustom(smoothedSeconds * 1000.f, "0.0");
    const std::string fps = engine::formatCustom(1.f / smoothedSeconds, "0.");
    return ms + " ms (" + fps + " fps)";
}

void fpsDisplay::onGUI() {
    engine::Gui& gui = engine().gui();
    const int w = gui.screenWidth();
    const int h = gui.screenHeight();
    engine::GuiStyle style;
    style.alignment = engine::TextAnchor::UpperLeft;
    // A tenth of the screen's height; the text stands taller than its rectangle and runs past its lower edge.
    style.fontSize = (2 * h) / 20;
    style.color = {1.f, 1.f, 1.f, 1.f};
    const engine::Rect rect{0.f, 0.f, static_cast<float>(w), static_cast<float>((2 * h) / 100)};
    gui.label(rect, text(deltaTime), style);
}

void fpsDisplay::describe(engine::TypeBuilder<fpsDisplay>& t) { t.state("deltaTime", &fpsDisplay::deltaTime); }

} // namespace ambient
