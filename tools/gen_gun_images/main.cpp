// gen_gun_images: draws each weapon of the weapon table side on, from the same body, barrel and
// colour its first-person model is built from, as the PNG "GunImage/<weaponName>".
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

namespace {

// Reads a JSON weapon table and paints one 192 by 96 PNG per row. main checks the table, then
// takes each row in turn: it checks the name, lets Draw paint a fresh Canvas and writes that out.
// Draw turns the table's sizes into pixels with a single scale and lays shapes over one another,
// later ones covering earlier ones. Rect and Circle only build corner lists for Poly, which sets
// the pixels. The first bad row or failed write ends the run, and pictures already written stay on
// disk.
constexpr int kWidth = 192, kHeight = 96;

// Four bytes in the order r, g, b, a without padding, which is the layout Canvas::Write hands
// straight to the PNG writer.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Scales the colour channels and keeps alpha. The clamp matters for factors above 1: 240 * 1.15 is
// 276, too much for a byte, and becomes 255.
Rgba Shade(Rgba c, float k) {
    auto f = [k](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * k, 0.0f, 255.0f)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// Text that is not seven characters starting with '#' gives the default grey. "#3C4046" is read as
// 0x3C4046, and the shifts with the casts to a byte cut out 60, 64 and 70.
Rgba ParseColor(const std::string& hex) {
    Rgba c{60, 64, 70, 255};
    if (hex.size() == 7 && hex[0] == '#') {
        auto v = std::stoul(hex.substr(1), nullptr, 16);
        c = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    }
    return c;
}

struct Pt {
    float x, y;
};

class Canvas {
public:
    // Pixels lie row by row and start fully transparent, so whatever no shape covers stays
    // see-through.
    Canvas() : px_(static_cast<size_t>(kWidth) * kHeight) {}

    // A filled convex polygon (corners clockwise on screen) with a darker rim, in pixels.
    void Poly(const std::vector<Pt>& p, Rgba c) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The pixel's centre is tested, and nearest shrinks to its distance from the
                // closest edge line, which later picks rim or fill.
                float fx = x + 0.5f, fy = y + 0.5f, nearest = 1e9f;
                bool inside = true;
                for (size_t i = 0; i < p.size() && inside; ++i) {
                    Pt a = p[i], b = p[(i + 1) % p.size()];
                    float ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
                    // Two equal corners give an edge without a direction, and its length of 0 must
                    // not reach the division below.
                    if (len <= 0) continue;
                    // The cross product divided by the edge's length is the signed distance in
                    // pixels from the edge line. With y pointing down and clockwise corners the
                    // inside is positive; corners listed the other way round would draw nothing.
                    float side = (ex * (fy - a.y) - ey * (fx - a.x)) / len;
                    inside = side >= 0;
                    nearest = std::min(nearest, side);
                }
                if (!inside) continue;
                // Light from above: the top a shade lighter, the rim darker.
                px_[static_cast<size_t>(y) * kWidth + x] =
                    nearest < 1.5f ? Shade(c, 0.55f)
                                   : Shade(c, fy < kHeight * 0.42f ? 1.15f : 0.95f);
            }
    }
    void Rect(float x0, float y0, float x1, float y1, Rgba c) {
        Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
    }
    // 0.19635 is 2 * pi / 32, so the 32 corners go round once. As y points down, a growing angle
    // turns clockwise, the order Poly needs.
    void Circle(float cx, float cy, float r, Rgba c) {
        std::vector<Pt> p;
        for (int i = 0; i < 32; ++i)
            p.push_back({cx + r * std::cos(i * 0.19635f), cy + r * std::sin(i * 0.19635f)});
        Poly(p, c);
    }
    bool Write(const std::string& file) const {
        return stbi_write_png(file.c_str(), kWidth, kHeight, 4, px_.data(), kWidth * 4) != 0;
    }

private:
    std::vector<Rgba> px_;
};

