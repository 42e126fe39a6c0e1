#pragma once
// Durable whole-file replacement, the one place that knows the operating system's calls for it.
#include <string>
#include <string_view>

namespace engine::platform {

// Temporary file beside `path`, written, flushed and synced, renamed over `path`, then the folder
// synced. On failure the temporary file is removed and `path` is left as it was.
bool WriteFileDurably(const std::string& path, std::string_view data, std::string* error);

}  // namespace engine::platform
