// PlayerState: quantisation and the bit layout of the player's state stream.
//
// A tick is one string of bits: eight presence bits (position, rotation, look-target offset,
// look-target rotation, name, body clip, upper-body clip, weapon), the present fields in that
// order, then the team (3 bits), the movement kind (3 bits) and the protection flag.
//   position, look offset: a wide flag, then three coordinates in 2 cm steps, 16 bits each
//     (10 for the offset), 32 when wide
//   rotation: a flag, then yaw in 12 bits, a pitch flag and pitch in 11 bits when the
//     rotation has no roll; else the 32-bit packed form
//   string: its length in 7 bits, then its bytes
#include "PlayerState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "StateBits.h"
#include "game/common/GameVocabulary.h"

namespace vx::game::player_state {

namespace {

constexpr float kSmallest = 0.70710678f;  // no component but the largest can exceed 1/sqrt(2)
constexpr int kComponentSteps = 511;      // 10 bits, zigzagged around 0
constexpr std::array<const char*, 4> kAnimTypes = {"Walking", "Running", "Crouch", "Prone"};
// Components in the order they are packed: y and w first, which a turn about the vertical
// axis leaves as the only ones that are not zero.
constexpr std::array<int, 4> kPackOrder = {1, 3, 0, 2};

// Folds the sign into the lowest bit so that small values of either sign stay small: 0, -1, 1, -2
// become 0, 1, 2, 3. The range -511..511 thus ends at 1022 and fits 10 bits.
std::uint32_t ZigZag(int v) {
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}
int UnZigZag(std::uint32_t v) {
    return static_cast<int>(v >> 1) ^ -static_cast<int>(v & 1);
}

float Component(const Quaternion& q, int i) {
    return i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w;
}
void SetComponent(Quaternion& q, int i, float v) {
    (i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w) = v;
}

bool FiniteRotation(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

constexpr int kYawBits = 12;
// Eleven signed bits hold -1024..1023, so the 1023 steps either way just fit. A pitch step is 90 /
// 1023 and a yaw step 360 / 4096, both about 0.088 degrees.
constexpr int kPitchBits = 11;
constexpr int kPitchSteps = 1023;   // signed, over -90..90 degrees
constexpr float kRollFree = 0.05f;  // degrees: a rotation this close to yaw and pitch is one
constexpr int kNarrowPosition = 16, kNarrowOffset = 10;
constexpr int kStringLengthBits = 7;
// Eight presence bits, the widest fields, four full strings and the last 7 bits.
constexpr std::size_t kMaxTickBytes = 1 + 2 * 13 + 2 * 5 + 4 * (1 + kMaxStringBytes) + 1;

// The numbers fix three things at once: the order of the presence bits, the order of the fields on
// the wire and, from kFirstString on, the index into StringOf. Reordering them changes the format
// for both ends.
enum Slot { kPosition, kRotation, kLookOffset, kLookRotation, kFirstString };

// Width 32 is set apart because shifting a 32-bit value by 32 is undefined.
std::uint32_t Bits(std::int32_t v, int bits) {
    return static_cast<std::uint32_t>(v) & (bits == 32 ? ~0u : (1u << bits) - 1);
}
// Restores the sign that Bits cut off. With 10 bits, -1 travels as 1023; 1023 ^ 512 is 511, and
// 511 - 512 gives -1 again.
std::int32_t Signed(std::uint32_t v, int bits) {
    if (bits == 32) return static_cast<std::int32_t>(v);
    const std::uint32_t sign = 1u << (bits - 1);
    return static_cast<std::int32_t>((v ^ sign) - sign);
}

struct Quantized {
    std::int32_t v[3];
};
Quantized Quantize(const Vector3& p) {
    return {{QuantizePosition(p.x), QuantizePosition(p.y), QuantizePosition(p.z)}};
}

void PutCoordinates(BitWriter& w, const Vector3& p, int narrowBits) {
    const Quantized q = Quantize(p);
    // Sixteen bits reach from -32768 to 32767 steps, about 655 m either way at 2 cm; the offset's
    // 10 bits reach about 10 m. One coordinate outside widens all three, since there is a single
    // flag: 97 bits instead of 49 for a position.
    const std::int32_t lo = -(1 << (narrowBits - 1)), hi = (1 << (narrowBits - 1)) - 1;
    bool wide = false;
    for (std::int32_t c : q.v) wide = wide || c < lo || c > hi;
    w.Flag(wide);
    for (std::int32_t c : q.v) w.Put(Bits(c, wide ? 32 : narrowBits), wide ? 32 : narrowBits);
}

bool GetCoordinates(BitReader& r, Vector3& out, int narrowBits) {
    bool wide = false;
    if (!r.Flag(wide)) return false;
    const int bits = wide ? 32 : narrowBits;
    std::uint32_t c[3];
    for (auto& x : c)
        if (!r.Get(x, bits)) return false;
    // Assigned after all three reads have succeeded, so a tick that ends early leaves `out` as it
    // was.
    out = {DequantizePosition(Signed(c[0], bits)), DequantizePosition(Signed(c[1], bits)),
           DequantizePosition(Signed(c[2], bits))};
    return true;
}

void PutRotation(BitWriter& w, const Quaternion& q) {
    const Vector3 e = math::EulerAngles(q);
    // Euler angles come as 0..360, so looking 10 degrees the other way reads 350; this turns it
    // into -10, which the signed pitch field can hold.
    const float pitch = e.x > 180 ? e.x - 360 : e.x;
    // Rebuilds the rotation from pitch and yaw alone and measures how far it is from the real one.
    // A roll shows up as a difference, and the rotation then takes the packed form.
    const bool rollFree =
        std::fabs(pitch) <= 90 && math::Angle(q, math::Euler(pitch, e.y, 0)) < kRollFree;
    w.Flag(!rollFree);
    if (!rollFree) return w.Put(PackRotation(q), 32);
    const float yaw = math::Repeat(e.y, 360.0f);
    // The mask closes the circle: a yaw of 359.97 rounds to step 4096, which does not fit 12 bits
    // and becomes 0, the same direction.
    w.Put(static_cast<std::uint32_t>(std::lround(yaw / 360.0f * (1 << kYawBits))) &
              ((1u << kYawBits) - 1),
          kYawBits);
    const auto p = static_cast<std::int32_t>(std::lround(pitch / 90.0f * kPitchSteps));
    // A level rotation costs 14 bits, a pitched one 25 and the packed form 33, flags included. A
    // pitch of -10 is sent as step -114 and comes back as about -10.03.
    w.Flag(p != 0);
    if (p != 0) w.Put(Bits(p, kPitchBits), kPitchBits);
}

bool GetRotation(BitReader& r, Quaternion& out) {
    bool packed = false;
    std::uint32_t v = 0;
    if (!r.Flag(packed)) return false;
    if (packed) {
        if (!r.Get(v, 32)) return false;
        out = UnpackRotation(v);
        return true;
    }
    bool pitched = false;
    std::uint32_t yaw = 0, pitch = 0;
    if (!r.Get(yaw, kYawBits) || !r.Flag(pitched) || (pitched && !r.Get(pitch, kPitchBits)))
        return false;
    // Eleven bits can also spell -1024, which PutRotation does not produce and which would go past
    // -90 degrees. Without the pitch flag the value is still 0.
    const int p = std::clamp(Signed(pitch, kPitchBits), -kPitchSteps, kPitchSteps);
    out = math::Euler(static_cast<float>(p) * 90.0f / kPitchSteps,
                      static_cast<float>(yaw) * 360.0f / (1 << kYawBits), 0);
    return true;
}

void PutString(BitWriter& w, const std::string& s) {
    const std::size_t n = std::min(s.size(), kMaxStringBytes);
    w.Put(static_cast<std::uint32_t>(n), kStringLengthBits);
    for (std::size_t i = 0; i < n; ++i) w.Put(static_cast<std::uint8_t>(s[i]), 8);
}

// Sets `error` just for a length over the limit, which 7 bits can express (up to 127). When the
// bits run out it stays empty and Read supplies the text.
bool GetString(BitReader& r, std::string& out, std::string& error) {
    std::uint32_t n = 0, c = 0;
    if (!r.Get(n, kStringLengthBits)) return false;
    if (n > kMaxStringBytes) {
        error = "a string of " + std::to_string(n) + " bytes, more than 64";
        return false;
    }
    std::string s;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!r.Get(c, 8)) return false;
        s.push_back(static_cast<char>(c));
    }
    out = std::move(s);
    return true;
}

template <class State>
auto& StringOf(State& s, int slot) {
    // One table for both directions: Write passes a const state and Read a changeable one, and
    // decltype follows the constness. The order is the wire order of the string slots.
    decltype(&s.name) strings[] = {&s.name, &s.currentAnimation, &s.blendedAnimation, &s.weapon};
    return *strings[slot - kFirstString];
}

// The field of `slot` on its own, as it goes on the wire.
void PutSlot(BitWriter& w, const PlayerState& s, int slot) {
    switch (slot) {
        case kPosition:
            return PutCoordinates(w, s.position, kNarrowPosition);
        case kRotation:
            return PutRotation(w, s.rotation);
        case kLookOffset:
            // Sent relative to the position, so it stays small wherever the player stands on the
            // map and usually fits the 10-bit form. Read adds the position back.
            return PutCoordinates(w, s.lookPosition - s.position, kNarrowOffset);
        case kLookRotation:
            return PutRotation(w, s.lookRotation);
        default:
            return PutString(w, StringOf(s, slot));
    }
}

// Checked before any rounding, because lround has no defined result for NaN or infinity.
bool FiniteState(const PlayerState& s) {
    return math::Finite(s.position) && math::Finite(s.lookPosition) && FiniteRotation(s.rotation) &&
           FiniteRotation(s.lookRotation);
}

}  // namespace

