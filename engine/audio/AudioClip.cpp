#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine {

// A length that is negative or not a number would never end; such a clip is taken as empty.
AudioClip::AudioClip(std::string name, double length, std::string path)
    : name_(std::move(name)), length_(std::isfinite(length) && length > 0 ? length : 0.0), path_(std::move(path)) {}

}  // namespace engine
