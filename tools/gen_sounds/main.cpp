// gen_sounds: synthesises the game's sound clips as small WAV files (mono, 16-bit, 22050 Hz).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Computes every clip as a list of float samples and writes each one as a WAV file. Burst
// (filtered noise with an optional low tone) and Sweep (a gliding sine) make the raw sounds
// through Make, and Then joins them with a pause. Reload and TakeIn are recipes built from these.
// main writes the shared clips first, then up to three clips for each weapon into the "Guns"
// folder, and stops at the first file it cannot write. Samples may exceed the range -1 to 1 until
// WriteWav clamps them.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// A fixed-seed generator, so every run writes the same bytes.
struct Noise {
    // The seed, and afterwards the last number drawn. Sounds given the same seed share the same
    // noise, so each Burst gets its own.
    uint32_t state;
    float Next() {
        // A linear congruential step that relies on uint32_t wrapping round. The shift drops the
        // low 8 bits, the least random ones of such a generator, and the 24 bits left fit a float
        // exactly. Dividing by 2^23 and taking away 1 gives -1 up to just under 1: 0x80000000
        // becomes 0.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

using Samples = std::vector<float>;

// Calls f once per sample in time order, which Burst and Sweep rely on, as their functions carry a
// filter level or a phase from one call to the next. t is in seconds and u is the share of the
// clip already played, from 0 to just under 1. Half a second gives 11025 samples.
Samples Make(float seconds, const std::function<float(float t, float u)>& f) {
    Samples s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        s[i] = f(t, t / seconds);
    }
    return s;
}

// Falls from 1 at t = 0; with rate 30 about 5% is left after 0.1 s.
float Decay(float t, float rate) {
    return std::exp(-t * rate);
}

// A noise burst through a one-pole low-pass: `brightness` 0..1.
Samples Burst(float seconds, float decay, float brightness, uint32_t seed, float body = 0,
              float bodyHz = 0) {
    Noise n{seed};
    float low = 0;
    return Make(seconds, [&](float t, float) {
        // low moves towards each new noise value by the share `brightness`: 1 passes the noise
        // unchanged, while 0.08 follows so slowly that only a quiet rumble is left.
        low += brightness * (n.Next() - low);
        // The tone fades here and once more with the whole sum below, so it falls at 2.5 times
        // `decay` and is gone before the noise.
        float tone = body > 0 ? body * std::sin(2 * kPi * bodyHz * t) * Decay(t, decay * 1.5f) : 0;
        return (low + tone) * Decay(t, decay);
    });
}

Samples Sweep(float seconds, float fromHz, float toHz, float decay) {
    float phase = 0;
    return Make(seconds, [&](float t, float u) {
        // Adding up the phase keeps the wave unbroken while the pitch moves. Working out sin(2 *
        // pi * f * t) with a changing f would give the wrong pitch.
        phase += 2 * kPi * (fromHz + (toHz - fromHz) * u) / kRate;
        // The last factor climbs from 0 to 1 in the first 2.5 ms, about 55 samples, which avoids a
        // click at the start.
        return 0.6f * std::sin(phase) * Decay(t, decay) * std::min(1.0f, t * 400);
    });
}

// `a` is taken by value and grown, so the caller's samples stay as they are. The gap counts from
// the end of `a`, and 0 joins the two directly.
Samples Then(Samples a, const Samples& b, float gap) {
    a.resize(a.size() + static_cast<size_t>(gap * kRate), 0);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool WriteWav(const std::filesystem::path& file, const Samples& s) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    // WAV numbers are little-endian, and these helpers write a value as it lies in memory, so the
    // tool expects a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    auto bytes = static_cast<uint32_t>(s.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36. Half a
    // second of sound has 22050 data bytes and a size of 22086.
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVE", 4);
    out.write("fmt ", 4), u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    out.write("data", 4), u32(bytes);
    for (float v : s)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000))));
    // A stream stays failed after a failed write, so one test at the end covers the writes above.
    return static_cast<bool>(out);
}

// A reload: magazine out, magazine in, the bolt; `pace` stretches the gaps.
Samples Reload(uint32_t seed, float pace, float weight) {
    // A heavier weapon sounds duller. Weight 1 gives 0.5 here and 0.3 for the second burst. The
    // three bursts use seed to seed + 2, so callers keep their seeds at least 3 apart.
    float dull = 0.9f - 0.4f * weight;
    return Then(Then(Burst(0.05f, 80, dull, seed, 0.3f * weight, 180),
                     Burst(0.05f, 80, dull - 0.2f, seed + 1), 0.18f * pace),
                Burst(0.07f, 60, dull, seed + 2, 0.4f * weight, 140), 0.22f * pace);
}

// Taking a weapon in: a grip and a catch, higher for a light one.
Samples TakeIn(uint32_t seed, float weight) {
    return Then(Burst(0.04f, 90, 0.95f - 0.3f * weight, seed),
                Burst(0.05f, 70, 0.7f - 0.2f * weight, seed + 1), 0.08f + 0.06f * weight);
}

// Each weapon of the weapon table has its own three clips, "Guns/<weaponName><Fire|Reload|TakeIn>".
struct GunVoice {
    const char* name;
    Samples fire, reload, takeIn;  // an empty reload: the weapon has none
};

