#pragma once
// The one way the game reads its shipped data (fonts, images, sounds, models, level files,
// resources): by a name relative to the assets root, as a whole file or as a stream. On desktop
// the root is a folder; on a phone the files live inside the package and are read through SDL
// (see sdl/RwAssetSource.h). Names coming from data are checked by engine::Resources before they
// get here; an absolute name is read as it stands (tests and tools point at their own files).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine::platform {

class AssetStream {
public:
    virtual ~AssetStream() = default;
    // Reads up to `n` bytes; returns how many were read (0 at the end or on an error).
    virtual size_t Read(void* into, size_t n) = 0;
    // Moves `delta` bytes from the current position; false when the stream cannot go there (past
    // the end it is left at the end, so nothing more is read).
    virtual bool Skip(int64_t delta) = 0;
    // Total size in bytes, or -1 when the backend cannot tell.
    virtual int64_t Size() const = 0;
};

class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual std::unique_ptr<AssetStream> Open(const std::string& name) const = 0;
    virtual bool Exists(const std::string& name) const = 0;
    // Where a name is read from, for messages ("/usr/share/ironfold/assets/levels.json").
    virtual std::string Describe(const std::string& name) const = 0;
    // The whole file, or nothing when it is missing or cannot be read to its end.
    virtual std::optional<std::string> ReadAll(const std::string& name) const;
};

// Files under `root` on the local file system.
std::shared_ptr<AssetSource> FileAssets(std::string root);

// Finds nothing: the reader of an engine that has not been told where its assets are.
std::shared_ptr<AssetSource> NoAssets();

}  // namespace engine::platform
