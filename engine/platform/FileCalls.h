#pragma once
// The operating system's file calls that the durable writer and the whole-file reader go through.
// The file system is one per process, so the table is too: tests swap in a fault injector or a
// power-loss model (SetFileCalls) to show that no failed or interrupted save loses a file.
// Every call has the POSIX shape: -1 and errno on failure.
#include <sys/stat.h>
#include <sys/types.h>

namespace engine::platform {

class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int Open(const char* path, int flags, int mode);
    // mkstemp: fills the XXXXXX of `pathTemplate` and opens the new file.
    virtual int CreateTemp(char* pathTemplate);
    virtual ssize_t Read(int fd, void* buffer, size_t count);
    virtual ssize_t Write(int fd, const void* buffer, size_t count);
    virtual int Fstat(int fd, struct stat* st);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

// The calls in use (the operating system's unless a test installed others).
FileCalls& Calls();
// Installs `calls` (null: back to the operating system's) and returns the previous table.
FileCalls* SetFileCalls(FileCalls* calls);

}  // namespace engine::platform
