#include "Store.h"

#include "AtomicFile.h"
#include "DataDir.h"
#include "JsonRead.h"
#include "Numbers.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

constexpr int formatVersion = 1;

std::string errnoText(int err) { return std::strerror(err); }

// The shortest decimal that reads back as this float is what a person would type ("0.1", not
// "0.10000000149011612"). It goes into the file through a double, so we keep it only when that double still
// converts back to exactly the same float; otherwise the float's own double value, which always does.
double readableDouble(float value) {
    const std::string shortest = fmt::format("{}", value);
    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(shortest.data(), shortest.data() + shortest.size(), parsed);
    if (ec == std::errc() && end == shortest.data() + shortest.size() && static_cast<float>(parsed) == value)
        return parsed;
    return static_cast<double>(value);
}

// Reads one {"int": n} / {"float": x} / {"text": "s"} entry; empty reason on success.
template <typename Value>
std::string readValue(const json& entry, Value& out) {
    const auto bad = [](std::string_view detail = {}) {
        return fmt::format("not {{\"int\":n}}, {{\"float\":x}} or {{\"text\":s}}{}", detail);
    };
    if (!entry.is_object() || entry.size() != 1) return bad();
    const auto member = entry.begin();
    const std::string& type = member.key();
    const json& v = member.value();
    if (type == "int" && v.is_number_unsigned()) {
        if (!std::in_range<int>(v.get<std::uint64_t>())) return fmt::format("int {} does not fit 32 bits", v.dump());
        out = static_cast<int>(v.get<std::uint64_t>());
    } else if (type == "int" && v.is_number_integer()) {
        if (!std::in_range<int>(v.get<std::int64_t>())) return fmt::format("int {} does not fit 32 bits", v.dump());
        out = static_cast<int>(v.get<std::int64_t>());
    } else if (type == "float" && v.is_number()) {
        if (!fitsFloat(v.get<double>())) return fmt::format("float {} is beyond a float's range", v.dump());
        out = static_cast<float>(v.get<double>());
    } else if (type == "text" && v.is_string()) {
        out = v.get<std::string>();
    } else {
        return bad();
    }
    return {};
}

// A value the file holds that cannot be read; the others are kept.
struct DroppedValue {
    std::string key;
    std::string reason;
};

// Reads the file's values into `out`. A fault of the whole file comes back as the reason (the store then starts
// from defaults); a bad value is left out and listed in `dropped`.
template <typename Values>
std::string parseStore(const std::string& text, Values& out, std::vector<DroppedValue>& dropped) {
    JsonReadError error;
    std::optional<json> parsed = parseJson(text, error);
    if (!parsed) return error.path.empty() ? error.message() : fmt::format("{} at {}", error.message(), error.path);
    const json& root = *parsed;
    if (!root.is_object()) return "top level is not an object";
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer()) return "no integer \"version\"";
    if (version->get<std::int64_t>() != formatVersion)
        return fmt::format("unsupported version {}", version->dump());
    const auto values = root.find("values");
    if (values == root.end() || !values->is_object()) return "no \"values\" object";
    for (const auto& [key, entry] : values->items()) {
        typename Values::mapped_type value;
        if (auto reason = readValue(entry, value); !reason.empty()) dropped.push_back({key, std::move(reason)});
        else out.emplace(key, std::move(value));
    }
    return {};
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

Store::Store(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

bool Store::load() {
    values_.clear();
    int err = 0;
    const std::optional<std::string> text = readWholeFile(file_, err);
    if (!text) {
        if (err == ENOENT) return true;
        setAside(fmt::format("cannot read it: {}", errnoText(err)));
        return false;
    }

    decltype(values_) parsed;
    std::vector<DroppedValue> dropped;
    if (auto reason = parseStore(*text, parsed, dropped); !reason.empty()) {
        setAside(reason);
        return false;
    }
    values_ = std::move(parsed);
    if (dropped.empty()) return true;
    // The next save writes the file without them; a copy keeps them for whoever wants to look.
    std::error_code ec;
    const std::filesystem::path copy = asideName();
    std::filesystem::copy_file(file_, copy, ec);
    const std::string kept = ec ? fmt::format("no copy kept ({})", ec.message()) : "copy kept as " + copy.string();
    for (const DroppedValue& d : dropped)
        log_.errorf("store {}: dropped \"{}\", {}; the other values are kept, {}", file_.string(), d.key, d.reason,
                    kept);
    return false;
}

// A fresh name beside the store for a file set aside: "<file>.corrupt-<YYYYmmdd-HHMMSS>[-n]".
std::filesystem::path Store::asideName() const {
    const std::string base = file_.string() + ".corrupt-" + timestamp();
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    return target;
}

// Keep the bad file for whoever wants to recover it by hand; the game goes on from defaults.
void Store::setAside(const std::string& reason) {
    const std::filesystem::path target = asideName();
    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec)
        log_.errorf("store {}: {}; could not move it aside ({}); starting from defaults", file_.string(), reason,
                    ec.message());
    else
        log_.errorf("store {}: {}; moved it to {} and starting from defaults", file_.string(), reason,
                    target.string());
}

bool Store::save() {
    // Ordered so the version reads first; the keys come sorted from the map.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) values[key] = {{"int", *i}};
        else if (const float* x = std::get_if<float>(&value)) values[key] = {{"float", readableDouble(*x)}};
        else values[key] = {{"text", std::get<std::string>(value)}};
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["version"] = formatVersion;
    root["values"] = std::move(values);
    const std::string text = root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    if (auto reason = writeFileAtomically(file_, text, std::string(storeTempSuffix)); !reason.empty()) {
        log_.errorf("store {}: {}", file_.string(), reason);
        return false;
    }
    return true;
}

bool Store::hasKey(const std::string& key) const { return values_.contains(key); }

template <typename T>
T Store::get(const std::string& key, T fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : fallback;
}

int Store::getInt(const std::string& key, int fallback) const { return get(key, fallback); }
float Store::getFloat(const std::string& key, float fallback) const { return get(key, fallback); }
std::string Store::getString(const std::string& key, const std::string& fallback) const {
    return get(key, fallback);
}

void Store::setInt(const std::string& key, int value) { values_[key] = value; }

void Store::setFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        log_.warning(fmt::format("store {}: \"{}\" not set, {} cannot be saved", file_.string(), key, value));
        return;
    }
    values_[key] = value;
}

void Store::setString(const std::string& key, std::string value) { values_[key] = std::move(value); }

void Store::deleteKey(const std::string& key) { values_.erase(key); }

void Store::deleteAll() { values_.clear(); }

} // namespace engine
