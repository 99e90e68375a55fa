#include "Settings.h"

#include "AtomicFile.h"
#include "engine/base/FileRead.h"
#include "JsonRead.h"
#include "Store.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

using nlohmann::json;

// save() writes this number into the file; load() skips the key without comparing it.
constexpr int formatVersion = 1;
// Older versions kept these in the progress store.
constexpr const char* storeSoundKey = "SoundValue";
constexpr const char* storeFullscreenKey = "WindowFullscreen";

// An empty variable counts as unset, since an empty HOME would otherwise give the relative path
// ".config/sniper-range".
std::optional<std::string> envVar(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// A toggle is held as 0 or 1, so that it fits the same float map as the other kinds.
SettingInfo toggle(const char* key, bool on) { return {key, SettingKind::Toggle, on ? 1.f : 0.f, 0.f, 1.f, {}}; }
SettingInfo number(const char* key, float fallback, float min, float max) {
    return {key, SettingKind::Number, fallback, min, max, {}};
}
// A choice is held as an index into its names: three names give the range 0 to 2. The list must
// not be empty, because size() - 1 would wrap. Braces evaluate left to right, so the size is read
// before the list is moved away.
SettingInfo choice(const char* key, std::vector<std::string> names, int fallback) {
    return {key, SettingKind::Choice, static_cast<float>(fallback), 0.f, static_cast<float>(names.size() - 1),
            std::move(names)};
}

} // namespace

// The first source that yields a path wins. The command line's directory is used as it stands,
// while the others get a folder of the game's own: XDG_CONFIG_HOME=/home/a/cfg gives
// /home/a/cfg/sniper-range.
std::filesystem::path resolveConfigDir(const std::optional<std::string>& cliConfigDir) {
    if (cliConfigDir && !cliConfigDir->empty()) return *cliConfigDir;
    // The base-directory convention says a relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (auto xdg = envVar("XDG_CONFIG_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "sniper-range";
    if (auto home = envVar("HOME")) return std::filesystem::path(*home) / ".config" / "sniper-range";
    return std::filesystem::current_path() / "sniper-range-config";
}

// Built on the first call and shared afterwards. The order here is the order of the keys in the
// saved file. The last argument of a choice is the index of its default, 4 being "none" for the
// frame cap, so inserting a name ahead of it means changing that index too. Files hold the name,
// not the index.
const std::vector<SettingInfo>& settingsTable() {
    namespace s = setting;
    static const std::vector<SettingInfo> table = {
        number(s::MouseSensitivity, 1.f, 0.1f, 10.f),
        number(s::ScopedSensitivity, 1.f, 0.25f, 4.f),
        toggle(s::ZoomFittedAim, true),
        toggle(s::InvertMouseY, false),
        toggle(s::InvertGamepadY, false),
        // 2 degrees a frame at 60 frames a second.
        number(s::GamepadLookSpeed, 120.f, 30.f, 600.f),
        number(s::GamepadDeadZone, 0.15f, 0.f, 0.6f),
        choice(s::GamepadCurve, {"linear", "squared"}, 0),
        toggle(s::RollWithWheel, true),
        number(s::MasterVolume, 1.f, 0.f, 1.f),
        number(s::EffectsVolume, 1.f, 0.f, 1.f),
        number(s::AmbientVolume, 1.f, 0.f, 1.f),
        number(s::InterfaceVolume, 1.f, 0.f, 1.f),
        number(s::MusicVolume, 1.f, 0.f, 1.f),
        toggle(s::MuteInBackground, false),
        toggle(s::Fullscreen, false),
        toggle(s::Vsync, true),
        choice(s::FrameCap, {"30", "60", "120", "144", "none"}, 4),
        number(s::ResolutionScale, 100.f, 50.f, 100.f),
        number(s::ArenaFieldOfView, 65.f, 50.f, 110.f),
        toggle(s::ShowFrameTime, false),
        choice(s::BulletCamera, {"always", "skippable", "off"}, 0),
        toggle(s::ReduceMotion, false),
        toggle(s::HighContrastReticle, false),
        choice(s::TextSize, {"100", "125", "150"}, 0),
    };
    return table;
}

