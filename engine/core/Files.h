#pragma once
// Whole-file helpers for the files the game keeps (progress, preferences, reports); shipped data
// is read through Resources and the platform's asset reader. Writes replace the file atomically:
// temporary file in the same folder, flush and sync, rename over the old one, sync the folder.
// A failed write leaves the old file.
#include <optional>
#include <string>

namespace engine::files {

std::optional<std::string> ReadAll(const std::string& path);
// Returns false (and fills error) when the file could not be written; the old file is kept.
bool WriteAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);
bool Exists(const std::string& path);
bool Delete(const std::string& path, std::string* error = nullptr);
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
std::string Join(const std::string& dir, const std::string& name);

}  // namespace engine::files
