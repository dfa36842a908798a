// RichText: tag parsing and stripping of the game's texts.
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

using namespace vx;

// Holds the tag functions to literal results, with no World needed: Strip gives back a plain
// string, Parse cuts a text into runs that each carry their full look, and ParseColor gives a
// colour or nothing. An opening tag counts only with a value that can be read, while a known
// closing tag is dropped even when its opening stayed as text.
TEST(RichText, StripsEveryKnownTagAndKeepsUnknownOnes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<color=#FF0000>Red</color> wins", "Red wins"},
        {"<color=red>A</color><size=20>B</size><b>C</b><i>D</i>", "ABCD"},
        {"a < b and c > d", "a < b and c > d"},
        {"<color=#12>bad</color>", "<color=#12>bad"},  // a malformed opening stays as text
        {"<u>under</u>", "<u>under</u>"},
        {"<size=0>x</size>", "<size=0>x"},
        {"unclosed <b", "unclosed <b"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(RichText::Strip(c.in), c.out) << c.in;
}

TEST(RichText, ParsesNestedColoursSizesAndStyles) {
    // White and 14 are the base look, which returns once the tags close. Three closings in a row
    // with no text between them add no empty run, hence four runs.
    auto runs = RichText::Parse("Hi <color=#00FF00>green <size=30><b>big</b></size></color> end",
                                Color::White(), 14);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], (TextRun{"Hi ", Color::White(), 14, false, false}));
    EXPECT_EQ(runs[1], (TextRun{"green ", Color{0, 1, 0, 1}, 14, false, false}));
    EXPECT_EQ(runs[2], (TextRun{"big", Color{0, 1, 0, 1}, 30, true, false}));
    EXPECT_EQ(runs[3], (TextRun{" end", Color::White(), 14, false, false}));
}

TEST(RichText, UnbalancedClosingTagsFallBackToTheBaseLook) {
    // The two leading closings make no run, and the spare </i> leaves "c" at the base look.
    auto runs = RichText::Parse("</color></size>a<i>b</i></i>c", Color::Red(), 10);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (TextRun{"a", Color::Red(), 10, false, false}));
    EXPECT_EQ(runs[1], (TextRun{"b", Color::Red(), 10, false, true}));
    EXPECT_EQ(runs[2], (TextRun{"c", Color::Red(), 10, false, false}));
}

TEST(RichText, ReadsNamedAndHexColours) {
    EXPECT_EQ(RichText::ParseColor("red"), Color::Red());
    EXPECT_EQ(RichText::ParseColor("YELLOW"), (Color{1, 1, 0, 1}));
    // The optional last pair of digits is alpha: 0x80 is 128, compared exactly as 128/255.
    EXPECT_EQ(RichText::ParseColor("#0000FF80")->a, 128.0f / 255.0f);
    EXPECT_FALSE(RichText::ParseColor("#GG0000"));
    EXPECT_FALSE(RichText::ParseColor("reddish"));
}
