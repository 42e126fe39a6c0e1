#pragma once
// A one-folder disk in memory that models what a power cut may keep. The running program sees
// every call take effect at once; what the disk holds durably is only what was synced: a file's
// data after fsync of that file, the folder's names after fsync of the folder. At a cut, any subset
// of the writes and of the name changes not yet synced may have reached the disk, in any order;
// the rest are lost.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>

#include "engine/platform/FileCalls.h"

namespace platformtest {

class PowerLossDisk : public engine::platform::FileCalls {
public:
    explicit PowerLossDisk(std::string folder) : folder_(std::move(folder)) {}

    // A file already on the disk, synced.
    void Put(const std::string& name, const std::string& data) {
        auto node = std::make_shared<Node>();
        node->durable = data;
        node->live = data;
        durableNames_[name] = node;
        liveNames_[name] = node;
    }
    // What the program sees now.
    std::optional<std::string> Live(const std::string& name) const {
        auto it = liveNames_.find(name);
        if (it == liveNames_.end()) return std::nullopt;
        return it->second->live;
    }
    int calls() const { return calls_; }
    // From call number `n` on, every call fails with EIO (the program is stopped there).
    void StopAt(int n) { stopAt_ = n; }

    // One image the disk may hold after a cut now: each unsynced change kept or lost at random.
    std::map<std::string, std::string> CutImage(std::mt19937& rng, int mode) const {
        // mode 0: everything unsynced lost; 1: everything kept; else a random subset.
        auto keep = [&] { return mode == 1 || (mode > 1 && (rng() & 1)); };
        std::map<const Node*, std::string> data;
        for (const Node* node : AllNodes()) {
            std::string d = node->durable;
            std::vector<const PendingWrite*> kept;
            for (auto& w : node->pending)
                if (keep()) kept.push_back(&w);
            if (mode > 1) std::shuffle(kept.begin(), kept.end(), rng);
            for (auto* w : kept) {
                if (w->truncate) d.resize(w->offset);
                else {
                    if (d.size() < w->offset + w->bytes.size()) d.resize(w->offset + w->bytes.size(), '\0');
                    d.replace(w->offset, w->bytes.size(), w->bytes);
                }
            }
            data[node] = d;
        }
        std::map<std::string, std::shared_ptr<Node>> names = durableNames_;
        std::vector<const NameChange*> kept;
        for (auto& c : pendingNames_)
            if (keep()) kept.push_back(&c);
        if (mode > 1) std::shuffle(kept.begin(), kept.end(), rng);
        for (auto* c : kept) {
            // A rename reaching the disk carries the file as it is on the disk, whichever it is.
            if (c->node) names[c->to] = c->node;
            else names.erase(c->to);
            if (!c->from.empty()) {
                auto it = names.find(c->from);
                if (it != names.end() && it->second == c->node) names.erase(it);
            }
        }
        std::map<std::string, std::string> image;
        for (auto& [name, node] : names) image[name] = data.count(node.get()) ? data[node.get()] : node->durable;
        return image;
    }

