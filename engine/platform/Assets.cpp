/*
 * Reads named assets from a folder, or from nowhere. A source's Open turns a name into a stream,
 * and ReadAll, shared by both sources, drains that stream and compares the byte count with the
 * announced size. The sources hold no open files themselves; each file stream owns its own.
 */
#include "engine/platform/Assets.h"

#include <filesystem>
#include <fstream>

namespace engine::platform {

namespace fs = std::filesystem;

std::optional<std::string> AssetSource::ReadAll(const std::string& name) const {
    auto stream = Open(name);
    if (!stream) return std::nullopt;
    std::string data;
    const int64_t size = stream->Size();
    constexpr int64_t kTrustedSize = int64_t(1) << 28;  // a size claimed beyond this is read, not reserved
    if (size > 0 && size <= kTrustedSize) data.reserve(static_cast<size_t>(size));
    // Filled until Read returns 0: a 100000-byte file arrives as 65536, then 34464 bytes.
    char buf[64 * 1024];
    while (size_t n = stream->Read(buf, sizeof buf)) data.append(buf, n);
    // A stream that stopped short of its known size failed part way.
    if (size >= 0 && static_cast<int64_t>(data.size()) != size) return std::nullopt;
    return data;
}

namespace {

class FileStream final : public AssetStream {
public:
    FileStream(std::ifstream in, int64_t size) : in_(std::move(in)), size_(size) {}
    size_t Read(void* into, size_t n) override {
        if (!in_) return 0;
        in_.read(static_cast<char*>(into), static_cast<std::streamsize>(n));
        // The last chunk may be short, which sets the fail bit, so gcount and not the stream state
        // tells how much arrived.
        return static_cast<size_t>(in_.gcount());
    }
    bool Skip(int64_t delta) override {
        if (!in_) return false;
        const int64_t at = static_cast<int64_t>(in_.tellg());
        if (at < 0 || at + delta < 0) return false;
        // Landing exactly on the end is allowed: at 90 of 100 bytes, a delta of 10 succeeds and 11
        // does not. A size of -1 turns this test off.
        if (size_ >= 0 && at + delta > size_) {
            in_.seekg(0, std::ios::end);
            // Set after seekg, which clears this bit; with it set the next read delivers nothing.
            in_.setstate(std::ios::eofbit);
            return false;
        }
        in_.seekg(static_cast<std::streamoff>(delta), std::ios::cur);
        return static_cast<bool>(in_);
    }
    int64_t Size() const override { return size_; }

private:
    std::ifstream in_;
    int64_t size_;
};

class FileAssetSource final : public AssetSource {
public:
    explicit FileAssetSource(std::string root) : root_(std::move(root)) {}
    std::unique_ptr<AssetStream> Open(const std::string& name) const override {
        const fs::path path = Path(name);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return nullptr;
        const auto size = fs::file_size(path, ec);
        std::ifstream in(path, std::ios::binary);
        if (!in) return nullptr;
        // A size that could not be determined becomes -1, and ReadAll then skips its length check.
        return std::make_unique<FileStream>(std::move(in), ec ? -1 : static_cast<int64_t>(size));
    }
    bool Exists(const std::string& name) const override {
        std::error_code ec;
        return fs::is_regular_file(Path(name), ec);
    }
    std::string Describe(const std::string& name) const override { return Path(name).string(); }

private:
    // Joining with an absolute name drops the root: "assets" and "/tmp/a" give "/tmp/a". An empty
    // root leaves the name relative to the working directory.
    fs::path Path(const std::string& name) const { return root_.empty() ? fs::path(name) : fs::path(root_) / name; }
    std::string root_;
};

class NoAssetSource final : public AssetSource {
public:
    std::unique_ptr<AssetStream> Open(const std::string&) const override { return nullptr; }
    bool Exists(const std::string&) const override { return false; }
    std::string Describe(const std::string& name) const override { return "(no assets folder)/" + name; }
};

}  // namespace

std::shared_ptr<AssetSource> NoAssets() { return std::make_shared<NoAssetSource>(); }

std::shared_ptr<AssetSource> FileAssets(std::string root) { return std::make_shared<FileAssetSource>(std::move(root)); }

}  // namespace engine::platform
