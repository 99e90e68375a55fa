#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonMember;

// One value of a JsonDocument: a small handle into the document's storage, read-only and valid while the
// document lives. Numbers keep the three kinds the library's document has (negative whole, other whole, with a
// fraction or exponent), so a value converts to the library's exactly.
class JsonNode {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBoolean() const { return kind_ == Kind::Boolean; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float; }
    // A whole number (signed or not), as the library's is_number_integer.
    bool isWholeNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }

    bool boolean() const { return u_.boolean; }
    std::string_view text() const { return {u_.chars, size_}; }
    // The elements of an array, the members of an object (sorted by key); 0 for any other value.
    std::size_t size() const { return isArray() || isObject() ? size_ : 0; }
    std::span<const JsonNode> items() const {
        return isArray() ? std::span<const JsonNode>(u_.items, size_) : std::span<const JsonNode>();
    }
    const JsonNode& operator[](std::size_t i) const { return u_.items[i]; }
    std::span<const JsonMember> members() const;
    // The member of an object with this key; nothing when there is none or this is not an object.
    const JsonNode* find(std::string_view key) const;

    // The same value as the library's document (for field writers, error texts and callers that want one).
    Json toJson() const;
    // Makes `out` this value, reusing what it holds where the kinds agree (a text's characters, a list's
    // elements), so that values converted one after another into the same place mostly allocate nothing.
    void assignTo(Json& out) const;

private:
    friend class JsonDocumentBuilder;

    Kind kind_ = Kind::Null;
    std::uint32_t size_ = 0;
    union Payload {
        bool boolean;
        std::int64_t integer;
        std::uint64_t whole;
        double number;
        const char* chars;
        const JsonNode* items;
        const JsonMember* members;
    } u_{.whole = 0};
};

struct JsonMember {
    std::string_view key;
    JsonNode value;
};

inline std::span<const JsonMember> JsonNode::members() const {
    return isObject() ? std::span<const JsonMember>(u_.members, size_) : std::span<const JsonMember>();
}

// A whole JSON text read into flat blocks: one allocation per block rather than per value, freed at once.
class JsonDocument {
public:
    JsonDocument() = default;
    JsonDocument(JsonDocument&&) noexcept = default;
    JsonDocument& operator=(JsonDocument&&) noexcept = default;

    const JsonNode& root() const { return root_; }

    // Reads a text with the fast parser. Anything it refuses, and anything the library's document would hold
    // otherwise (repeated keys, -0, nesting past kJsonMaxDepth), gives nothing: it is the library's to read and to
    // word the error. The document copies what it keeps and does not point into `text`.
    static std::optional<JsonDocument> readFast(std::string_view text);
    // The library's document taken over as it is (its texts copied into this one).
    static JsonDocument fromJson(const Json& json);

private:
    friend class JsonDocumentBuilder;

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    JsonNode root_;
};

} // namespace engine