// Drops the largest component, which the unit length gives back, and stores its index in 2 bits
// and the other three in 10 bits each. Identity drops w and packs to 3. A quarter turn about y,
// with y and w equal, drops y; w becomes step 511, zigzagged 1022, and the result is 1022 * 4 + 1
// = 4089.
std::uint32_t PackRotation(const Quaternion& in) {
    float length = std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z + in.w * in.w);
    // Written as a negated comparison so that NaN lands here too. The fallback has length 1, so
    // the call does not recurse again.
    if (!(length > 1e-6f) || !std::isfinite(length)) return PackRotation(math::Identity());
    Quaternion q = in;
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(Component(q, i)) > std::fabs(Component(q, largest))) largest = i;
    // q and -q are the same rotation: make the dropped component positive.
    float sign = Component(q, largest) < 0 ? -1.0f : 1.0f;
    std::uint32_t packed = static_cast<std::uint32_t>(largest);
    int shift = 2;
    for (int i : kPackOrder) {
        if (i == largest) continue;
        float v = math::Clamp(sign * Component(q, i) / length / kSmallest, -1.0f, 1.0f);
        packed |= ZigZag(static_cast<int>(std::lround(v * kComponentSteps))) << shift;
        shift += 10;
    }
    return packed;
}

Quaternion UnpackRotation(std::uint32_t packed) {
    const int largest = static_cast<int>(packed & 3u);
    Quaternion q;
    float sum = 0;
    int shift = 2;
    for (int i : kPackOrder) {
        if (i == largest) continue;
        // The pattern 1023 decodes to -512, one step past what PackRotation writes, and is pulled
        // back to -511.
        int n = std::clamp(UnZigZag((packed >> shift) & 1023u), -kComponentSteps, kComponentSteps);
        float v = static_cast<float>(n) / kComponentSteps * kSmallest;
        SetComponent(q, i, v);
        sum += v * v;
        shift += 10;
    }
    // Three components at full size sum to 1.5, and the root of a negative number would be NaN;
    // the max turns that case into 0.
    SetComponent(q, largest, std::sqrt(std::max(0.0f, 1.0f - sum)));
    // Bits no writer makes can still sum past 1: normalise what is there.
    float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q.x /= length;
    q.y /= length;
    q.z /= length;
    q.w /= length;
    return q;
}

