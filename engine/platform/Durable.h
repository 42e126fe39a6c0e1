#pragma once
// Durable whole-file replacement and whole-file reading, the one place that knows the operating
// system's calls for them (through FileCalls, so tests can fail or cut any of them).
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::platform {

// Temporary file beside `path` (".NAME.XXXXXX"), written, flushed and synced, renamed over
// `path`, then the folder synced. On failure before the rename the temporary file is removed and
// `path` is left as it was; when only the folder's sync fails, `path` already holds the new data
// but it may not survive a power cut, and that is reported as a failure too.
bool WriteFileDurably(const std::string& path, std::string_view data, std::string* error);

struct FileRead {
    enum class Status {
        Ok,        // `data` holds the whole file
        Missing,   // nothing at the path
        TooLarge,  // a regular file larger than asked for; not read
        Failed,    // there is something at the path but it could not be read (I/O error,
                   // permission, a folder...): `error` says what
    };
    Status status = Status::Failed;
    std::string data;
    std::string error;
};

// Reads the whole regular file at `path`, refusing files larger than `maxBytes`.
FileRead ReadFile(const std::string& path, std::size_t maxBytes = static_cast<std::size_t>(-1));

// Removes the temporary files WriteFileDurably leaves behind when the process dies between writing
// and renaming (".NAME.XXXXXX" beside `path`). Call it before any writer of `path` runs; returns
// how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace engine::platform
