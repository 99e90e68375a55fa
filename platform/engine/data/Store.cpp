#include "Store.h"

#include "AtomicFile.h"

#include "DataDir.h"
#include "engine/base/FileRead.h"
#include "engine/base/Numbers.h"
#include "JsonRead.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <limits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// ---- values the JSON library refuses one by one
//
// A number past a double's range or a text that is not UTF-8 (or holds a lone surrogate) makes the library refuse
// the whole file. Each such token is swapped for a marker text before parsing, so that only the value holding it
// is dropped. A marker is a text the game's values never hold: a NUL, then "unreadable:" and the index of its reason.

constexpr std::string_view kMarkerHead = "\\u0000unreadable:";

std::string markerText(std::size_t index) { return std::string(1, '\0') + "unreadable:" + std::to_string(index); }

// The length of the valid UTF-8 sequence at p[0], 0 when it is not one (overlong forms and surrogates included).
std::size_t utf8Length(const unsigned char* p, std::size_t left) {
    const unsigned char c = p[0];
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || len > left) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((p[k] & 0xC0) != 0x80) return 0;
    if (len == 2 && c < 0xC2) return 0;
    if (len == 3 && ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))) return 0;
    if (len == 4 && ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90) || c > 0xF4)) return 0;
    return len;
}

int hexValue(std::string_view four) {
    int v = 0;
    for (char h : four) {
        const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Scans the text token at `at` (its opening quote). Returns the index past its closing quote, or npos when it
// never closes; `why` says what the library would refuse in it ("" for nothing).
std::size_t scanText(std::string_view text, std::size_t at, std::string& why) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto note = [&](std::string reason) {
        if (why.empty()) why = std::move(reason);
    };
    for (std::size_t i = at + 1; i < text.size();) {
        const unsigned char c = bytes[i];
        if (c == '"') return i + 1;
        if (c < 0x20) {
            note("a text with a raw control character");
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= text.size()) return std::string_view::npos;
            const char e = text[i + 1];
            if (e != 'u') {
                if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) note("a text with an unknown escape");
                i += 2;
                continue;
            }
            const int unit = i + 6 <= text.size() ? hexValue(text.substr(i + 2, 4)) : -1;
            if (unit < 0) {
                note("a text with a broken \\u escape");
                i += 2;
                continue;
            }
            i += 6;
            if (unit >= 0xDC00 && unit <= 0xDFFF) note(fmt::format("a text with a lone surrogate \\u{:04x}", unit));
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const int low = i + 6 <= text.size() && text[i] == '\\' && text[i + 1] == 'u' ? hexValue(text.substr(i + 2, 4)) : -1;
                if (low >= 0xDC00 && low <= 0xDFFF) i += 6;
                else note(fmt::format("a text with a lone surrogate \\u{:04x}", unit));
            }
        } else if (c < 0x80) {
            ++i;
        } else if (const std::size_t len = utf8Length(bytes + i, text.size() - i); len > 0) {
            i += len;
        } else {
            note("a text that is not valid UTF-8");
            ++i;
        }
    }
    return std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True for a number as JSON spells it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

