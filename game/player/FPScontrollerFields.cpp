// FPScontrollerFields: one table of (name, member, rule) per record serves reading and writing.
#include "FPScontrollerFields.h"

#include <fmt/format.h>

namespace vx {

using namespace game;

namespace {

// Reads and writes the motor's configuration records and slope curves as JSON, and evaluates those
// curves for the motor. ReadRecord walks the JSON's keys and, for each, runs the record's Fields
// overload to find the matching member, converts the value and then checks it. WriteRecord runs
// the same overload once to emit the members it lists. Run-time state such as velocity or jumpDir
// is left out of the overloads, so it is neither saved nor accepted from content. Bad input
// surfaces as a FieldError that names the field.
enum class Rule { Any, Positive, NotNegative };

// Calls v(name, member, rule) for every configuration field of a record.
template <class V>
void Fields(FPScontrollerMovement& m, V&& v) {
    v("maxForwardSpeed", m.maxForwardSpeed, Rule::Positive);
    v("maxSidewaysSpeed", m.maxSidewaysSpeed, Rule::Positive);
    v("maxBackwardsSpeed", m.maxBackwardsSpeed, Rule::Positive);
    v("WalkSpeed", m.WalkSpeed, Rule::Positive);
    v("RunSpeed", m.RunSpeed, Rule::Positive);
    v("canCrouch", m.canCrouch, Rule::Any);
    v("CrouchSpeed", m.CrouchSpeed, Rule::Positive);
    v("crouchHeight", m.crouchHeight, Rule::Positive);
    v("crouchSmooth", m.crouchSmooth, Rule::Positive);
    v("canProne", m.canProne, Rule::Any);
    v("ProneSpeed", m.ProneSpeed, Rule::Positive);
    v("proneHeight", m.proneHeight, Rule::Positive);
    // Not a float, so Check has nothing to test here; the curve's own codec checks its keys.
    v("slopeSpeedMultiplier", m.slopeSpeedMultiplier, Rule::Any);
    v("maxGroundAcceleration", m.maxGroundAcceleration, Rule::Positive);
    v("maxAirAcceleration", m.maxAirAcceleration, Rule::NotNegative);
    v("gravity", m.gravity, Rule::Positive);
    v("maxFallSpeed", m.maxFallSpeed, Rule::Positive);
    v("enableGravity", m.enableGravity, Rule::Any);
}
template <class V>
void Fields(FPScontrollerJumping& j, V&& v) {
    v("enabled", j.enabled, Rule::Any);
    v("baseHeight", j.baseHeight, Rule::Positive);
    v("extraHeight", j.extraHeight, Rule::NotNegative);
    v("perpAmount", j.perpAmount, Rule::NotNegative);
    v("steepPerpAmount", j.steepPerpAmount, Rule::NotNegative);
}
template <class V>
void Fields(FPScontrollerMovingPlatform& p, V&& v) {
    v("enabled", p.enabled, Rule::Any);
    v("movementTransfer", p.movementTransfer, Rule::Any);
}
template <class V>
void Fields(FPScontrollerSliding& s, V&& v) {
    v("enabled", s.enabled, Rule::Any);
    v("slidingSpeed", s.slidingSpeed, Rule::NotNegative);
    v("sidewaysControl", s.sidewaysControl, Rule::NotNegative);
    v("speedControl", s.speedControl, Rule::NotNegative);
}
template <class V>
void Fields(FPScontrollerPushing& p, V&& v) {
    v("canPush", p.canPush, Rule::Any);
    v("pushPower", p.pushPower, Rule::NotNegative);
}
template <class V>
void Fields(FallDamage& f, V&& v) {
    v("fallLimit", f.fallLimit, Rule::NotNegative);
    v("fallDamageMultiplier", f.fallDamageMultiplier, Rule::NotNegative);
}

// Tests float members only; the constexpr branch also keeps the comparisons from being compiled
// for the enum and curve members, which have no ordering against 0. The negated comparisons make
// NaN fail both rules, and 0 passes NotNegative but not Positive.
template <class T>
void Check(const char* name, const T& value, Rule rule) {
    if constexpr (std::is_same_v<T, float>) {
        if (rule == Rule::Positive && !(value > 0))
            throw FieldError(fmt::format("{} must be above 0, got {}", name, value));
        if (rule == Rule::NotNegative && !(value >= 0))
            throw FieldError(fmt::format("{} must not be negative, got {}", name, value));
    }
}

// Fields without a key are never touched, so they keep whatever `out` held on entry. Values go
// straight into `out`: after a throw, the keys handled earlier have already been applied.
template <class R>
void ReadRecord(const Json& j, R& out, ContentContext& ctx) {
    if (!j.is_object()) detail::WrongType("an object of named fields", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        Fields(out, [&](const char* name, auto& member, Rule rule) {
            if (it.key() != name) return;
            known = true;
            try {
                // The value is stored before it is checked, because the rule applies to the
                // converted number.
                FieldCodec<std::remove_reference_t<decltype(member)>>::Read(*it, member, ctx);
                Check(name, member, rule);
            } catch (const FieldError& e) {
                std::string what = e.what();
                // Check's messages already begin with the field name, as in "gravity must be above
                // 0, got -1", and pass unchanged. Others get it prefixed, as in
                // "slopeSpeedMultiplier: curve keys must rise in x".
                throw FieldError(what.rfind(name, 0) == 0 ? what : std::string(name) + ": " + what);
            }
        });
        // Catches misspelt keys, which would otherwise silently leave the default in place; the
        // match is case-sensitive.
        if (!known) throw FieldError("unknown field \"" + it.key() + "\"");
    }
}

template <class R>
Json WriteRecord(const R& r, ContentContext& ctx) {
    Json out = Json::object();
    // The cast lets the overloads that take a mutable record serve here too; the visitor only
    // reads the members. Fields still at their defaults are written as well.
    Fields(const_cast<R&>(r), [&](const char* name, auto& member, Rule) {
        out[name] = FieldCodec<std::remove_reference_t<decltype(member)>>::Write(member, ctx);
    });
    return out;
}

}  // namespace

// Parses into a local list, so a rejected curve leaves `out` unchanged.
void FieldCodec<SlopeCurve>::Read(const Json& j, SlopeCurve& out, ContentContext& ctx) {
    std::vector<Vector2> keys;
    FieldCodec<std::vector<Vector2>>::Read(j, keys, ctx);
    if (keys.empty()) throw FieldError("a curve needs at least one key");
    // Equal x values are refused too, since Evaluate divides by the distance between neighbouring
    // keys.
    for (size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i].x > keys[i - 1].x)) throw FieldError("curve keys must rise in x");
    out.keys = std::move(keys);
}

