#include "engine/platform/Durable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::platform {

namespace {
bool Fail(std::string* error, const std::string& what, int tmpFd, const std::string& tmpPath) {
    int err = errno;
    if (error) *error = what + ": " + std::strerror(err);
    if (tmpFd >= 0) ::close(tmpFd);
    if (!tmpPath.empty()) ::unlink(tmpPath.c_str());
    return false;
}
}  // namespace

bool WriteFileDurably(const std::string& path, std::string_view data, std::string* error) {
    std::filesystem::path target(path);
    std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
    std::string tmpl = (std::filesystem::path(dir) / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return Fail(error, "cannot create a temporary file in " + dir, -1, "");
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(error, "cannot write " + tmpl, fd, tmpl);
        }
        written += static_cast<size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0) return Fail(error, "cannot set the mode of " + tmpl, fd, tmpl);
    if (::fsync(fd) != 0) return Fail(error, "cannot sync " + tmpl, fd, tmpl);
    if (::close(fd) != 0) return Fail(error, "cannot close " + tmpl, -1, tmpl);
    if (::rename(tmpl.c_str(), path.c_str()) != 0) return Fail(error, "cannot replace " + path, -1, tmpl);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        // The new file is in place; a folder that cannot be synced is not worth failing the save.
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine::platform
