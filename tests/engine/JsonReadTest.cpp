#include "engine/JsonRead.h"

#include <gtest/gtest.h>

namespace {

using engine::JsonReadError;
using engine::parseJson;

TEST(JsonReadTest, EveryFaultOfTheReaderIsAnErrorWithItsPlace) {
    struct Case {
        const char* name;
        std::string text;
        std::string path;
        bool knowsByte;
        std::string reason;  // a part of it
    };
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
        EXPECT_EQ(error.reason.find("[json.exception"), std::string::npos) << error.reason;
        EXPECT_EQ(error.message().find('\n'), std::string::npos);
    }
}

TEST(JsonReadTest, ReadsGoodTextsWhole) {
    JsonReadError error;
    const std::string deepest = std::string(engine::kJsonMaxDepth, '[') + std::string(engine::kJsonMaxDepth, ']');
    EXPECT_TRUE(parseJson(deepest, error).has_value());
    // Brackets inside texts are not nesting.
    const auto text = parseJson(R"({"a": ")" + std::string(1000, '[') + R"(\"{", "b": 1.5e308})", error);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ((*text)["b"], 1.5e308);
    EXPECT_EQ((*text)["a"].get<std::string>().size(), 1002u);
}

} // namespace
