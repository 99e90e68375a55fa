#include "JsonRead.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// The library's text without its "[json.exception.parse_error.101] " tag.
std::string plainReason(const Json::exception& e) {
    std::string_view what = e.what();
    if (what.starts_with("[json.exception.")) {
        if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

// Where the deepest bracket would pass the limit, outside strings; nothing when the text stays within it.
std::optional<std::size_t> tooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kJsonMaxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::string escapePointerToken(const std::string& token) {
    std::string out;
    for (char c : token) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Parses the text again, following where the reader is, to name the value a failure happened in. Only run once
// a text has failed, so good files pay nothing for it.
std::string pathOfFailure(std::string_view text) {
    struct Level {
        bool array = false;
        std::size_t index = 0;  // of an array: the element being read
        std::string key;        // of an object: the member being read
        bool inMember = false;  // of an object: false between members
    };
    std::vector<Level> levels;
    auto elementDone = [&levels] {
        if (levels.empty()) return;
        if (levels.back().array) ++levels.back().index;
        else levels.back().inMember = false;
    };
    Json::parser_callback_t follow = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start: levels.push_back({false, 0, {}, false}); break;
        case Json::parse_event_t::array_start: levels.push_back({true, 0, {}, false}); break;
        case Json::parse_event_t::key:
            if (!levels.empty() && parsed.is_string()) levels.back() = {false, 0, parsed.get<std::string>(), true};
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!levels.empty()) levels.pop_back();
            elementDone();
            break;
        case Json::parse_event_t::value: elementDone(); break;
        }
        // Keep everything: the library stops reporting inside a container that was dropped.
        return true;
    };
    try {
        const Json partial = Json::parse(text, follow);
    } catch (const Json::exception&) {
    }
    std::string path;
    for (const Level& l : levels) {
        if (!l.array && !l.inMember) break;
        path += "/" + (l.array ? std::to_string(l.index) : escapePointerToken(l.key));
    }
    return path;
}

// A quick reader for what our own files hold: ASCII text, the short escapes, numbers that fit their type, no
// repeated keys. It builds the same document the library's parser would, and gives up (false) on anything else,
// valid or not, leaving that text to the library, which then also words any error.
class QuickReader {
public:
    explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool document(Json& out) {
        space();
        if (!value(out)) return false;
        space();
        return p_ == end_;
    }

private:
    void space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool value(Json& out) {
        if (p_ == end_) return false;
        switch (*p_) {
        case '{': return object(out);
        case '[': return array(out);
        case '"': {
            std::string s;
            if (!string(s)) return false;
            out = std::move(s);
            return true;
        }
        case 't': return word("true", out, Json(true));
        case 'f': return word("false", out, Json(false));
        case 'n': return word("null", out, Json(nullptr));
        default: return number(out);
        }
    }

    bool word(std::string_view w, Json& out, Json v) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        out = std::move(v);
        return true;
    }

    bool object(Json& out) {
        ++p_;
        out = Json::object();
        Json::object_t& members = *out.get_ptr<Json::object_t*>();
        space();
        if (take('}')) return true;
        for (;;) {
            std::string key;
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            space();
            if (!take(':')) return false;
            space();
            auto [slot, fresh] = members.try_emplace(std::move(key));
            if (!fresh || !value(slot->second)) return false;
            space();
            if (take('}')) return true;
            if (!take(',')) return false;
            space();
        }
    }

    bool array(Json& out) {
        ++p_;
        out = Json::array();
        Json::array_t& items = *out.get_ptr<Json::array_t*>();
        space();
        if (take(']')) return true;
        for (;;) {
            if (!value(items.emplace_back())) return false;
            space();
            if (take(']')) return true;
            if (!take(',')) return false;
            space();
        }
    }

    bool string(std::string& out) {
        ++p_;
        const char* start = p_;
        // The common case: no escapes, copied in one go.
        while (p_ != end_ && *p_ != '"' && *p_ != '\\') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80) return false;
            ++p_;
        }
        out.assign(start, p_);
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_++);
            if (c == '"') return true;
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (p_ == end_) return false;
            switch (*p_++) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return false;  // \u and anything else: the library's
            }
        }
        return false;
    }

    // -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?; a whole number is signed when negative, else unsigned.
    bool number(Json& out) {
        const char* start = p_;
        auto digits = [this] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ - from;
        };
        const bool negative = take('-');
        if (p_ == end_) return false;
        if (*p_ == '0') ++p_;
        else if (digits() == 0) return false;
        bool whole = true;
        if (take('.')) {
            whole = false;
            if (digits() == 0) return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (!take('+')) take('-');
            if (digits() == 0) return false;
        }
        if (whole && negative) {
            std::int64_t v = 0;
            if (std::from_chars(start, p_, v).ec != std::errc()) return false;
            out = v;
        } else if (whole) {
            std::uint64_t v = 0;
            if (std::from_chars(start, p_, v).ec != std::errc()) return false;
            out = v;
        } else {
            double v = 0;
            const auto [stop, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || stop != p_) return false;
            out = v;
        }
        return true;
    }

    const char* p_;
    const char* end_;
};

} // namespace

std::string JsonReadError::message() const {
    return byte ? "not valid JSON at byte " + std::to_string(*byte) + ": " + reason : "not valid JSON: " + reason;
}

std::optional<Json> parseJson(std::string_view text, JsonReadError& error) {
    if (auto at = tooDeepAt(text)) {
        error = {"", *at, "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels"};
        return std::nullopt;
    }
    if (Json quick; QuickReader(text).document(quick)) return quick;
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = {pathOfFailure(text), e.byte, plainReason(e)};
    } catch (const Json::exception& e) {
        // Numbers too large for a double come as a range error, with no byte position.
        error = {pathOfFailure(text), std::nullopt, plainReason(e)};
    }
    return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, int& err) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        err = errno;
        return std::nullopt;
    }
    std::string text;
    // One allocation for a file of known size; the loop below still reads to the real end.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) text.reserve(static_cast<std::size_t>(size));
        std::rewind(f);
    }
    char chunk[16384];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    const bool failed = std::ferror(f) != 0;
    err = errno;
    std::fclose(f);
    if (failed) return std::nullopt;
    err = 0;
    return text;
}

} // namespace engine
