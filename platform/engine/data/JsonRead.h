#pragma once

#include "engine/base/Value.h"
#include "JsonDocument.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why a text is not a JSON document we accept: where it broke and what the reader said.
struct JsonReadError {
    // The JSON path of the value being read when it broke ("" at the top), e.g. "/steps/3/dt".
    std::string path;
    // Bytes read before the fault, when the reader knows it.
    std::optional<std::size_t> byte;
    // The reader's reason, e.g. "number overflow parsing '1e999'".
    std::string reason;

    // One line: "not valid JSON at byte 12: <reason>" (the path is the caller's to place).
    std::string message() const;
};

// Nesting deeper than this is refused: real files stay under a dozen levels, and the library walks nested
// values recursively when it copies or prints them.
inline constexpr std::size_t kJsonMaxDepth = 256;

// Parses a whole text, with the fast parser first and the library where it gives up. Every failure of the JSON library (syntax, a number too large for a double, ...) and
// nesting past kJsonMaxDepth comes back in `error`; nothing is thrown.
std::optional<Json> parseJson(std::string_view text, JsonReadError& error);
// The same reading into a JsonDocument: what the fast parser reads goes straight in, anything else is read by
// the library and taken over, so values and errors are parseJson's.
std::optional<JsonDocument> parseJsonDocument(std::string_view text, JsonReadError& error);

} // namespace engine
