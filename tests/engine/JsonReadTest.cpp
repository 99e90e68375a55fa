/*
 * Feeds broken and good texts to the JSON reader and checks what comes back. A broken text must
 * yield no value and fill a JsonReadError with a path, a reason and, for syntax and depth faults,
 * a byte. Good texts are held against engine::Json::parse as the yardstick. The last test sends
 * each text through both parseJson and parseJsonDocument, so the tree and the flat document must
 * agree with the library and with each other, and sameDocument and inKeyOrder do the comparing.
 */
#include "engine/base/FileRead.h"
#include "engine/data/JsonRead.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::JsonReadError;
using engine::parseJson;

TEST(JsonReadTest, EveryFaultOfTheReaderIsAnErrorWithItsPlace) {
    struct Case {
        const char* name;
        std::string text;
        // Steps are joined by slashes and array indices count from 0. Inside a key "~" is written
        // "~0" and "/" is written "~1", so the key b~/c appears as b~0~1c. An empty path means the
        // whole document.
        std::string path;
        // Overflow cases are well-formed JSON, so they are placed by path alone. Only the presence
        // of the byte is checked, not its value.
        bool knowsByte;
        std::string reason;  // a part of it
    };
    // In the "cut short" case the text ends after the finished member "id", so the expected path
    // names the object still open, /objects/0, and not /objects/0/id.
    const std::vector<Case> cases = {
        {"number too large for a double", "[1e999]", "/0", false, "number overflow parsing '1e999'"},
        {"negative overflow in a step", R"({"steps": [{"frames": 1}, {"probe": ["x"]}, {"dt": -2e400}]})",
         "/steps/2/dt", false, "number overflow"},
        {"escaped key", R"({"a": {"b~/c": [true, 1e500]}})", "/a/b~0~1c/1", false, "number overflow"},
        {"after a finished object", R"({"objects": [{"id": "a"}, {"id": "b", "x": [1, 2]}, {"id": 1e999}]})",
         "/objects/2/id", false, "number overflow"},
        {"cut short", R"({"objects": [ {"id": "a" )", "/objects/0", true, "syntax error"},
        {"not JSON at all", "hello", "", true, "syntax error"},
        {"nested too deep", std::string(engine::kJsonMaxDepth + 1, '[') + std::string(engine::kJsonMaxDepth + 1, ']'),
         "", true, "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonReadError error;
        EXPECT_FALSE(parseJson(c.text, error).has_value());
        EXPECT_EQ(error.path, c.path);
        EXPECT_EQ(error.byte.has_value(), c.knowsByte);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
        // The library's exception prefix must be gone from the reason, leaving only the words
        // meant for the reader.
        EXPECT_EQ(error.reason.find("[json.exception"), std::string::npos) << error.reason;
        EXPECT_EQ(error.message().find('\n'), std::string::npos);
    }
}

TEST(JsonReadTest, ReadsGoodTextsWhole) {
    JsonReadError error;
    // Exactly kJsonMaxDepth brackets is the deepest text accepted; one pair more is the "nested
    // too deep" case above.
    const std::string deepest = std::string(engine::kJsonMaxDepth, '[') + std::string(engine::kJsonMaxDepth, ']');
    EXPECT_TRUE(parseJson(deepest, error).has_value());
    // Brackets inside texts are not nesting.
    const auto text = parseJson(R"({"a": ")" + std::string(1000, '[') + R"(\"{", "b": 1.5e308})", error);
    ASSERT_TRUE(text.has_value());
    // 1.5e308 lies just under the largest double, about 1.8e308, so it must be read and not
    // reported as overflow.
    EXPECT_EQ((*text)["b"], 1.5e308);
    // The 1000 brackets plus the unescaped quote and the brace make 1002 characters.
    EXPECT_EQ((*text)["a"].get<std::string>().size(), 1002u);
}

