// Assets: pictures and sound clips named by resource path.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vx {

struct TextureAsset {
    std::string path;  // resource path, "GunImage/Rifle"
    std::string file;  // file on disk; empty for generated pictures
    int width = 0;
    int height = 0;
};
using Texture = std::shared_ptr<const TextureAsset>;

struct AudioClipAsset {
    std::string name;
    std::string path;       // resource path, "Sounds/Win"; empty for clips made in code
    std::string file;       // empty for generated clips
    float length = 0;       // seconds
    int frequency = 44100;  // samples per second
    int channels = 1;
    std::vector<float> samples;  // filled for generated clips; files are read by the sound output
};
using AudioClip = std::shared_ptr<const AudioClipAsset>;

// Reads the size of a PNG and the length of a WAV from their headers; false when unreadable.
bool ReadPngSize(const std::string& file, int& width, int& height);
bool ReadWavInfo(const std::string& file, float& lengthSeconds, int& frequency, int& channels);

}  // namespace vx
