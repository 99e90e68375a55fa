#include "Store.h"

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

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

using nlohmann::json;

constexpr int formatVersion = 1;

// Half an ulp above the largest float: anything smaller in magnitude still rounds to a finite float, so the
// shortest spelling of the largest float ("3.4028235e+38", a little above it) is accepted.
constexpr double floatOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;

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
std::string readValue(const std::string& key, const json& entry, Value& out) {
    const auto bad = [&key](std::string_view detail = {}) {
        return fmt::format("value of \"{}\" is not {{\"int\":n}}, {{\"float\":x}} or {{\"text\":s}}{}", key, detail);
    };
    if (!entry.is_object() || entry.size() != 1) return bad();
    const auto member = entry.begin();
    const std::string& type = member.key();
    const json& v = member.value();
    if (type == "int" && v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return bad(" (int out of range)");
        out = static_cast<int>(v.get<std::uint64_t>());
    } else if (type == "int" && v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < INT_MIN || n > INT_MAX) return bad(" (int out of range)");
        out = static_cast<int>(n);
    } else if (type == "float" && v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= floatOverflow) return bad(" (float out of range)");
        out = static_cast<float>(d);
    } else if (type == "text" && v.is_string()) {
        out = v.get<std::string>();
    } else {
        return bad();
    }
    return {};
}

template <typename Values>
std::string parseStore(const std::string& text, Values& out) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        return fmt::format("not valid JSON ({})", e.what());
    }
    if (!root.is_object()) return "top level is not an object";
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer()) return "no integer \"version\"";
    if (version->get<std::int64_t>() != formatVersion)
        return fmt::format("unsupported version {}", version->get<std::int64_t>());
    const auto values = root.find("values");
    if (values == root.end() || !values->is_object()) return "no \"values\" object";
    for (const auto& [key, entry] : values->items()) {
        typename Values::mapped_type value;
        if (auto reason = readValue(key, entry, value); !reason.empty()) return reason;
        out.emplace(key, std::move(value));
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

// Writes and fsyncs the whole text; empty reason on success.
std::string writeDurably(const std::filesystem::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return fmt::format("cannot create {}: {}", path.string(), errnoText(errno));
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
              ::fsync(::fileno(f)) == 0;
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return fmt::format("cannot write {}: {}", path.string(), errnoText(err));
    }
    return {};
}

} // namespace

Store::Store(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

bool Store::load() {
    values_.clear();
    std::FILE* f = std::fopen(file_.c_str(), "rb");
    if (f == nullptr) {
        if (errno == ENOENT) return true;
        setAside(fmt::format("cannot open it: {}", errnoText(errno)));
        return false;
    }
    std::string text;
    char chunk[8192];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    const bool readFailed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (readFailed) {
        setAside(fmt::format("cannot read it: {}", errnoText(err)));
        return false;
    }

    decltype(values_) parsed;
    if (auto reason = parseStore(text, parsed); !reason.empty()) {
        setAside(reason);
        return false;
    }
    values_ = std::move(parsed);
    return true;
}

// Keep the bad file for whoever wants to recover it by hand; the game goes on from defaults.
void Store::setAside(const std::string& reason) {
    const std::string base = file_.string() + ".corrupt-" + timestamp();
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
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

    const std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log_.errorf("store {}: not saved, cannot create folder {}: {}", file_.string(), dir.string(), ec.message());
        return false;
    }

    // Write beside the store so the rename stays on one file system and therefore atomic: a crash leaves either
    // the old complete file or the new complete file, never half of one.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    if (auto reason = writeDurably(temp, text); !reason.empty()) {
        log_.errorf("store {}: not saved, {}", file_.string(), reason);
        return false;
    }
    if (std::rename(temp.c_str(), file_.c_str()) != 0) {
        const int err = errno;
        std::filesystem::remove(temp, ec);
        log_.errorf("store {}: not saved, cannot replace it: {}", file_.string(), errnoText(err));
        return false;
    }
    // The rename itself lives in the folder; until the folder is flushed a power cut may bring the old file back.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool dirSynced = dirFd >= 0 && ::fsync(dirFd) == 0;
    const int err = errno;
    if (dirFd >= 0) ::close(dirFd);
    if (!dirSynced) {
        log_.errorf("store {}: written but not flushed to disk, folder {}: {}", file_.string(), dir.string(),
                    errnoText(err));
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