// The same value with the same kinds of number all the way down (the library's == takes 1 and 1u as equal).
bool sameDocument(const engine::Json& a, const engine::Json& b) {
    // type() tells signed, unsigned and floating numbers apart. Equal sizes also let the object
    // loop below look up a's keys in b without a second pass the other way.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameDocument(it.value(), b.at(it.key()))) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameDocument(a[i], b[i])) return false;
        return true;
    }
    // Leaves are compared as text because == takes -0.0 and 0.0 as equal, while their dumps
    // differ.
    return a.dump() == b.dump();
}

// Every object's members in key order, as the library keeps them: the scene loader walks them in that order.
bool inKeyOrder(const engine::JsonNode& n) {
    const auto members = n.members();
    // The strict comparison fails on a repeated key as well as on a wrong order.
    for (std::size_t i = 0; i < members.size(); ++i)
        if ((i > 0 && !(members[i - 1].key < members[i].key)) || !inKeyOrder(members[i].value)) return false;
    for (const engine::JsonNode& e : n.items())
        if (!inKeyOrder(e)) return false;
    return true;
}

// Texts go through the fast parser first and the library where it gives up; whichever way a text goes, it must
// come out as the library's parser reads it, or fail where the library fails, with the same message.
TEST(JsonReadTest, ReadsEveryTextAsTheLibraryDoes) {
    // 18446744073709551615 is the largest unsigned 64-bit value and -9223372036854775808 the
    // lowest signed one. Their neighbours one step outside fit only a double, so a wrong choice of
    // number kind shows here.
    std::vector<std::string> texts = {
        "-0", "0", "-1", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1.5", "-0.0", "1e5", "1E+5", "2.5e-3", "1e-400", "1e400", "0.1",
        "3.141592653589793238", "01", "1.", ".5", "-", "+1", "1e", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\" 1}",
        "[1 2]", " [ 1 , { \"a\" : [ ] } ]\n\t\r", "{}", "[]", "\"\"", "true", "false", "null", "nul", "tru",
        R"({"a": 1, "a": 2})", R"("tab\tquote\"slash\/back\\")", R"("\u00e9\ud83d\ude00")", "\"\xc3\xa9\"",
        "\"\xff\"", "\"line\nbreak\"", "\xef\xbb\xbf{}", "[1] x", "", "  ", "{\"a\": [true, false, null]}",
        R"({"b": 1, "a": {"d": [], "c": "x\ty"}, "Z\"": 2})", R"({"b": 1, "\u00e9": {"d": 2, "c": 3}, "a": "\u0041"})",
    };
    // directory_iterator does not go into subfolders, so scripts is listed separately.
    for (const char* dir : {"", "scripts"})
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SR_DATA_DIR) / dir))
            if (entry.path().extension() == ".json") {
                engine::FileReadError err;
                texts.push_back(engine::readWholeFile(entry.path(), err).value_or(""));
            }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        JsonReadError error;
        const std::optional<engine::Json> ours = parseJson(text, error);
        std::optional<engine::Json> library;
        // The library reports a bad text by throwing. Swallowing that leaves the optional empty,
        // which can then be compared directly with the reader's own optional.
        try {
            library = engine::Json::parse(text);
        } catch (const engine::Json::exception&) {
        }
        // Has to be an ASSERT: the branch below dereferences both results.
        ASSERT_EQ(ours.has_value(), library.has_value()) << error.message();
        // Scene files are read into a flat document instead, by the fast parser or through the library.
        JsonReadError flatError;
        const std::optional<engine::JsonDocument> flat = engine::parseJsonDocument(text, flatError);
        ASSERT_EQ(flat.has_value(), library.has_value()) << flatError.message();
        if (ours) {
            EXPECT_TRUE(sameDocument(*ours, *library)) << ours->dump() << " against " << library->dump();
            // Turning the flat document back into a tree lets the same comparison serve both
            // readers.
            const engine::Json back = flat->root().toJson();
            EXPECT_TRUE(sameDocument(back, *library)) << back.dump() << " against " << library->dump();
            EXPECT_TRUE(inKeyOrder(flat->root()));
        } else {
            EXPECT_EQ(flatError.message(), error.message());
            EXPECT_EQ(flatError.path, error.path);
        }
    }
}

} // namespace
