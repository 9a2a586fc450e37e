#include <gtest/gtest.h>

#include <string>

#include "engine/Json.h"

using namespace engine;

namespace {
std::string Nested(int depth, const char* open = "[", const char* close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}
}  // namespace

// Whatever a file or a peer holds, the text is one value or an error, never a crash: a value
// nested beyond the limit would overflow the stack in every later copy or dump of it.
TEST(ParseJson, TakesOneValueAndRefusesWhatComesAfterItOrNestsTooDeep) {
    struct Case { std::string text; bool ok; const char* why; };
    const Case cases[] = {
        {"{\"coins\":500}", true, ""},
        {"\xEF\xBB\xBF{\"coins\":500}", true, ""},
        {"  [1, 2]\n", true, ""},
        {"\"[[[{\\\"\"", true, ""},  // brackets inside a string are text
        {std::string("{\"coins\":500}\0garbage", 21), false, "a NUL byte at offset 13"},
        {std::string("{\"coins\":\"5\0\"}", 14), false, "a NUL byte"},
        {"{\"coins\":500} x", false, "parse error"},
        {"", false, "parse error"},
        {Nested(MaxJsonDepth), true, ""},
        {Nested(MaxJsonDepth + 1), false, "nested deeper than 512 levels"},
        {Nested(100000, "{\"a\":", "}"), false, "nested deeper than 512 levels"},
        {std::string(200000, '['), false, "nested deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto value = ParseJson(c.text, &error);
        EXPECT_EQ(value.has_value(), c.ok) << c.text.substr(0, 40);
        if (!c.ok) {
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
}

TEST(JsonPreview, NamesContainersAndCutsLongScalars) {
    EXPECT_EQ(JsonPreview(*ParseJson("[1,2,3]")), "an array of 3 items");
    EXPECT_EQ(JsonPreview(*ParseJson("{\"a\":{\"b\":1}}")), "an object of 1 members");
    EXPECT_EQ(JsonPreview(Json(std::string(100, 'x'))), "\"" + std::string(56, 'x') + "...");
    EXPECT_EQ(JsonPreview(Json(12)), "12");
}
