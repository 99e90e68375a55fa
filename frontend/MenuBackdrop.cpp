#include "MenuBackdrop.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Ui.h"

#include <cmath>

namespace frontend {

void MenuCameraDrift::start() { place(); }

void MenuCameraDrift::lateUpdate() {
    if (engine().settings().flag(engine::setting::ReduceMotion)) return;
    angle = std::fmod(angle + degreesPerSecond * engine().time().unscaledDeltaTime, 360.f);
    place();
}

void MenuCameraDrift::place() {
    const float a = glm::radians(angle);
    transform().setPosition(centre + glm::vec3(std::sin(a) * radius, height, -std::cos(a) * radius));
    transform().lookAt(centre + glm::vec3(0.f, lookHeight, 0.f));
}

void MenuCameraDrift::describe(engine::TypeBuilder<MenuCameraDrift>& t) {
    t.field("centre", &MenuCameraDrift::centre)
        .field("radius", &MenuCameraDrift::radius)
        .field("height", &MenuCameraDrift::height)
        .field("lookHeight", &MenuCameraDrift::lookHeight)
        .field("degreesPerSecond", &MenuCameraDrift::degreesPerSecond)
        .field("angle", &MenuCameraDrift::angle);
}

void MusicVolume::start() {
    if (engine::UiSlider* s = slider.get()) s->setValueWithoutNotify(engine().settings().number(engine::setting::MusicVolume));
}

void MusicVolume::SetMusic(float value) { engine().settings().set(engine::setting::MusicVolume, value); }

void MusicVolume::describe(engine::TypeBuilder<MusicVolume>& t) {
    t.field("slider", &MusicVolume::slider);
    t.op("SetMusic", &MusicVolume::SetMusic);
}

} // namespace frontend