// Every table key gets an entry here, before any file is read; save() relies on it when it looks
// values up with at(), which throws on a missing key.
Settings::Settings(std::filesystem::path file, Log& log, const std::vector<SettingInfo>& table)
    : file_(std::move(file)), log_(log), table_(table) {
    for (const SettingInfo& i : table_) values_[i.key] = i.fallback;
}

// Null means the key is not a setting, which is how load(), save() and setRaw() tell settings from
// extra keys.
const SettingInfo* Settings::info(const std::string& key) const {
    const auto it = std::find_if(table_.begin(), table_.end(), [&](const SettingInfo& i) { return i.key == key; });
    return it == table_.end() ? nullptr : &*it;
}

// Leaves `out` alone when it returns false. A number beyond the range is refused, not clamped as
// in set(): a master volume of 1.5 in the file ends as the default.
bool Settings::readValue(const SettingInfo& info, const json& value, float& out) const {
    switch (info.kind) {
    case SettingKind::Toggle:
        if (!value.is_boolean()) return false;
        out = value.get<bool>() ? 1.f : 0.f;
        return true;
    case SettingKind::Number: {
        if (!value.is_number()) return false;
        const double v = value.get<double>();
        if (!std::isfinite(v) || v < info.min || v > info.max) return false;
        out = static_cast<float>(v);
        return true;
    }
    case SettingKind::Choice: {
        // A choice of numbers may be written as the number too ("frameCap": 60).
        std::string name;
        if (value.is_string()) name = value.get<std::string>();
        else if (value.is_number_integer()) name = std::to_string(value.get<long long>());
        else return false;
        const auto it = std::find(info.choices.begin(), info.choices.end(), name);
        if (it == info.choices.end()) return false;
        // The position becomes the held value: "off" among "always", "skippable", "off" is 2.
        out = static_cast<float>(it - info.choices.begin());
        return true;
    }
    }
    return false;
}

json Settings::toJson(const SettingInfo& info, float value) const {
    switch (info.kind) {
    case SettingKind::Toggle: return value != 0.f;
    // Goes through the float's shortest text so the file stays readable: 0.15f is written as 0.15,
    // where a plain cast to double would write 0.15000000596046448.
    case SettingKind::Number: return static_cast<double>(std::stod(fmt::format("{}", value)));
    case SettingKind::Choice: return info.choices[static_cast<size_t>(value)];
    }
    return nullptr;
}

// False means nothing was taken from a file: no path, no file, or one that could not be read or
// parsed. The defaults are then in place.
bool Settings::load() {
    std::map<std::string, float> before = values_;
    for (const SettingInfo& i : table_) values_[i.key] = i.fallback;
    extra_ = json::object();
    loadedFromFile_ = false;
    missing_ = false;
    changed_ = false;
    // Listeners are told after the whole load, by comparing with the values held before it, so
    // they see the finished set and hear nothing about a key that ended where it began.
    const auto done = [&](bool ok) {
        for (const auto& [key, value] : values_)
            if (before[key] != value) notify(key);
        return ok;
    };
    if (file_.empty()) return done(false);

    FileReadError err;
    const std::optional<std::string> text = readWholeFile(file_, err);
    if (!text) {
        // A file that does not exist is the normal first start, so it is remembered for
        // loadOrMigrate() and not logged as an error.
        missing_ = err.missing();
        if (!missing_)
            log_.errorf("settings {}: cannot read it ({}); playing with the default settings", file_.string(),
                        err.reason);
        return done(false);
    }
    JsonReadError error;
    const std::optional<json> root = parseJson(*text, error);
    if (!root || !root->is_object()) {
        const std::string why = !root ? error.message() : std::string("it is not a JSON object");
        log_.errorf("settings {}: {}; playing with the default settings (the file is rewritten when a setting "
                    "changes)",
                    file_.string(), why);
        return done(false);
    }
    loadedFromFile_ = true;
    for (const auto& [key, value] : root->items()) {
        if (key == "version") continue;
        const SettingInfo* i = info(key);
        if (!i) {
            // Kept as it was read, so that save() can write it back.
            extra_[key] = value;
            continue;
        }
        // One bad entry costs only itself: its default was set at the start of load().
        float v = 0.f;
        if (readValue(*i, value, v)) values_[key] = v;
        else
            log_.errorf("settings {}: \"{}\" is {}, which it cannot be; it is back at its default", file_.string(),
                        key, value.dump());
    }
    return done(true);
}

