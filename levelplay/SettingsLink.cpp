#include "SettingsLink.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Store.h"
#include "GlobalScripts.h"

#include <memory>
#include <string>
#include <utility>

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

void apply(engine::Engine& e, const std::string& key) {
    engine::Settings& settings = e.settings();
    if (key == s::MasterVolume) {
        const float v = settings.number(key);
        e.audio().setMasterVolume(v);
        e.store().setFloat(levelplay::keys::SoundValue, v);
    } else if (key == s::Fullscreen) {
        e.store().setInt(kFullscreenStoreKey, settings.flag(key) ? 1 : 0);
    }
    for (const auto& [name, category] : kCategoryVolumes)
        if (key == name) e.audio().setCategoryVolume(category, settings.number(key));
}

} // namespace

namespace levelplay {

void linkSettings(engine::Engine& e) {
    engine::Settings& settings = e.settings();
    for (const auto& [name, category] : kCategoryVolumes) apply(e, name);
    if (settings.loadedFromFile()) {
        apply(e, s::MasterVolume);
        apply(e, s::Fullscreen);
    }
    auto& link = e.extension<SettingsListener>();
    if (link.settings) link.settings->unlisten(link.id);
    link.settings = &settings;
    link.id = settings.listen([&e](const std::string& key) { apply(e, key); });
    e.hooks().focusChanged.push_back([&e](bool focused) {
        e.audio().setMuted(!focused && e.settings().flag(s::MuteInBackground));
    });
}

} // namespace levelplay