std::int32_t QuantizePosition(float v) {
    // The limit is 2,000,000,000 steps, below the 32-bit maximum of 2,147,483,647, so the cast
    // cannot overflow. A coordinate of 1.234 at 2 cm steps becomes 62 and reads back as 1.24.
    constexpr float kLimit = 2.0e9f * kPositionStep;  // well inside an int
    return static_cast<std::int32_t>(std::lround(math::Clamp(v, -kLimit, kLimit) / kPositionStep));
}

float DequantizePosition(std::int32_t q) {
    return static_cast<float>(q) * kPositionStep;
}

// The index in kAnimTypes is the number on the wire. An unknown word gives 255, which Write cuts
// to 7, and Read turns 7 into an empty string.
std::uint8_t AnimTypeId(const std::string& animType) {
    for (std::size_t i = 0; i < kAnimTypes.size(); ++i)
        if (animType == kAnimTypes[i]) return static_cast<std::uint8_t>(i);
    return 255;
}

std::uint8_t TeamId(const std::string& team) {
    auto t = vocabulary::TeamFromName(team);
    return t ? static_cast<std::uint8_t>(*t) : std::uint8_t{255};
}

// Appends one tick to `out` and updates the memory of what was sent. On a state that is not finite
// it returns false before touching either, so the next good tick carries on as if this one had not
// been asked for.
bool Write(const PlayerState& s, StreamMemory& m, int keyframeTicks, NetValueArray& out) {
    if (!FiniteState(s)) return false;
    // With keyframeTicks 10, counts 0, 10, 20 and so on carry every field. The max keeps a rate of
    // 0 from dividing by zero.
    const bool keyframe = m.tick++ % std::max(1, keyframeTicks) == 0;
    bool due[StreamMemory::kSlots];
    for (int slot = 0; slot < StreamMemory::kSlots; ++slot) {
        BitWriter field;
        PutSlot(field, s, slot);
        // Compares the encoded bytes, not the values, so a movement too small to change the
        // rounded steps does not count as a change.
        if (field.Bytes() != m.sent[slot]) {
            m.sent[slot] = field.Bytes();
            m.repeatLeft[slot] = StreamMemory::kRepeatTicks;
        }
        // A changed field goes out for kRepeatTicks ticks in a row. The reader keeps its old value
        // for a field that is left out, so after a single lost tick it would otherwise stay behind
        // until the next keyframe.
        due[slot] = keyframe || m.repeatLeft[slot] > 0;
        if (m.repeatLeft[slot] > 0) --m.repeatLeft[slot];
    }
    BitWriter w;
    // All presence bits come before the first field, because the reader must know which fields
    // follow. A tick in which nothing is due is 8 + 7 = 15 bits, two bytes.
    for (bool d : due) w.Flag(d);
    for (int slot = 0; slot < StreamMemory::kSlots; ++slot)
        if (due[slot]) PutSlot(w, s, slot);
    w.Put(std::min<std::uint32_t>(TeamId(s.team), 7), 3);
    w.Put(std::min<std::uint32_t>(AnimTypeId(s.animType), 7), 3);
    w.Flag(s.spawnProtected);
    out.emplace_back(w.Bytes());
    return true;
}

