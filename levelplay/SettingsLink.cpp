#include "SettingsLink.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/media/Audio.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include "GlobalScripts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace s = engine::setting;

// The listener lives as long as the engine that it acts on.
struct SettingsListener {
    engine::Settings* settings = nullptr;
    int id = 0;
    ~SettingsListener() {
        if (settings) settings->unlisten(id);
    }
};

constexpr std::pair<const char*, engine::SoundCategory> kCategoryVolumes[] = {
    {s::EffectsVolume, engine::SoundCategory::Effects},
    {s::AmbientVolume, engine::SoundCategory::Ambient},
    {s::InterfaceVolume, engine::SoundCategory::Interface},
    {s::MusicVolume, engine::SoundCategory::Music},
};

// The store key of the window's fullscreen choice (the window backend reads and writes it).
constexpr const char* kFullscreenStoreKey = "WindowFullscreen";

// The settings that make the input's control settings (reduced motion takes the wheel's roll away too).
constexpr const char* kControlKeys[] = {
    s::MouseSensitivity, s::ScopedSensitivity, s::ZoomFittedAim, s::InvertMouseY,   s::InvertGamepadY,
    s::GamepadLookSpeed, s::GamepadDeadZone,   s::GamepadCurve,  s::RollWithWheel, s::ReduceMotion,
    s::Bindings,
};

void applyControls(engine::Engine& e) {
    const engine::Settings& settings = e.settings();
    engine::ControlSettings c = e.input().controls();
    c.mouseSensitivity = settings.number(s::MouseSensitivity);
    c.scopedSensitivity = settings.number(s::ScopedSensitivity);
    c.zoomFittedAim = settings.flag(s::ZoomFittedAim);
    c.invertMouseY = settings.flag(s::InvertMouseY);
    c.invertPadY = settings.flag(s::InvertGamepadY);
    c.padLookSpeed = settings.number(s::GamepadLookSpeed);
    c.padDeadZone = settings.number(s::GamepadDeadZone);
    c.padCurve = settings.choiceName(s::GamepadCurve) == "squared" ? engine::StickCurve::Squared
                                                                    : engine::StickCurve::Linear;
    c.rollWithWheel = settings.flag(s::RollWithWheel) && !settings.flag(s::ReduceMotion);
    // The rebound actions, through rebind() from the defaults, so a hand-edited file cannot double a control.
    std::vector<std::string> problems;
    engine::bindingsFromJson(c, settings.raw(s::Bindings), problems);
    for (const std::string& problem : problems) e.log().warning("settings: " + problem);
    if (!(c == e.input().controls())) e.input().setControls(c);
    // What could not be bound costs only itself: the file is written again without it, as a bad value is. An
    // action this version does not know is kept as it was, as an unknown key is (a newer version's binding).
    if (problems.empty()) return;
    nlohmann::json kept = engine::bindingsToJson(c);
    if (const nlohmann::json& raw = settings.raw(s::Bindings); raw.is_object())
        for (const auto& [id, binding] : raw.items())
            if (!engine::findInputAction(id)) kept[id] = binding;
    e.settings().setRaw(s::Bindings, std::move(kept));
}

void apply(engine::Engine& e, const std::string& key) {
    engine::Settings& settings = e.settings();
    for (const char* control : kControlKeys)
        if (key == control) applyControls(e);
    if (key == s::MasterVolume) {
        const float v = settings.number(key);
        engine::audio(e).setMasterVolume(v);
        e.store().setFloat(levelplay::keys::SoundValue, v);
    } else if (key == s::Fullscreen) {
        e.store().setInt(kFullscreenStoreKey, settings.flag(key) ? 1 : 0);
    }
    for (const auto& [name, category] : kCategoryVolumes)
        if (key == name) engine::audio(e).setCategoryVolume(category, settings.number(key));
}

} // namespace

namespace levelplay {

void linkSettings(engine::Engine& e) {
    engine::Settings& settings = e.settings();
    for (const auto& [name, category] : kCategoryVolumes) apply(e, name);
    applyControls(e);
    if (settings.loadedFromFile()) {
        apply(e, s::MasterVolume);
        apply(e, s::Fullscreen);
    }
    auto& link = e.extension<SettingsListener>();
    if (link.settings) link.settings->unlisten(link.id);
    link.settings = &settings;
    link.id = settings.listen([&e](const std::string& key) { apply(e, key); });
    e.hooks().focusChanged.push_back([&e](bool focused) {
        engine::audio(e).setMuted(!focused && e.settings().flag(s::MuteInBackground));
    });
}

} // namespace levelplay