std::vector<GunVoice> GunVoices() {
    std::vector<GunVoice> v;
    v.push_back({"Kestrel", Burst(0.16f, 30, 0.6f, 21, 0.45f, 170), Reload(121, 0.9f, 0.3f),
                 TakeIn(221, 0.3f)});
    v.push_back({"Hornet", Burst(0.1f, 42, 0.7f, 22, 0.3f, 220), Reload(124, 0.8f, 0.2f),
                 TakeIn(224, 0.2f)});
    v.push_back({"Bulwark", Burst(0.5f, 10, 0.32f, 23, 0.75f, 85),
                 Then(Burst(0.06f, 60, 0.5f, 127, 0.5f, 120),
                      Burst(0.08f, 45, 0.35f, 128, 0.6f, 90), 0.15f),
                 TakeIn(227, 0.8f)});
    v.push_back({"Tempest", Burst(0.2f, 24, 0.5f, 24, 0.55f, 130), Reload(130, 1.0f, 0.5f),
                 TakeIn(230, 0.5f)});
    v.push_back({"Longshot",
                 Then(Burst(0.3f, 13, 0.45f, 25, 0.8f, 95), Burst(0.3f, 9, 0.08f, 35), 0),
                 Reload(133, 1.3f, 0.7f), TakeIn(233, 0.7f)});
    v.push_back({"Mortarch",
                 Then(Burst(0.14f, 26, 0.18f, 26, 0.85f, 60), Sweep(0.18f, 520, 260, 16), 0),
                 Then(Burst(0.08f, 40, 0.3f, 136, 0.5f, 100), Burst(0.06f, 70, 0.6f, 137), 0.2f),
                 TakeIn(236, 0.9f)});
    v.push_back({"Grinder", Burst(0.15f, 30, 0.45f, 27, 0.6f, 110), Reload(139, 1.5f, 1.0f),
                 TakeIn(239, 1.0f)});
    v.push_back({"Talon", Then(Sweep(0.05f, 2600, 3400, 20), Burst(0.12f, 22, 0.95f, 28), 0),
                 Samples{}, Then(Sweep(0.12f, 2200, 3200, 14), Burst(0.04f, 90, 0.9f, 242), 0)});
    v.push_back({"Viper", Burst(0.13f, 34, 0.62f, 29, 0.4f, 190), Reload(145, 0.9f, 0.4f),
                 TakeIn(245, 0.4f)});
    v.push_back({"Pineapple", Then(Burst(0.03f, 120, 0.95f, 30), Burst(0.18f, 18, 0.3f, 31), 0.08f),
                 Burst(0.05f, 80, 0.9f, 148), Burst(0.04f, 90, 0.8f, 248)});
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "content/resources/Sounds";
    // With an error code the call reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    struct Clip {
        const char* name;
        Samples samples;
    } clips[] = {
        {"Fire", Burst(0.18f, 28, 0.55f, 1, 0.5f, 140)},
        {"ShotgunFire", Burst(0.45f, 11, 0.35f, 2, 0.7f, 90)},
        {"GrenadeLauncherFire",
         Then(Burst(0.12f, 30, 0.2f, 3, 0.8f, 70), Sweep(0.15f, 600, 300, 18), 0)},
        {"Knife", Burst(0.14f, 25, 0.9f, 4)},
        {"Explosion", Burst(1.1f, 3.5f, 0.08f, 5, 0.9f, 45)},
        {"Reload", Then(Then(Burst(0.05f, 80, 0.9f, 6), Burst(0.05f, 80, 0.7f, 7), 0.25f),
                        Burst(0.07f, 60, 0.8f, 8), 0.35f)},
        {"TakeIn", Then(Burst(0.04f, 90, 0.9f, 9), Burst(0.05f, 70, 0.6f, 10), 0.12f)},
        {"Empty", Burst(0.05f, 90, 0.95f, 11)},
        {"Footstep1", Burst(0.12f, 35, 0.15f, 12, 0.3f, 80)},
        {"Footstep2", Burst(0.12f, 35, 0.18f, 13, 0.3f, 95)},
        {"Footstep3", Burst(0.12f, 35, 0.12f, 14, 0.3f, 70)},
        {"Jump", Burst(0.1f, 40, 0.3f, 15)},
        {"Land", Burst(0.2f, 22, 0.1f, 16, 0.6f, 60)},
        {"Hit", Then(Burst(0.06f, 60, 0.5f, 17, 0.4f, 300), Sweep(0.08f, 900, 700, 30), 0)},
        {"Death", Sweep(0.6f, 400, 120, 4)},
        {"WaveStart", Then(Then(Sweep(0.18f, 440, 440, 6), Sweep(0.18f, 554, 554, 6), 0.04f),
                           Sweep(0.35f, 659, 659, 4), 0.04f)},
        {"WaveEnd", Then(Then(Sweep(0.18f, 659, 659, 6), Sweep(0.18f, 554, 554, 6), 0.04f),
                         Sweep(0.35f, 440, 440, 4), 0.04f)},
        {"Click", Sweep(0.04f, 1800, 1200, 60)},
        {"Flashlight", Burst(0.03f, 150, 0.95f, 18)},
    };
    for (const Clip& c : clips) {
        std::filesystem::path file = dir / (std::string(c.name) + ".wav");
        if (!WriteWav(file, c.samples)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    // Reaching this point means that all the clips above were written, as a failure returns at
    // once.
    size_t written = std::size(clips);
    std::filesystem::create_directories(dir / "Guns", ec);
    for (const GunVoice& g : GunVoices()) {
        const std::pair<const char*, const Samples*> parts[] = {
            {"Fire", &g.fire}, {"Reload", &g.reload}, {"TakeIn", &g.takeIn}};
        for (auto [what, samples] : parts) {
            // Skips a clip the weapon does not have, such as Talon's reload, so no empty file
            // appears and the count stays true.
            if (samples->empty()) continue;
            std::filesystem::path file = dir / "Guns" / (std::string(g.name) + what + ".wav");
            if (!WriteWav(file, *samples)) {
                std::fprintf(stderr, "gen_sounds: cannot write %s\n", file.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("gen_sounds: wrote %zu clips to %s\n", written, dir.c_str());
    return 0;
}
