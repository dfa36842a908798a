// Math: helpers on GLM in the engine's left-handed, Y-up, Z-forward convention.
#include "Math.h"

#include <algorithm>
#include <cmath>

namespace vx::math {

// The order of the tests decides two odd cases: bounds given the wrong way round still return one
// of them, and a NaN fails both comparisons and comes back as a NaN.
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, so they give 0. Descending ranges work: a 20, b 10, v 15
    // gives -5 / -10 = 0.5.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Snapping to the target inside the last step prevents overshoot. A negative maxDelta never
    // snaps here and moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    // floor rather than fmod makes negative input wrap upward: t -30, length 360 gives -30 + 360 =
    // 330. The clamp catches rounding just outside the range; length must be positive.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds a sawtooth of twice the length into a triangle: t 7, length 5 gives 5 - |7 - 5| = 3.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter way round.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}
float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

bool Approximately(float a, float b) {
    // The tolerance is relative for large values, with a floor of 8e-6 that governs while both
    // magnitudes are below 8.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // The Epsilon test keeps a zero length out of the division below when maxDelta is negative.
    if (len <= maxDelta || len < Epsilon) return target;
    return current + d / len * maxDelta;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    // Callers in this file compare the result with exact zero to detect a direction too short to
    // use.
    return len > 1e-5f ? v / len : Vector3(0);
}

float Magnitude(const Vector3& v) {
    return glm::length(v);
}
float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns a NaN.
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < Epsilon) return v;
    // Dividing by the squared length lets the normal have any length.
    return v - normal * glm::dot(v, normal) / sq;
}

Vector3 Reflect(const Vector3& v, const Vector3& n) {
    // n must be unit length, as it is not normalized here: (1,-1,0) off (0,1,0) gives (1,1,0).
    return v - 2.0f * glm::dot(v, n) * n;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 a = Normalized(axis);
    if (a == Vector3(0)) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, a);
}

Quaternion Euler(float x, float y, float z) {
    // Z is applied first, so it sits rightmost.
    return AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward());
}

Quaternion Euler(const Vector3& d) {
    return Euler(d.x, d.y, d.z);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Stops a tiny negative angle, lifted by 360 above, from reading as 359.99999 instead of 0.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of Y * X * Z; columns are the rotated axes.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row 1, col 2) = -sin(x)
    float sx = -m[2][1];
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees cos(x) vanishes, and with it both arguments of each atan2 below.
    if (std::fabs(sx) < 0.99999f) {
        // These are sin(y)cos(x) and cos(y)cos(x); cos(x) is positive here, so it cancels out.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the turn into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Normalized(forwardIn);
    if (f == Vector3(0)) return Identity();
    Vector3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: any right vector perpendicular to forward will do.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Up() : Forward(), f);
    }
    r = glm::normalize(r);
    // Recomputed from f and r, so the axes stay perpendicular even when upIn leans towards
    // forward.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (a == Vector3(0) || b == Vector3(0)) return Identity();
    float d = glm::dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity();
    // Opposite vectors have no unique axis, and their cross product is too short to normalize. Any
    // perpendicular axis serves for the half turn; Up replaces Right when a lies along X.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Right(), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Up(), a);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    Vector3 axis = glm::normalize(glm::cross(a, b));
    return glm::angleAxis(std::acos(Clamp(d, -1.0f, 1.0f)), axis);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping one blends along the shorter arc.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1 - t) + bb * t);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Quaternions hold half angles, hence the doubling. Anything under about 0.16 degrees becomes
    // exactly 0, which RotateTowards tests before dividing.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees between them and maxDegrees 30, the fraction is 1/3; the cap at 1 prevents
    // overshoot.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}

}  // namespace vx::math
