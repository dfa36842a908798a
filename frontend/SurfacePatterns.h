// SurfacePatterns: the GLSL that lays each surface material's pattern over a shape's colour,
// in world space, so a floor, a wall and a crate read as different things.
#pragma once

namespace vx {

// Defines `vec3 Surface(vec3 color, vec3 world, vec3 normal, out float shine)` for uMaterial:
// 0 plain, 1 grass, 2 tiles, 3 brick, 4 concrete, 5 planks, 6 stone, 7 metal, 8 water, 9 sand,
// 10 sandbag (the order of SurfaceMaterial).
inline constexpr const char* kSurfacePatterns = R"(
uniform int uMaterial;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x),
               mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}
// 1 on the lines at whole values, falling to 0 over `w`.
float Seam(float v, float w) { return 1.0 - smoothstep(0.0, w, min(fract(v), 1.0 - fract(v))); }
// World position on the face's own plane: floors use x-z, walls their two upright axes.
vec2 FaceUv(vec3 p, vec3 n) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return p.xz;
    if (a.x >= a.z) return vec2(p.z, p.y);
    return p.xy;
}
vec3 Surface(vec3 c, vec3 p, vec3 n, out float shine) {
    shine = 0.0;
    vec2 uv = FaceUv(p, n);
    if (uMaterial == 1) {
        float v = Noise(uv * 1.5) * 0.45 + Noise(uv * 7.0) * 0.35 + Hash(floor(uv * 24.0)) * 0.2;
        return mix(c * (0.72 + 0.5 * v), c * vec3(1.25, 1.2, 0.7), Noise(uv * 0.25) * 0.35);
    }
    if (uMaterial == 2) {
        float s = max(Seam(uv.x, 0.035), Seam(uv.y, 0.035));
        return c * (0.88 + 0.2 * Hash(floor(uv))) * (1.0 - 0.45 * s);
    }
    if (uMaterial == 3) {
        vec2 b = vec2(uv.x / 0.5, uv.y / 0.25);
        b.x += mod(floor(b.y), 2.0) * 0.5;
        float s = max(Seam(b.x, 0.05), Seam(b.y, 0.09));
        vec3 brick = c * (0.8 + 0.35 * Hash(floor(b))) * (0.92 + 0.1 * Noise(uv * 9.0));
        return mix(brick, vec3(0.72, 0.69, 0.64), s * 0.85);
    }
    if (uMaterial == 4) {
        float v = Noise(uv * 3.0) * 0.12 + Noise(uv * 17.0) * 0.08;
        float s = max(Seam(uv.x * 0.5, 0.012), Seam(uv.y * 0.5, 0.012));
        return c * (0.9 + v) * (1.0 - 0.35 * s);
    }
    if (uMaterial == 5) {
        float row = uv.y / 0.2;
        float plank = floor(row);
        float piece = floor(uv.x / 2.0 + Hash(vec2(plank, 3.0)) * 2.0);
        float grain = 0.07 * sin(uv.x * 7.0 + Noise(vec2(uv.x * 0.6, row * 6.0)) * 7.0);
        float s = max(Seam(row, 0.06), Seam(uv.x / 2.0 + Hash(vec2(plank, 3.0)) * 2.0, 0.01));
        return c * (0.82 + 0.3 * Hash(vec2(plank, piece)) + grain) * (1.0 - 0.55 * s);
    }
    if (uMaterial == 6) {
        vec2 cell = uv * 1.3 + vec2(0.0, 0.5) * mod(floor(uv.x * 1.3), 2.0);
        vec2 f = fract(cell);
        float e = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
        float s = 1.0 - smoothstep(0.0, 0.05, e);
        return c * (0.78 + 0.35 * Hash(floor(cell)) + Noise(uv * 6.0) * 0.15) * (1.0 - 0.5 * s);
    }
    if (uMaterial == 7) {
        shine = 0.45;
        float ridge = 0.5 + 0.5 * sin(uv.x * 22.0);
        return c * (0.78 + 0.26 * ridge) * (0.9 + 0.15 * Noise(uv * 2.0));
    }
    if (uMaterial == 8) {
        shine = 0.9;
        return c * (0.8 + 0.35 * Noise(uv * vec2(0.5, 2.2)) + 0.1 * Noise(uv * 6.0));
    }
    if (uMaterial == 9) {
        float ripple = 0.05 * sin(uv.x * 2.5 + Noise(uv * 0.4) * 5.0);
        return c * (0.9 + Noise(uv * 2.0) * 0.12 + Noise(uv * 30.0) * 0.1 + ripple);
    }
    if (uMaterial == 10) {
        float row = uv.y / 0.25;
        float bag = uv.x / 0.5 + mod(floor(row), 2.0) * 0.5;
        float bulge = sin(fract(row) * 3.14159) * sin(fract(bag) * 3.14159);
        return c * (0.65 + 0.45 * sqrt(max(bulge, 0.0))) * (0.95 + 0.1 * Noise(uv * 12.0));
    }
    return c;
}
)";

}  // namespace vx