// Takes one tick apart against `last`, which is not changed. Any failure returns nullopt with
// `error` set, and the half-filled state is thrown away.
std::optional<PlayerState> Read(const NetValueArray& in, const PlayerState& last,
                                std::string& error) {
    const std::string* bits = in.size() == kValueCount ? in[0].Get<std::string>() : nullptr;
    if (!bits) {
        error = "a tick is one string of bits, not " + std::to_string(in.size()) + " values";
        return std::nullopt;
    }
    // Refuses an oversized tick before decoding it. With 64-byte strings the limit is 1 + 26 + 10
    // + 260 + 1 = 298 bytes, each field rounded up to whole bytes.
    if (bits->size() > kMaxTickBytes) {
        error = "a tick of " + std::to_string(bits->size()) + " bytes";
        return std::nullopt;
    }
    PlayerState s = last;
    // Taken from the last state so that the look target travels along when a tick brings a new
    // position but no new offset.
    Vector3 lookOffset = last.lookPosition - last.position;
    BitReader r(*bits);
    bool due[StreamMemory::kSlots];
    bool ok = true;
    // After a failed read the remaining entries of `due` are not filled; the loop below tests `ok`
    // before it looks at them.
    for (bool& d : due) ok = ok && r.Flag(d);
    for (int slot = 0; ok && slot < StreamMemory::kSlots; ++slot) {
        if (!due[slot]) continue;
        switch (slot) {
            case kPosition:
                ok = GetCoordinates(r, s.position, kNarrowPosition);
                break;
            case kRotation:
                ok = GetRotation(r, s.rotation);
                break;
            case kLookOffset:
                ok = GetCoordinates(r, lookOffset, kNarrowOffset);
                break;
            case kLookRotation:
                ok = GetRotation(r, s.lookRotation);
                break;
            default:
                ok = GetString(r, StringOf(s, slot), error);
        }
    }
    std::uint32_t team = 7, anim = 7;
    ok = ok && r.Get(team, 3) && r.Get(anim, 3) && r.Flag(s.spawnProtected);
    if (!ok) {
        if (error.empty()) error = "the tick ends early";
        return std::nullopt;
    }
    // A tick must use up its bits exactly; leftovers mean that the two ends disagree about the
    // layout, and the values read so far cannot be relied on.
    if (!r.AtEnd()) {
        error = "bits after the tick's end";
        return std::nullopt;
    }
    // Added after all fields are in, since the offset counts from this tick's position when it has
    // one.
    s.lookPosition = s.position + lookOffset;
    s.team = team <= static_cast<std::uint32_t>(TeamTitles::Spectators)
                 ? std::string(vocabulary::TeamName(static_cast<TeamTitles>(team)))
                 : std::string();
    // Numbers 4 to 7 name no movement kind and give an empty string instead of an index past the
    // table.
    s.animType = anim < kAnimTypes.size() ? kAnimTypes[anim] : "";
    return s;
}

}  // namespace vx::game::player_state