// The progress store is also consulted when the file exists but could not be used; then only a
// value that set() really altered marks the settings as changed.
void Settings::loadOrMigrate(const Store& store) {
    if (load()) return;
    const bool missing = missing_;
    if (missing)
        log_.infof("settings {}: none yet; starting from the defaults and the progress file's volume and window",
                   file_.string());
    migrateFrom(store);
    // What came from the progress file goes into the settings file at the next save.
    changed_ = changed_ || missing;
}

// The volume may be stored as a float or an int, and other types are ignored. Going through set()
// clamps it, so a stored 3 becomes 1.
void Settings::migrateFrom(const Store& store) {
    if (const auto v = store.value(storeSoundKey)) {
        if (const float* f = std::get_if<float>(&*v)) set(setting::MasterVolume, *f);
        else if (const int* n = std::get_if<int>(&*v)) set(setting::MasterVolume, static_cast<float>(*n));
    }
    if (const auto v = store.value(storeFullscreenKey))
        if (const int* n = std::get_if<int>(&*v)) setFlag(setting::Fullscreen, *n != 0);
}

bool Settings::save() {
    // Without a path the settings live in memory, and saving counts as done.
    if (file_.empty()) return true;
    std::filesystem::path lockFile = file_;
    lockFile += ".lock";
    // Taken before the file is read again, so that reading, merging and writing are one step
    // towards other copies that hold this lock. Without the lock the save still goes ahead, but
    // skips the clean-up below.
    FileLock lock(lockFile);
    // Another copy may have written keys we do not know since we read the file: keep them too.
    const std::map<std::string, float>& values = own_ ? own_->values : values_;
    json merged = own_ ? own_->extra : extra_;
    FileReadError err;
    if (const auto text = readWholeFile(file_, err)) {
        JsonReadError ignored;
        // Our own value wins where both have an unknown key, and known settings come from memory
        // alone. A file that does not parse adds nothing and is replaced.
        if (auto root = parseJson(*text, ignored); root && root->is_object())
            for (const auto& [key, value] : root->items())
                if (key != "version" && !info(key) && !merged.contains(key)) merged[key] = value;
    }
    if (lock.held()) {
        // Under the lock no other copy is writing: a temporary file beside ours was left by one that was killed.
        const std::string unfinished = file_.filename().string() + std::string(settingsTempSuffix);
        std::error_code ec;
        // The error code overloads keep a directory that cannot be listed from throwing; the
        // clean-up is then skipped.
        for (auto it = std::filesystem::directory_iterator(file_.parent_path(), ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            std::error_code ignored;
            if (it->path().filename().string().starts_with(unfinished)) std::filesystem::remove(it->path(), ignored);
        }
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["version"] = formatVersion;
    for (const SettingInfo& i : table_) root[i.key] = toJson(i, values.at(i.key));
    // Extra keys come last and would overwrite a setting of the same name, which is why load() and
    // setRaw() keep table keys out of them.
    for (const auto& [key, value] : merged.items()) root[key] = value;
    // Text that is not valid UTF-8 gets replacement characters; by default dump() would throw on
    // it.
    const std::string text = root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (auto reason = writeFileAtomically(file_, text); !reason.empty()) {
        log_.errorf("settings {}: {}", file_.string(), reason);
        // The changed flag stays set, so the next saveIfChanged() tries again.
        return false;
    }
    (own_ ? own_->changed : changed_) = false;
    return true;
}

// True also when there was nothing to write.
bool Settings::saveIfChanged() { return !(own_ ? own_->changed : changed_) || save(); }

void Settings::standIn() {
    if (!own_) own_ = Own{values_, extra_, changed_};
}

void Settings::endStandIn() {
    if (!own_) return;
    Own own = std::move(*own_);
    // Ended before the listeners run, so a save from one of them uses the restored values.
    own_.reset();
    std::vector<std::string> differ;
    for (const auto& [key, value] : own.values)
        if (values_[key] != value) differ.push_back(key);
    for (const auto& [key, value] : own.extra.items())
        if (!extra_.contains(key) || extra_[key] != value) differ.push_back(key);
    for (const auto& [key, value] : extra_.items())
        if (!own.extra.contains(key)) differ.push_back(key);
    values_ = std::move(own.values);
    extra_ = std::move(own.extra);
    changed_ = own.changed;
    for (const std::string& key : differ) notify(key);
}

// Works for any kind: a toggle gives 0 or 1, a choice its index.
float Settings::number(const std::string& key) const {
    const auto it = values_.find(key);
    if (it != values_.end()) return it->second;
    log_.errorf("settings: no setting \"{}\"", key);
    return 0.f;
}

std::string Settings::choiceName(const std::string& key) const {
    const SettingInfo* i = info(key);
    if (!i || i->kind != SettingKind::Choice) return {};
    return i->choices[static_cast<size_t>(number(key))];
}

// Brings the value into the setting's range before storing it, and does nothing more when it
// equals the one held.
void Settings::set(const std::string& key, float value) {
    const SettingInfo* i = info(key);
    if (!i) {
        log_.errorf("settings: no setting \"{}\"", key);
        return;
    }
    // NaN never equals the held value, so it would pass clamp() and count as a change each time.
    if (std::isnan(value)) return;
    switch (i->kind) {
    case SettingKind::Toggle: value = value != 0.f ? 1.f : 0.f; break;
    case SettingKind::Number: value = std::clamp(value, i->min, i->max); break;
    case SettingKind::Choice:
        // An index outside the list is ignored, not clamped. With three names 2.9 becomes 2, while
        // 3 and -0.5 change nothing.
        if (value < 0.f || value >= static_cast<float>(i->choices.size())) return;
        value = std::floor(value);
        break;
    }
    float& held = values_[key];
    // Stops needless saves, and lets a listener set the same value again without starting another
    // round.
    if (held == value) return;
    held = value;
    changed_ = true;
    notify(key);
}

void Settings::setChoice(const std::string& key, const std::string& name) {
    const SettingInfo* i = info(key);
    if (!i || i->kind != SettingKind::Choice) return;
    const auto it = std::find(i->choices.begin(), i->choices.end(), name);
    if (it != i->choices.end()) set(key, static_cast<float>(it - i->choices.begin()));
}

void Settings::reset(const std::string& key) {
    if (const SettingInfo* i = info(key)) set(key, i->fallback);
}

// Listeners run after each key that changes, so they can see later settings not yet reset. Extra
// keys stay.
void Settings::resetAll() {
    for (const SettingInfo& i : table_) set(i.key, i.fallback);
}

// An absent key gives a shared null, so it looks the same as a stored null. The reference points
// into the extra keys otherwise, and does not outlive a load() or endStandIn().
const json& Settings::raw(const std::string& key) const {
    static const json absent;
    const auto it = extra_.find(key);
    return it == extra_.end() ? absent : *it;
}

void Settings::setRaw(const std::string& key, json value) {
    if (info(key)) return;
    if (extra_.contains(key) && extra_[key] == value) return;
    extra_[key] = std::move(value);
    changed_ = true;
    notify(key);
}

// Ids count upwards and are not reused, so an old id cannot remove a newer listener.
int Settings::listen(std::function<void(const std::string&)> listener) {
    listeners_[++lastListener_] = std::move(listener);
    return lastListener_;
}

void Settings::unlisten(int id) { listeners_.erase(id); }

// Walks a copy, which also keeps a function alive while it removes itself. A listener removed
// during the round is skipped; one added during it first hears the next change.
void Settings::notify(const std::string& key) {
    // A listener may add or remove listeners.
    const auto round = listeners_;
    for (const auto& [id, fn] : round)
        if (listeners_.contains(id)) fn(key);
}

} // namespace engine
