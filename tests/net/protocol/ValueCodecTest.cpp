// Compact values: extremes survive, and every malformed byte string is refused with a reason.
#include <gtest/gtest.h>

#include <limits>

#include "net/protocol/ValueCodec.h"

namespace vx::net {
namespace {

// The long string has exactly maxStringBytes characters, so the limit itself is still allowed and
// only longer strings are refused.
TEST(ValueCodec, ExtremesAndEmptiesRoundTrip) {
    WireLimits limits;
    const ValueArray values = {Value(std::numeric_limits<std::int32_t>::min()),
                               Value(std::numeric_limits<std::int32_t>::max()),
                               Value(std::int32_t{-1}),
                               Value(PlayerRef{-3}),
                               Value(std::string(limits.maxStringBytes, 'x')),
                               Value(""),
                               Value(ValueArray{}),
                               Value(-0.0f),
                               Value(std::numeric_limits<double>::infinity())};
    std::vector<std::uint8_t> bytes;
    AppendValues(bytes, values);
    ValueArray back;
    const char* what = nullptr;
    // On failure ReadValues points what at a reason, which is printed here.
    ASSERT_TRUE(ReadValues(bytes, limits, back, what)) << what;
    EXPECT_EQ(back, values);
}

TEST(ValueCodec, RefusesMalformedBytes) {
    WireLimits limits;
    // Small limits keep the cases short: 5 values against 4, a string of 9 against 8, and an array
    // within an array against a depth of 1.
    limits.maxValuesPerList = 4;
    limits.maxValueDepth = 1;
    limits.maxStringBytes = 8;
    // The kind bytes are written out as numbers, so renumbering the kinds in the codec makes this
    // test fail.
    const std::uint8_t kInt = 3, kDouble = 5, kString = 6, kArray = 10;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each list starts with its count, then a kind and its payload per value. In the varint case
    // the fifth byte ends the number, but four bytes already gave 28 bits and 0x7F adds seven
    // more, past 32.
    const std::vector<Case> cases = {
        {"no count", {}},
        {"count beyond the bytes", {3, 0}},
        {"unknown kind", {1, 11}},
        {"bool out of range", {1, 1, 2}},
        {"truncated double", {1, kDouble, 0, 0, 0}},
        {"varint too long", {1, kInt, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"string beyond the bytes", {1, kString, 5, 'a', 'b'}},
        {"string over the limit", {1, kString, 9, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}},
        {"too many values", {5, 0, 0, 0, 0, 0}},
        {"nested too deep", {1, kArray, 1, kArray, 0}},
        {"bytes after the values", {1, 0, 0}},
    };
    for (const auto& c : cases) {
        ValueArray out;
        // Reset for each case, so a reason found afterwards was set by this very read.
        const char* what = nullptr;
        EXPECT_FALSE(ReadValues(c.bytes, limits, out, what)) << c.name;
        EXPECT_NE(what, nullptr) << c.name;
    }
    Value one;
    const char* what = nullptr;
    // ReadValue takes a single value without a count, so the lone kind byte is an int whose number
    // is missing.
    EXPECT_FALSE(ReadValue(std::vector<std::uint8_t>{kInt}, limits, one, what));
}

}  // namespace
}  // namespace vx::net
