// Atomic property updates: the sums keep their type, and the requests survive the wire.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"
#include "net/protocol/PropertyUpdate.h"

namespace vx::net {
namespace {

// A sum that does not fit its type is refused, not wrapped or widened: byte 250 plus 5 gives byte
// 255, but plus 6 gives OutOfRange even though an int could hold 256.
TEST(PropertyUpdate, SumsKeepTheStoredIntegerTypeOrSayWhyNot) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        std::optional<Value> stored;  // nullopt: missing
        std::int32_t delta;
        Refusal why;
        Value sum;
    };
    const std::vector<Case> cases = {
        {"missing starts at int 0", std::nullopt, -3, Refusal::None, Value(std::int32_t{-3})},
        {"int", Value(std::int32_t{41}), 1, Refusal::None, Value(std::int32_t{42})},
        {"int at its top", Value(max), 0, Refusal::None, Value(max)},
        {"int past its top", Value(max), 1, Refusal::OutOfRange, {}},
        {"int past its bottom", Value(min), -1, Refusal::OutOfRange, {}},
        {"byte", Value(std::uint8_t{250}), 5, Refusal::None, Value(std::uint8_t{255})},
        {"byte past 255", Value(std::uint8_t{250}), 6, Refusal::OutOfRange, {}},
        {"byte below 0", Value(std::uint8_t{1}), -2, Refusal::OutOfRange, {}},
        {"float", Value(1.0f), 1, Refusal::NotAnInteger, {}},
        {"string", Value("3"), 1, Refusal::NotAnInteger, {}},
        {"bool", Value(true), 1, Refusal::NotAnInteger, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable start value shows that a refused addition leaves the output alone.
        Value out("untouched");
        // A null pointer tells AddedValue that the key is missing, which is different from a
        // stored value of the wrong type.
        const Refusal why = AddedValue(c.stored ? &*c.stored : nullptr, c.delta, out);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(out, why == Refusal::None ? c.sum : Value("untouched"));
        if (why == Refusal::None) {
            // The kind is checked by itself as well, so that a byte sum coming back as an int of
            // the same number cannot pass.
            EXPECT_EQ(out.Kind(), c.sum.Kind());
        }
    }
}

// Missing is written in two ways: a null pointer on the stored side and a null Value on the
// expected side. Int 1 and byte 1 do not match, so a caller has to expect the exact type that is
// stored.
TEST(PropertyUpdate, ExpectationsCompareTypeAndValueAndNullMeansMissing) {
    const Value one(std::int32_t{1});
    EXPECT_TRUE(HoldsExpected(nullptr, Value()));
    EXPECT_FALSE(HoldsExpected(nullptr, one));
    EXPECT_TRUE(HoldsExpected(&one, one));
    EXPECT_FALSE(HoldsExpected(&one, Value()));
    EXPECT_FALSE(HoldsExpected(&one, Value(std::uint8_t{1})));
}

// The requests cover a negative delta, a null expectation and a typed one, because each has to
// arrive unchanged for the service to decide correctly.
TEST(PropertyUpdate, RequestsRoundTripAndAnEmptyKeyIsRefused) {
    const std::vector<Message> in = {
        AddToProperty{3, "Kills", -2},
        SetPropertyIfEqual{0, {"Round", std::int32_t{2}}, Value()},
        SetPropertyIfEqual{0, {"Round", std::int32_t{3}}, Value(std::int32_t{2})}};
    auto r = PacketReader::Read(PacketWriter::Encode(1, in), WireLimits{});
    ASSERT_TRUE(r.Ok()) << r.detail;
    const auto& add = std::get<AddToProperty>(r.messages[0]);
    EXPECT_EQ(add.actor, 3);
    EXPECT_EQ(add.key, "Kills");
    EXPECT_EQ(add.delta, -2);
    // Null must survive as null, since it is what asks for the key to be missing.
    EXPECT_TRUE(std::get<SetPropertyIfEqual>(r.messages[1]).expected.IsNull());
    const auto& cas = std::get<SetPropertyIfEqual>(r.messages[2]);
    EXPECT_EQ(cas.property, (Property{"Round", std::int32_t{3}}));
    EXPECT_EQ(cas.expected, Value(std::int32_t{2}));

    // The writer encodes the empty key as it stands, and the reader turns the packet down.
    auto bad = PacketReader::Read(PacketWriter::Encode(1, Message(AddToProperty{0, "", 1})),
                                  WireLimits{});
    EXPECT_FALSE(bad.Ok());
}

}  // namespace
}  // namespace vx::net
