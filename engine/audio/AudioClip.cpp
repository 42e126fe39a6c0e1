/*
 * Builds clips and finds their length by reading only the headers of a WAV file, without decoding
 * its sound. Load tries WavLength first, where -1 means the length could not be told, and falls
 * back on the caller's length.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

// A length that is negative or not a number would never end; such a clip is taken as empty.
AudioClip::AudioClip(std::string name, double length, std::string path)
    : name_(std::move(name)), length_(std::isfinite(length) && length > 0 ? length : 0.0), path_(std::move(path)) {}

namespace {
// Assembled by shifts, so the result does not depend on the host's byte order: 44 AC 00 00 (hex)
// gives 44100.
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool ReadExactly(platform::AssetStream& in, unsigned char* into, size_t n) { return in.Read(into, n) == n; }
}  // namespace

double AudioClip::WavLength(platform::AssetStream& in) {
    unsigned char riff[12];
    if (!ReadExactly(in, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return -1;
    uint32_t byteRate = 0;
    // Walk the chunks: "fmt " gives the bytes per second, "data" the amount of sound.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char head[8];
        if (!ReadExactly(in, head, 8)) return -1;
        const uint32_t size = Le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !ReadExactly(in, fmt, 16)) return -1;
            byteRate = Le32(fmt + 8);
            // Chunks are padded to an even size. With 16 bytes already read, sizes 17 and 18 both
            // skip 2 more.
            if (!in.Skip(int64_t(size) - 16 + (size & 1))) return -1;
        } else if (std::memcmp(head, "data", 4) == 0) {
            // 176400 bytes at 88200 a second last 2 s. A "data" chunk ahead of "fmt " has no rate
            // to divide by.
            return byteRate > 0 ? static_cast<double>(size) / byteRate : -1;
        } else {
            if (!in.Skip(int64_t(size) + (size & 1))) return -1;
        }
    }
    return -1;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string name, const platform::AssetSource& assets,
                                           const std::string& file, double fallbackLength) {
    double length = -1;
    if (auto in = assets.Open(file)) length = WavLength(*in);
    return Create(std::move(name), length > 0 ? length : fallbackLength, file);
}

}  // namespace engine
