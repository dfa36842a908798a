// PlayerState: quantisation and the order of the player's state stream.
#include "PlayerState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "game/common/GameVocabulary.h"

namespace vx::game::player_state {

namespace {

constexpr float kSmallest = 0.70710678f;  // no component but the largest can exceed 1/sqrt(2)
constexpr int kComponentSteps = 511;       // 10 bits, zigzagged around 0
constexpr std::size_t kMaxStringBytes = 64;
constexpr std::array<const char*, 4> kAnimTypes = {"Walking", "Running", "Crouch", "Prone"};
// Components in the order they are packed: y and w first, which a turn about the vertical
// axis leaves as the only ones that are not zero.
constexpr std::array<int, 4> kPackOrder = {1, 3, 0, 2};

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

// A string slot: the text when it is due, else nothing (the reader keeps what it had).
NetValue StringSlot(int slot, const std::string& value, StreamMemory& m, bool keyframe) {
    if (value != m.sent[slot]) {
        m.sent[slot] = value;
        m.repeatLeft[slot] = StreamMemory::kRepeatTicks;
    }
    if (keyframe || m.repeatLeft[slot] > 0) {
        if (m.repeatLeft[slot] > 0) --m.repeatLeft[slot];
        return NetValue(value);
    }
    return NetValue();
}

class Reader {
public:
    Reader(const NetValueArray& in, std::string& error) : in_(in), error_(error) {}
    bool Int(std::int32_t& out) { return Take<std::int32_t>(out, "int"); }
    bool Byte(std::uint8_t& out) { return Take<std::uint8_t>(out, "byte"); }
    bool Bool(bool& out) { return Take<bool>(out, "bool"); }
    // A string, or nothing to keep `out`.
    bool String(std::string& out) {
        if (!Check()) return false;
        const NetValue& v = in_[at_++];
        if (v.IsNull()) return true;
        const std::string* s = v.Get<std::string>();
        if (!s) return Fail("string or nothing");
        if (s->size() > kMaxStringBytes) return Fail("a string of at most 64 bytes");
        out = *s;
        return true;
    }

private:
    template <class T>
    bool Take(T& out, const char* wanted) {
        if (!Check()) return false;
        const T* p = in_[at_++].Get<T>();
        if (!p) return Fail(wanted);
        out = *p;
        return true;
    }
    bool Check() {
        if (at_ < in_.size()) return true;
        error_ = "the tick ends at value " + std::to_string(at_ + 1);
        return false;
    }
    bool Fail(const char* wanted) {
        error_ = "value " + std::to_string(at_) + " is not " + wanted;
        return false;
    }
    const NetValueArray& in_;
    std::string& error_;
    std::size_t at_ = 0;
};

bool ReadPosition(Reader& r, Vector3& out) {
    std::int32_t x = 0, y = 0, z = 0;
    if (!r.Int(x) || !r.Int(y) || !r.Int(z)) return false;
    out = {DequantizePosition(x), DequantizePosition(y), DequantizePosition(z)};
    return true;
}

bool ReadRotation(Reader& r, Quaternion& out) {
    std::int32_t packed = 0;
    if (!r.Int(packed)) return false;
    out = UnpackRotation(static_cast<std::uint32_t>(packed));
    return true;
}

void WritePosition(const Vector3& v, NetValueArray& out) {
    out.emplace_back(QuantizePosition(v.x));
    out.emplace_back(QuantizePosition(v.y));
    out.emplace_back(QuantizePosition(v.z));
}

}  // namespace

std::uint32_t PackRotation(const Quaternion& in) {
    float length = std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z + in.w * in.w);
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
        int n = std::clamp(UnZigZag((packed >> shift) & 1023u), -kComponentSteps, kComponentSteps);
        float v = static_cast<float>(n) / kComponentSteps * kSmallest;
        SetComponent(q, i, v);
        sum += v * v;
        shift += 10;
    }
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
    constexpr float kLimit = 2.0e9f * kPositionStep;  // well inside an int
    return static_cast<std::int32_t>(std::lround(math::Clamp(v, -kLimit, kLimit) / kPositionStep));
}

float DequantizePosition(std::int32_t q) {
    return static_cast<float>(q) * kPositionStep;
}

std::uint8_t AnimTypeId(const std::string& animType) {
    for (std::size_t i = 0; i < kAnimTypes.size(); ++i)
        if (animType == kAnimTypes[i]) return static_cast<std::uint8_t>(i);
    return 255;
}

std::uint8_t TeamId(const std::string& team) {
    auto t = vocabulary::TeamFromName(team);
    return t ? static_cast<std::uint8_t>(*t) : std::uint8_t{255};
}

bool Write(const PlayerState& s, StreamMemory& m, int keyframeTicks, NetValueArray& out) {
    if (!math::Finite(s.position) || !math::Finite(s.lookPosition) ||
        !FiniteRotation(s.rotation) || !FiniteRotation(s.lookRotation))
        return false;
    const bool keyframe = m.tick++ % std::max(1, keyframeTicks) == 0;
    out.reserve(out.size() + kValueCount);
    WritePosition(s.position, out);
    out.emplace_back(static_cast<std::int32_t>(PackRotation(s.rotation)));
    out.push_back(StringSlot(0, s.name, m, keyframe));
    // The look target is near the body: its offset is a few small numbers.
    WritePosition(s.lookPosition - s.position, out);
    out.emplace_back(static_cast<std::int32_t>(PackRotation(s.lookRotation)));
    out.emplace_back(TeamId(s.team));
    out.push_back(StringSlot(1, s.currentAnimation, m, keyframe));
    out.push_back(StringSlot(2, s.blendedAnimation, m, keyframe));
    out.push_back(StringSlot(3, s.weapon, m, keyframe));
    out.emplace_back(AnimTypeId(s.animType));
    out.emplace_back(s.spawnProtected);
    return true;
}

std::optional<PlayerState> Read(const NetValueArray& in, const PlayerState& last,
                                std::string& error) {
    if (in.size() != kValueCount) {
        error = "a tick of " + std::to_string(in.size()) + " values, not " +
                std::to_string(kValueCount);
        return std::nullopt;
    }
    PlayerState s = last;
    Reader r(in, error);
    Vector3 lookOffset{0};
    std::uint8_t team = 255, anim = 255;
    bool ok = ReadPosition(r, s.position) && ReadRotation(r, s.rotation) && r.String(s.name) &&
              ReadPosition(r, lookOffset) && ReadRotation(r, s.lookRotation) && r.Byte(team) &&
              r.String(s.currentAnimation) && r.String(s.blendedAnimation) &&
              r.String(s.weapon) && r.Byte(anim) && r.Bool(s.spawnProtected);
    if (!ok) return std::nullopt;
    s.lookPosition = s.position + lookOffset;
    s.team = team <= static_cast<std::uint8_t>(TeamTitles::Spectators)
                 ? std::string(vocabulary::TeamName(static_cast<TeamTitles>(team)))
                 : std::string();
    s.animType = anim < kAnimTypes.size() ? kAnimTypes[anim] : "";
    return s;
}

}  // namespace vx::game::player_state
