/*
 * Forwards each file call straight to the POSIX function and holds the process-wide pointer to the
 * table in use. Return values and errno pass through untouched, so callers deal with EINTR and
 * short transfers themselves. The pointer has no lock, so swap tables only while no other thread
 * is making file calls.
 */
#include "engine/platform/FileCalls.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::platform {

int FileCalls::Open(const char* path, int flags, int mode) { return ::open(path, flags, mode); }
int FileCalls::CreateTemp(char* pathTemplate) { return ::mkstemp(pathTemplate); }
ssize_t FileCalls::Read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t FileCalls::Write(int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); }
int FileCalls::Fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileCalls::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileCalls::Fsync(int fd) { return ::fsync(fd); }
int FileCalls::Close(int fd) { return ::close(fd); }
int FileCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::Unlink(const char* path) { return ::unlink(path); }

namespace {
FileCalls systemCalls;
FileCalls* current = &systemCalls;
}  // namespace

FileCalls& Calls() { return *current; }

FileCalls* SetFileCalls(FileCalls* calls) {
    // Null stands for the system table, so handing the result back to SetFileCalls restores the
    // earlier state.
    FileCalls* previous = current == &systemCalls ? nullptr : current;
    current = calls ? calls : &systemCalls;
    return previous;
}

}  // namespace engine::platform
