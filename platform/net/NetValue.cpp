// NetValue: rotations, vectors and type names.
#include "platform/net/NetValue.h"

namespace vx {

// There is no default case, so a compiler can warn when a new kind has no name here. The last
// return serves values outside the enum.
const char* NetValueTypeName(const NetValue& value) {
    switch (value.Kind()) {
        case net::ValueKind::Null:
            return "null";
        case net::ValueKind::Bool:
            return "bool";
        case net::ValueKind::Byte:
            return "byte";
        case net::ValueKind::Int:
            return "int";
        case net::ValueKind::Float:
            return "float";
        case net::ValueKind::Double:
            return "double";
        case net::ValueKind::String:
            return "string";
        case net::ValueKind::Vector3:
            return "Vector3";
        case net::ValueKind::Rotation:
            return "Quaternion";
        case net::ValueKind::Player:
            return "NetworkPlayer";
        case net::ValueKind::Array:
            return "array";
    }
    return "unknown";
}

// Get yields null for any other kind, so a mismatch returns false with out unchanged.
bool NetCodec<Vector3>::From(const NetValue& in, Vector3& out, const Network*) {
    const net::Vec3* v = in.Get<net::Vec3>();
    if (!v) return false;
    out = Vector3(v->x, v->y, v->z);
    return true;
}

// As strict as the Vector3 codec. The components are copied as received, without normalizing, so a
// caller that needs a unit rotation must see to that itself.
bool NetCodec<Quaternion>::From(const NetValue& in, Quaternion& out, const Network*) {
    const net::Quat* q = in.Get<net::Quat>();
    if (!q) return false;
    out.x = q->x;
    out.y = q->y;
    out.z = q->z;
    out.w = q->w;
    return true;
}

}  // namespace vx
