// Assets: header probes for pictures and sounds.
#include "Assets.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace vx {

namespace {
// Reads just enough of a picture's or sound's header to learn its size or length, without decoding
// any content. The byte helpers put numbers together in the file's own order, whatever the
// machine's. Both probes return false on a short or foreign file, and their outputs count only
// when they return true.
uint32_t BigEndian32(const unsigned char* p) {
    return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
uint32_t Little32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Little16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

// The first 24 bytes hold the signature, the IHDR chunk's length and name, then width at 16 and
// height at 20. Bytes 00 00 02 00 give 512.
bool ReadPngSize(const std::string& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> h{};
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return false;
    static constexpr unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(h.data(), sig, 8) != 0 || std::memcmp(h.data() + 12, "IHDR", 4) != 0)
        return false;
    width = static_cast<int>(BigEndian32(h.data() + 16));
    height = static_cast<int>(BigEndian32(h.data() + 20));
    return width > 0 && height > 0;
}

// Walks the chunks until "data", skipping unknown ones. The format chunk must come first, since
// its byte rate turns the data size into seconds: 352800 bytes at 176400 a second last 2.
bool ReadWavInfo(const std::string& file, float& length, int& frequency, int& channels) {
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    uint32_t byteRate = 0;
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return false;
        uint32_t size = Little32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            channels = Little16(fmt + 2);
            frequency = static_cast<int>(Little32(fmt + 4));
            byteRate = Little32(fmt + 8);
            // Skips what is left of a longer format chunk: a size of 18 leaves 2 bytes. Odd-sized
            // chunks carry one padding byte.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return false;
            length = static_cast<float>(size) / static_cast<float>(byteRate);
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return false;
}

}  // namespace vx