// The text with every token the library would refuse on its own replaced by a marker; the reasons in order.
// Anything else wrong (the syntax) is left for the library to report.
std::string markUnreadable(std::string_view text, std::vector<std::string>& reasons) {
    std::string out;
    out.reserve(text.size());
    const auto mark = [&](std::string why) {
        out += '"';
        out += kMarkerHead;
        out += std::to_string(reasons.size());
        out += '"';
        reasons.push_back(std::move(why));
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            std::string why;
            const std::size_t end = scanText(text, i, why);
            if (end == std::string_view::npos) {
                out.append(text.substr(i));
                break;
            }
            if (why.empty()) out.append(text.substr(i, end - i));
            else mark(std::move(why));
            i = end;
        } else if (c == '-' || isDigit(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && (isDigit(text[end]) || std::string_view(".eE+-").find(text[end]) != std::string_view::npos)) ++end;
            const std::string_view token = text.substr(i, end - i);
            // The library reads numbers with strtod and refuses what comes out infinite.
            if (isJsonNumber(token) && !std::isfinite(std::strtod(std::string(token).c_str(), nullptr)))
                mark(fmt::format("the number {} is too large", token.size() > 40 ? std::string(token.substr(0, 40)) + "..." : std::string(token)));
            else out.append(token);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The reason a marker stands for, or null when the value is none.
const std::string* unreadable(const json& v, const std::vector<std::string>& reasons) {
    if (reasons.empty() || !v.is_string()) return nullptr;
    const std::string& s = v.get_ref<const std::string&>();
    const std::string head = markerText(0).substr(0, markerText(0).size() - 1);
    if (!s.starts_with(head)) return nullptr;
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(s.data() + head.size(), s.data() + s.size(), index);
    if (ec != std::errc() || end != s.data() + s.size() || index >= reasons.size() || s != markerText(index)) return nullptr;
    return &reasons[index];
}

// Reads one {"int": n} / {"float": x} / {"text": "s"} entry; empty reason on success.
template <typename Value>
std::string readValue(const json& entry, Value& out, const std::vector<std::string>& unreadables) {
    if (const std::string* why = unreadable(entry, unreadables)) return *why;
    if (entry.is_object() && entry.size() == 1)
        if (const std::string* why = unreadable(entry.begin().value(), unreadables)) return *why;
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
    std::vector<std::string> unreadables;
    const std::string marked = markUnreadable(text, unreadables);
    JsonReadError error;
    std::optional<json> parsed = parseJson(marked, error);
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
        if (const std::string* why = unreadable(json(key), unreadables)) {
            dropped.push_back({"(a key that cannot be read)", "its name is " + *why});
            continue;
        }
        typename Values::mapped_type value;
        if (auto reason = readValue(entry, value, unreadables); !reason.empty()) dropped.push_back({key, std::move(reason)});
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

// The store's text: one line per value, in key order. Built in one pass, so a save costs in proportion to the
// number of values.
std::string storeText(const std::map<std::string, std::variant<int, float, std::string>>& values) {
    // Ordered so the version reads first; the keys come sorted and unique from the map, so each goes straight to
    // the end (a keyed insert would look through every key before it).
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    auto& list = entries.get_ref<nlohmann::ordered_json::object_t&>();
    list.reserve(values.size());
    for (const auto& [key, value] : values) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        auto& member = entry.get_ref<nlohmann::ordered_json::object_t&>();
        if (const int* i = std::get_if<int>(&value)) member.emplace_back("int", *i);
        else if (const float* x = std::get_if<float>(&value)) member.emplace_back("float", readableDouble(*x));
        else member.emplace_back("text", std::get<std::string>(value));
        list.emplace_back(key, std::move(entry));
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["version"] = formatVersion;
    root["values"] = std::move(entries);
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace

Store::Store(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

bool Store::load() {
    values_.clear();
    FileReadError err;
    const std::optional<std::string> text = readWholeFile(file_, err);
    if (!text) {
        if (err.missing()) return true;
        setAside(fmt::format("cannot read it: {}", err.reason));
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
    const std::string text = storeText(values_);
    const std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : ".";

    // The folder this copy holds may have been removed or replaced under it; the save follows the folder now at
    // the path, or is refused when another copy holds that one.
    int heldFd = -1;
    if (lock_ != nullptr) {
        bool moved = false;
        const DataDirLock::Result held = lock_->follow(moved);
        if (held == DataDirLock::Result::Busy) {
            log_.errorf("store {}: not saved, the folder was replaced and another copy of the game now uses it",
                        file_.string());
            return false;
        }
        if (moved) log_.warning(fmt::format("store {}: the data folder was removed or replaced; saving into the new one",
                                            file_.string()));
        if (held == DataDirLock::Result::Held) heldFd = lock_->fd();
    }
    std::error_code ec;
    if (heldFd < 0) std::filesystem::create_directories(dir, ec);
    if (ec) {
        log_.errorf("store {}: not saved, cannot create folder {}: {}", file_.string(), dir.string(), ec.message());
        return false;
    }
    const int ownFd = heldFd >= 0 ? -1 : ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int dirFd = heldFd >= 0 ? heldFd : ownFd;
    if (dirFd < 0) {
        log_.errorf("store {}: not saved, cannot open folder {}: {}", file_.string(), dir.string(), errnoText(errno));
        return false;
    }
    const bool saved = writeInto(dirFd, text);
    if (ownFd >= 0) ::close(ownFd);
    return saved;
}

bool Store::writeInto(int dirFd, const std::string& text) {
    if (auto reason = replaceFileIn(dirFd, file_, text); !reason.empty()) {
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
