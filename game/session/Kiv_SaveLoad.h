#pragma once
// Saves, loads, resets and digests the live progress record (SaveData::Instance) as
// "SavedGame.json" in the bound engine's persistent data folder (see Session.h).
//
// The digest is the SHA-256 of the text of the record's digest copy, which holds only Level,
// Coins, LeaderPoints, Sound and GDPR; a file whose stored digest does not match is thrown away
// and progress starts again from the defaults.
//
// Unlike a plain overwrite, a save replaces the file atomically, so a crash or a full disk leaves
// the old file or the new one, never a torn file that would then read as tampered; a failed save
// is logged as an error and the old file and the live record are kept. A file that was read but is
// not a JSON object, is too large to be ours, or holds a known member of the wrong type or out of
// 32-bit range is treated like a digest mismatch.
//
// A file that is there but cannot be read at all (an I/O error, no permission, a folder in its
// place) is not a mismatch: nothing is known to be wrong with it. It is left untouched, the error
// is logged, the session plays on the defaults and saves are held back (logged, not written) so
// they cannot replace it; the read is tried again at the next scene start (RetryPendingRead), and
// once it succeeds the file's progress replaces the defaults.
//
// Stale temporary files of interrupted saves (".SavedGame.json.XXXXXX") are removed on load.
#include <string>
#include <string_view>

#include "game/session/SaveData.h"

namespace game {

class Kiv_SaveLoad {
public:
    Kiv_SaveLoad() = delete;

    // Stamps the live record's digest and writes the live record to the file.
    static void SaveProgress();
    // Fills the live record from the file, creates the file when there is none, resets progress
    // when the file does not match its digest. Expects a fresh SaveData() in SaveData::Instance.
    static void LoadProgress();
    static void DeleteProgress();
    // The digest copy of the live record.
    static SaveData SaveObjectCreator();
    // The text the digest is taken over.
    static std::string SaveObjectJSON();
    // SHA-256 of the bytes of `saveContent`, as 64 lower-case hexadecimal digits.
    static std::string HashGenerator(std::string_view saveContent);

    // Whether the file is present but could not be read (saves held back).
    static bool ReadPending();
    // Loads again into a fresh record when the last read failed; does nothing otherwise.
    static void RetryPendingRead();
    // A fresh process for tests (see session::ResetSession).
    static void ForgetPendingRead();

    // Files larger than this are not progress files and are treated as unreadable.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    // SaveProgress, telling whether the file was really written.
    static bool Save();
    // Empty (and an error logged) when no engine with a data folder is bound.
    static std::string GetSavePath();
};

}  // namespace game
