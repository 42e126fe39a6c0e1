#pragma once
// A sound asset: a name, its length in seconds and, when it comes from a file, the file's asset
// name for the device backend, which reads it through the same asset reader. Clips are shared by every source that plays them.
#include <memory>
#include <string>

#include "engine/platform/Assets.h"

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, double length, std::string path = {});
    static std::shared_ptr<AudioClip> Create(std::string name, double length, std::string path = {}) {
        return std::make_shared<AudioClip>(std::move(name), length, std::move(path));
    }

    // A clip from a sound file: a WAV file's length is read from its header; for other files, or a
    // WAV that cannot be read, `fallbackLength` stands (the file is still handed to the device).
    static std::shared_ptr<AudioClip> Load(std::string name, const platform::AssetSource& assets,
                                           const std::string& file, double fallbackLength);
    // Seconds of sound in a PCM WAV stream (read from its start, headers only), or a negative number
    // when it is not one.
    static double WavLength(platform::AssetStream& in);

    const std::string& name() const { return name_; }
    double length() const { return length_; }
    const std::string& path() const { return path_; }

private:
    std::string name_;
    double length_;
    std::string path_;
};

}  // namespace engine
