/*
 * Replaces a file through a synced temporary one beside it, and reads a file whole under a size
 * limit. Opening, writing, syncing and reading go through Calls(), and failures carry errno's
 * text. ReadFile and RemoveStaleTemporaries first wait for queued writes of the path;
 * WriteFileDurably does not, since the worker that empties that queue calls it and would wait for
 * itself.
 */
#include "engine/platform/Durable.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/FileCalls.h"
#include "engine/platform/LaterWrites.h"

namespace engine::platform {

namespace {

bool Fail(std::string* error, const std::string& what, int tmpFd, const std::string& tmpPath) {
    // Saved early, because Close and Unlink may overwrite errno. Callers pass -1 or an empty path
    // for what is already closed or no longer there.
    int err = errno;
    if (error) *error = what + ": " + std::strerror(err);
    if (tmpFd >= 0) Calls().Close(tmpFd);
    if (!tmpPath.empty()) Calls().Unlink(tmpPath.c_str());
    return false;
}

// Shared by the writer and the cleanup so both agree on the name: "saves/a.json" gives ".a.json.".
std::string TempPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

// mkstemp's six letters and digits.
bool IsTempSuffix(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

bool WriteFileDurably(const std::string& path, std::string_view data, std::string* error) {
    FileCalls& os = Calls();
    std::filesystem::path target(path);
    std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
    // Same folder as the target, since rename cannot cross file systems. CreateTemp fills in the
    // X's in place, so tmpl names the real file afterwards.
    std::string tmpl = (std::filesystem::path(dir) / (TempPrefix(target) + "XXXXXX")).string();
    int fd = os.CreateTemp(tmpl.data());
    if (fd < 0) return Fail(error, "cannot create a temporary file in " + dir, -1, "");
    size_t written = 0;
    // A write may take fewer bytes than asked: of 10, 4 may go first and 6 next. Empty data skips
    // the loop and leaves an empty file.
    while (written < data.size()) {
        ssize_t n = os.Write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(error, "cannot write " + tmpl, fd, tmpl);
        }
        if (n == 0) {
            // A result of zero sets no errno and retrying could loop forever, so it is reported as
            // a full disk.
            errno = ENOSPC;
            return Fail(error, "cannot write " + tmpl, fd, tmpl);
        }
        written += static_cast<size_t>(n);
    }
    // mkstemp creates the file with mode 0600; this lets other users read it.
    if (os.Fchmod(fd, 0644) != 0) return Fail(error, "cannot set the mode of " + tmpl, fd, tmpl);
    // Done before the rename, so the final name cannot come to stand for data that has not been
    // synced.
    if (os.Fsync(fd) != 0) return Fail(error, "cannot sync " + tmpl, fd, tmpl);
    if (os.Close(fd) != 0) return Fail(error, "cannot close " + tmpl, -1, tmpl);
    if (os.Rename(tmpl.c_str(), path.c_str()) != 0) return Fail(error, "cannot replace " + path, -1, tmpl);
    // The rename reaches the disk only with the folder: until then a power cut brings back the
    // old file, so a folder that cannot be synced fails the write (the new file is in place for
    // this run). Folders that cannot be opened or synced at all on some systems are let through.
    int dfd = os.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0) {
        if (errno == EACCES || errno == EPERM) return true;
        return Fail(error, "cannot open the folder " + dir + " to make " + path + " last", -1, "");
    }
    if (os.Fsync(dfd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        int err = errno;
        os.Close(dfd);
        errno = err;
        return Fail(error, "cannot sync the folder " + dir + " to make " + path + " last", -1, "");
    }
    os.Close(dfd);
    return true;
}

FileRead ReadFile(const std::string& path, std::size_t maxBytes) {
    WaitForWritesOf(path);
    FileCalls& os = Calls();
    FileRead out;
    auto fail = [&](const std::string& what, int fd) {
        out.status = FileRead::Status::Failed;
        out.error = what + ": " + std::strerror(errno);
        out.data.clear();
        if (fd >= 0) os.Close(fd);
        return out;
    };
    int fd = os.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT) {
            out.status = FileRead::Status::Missing;
            return out;
        }
        return fail("cannot open " + path, -1);
    }
    struct stat st {};
    // Inspects the open descriptor, not the path, so the checks and the read concern the same
    // file.
    if (os.Fstat(fd, &st) != 0) return fail("cannot inspect " + path, fd);
    if (!S_ISREG(st.st_mode)) {
        // Fstat succeeded and left no errno, so one is chosen here for the lambda's message.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return fail(path + " is not a regular file", fd);
    }
    // With maxBytes 100, a file of 100 bytes is read and one of 101 is refused.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        os.Close(fd);
        out.status = FileRead::Status::TooLarge;
        return out;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = os.Read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot read " + path, fd);
        }
        if (n == 0) break;
        out.data.append(buffer, static_cast<size_t>(n));
        if (out.data.size() > maxBytes) {  // grew while we read
            os.Close(fd);
            out.data.clear();
            out.status = FileRead::Status::TooLarge;
            return out;
        }
    }
    // A read-only descriptor has nothing to lose on close; its result is not the read's.
    os.Close(fd);
    out.status = FileRead::Status::Ok;
    return out;
}

int RemoveStaleTemporaries(const std::string& path) {
    WaitForWritesOf(path);  // its temporary file is not stale
    std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::string prefix = TempPrefix(target);
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be listed sets ec, which ends the loop with the count so far, 0 if it
    // never opened.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The exact length keeps out longer names: for "a.json" the prefix has 8 characters, so
        // only names of 14 go on to the suffix test.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!IsTempSuffix(std::string_view(name).substr(prefix.size()))) continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        if (Calls().Unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace engine::platform
