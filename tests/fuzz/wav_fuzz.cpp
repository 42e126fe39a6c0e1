// Arbitrary bytes as a sound file: the length reader never crashes and gives a usable length or
// none.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "tests/fuzz/MemoryAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzztest::MemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
    double length = engine::AudioClip::WavLength(in);
    if (std::isnan(length) || std::isinf(length)) std::abort();
    return 0;
}
