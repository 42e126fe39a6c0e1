/*
 * Serves one byte string as an asset: each Open, whatever the name, returns a new stream with its
 * own copy and position.
 */
#pragma once
// One asset held in memory, for fuzz targets that feed bytes to a loader reading assets.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/Assets.h"

namespace fuzztest {

class MemoryStream : public engine::platform::AssetStream {
public:
    explicit MemoryStream(std::string data) : data_(std::move(data)) {}
    size_t Read(void* into, size_t n) override {
        // at_ never exceeds the data size, so the subtraction cannot wrap; at the end n becomes 0.
        n = std::min(n, data_.size() - at_);
        std::memcpy(into, data_.data() + at_, n);
        at_ += n;
        return n;
    }
    // A move before the start leaves the position alone; one past the end stops at the end and
    // still returns false: with 10 bytes and at_ 8, Skip(5) leaves at_ 10.
    bool Skip(int64_t delta) override {
        int64_t to = int64_t(at_) + delta;
        if (to < 0) return false;
        at_ = std::min<size_t>(size_t(to), data_.size());
        return size_t(to) <= data_.size();
    }
    int64_t Size() const override { return int64_t(data_.size()); }

private:
    std::string data_;
    size_t at_ = 0;
};

class MemoryAssets : public engine::platform::AssetSource {
public:
    explicit MemoryAssets(std::string data) : data_(std::move(data)) {}
    std::unique_ptr<engine::platform::AssetStream> Open(const std::string&) const override {
        return std::make_unique<MemoryStream>(data_);
    }
    bool Exists(const std::string&) const override { return true; }
    std::string Describe(const std::string& name) const override { return "memory:" + name; }

private:
    std::string data_;
};

}  // namespace fuzztest
