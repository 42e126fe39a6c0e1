#pragma once
// Durable file replacements (WriteFileDurably) done on one worker thread, for a game on a screen:
// the sync that makes a file last can take most of a second on a busy disk, and a frame must not
// wait for it. Writes run in the order asked; a later write of a file replaces one of the same
// file not yet started (each carries the whole file, so what lands is always one whole version).
// Reading, checking for or removing that file (ReadFile, RemoveStaleTemporaries, files::Exists,
// files::Delete) first waits for its writes, so a reader never sees an older version than the
// last one handed over.
#include <functional>
#include <string>

namespace engine::platform {

// Queues the write; `onFailure` is called with the reason on the worker thread if it fails.
void WriteFileDurablyLater(const std::string& path, std::string data,
                           std::function<void(const std::string& error)> onFailure);
// Returns once every write of `path` handed over so far is done (or failed).
void WaitForWritesOf(const std::string& path);
// Returns once every write handed over so far is done; the worker thread is gone after it.
void WaitForAllWrites();

}  // namespace engine::platform
