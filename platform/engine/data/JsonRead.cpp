#include "JsonRead.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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
        path += '/';
        path += l.array ? std::to_string(l.index) : escapePointerToken(l.key);
    }
    return path;
}

// The library's reading of a text the fast parser gave up on: the document, or the error with its place.
std::optional<Json> parseWithLibrary(std::string_view text, JsonReadError& error) {
    if (auto at = tooDeepAt(text)) {
        error = {"", *at, "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels"};
        return std::nullopt;
    }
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

} // namespace

std::string JsonReadError::message() const {
    return byte ? "not valid JSON at byte " + std::to_string(*byte) + ": " + reason : "not valid JSON: " + reason;
}

std::optional<Json> parseJson(std::string_view text, JsonReadError& error) {
    if (auto fast = JsonDocument::readFast(text)) return fast->root().toJson();
    return parseWithLibrary(text, error);
}

std::optional<JsonDocument> parseJsonDocument(std::string_view text, JsonReadError& error) {
    if (auto fast = JsonDocument::readFast(text)) return fast;
    const std::optional<Json> parsed = parseWithLibrary(text, error);
    if (!parsed) return std::nullopt;
    return JsonDocument::fromJson(*parsed);
}

} // namespace engine
