#pragma once

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Store;

// Name of the settings file inside the config folder.
inline constexpr std::string_view settingsFileName = "settings.json";
// A save in progress is written to "<settings file><settingsTempSuffix><pid>-<six random characters>" (see
// replaceFileIn).
inline constexpr std::string_view settingsTempSuffix = ".tmp-";

// Folder for the player's settings: the --config-dir value if given, else $XDG_CONFIG_HOME/sniper-range, else
// $HOME/.config/sniper-range (empty and relative variables count as unset).
std::filesystem::path resolveConfigDir(const std::optional<std::string>& cliConfigDir);

// What a setting holds.
enum class SettingKind {
    Toggle,  // on or off; the file holds true or false
    Number,  // a number within [min, max]; the file holds the number
    Choice,  // one of a list of names; the file holds the name
};

// One setting: its key in the file, what it holds, its default and its range.
struct SettingInfo {
    std::string key;
    SettingKind kind = SettingKind::Toggle;
    // Toggles: 0 or 1; numbers: the value; choices: the index of the default name.
    float fallback = 0.f;
    float min = 0.f;
    float max = 1.f;
    // Choices: the names, in the order the screen shows them.
    std::vector<std::string> choices;
};

// The keys of the game's settings. Defaults are the game as it plays without any setting changed.
namespace setting {
// Controls.
inline constexpr const char* MouseSensitivity = "mouseSensitivity";      // times the standard look speed, 0.1..10
inline constexpr const char* ScopedSensitivity = "scopedSensitivity";    // times the look speed while scoped, 0.25..4
inline constexpr const char* ZoomFittedAim = "zoomFittedAim";            // look speed scaled by the scope's view
inline constexpr const char* InvertMouseY = "invertMouseY";
inline constexpr const char* InvertGamepadY = "invertGamepadY";
inline constexpr const char* GamepadLookSpeed = "gamepadLookSpeed";      // degrees per second at full deflection
inline constexpr const char* GamepadDeadZone = "gamepadDeadZone";        // stick travel that reads as 0
inline constexpr const char* GamepadCurve = "gamepadCurve";              // "linear" or "squared"
inline constexpr const char* RollWithWheel = "rollWithWheel";            // the scoped camera rolls with the wheel
inline constexpr const char* Bindings = "bindings";                      // the rebound controls (kept as written)
// Sound.
inline constexpr const char* MasterVolume = "masterVolume";
inline constexpr const char* EffectsVolume = "effectsVolume";
inline constexpr const char* AmbientVolume = "ambientVolume";
inline constexpr const char* InterfaceVolume = "interfaceVolume";
inline constexpr const char* MusicVolume = "musicVolume";
inline constexpr const char* MuteInBackground = "muteInBackground";
// Display.
inline constexpr const char* Fullscreen = "fullscreen";
inline constexpr const char* Vsync = "vsync";
inline constexpr const char* FrameCap = "frameCap";                      // "30", "60", "120", "144" or "none"
inline constexpr const char* ResolutionScale = "resolutionScale";        // percent of the window's pixels, 50..100
inline constexpr const char* ArenaFieldOfView = "arenaFieldOfView";      // degrees, the arena on foot
inline constexpr const char* ShowFrameTime = "showFrameTime";
// Comfort.
inline constexpr const char* BulletCamera = "bulletCamera";              // "always", "skippable" or "off"
inline constexpr const char* ReduceMotion = "reduceMotion";              // no camera roll, no shake
inline constexpr const char* HighContrastReticle = "highContrastReticle";
inline constexpr const char* TextSize = "textSize";                      // "100", "125" or "150" percent
} // namespace setting

// The game's settings, in a table: every key, kind, default and range.
const std::vector<SettingInfo>& settingsTable();