    int Open(const char* path, int flags, int) override {
        if (Stop()) return -1;
        std::string name = NameOf(path);
        if (name.empty() || (flags & O_DIRECTORY)) return NewFd({}, true);
        auto it = liveNames_.find(name);
        if (it == liveNames_.end()) {
            if (!(flags & O_CREAT)) return errno = ENOENT, -1;
            auto node = std::make_shared<Node>();
            liveNames_[name] = node;
            pendingNames_.push_back({"", name, node});
            return NewFd(node, false);
        }
        if (flags & O_TRUNC) {
            it->second->live.clear();
            it->second->pending.push_back({0, {}, true});
        }
        return NewFd(it->second, false);
    }
    int CreateTemp(char* tmpl) override {
        if (Stop()) return -1;
        std::string t = tmpl;
        std::string suffix = "tmp" + std::to_string(100 + temps_++);
        t.replace(t.size() - 6, 6, suffix.substr(0, 6));
        std::memcpy(tmpl, t.data(), t.size());
        return Open(tmpl, O_CREAT | O_RDWR, 0600);
    }
    ssize_t Read(int fd, void* buffer, size_t count) override {
        if (Stop()) return -1;
        auto& f = fds_.at(fd);
        if (f.folder) return errno = EISDIR, -1;
        size_t n = std::min(count, f.node->live.size() - std::min(f.node->live.size(), f.offset));
        std::memcpy(buffer, f.node->live.data() + f.offset, n);
        f.offset += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        if (Stop()) return -1;
        auto& f = fds_.at(fd);
        // A disk may take a write in pieces: at most 16 bytes at a time, so cuts fall inside it.
        size_t n = std::min<size_t>(count, 16);
        std::string bytes(static_cast<const char*>(buffer), n);
        std::string& live = f.node->live;
        if (live.size() < f.offset + n) live.resize(f.offset + n, '\0');
        live.replace(f.offset, n, bytes);
        f.node->pending.push_back({f.offset, bytes, false});
        f.offset += n;
        return static_cast<ssize_t>(n);
    }
    int Fstat(int fd, struct stat* st) override {
        if (Stop()) return -1;
        auto& f = fds_.at(fd);
        std::memset(st, 0, sizeof *st);
        st->st_mode = f.folder ? S_IFDIR : S_IFREG;
        if (!f.folder) st->st_size = static_cast<off_t>(f.node->live.size());
        return 0;
    }
    int Fchmod(int, mode_t) override { return Stop() ? -1 : 0; }
    int Fsync(int fd) override {
        if (Stop()) return -1;
        auto& f = fds_.at(fd);
        if (f.folder) {
            durableNames_ = liveNames_;
            pendingNames_.clear();
        } else {
            f.node->durable = f.node->live;
            f.node->pending.clear();
        }
        return 0;
    }
    int Close(int fd) override {
        if (Stop()) return -1;
        fds_.erase(fd);
        return 0;
    }
    int Rename(const char* from, const char* to) override {
        if (Stop()) return -1;
        std::string a = NameOf(from), b = NameOf(to);
        auto it = liveNames_.find(a);
        if (it == liveNames_.end()) return errno = ENOENT, -1;
        auto node = it->second;
        liveNames_.erase(it);
        liveNames_[b] = node;
        pendingNames_.push_back({a, b, node});
        return 0;
    }
    int Unlink(const char* path) override {
        if (Stop()) return -1;
        std::string name = NameOf(path);
        if (!liveNames_.erase(name)) return errno = ENOENT, -1;
        pendingNames_.push_back({"", name, nullptr});
        return 0;
    }

private:
    struct PendingWrite {
        size_t offset;
        std::string bytes;
        bool truncate;
    };
    struct Node {
        std::string durable, live;
        std::vector<PendingWrite> pending;
    };
    // Creation ("" -> to), rename (from -> to) or removal (to, no node).
    struct NameChange {
        std::string from, to;
        std::shared_ptr<Node> node;
    };
    struct Fd {
        std::shared_ptr<Node> node;
        bool folder = false;
        size_t offset = 0;
    };

    bool Stop() {
        ++calls_;
        if (stopAt_ > 0 && calls_ >= stopAt_) return errno = EIO, true;
        return false;
    }
    std::string NameOf(const std::string& path) const {
        if (path == folder_ || path + "/" == folder_) return {};
        if (path.rfind(folder_ + "/", 0) == 0) return path.substr(folder_.size() + 1);
        return path;
    }
    int NewFd(std::shared_ptr<Node> node, bool folder) {
        int fd = nextFd_++;
        fds_[fd] = Fd{std::move(node), folder, 0};
        return fd;
    }
    std::set<const Node*> AllNodes() const {
        std::set<const Node*> all;
        for (auto& [n, node] : durableNames_) all.insert(node.get());
        for (auto& [n, node] : liveNames_) all.insert(node.get());
        for (auto& c : pendingNames_)
            if (c.node) all.insert(c.node.get());
        return all;
    }

    std::string folder_;
    std::map<std::string, std::shared_ptr<Node>> durableNames_, liveNames_;
    std::vector<NameChange> pendingNames_;
    std::map<int, Fd> fds_;
    int nextFd_ = 100;
    int temps_ = 0;
    int calls_ = 0;
    int stopAt_ = 0;
};

}  // namespace platformtest
