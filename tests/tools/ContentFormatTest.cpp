// ContentFormat: the compact layout of content files, and refusing what it cannot read.
#include <gtest/gtest.h>

#include "ContentFormat.h"

using vx::tools::FormatContent;

// Passes whole documents to FormatContent and checks both sides of its result: the text when it
// succeeds, the line and reason when it refuses. The first test compares the complete output, the
// second looks for pieces around the width limit, and the third walks a table of broken sources.
TEST(ContentFormat, WritesNumbersAndShortObjectsOnOneLineAndKeepsKeyOrder) {
    const char* source = R"({
 "name": "Floor",
 "position": [
  0,
  -0.5,
  0.25
 ],
 "components": [
  {
   "type": "Shape",
   "size": [60, 1, 60],
   "kind": "box"
  },
  {"type": "MeshRenderer", "color": "#6B8F5E", "castShadows": false, "label": "Ünïcode"}
 ],
 "children": []
})";
    auto r = FormatContent(source);
    ASSERT_TRUE(r.text) << r.error;
    EXPECT_EQ(*r.text, R"({
  "name": "Floor",
  "position": [0, -0.5, 0.25],
  "components": [
    {"type": "Shape", "size": [60, 1, 60], "kind": "box"},
    {"type": "MeshRenderer", "color": "#6B8F5E", "castShadows": false, "label": "Ünïcode"}
  ],
  "children": []
}
)");
    EXPECT_EQ(FormatContent(*r.text).text, r.text) << "formatting twice changes nothing";
}

TEST(ContentFormat, BreaksWhatDoesNotFitButNeverAListOfNumbers) {
    // On one line the object would take 110 columns, 90 of them x, so it breaks at the default
    // width of 100. The 40 numbers take 150 with their brackets and still stay together.
    std::string longText(90, 'x');
    std::string source = R"({"a": {"text": ")" + longText + R"(", "n": 1}, "v": [)";
    for (int i = 0; i < 40; ++i) source += std::to_string(i) + (i < 39 ? ", " : "]}");
    auto r = FormatContent(source);
    ASSERT_TRUE(r.text) << r.error;
    EXPECT_NE(r.text->find("\"a\": {\n    \"text\": \"" + longText + "\",\n    \"n\": 1\n  }"),
              std::string::npos)
        << *r.text;
    EXPECT_NE(r.text->find("\"v\": [0, 1, 2,"), std::string::npos) << *r.text;
    EXPECT_NE(r.text->find("38, 39]\n}"), std::string::npos) << *r.text;
}

TEST(ContentFormat, RefusesWhatItCannotReadWithTheLine) {
    struct Case {
        const char* source;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": [1, 2,\n}\n", 4, "parse error"},
        {"{\n  \"a\": 1\n  \"b\": 2\n}\n", 3, "parse error"},
        {"{\"a\": 1,\n \"b\": {\"c\": 1,\n  \"c\": 2}}", 3, "\"c\" appears twice"},
        {"", 1, "parse error"},
        {"{\"a\": \"\xff\"}", 1, "parse error"},
    };
    for (const Case& c : cases) {
        auto r = FormatContent(c.source);
        EXPECT_FALSE(r.text) << c.source;
        EXPECT_EQ(r.line, c.line) << c.source << "\n" << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
    }
}
