#pragma once
// Whole-file helpers for the files the game keeps (progress, preferences, reports); shipped data
// is read through Resources and the platform's asset reader. Writes replace the file atomically:
// temporary file in the same folder, flush and sync, rename over the old one, sync the folder.
// A failed write leaves the old file.
#include <functional>
#include <optional>
#include <string>

namespace engine::files {

std::optional<std::string> ReadAll(const std::string& path);
// Returns false (and fills error) when the file could not be written; the old file is kept.
bool WriteAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);
// The game's own records (progress, preferences), replaced as WriteAtomic does. While saving in
// the background is on, the write goes to a worker thread and true comes back at once; a failure
// then reaches `lateFailure`, on that thread, instead of the result.
bool Save(const std::string& path, std::string data, std::string* error,
          std::function<void(const std::string& error)> lateFailure);
// On while a game is on a screen, whose frames must not wait for the disk; off (the default), Save
// writes before it returns. Turning it off waits for the writes handed over.
void SetSavingInBackground(bool on);
bool SavingInBackground();
bool Exists(const std::string& path);
bool Delete(const std::string& path, std::string* error = nullptr);
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
std::string Join(const std::string& dir, const std::string& name);

}  // namespace engine::files