// One weapon, muzzle to the right; sizes from the table, scaled to fill the picture's width.
void Draw(Canvas& c, const nlohmann::json& w) {
    std::string kind = w.value("GunType", "MACHINE_GUN");
    Rgba color = ParseColor(w.value("modelColor", "#3C4046"));
    Rgba steel{52, 55, 60, 255}, dark = Shade(color, 0.75f);
    auto size = w.value("modelSize", std::vector<float>{0.08f, 0.12f, 0.45f});
    float barrel = w.value("barrelLength", 0.0f);
    if (kind == "GRENADE_LAUNCHER" && barrel <= 0) {  // a hand grenade
        float r = kHeight * 0.3f, cx = kWidth * 0.5f, cy = kHeight * 0.58f;
        c.Circle(cx, cy, r, color);
        for (float dx : {-0.5f, 0.0f, 0.5f})
            c.Rect(cx + dx * r - 1, cy - r * 0.9f, cx + dx * r + 1, cy + r * 0.9f, dark);
        c.Rect(cx - r * 0.35f, cy - r * 1.35f, cx + r * 0.35f, cy - r * 0.85f, steel);
        c.Poly({{cx + r * 0.3f, cy - r * 1.3f},
                {cx + r * 1.1f, cy - r * 0.9f},
                {cx + r * 1.0f, cy - r * 0.7f},
                {cx + r * 0.3f, cy - r * 1.05f}},
               steel);
        return;
    }
    float length = size[2] + barrel, height = size[1];
    // The tighter limit wins. The default body without a barrel allows 176 / 0.45 = 391 by width
    // but 38.4 / 0.12 = 320 by height, so the scale is 320, the body is 144 pixels long and left
    // is 24.
    float scale = std::min((kWidth - 16) / length, (kHeight * 0.4f) / height);
    float left = (kWidth - length * scale) * 0.5f, top = kHeight * 0.3f;
    float body = size[2] * scale, h = height * scale;
    float bodyEnd = left + body, bottom = top + h;
    if (kind == "KNIFE") {
        c.Rect(left, top, bodyEnd, bottom, color);                     // the handle
        c.Rect(bodyEnd - 3, top - 5, bodyEnd + 3, bottom + 5, steel);  // the guard
        // For a knife barrelLength is the blade's length. The back runs straight to 80% of it, the
        // point sits at half height, and the edge turns up from 70%, which keeps the outline
        // convex.
        c.Poly({{bodyEnd + 3, top},
                {bodyEnd + barrel * scale * 0.8f, top},
                {bodyEnd + barrel * scale, top + h * 0.5f},
                {bodyEnd + barrel * scale * 0.7f, bottom},
                {bodyEnd + 3, bottom}},
               {190, 196, 204, 255});
        return;
    }
    float bore = std::max(4.0f, h * 0.22f), barrelTop = top + h * 0.15f;
    // Starts one pixel inside the body so that no gap shows at the joint; the front of the body is
    // painted over that overlap next.
    c.Rect(bodyEnd - 1, barrelTop, bodyEnd + barrel * scale, barrelTop + bore, steel);
    // The receiver, its front a little slimmer (the hand guard), and a stock on long guns.
    c.Poly({{left, top}, {left + body * 0.62f, top}, {left + body * 0.62f, bottom}, {left, bottom}},
           color);
    // Begins at 60% of the body while the receiver reaches 62%, and is drawn after it, so it
    // covers the receiver's dark front rim.
    c.Poly({{left + body * 0.6f, top},
            {bodyEnd, top + h * 0.1f},
            {bodyEnd, bottom - h * 0.2f},
            {left + body * 0.6f, bottom - h * 0.1f}},
           dark);
    float grip = h * 0.95f, gx = left + body * 0.2f;
    c.Poly({{gx, bottom - 1},
            {gx + grip * 0.45f, bottom - 1},
            {gx + grip * 0.2f, bottom + grip},
            {gx - grip * 0.25f, bottom + grip}},
           dark);
    if (kind == "MACHINE_GUN") {  // the magazine ahead of the grip, leaning forward
        float mx = left + body * 0.42f, mw = std::max(5.0f, body * 0.1f);
        c.Poly({{mx, bottom - 1},
                {mx + mw, bottom - 1},
                {mx + mw + grip * 0.35f, bottom + grip * 1.1f},
                {mx + grip * 0.35f, bottom + grip * 1.1f}},
               steel);
    }
    if (kind == "SHOTGUN")  // the pump under the barrel
        c.Rect(bodyEnd + barrel * scale * 0.1f, barrelTop + bore, bodyEnd + barrel * scale * 0.6f,
               barrelTop + bore * 2.3f, dark);
    // Comes after the barrel and the hand guard because it has to cover both. The else belongs to
    // this test alone, so a shotgun gets its pump and a sight.
    if (kind == "GRENADE_LAUNCHER")  // a fat tube
        c.Rect(bodyEnd - body * 0.3f, top - h * 0.1f, bodyEnd + barrel * scale, top + h * 0.65f,
               steel);
    else  // a sight on top
        c.Rect(left + body * 0.35f, top - 6, left + body * 0.55f, top + 1, steel);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_gun_images WEAPON_TABLE.json OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // With exceptions turned off, bad JSON comes back as a discarded value. A file that cannot be
    // opened reads as empty input and ends in the same message.
    nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (table.is_discarded() || !table.contains("weapons") || !table["weapons"].is_array()) {
        std::fprintf(stderr, "gen_gun_images: %s is not a weapon table\n", argv[1]);
        return 1;
    }
    std::filesystem::create_directories(argv[2]);
    int written = 0;
    for (const auto& w : table["weapons"]) {
        // A missing name becomes "" and is refused below. Two rows with the same name write the
        // same file, and the later one stays.
        std::string name = w.value("weaponName", "");
        // The name becomes a file name: letters, digits and '_' only.
        bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char ch) {
            return std::isalnum(ch) || ch == '_';
        });
        if (!plain) {
            std::fprintf(stderr, "gen_gun_images: weapon name \"%s\" cannot name a file\n",
                         name.c_str());
            return 1;
        }
        Canvas canvas;
        // value() throws when a field has the wrong type; catching it here lets the message name
        // the weapon.
        try {
            Draw(canvas, w);
        } catch (const nlohmann::json::exception& e) {
            std::fprintf(stderr, "gen_gun_images: weapon %s: %s\n", name.c_str(), e.what());
            return 1;
        }
        std::string file = std::string(argv[2]) + "/" + name + ".png";
        if (!canvas.Write(file)) {
            std::fprintf(stderr, "gen_gun_images: cannot write %s\n", file.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("gen_gun_images: drew %d weapons into %s\n", written, argv[2]);
    return 0;
}