Json FieldCodec<SlopeCurve>::Write(const SlopeCurve& c, ContentContext& ctx) {
    return FieldCodec<std::vector<Vector2>>::Write(c.keys, ctx);
}

// A further record needs a line here, its declaration in the header and a Fields overload.
#define VX_RECORD_CODEC_IMPL(R)                                                      \
    void FieldCodec<R>::Read(const Json& j, R& out, ContentContext& ctx) {           \
        ReadRecord(j, out, ctx);                                                     \
    }                                                                                \
    Json FieldCodec<R>::Write(const R& r, ContentContext& ctx) { return WriteRecord(r, ctx); }
VX_RECORD_CODEC_IMPL(FPScontrollerMovement)
VX_RECORD_CODEC_IMPL(FPScontrollerJumping)
VX_RECORD_CODEC_IMPL(FPScontrollerMovingPlatform)
VX_RECORD_CODEC_IMPL(FPScontrollerSliding)
VX_RECORD_CODEC_IMPL(FPScontrollerPushing)
VX_RECORD_CODEC_IMPL(FallDamage)
#undef VX_RECORD_CODEC_IMPL

}  // namespace vx

namespace vx::game {

// An empty curve acts as a neutral factor of 1, and a single key gives its y everywhere.
float SlopeCurve::Evaluate(float x) const {
    if (keys.empty()) return 1;
    if (x <= keys.front().x) return keys.front().y;
    if (x >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i)
        if (x <= keys[i].x) {
            // With the default slope keys, x = 45 lies between (0, 1) and (90, 0): t = 0.5 and the
            // result is 0.5.
            float t = (x - keys[i - 1].x) / (keys[i].x - keys[i - 1].x);
            return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * t;
        }
    // With ordered keys only a NaN x gets here, as it fails each comparison above.
    return keys.back().y;
}

}  // namespace vx::game