// The player's settings, kept in memory and written to one JSON file (an object of key -> value, with a
// "version") on save(). Every known key always reads a valid value: a missing, out-of-range or wrongly typed one
// reads as its default. Keys this version does not know are kept as they were and written back on save.
class Settings {
public:
    // file: usually resolveConfigDir(...) / settingsFileName; empty for settings that live in memory only.
    Settings(std::filesystem::path file, Log& log, const std::vector<SettingInfo>& table = settingsTable());

    // Reads the file. Missing (false, nothing logged: the caller may migrate older values) or unreadable (false,
    // one line logged): every setting is at its default. A bad value costs only itself (one line each).
    bool load();
    // Whether the last load() found a file.
    bool loadedFromFile() const { return loadedFromFile_; }
    // load(), then, when there is no settings file, migrateFrom(store); a missing file is told in one line.
    void loadOrMigrate(const Store& store);
    // Takes the settings that older versions kept in the progress store (the master volume "SoundValue" and the
    // window's "WindowFullscreen"), for a player who has no settings file yet.
    void migrateFrom(const Store& store);
    // Writes every value atomically (a temporary file of its own, under a lock beside the file, renamed over it).
    // Keys that another copy wrote meanwhile and this one does not know are kept. False (one line) on failure.
    bool save();
    // Saves when something changed since the last save or load.
    bool saveIfChanged();

    // The value of a known key (toggles 0 or 1, choices the index); 0 and a logged error for an unknown key.
    float number(const std::string& key) const;
    bool flag(const std::string& key) const { return number(key) != 0.f; }
    int choice(const std::string& key) const { return static_cast<int>(number(key)); }
    // The name of the current choice ("" for a key that is no choice).
    std::string choiceName(const std::string& key) const;
    // Sets a known key: numbers are clamped into range, toggles read any non-zero as on, choices an index out of
    // the list as unchanged. Listeners hear of real changes only.
    void set(const std::string& key, float value);
    void setFlag(const std::string& key, bool on) { set(key, on ? 1.f : 0.f); }
    // Sets a choice by its name; unknown names change nothing.
    void setChoice(const std::string& key, const std::string& name);
    // Every known key back to its default (the kept unknown keys and the raw values stay).
    void resetAll();
    void reset(const std::string& key);

    // A value this table does not describe, kept as JSON (the rebound controls); null when absent.
    const nlohmann::json& raw(const std::string& key) const;
    void setRaw(const std::string& key, nlohmann::json value);

    const SettingInfo* info(const std::string& key) const;
    const std::vector<SettingInfo>& table() const { return table_; }
    const std::filesystem::path& file() const { return file_; }

    // Another set of values stands in for the player's while a replay plays the settings it was recorded with:
    // from standIn() on, changes act as usual (listeners hear them) but save() still writes the player's own,
    // and endStandIn() brings those back, telling the listeners of every key it changes.
    void standIn();
    void endStandIn();
    bool standingIn() const { return own_.has_value(); }

    // Called with the key after each change (set, a reset, a load or migration that changed it). The number is the
    // listener's, for remove().
    int listen(std::function<void(const std::string&)> listener);
    void unlisten(int id);

private:
    void notify(const std::string& key);
    bool readValue(const SettingInfo& info, const nlohmann::json& value, float& out) const;
    nlohmann::json toJson(const SettingInfo& info, float value) const;

    std::filesystem::path file_;
    Log& log_;
    std::vector<SettingInfo> table_;
    std::map<std::string, float> values_;
    // What the file held that this version does not describe, and the raw values set in code.
    nlohmann::json extra_ = nlohmann::json::object();
    bool loadedFromFile_ = false;
    // The last load() found no file at all.
    bool missing_ = false;
    bool changed_ = false;
    // The player's own values while others stand in.
    struct Own {
        std::map<std::string, float> values;
        nlohmann::json extra;
        bool changed = false;
    };
    std::optional<Own> own_;
    std::map<int, std::function<void(const std::string&)>> listeners_;
    int lastListener_ = 0;
};

} // namespace engine
