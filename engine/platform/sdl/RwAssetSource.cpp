/*
 * Serves assets as SDL_RWops streams behind the AssetSource interface. Open turns a name into a
 * path, opens it and hands the handle to an RwStream, which closes it when destroyed. Exists goes
 * through the same Open, so both agree on what counts as an asset.
 */
#include "engine/platform/sdl/RwAssetSource.h"

#include <SDL_rwops.h>

namespace engine::platform {

namespace {

class RwStream final : public AssetStream {
public:
    explicit RwStream(SDL_RWops* rw) : rw_(rw) {}
    ~RwStream() override { SDL_RWclose(rw_); }
    RwStream(const RwStream&) = delete;
    RwStream& operator=(const RwStream&) = delete;

    size_t Read(void* into, size_t n) override { return n ? SDL_RWread(rw_, into, 1, n) : 0; }
    // A target before the start leaves the position alone; one past the end parks the stream at
    // the end. With 10 bytes and position 8, Skip(5) aims at 13, stops at 10 and returns false.
    bool Skip(int64_t delta) override {
        const Sint64 at = SDL_RWtell(rw_);
        if (at < 0 || at + delta < 0) return false;
        const Sint64 size = SDL_RWsize(rw_);
        if (size >= 0 && at + delta > size) {
            SDL_RWseek(rw_, 0, RW_SEEK_END);
            return false;
        }
        return SDL_RWseek(rw_, delta, RW_SEEK_CUR) >= 0;
    }
    int64_t Size() const override { return SDL_RWsize(rw_); }

private:
    SDL_RWops* rw_;
};

class RwAssetSource final : public AssetSource {
public:
    explicit RwAssetSource(std::string root) : root_(std::move(root)) {}
    std::unique_ptr<AssetStream> Open(const std::string& name) const override {
        SDL_RWops* rw = SDL_RWFromFile(Path(name).c_str(), "rb");
        if (!rw) return nullptr;
        // The stream owns rw from here on, so the early return below also closes it.
        auto stream = std::make_unique<RwStream>(rw);
        // A folder opens like a file on some systems but cannot be read: not an asset.
        char first = 0;
        // An empty file passes without the probe; otherwise the probed byte is given back by
        // rewinding.
        if (SDL_RWsize(rw) != 0 && (SDL_RWread(rw, &first, 1, 1) != 1 || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0))
            return nullptr;
        return stream;
    }
    bool Exists(const std::string& name) const override { return Open(name) != nullptr; }
    std::string Describe(const std::string& name) const override {
        return root_.empty() ? "package:" + name : Path(name);
    }

private:
    std::string Path(const std::string& name) const {
        if (root_.empty() || (!name.empty() && name.front() == '/')) return name;
        return root_.back() == '/' ? root_ + name : root_ + "/" + name;
    }
    std::string root_;
};

}  // namespace

std::shared_ptr<AssetSource> RwAssets(std::string root) { return std::make_shared<RwAssetSource>(std::move(root)); }

}  // namespace engine::platform
