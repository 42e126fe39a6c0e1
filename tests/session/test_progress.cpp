/*
 * Exercises the progress file from digest to disk: a save writes the live record with a SHA-256
 * digest, and a load checks that digest and either keeps the data, resets to defaults or leaves an
 * unreadable file alone. The live record is the shared SaveData::Instance, which the save and load
 * calls work on directly. Most fixture tests therefore follow one path: set fields, save, change
 * the file text, call NewProcess, call Load, then compare record, file and log lines. Later tests
 * make file calls fail or shrink the file size limit, to show that an interrupted save or load
 * does not cost the player existing progress.
 */
#include <cctype>
#include <csignal>
#include <sstream>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "tests/faults/FaultyCalls.h"

#include <unistd.h>

using game::Kiv_SaveLoad;
using game::PlayerSaveableAttributes;
using game::SaveData;
using sessiontest::SessionTest;
namespace fs = std::filesystem;

namespace {

// The digest copy of a default record, as the file format defines it.
constexpr const char* kDefaultDigestCopy =
    "{\n"
    "    \"Level\": 1,\n"
    "    \"Coins\": 0,\n"
    "    \"LeaderPoints\": 0,\n"
    "    \"Sound\": true,\n"
    "    \"GDPR\": false,\n"
    "    \"RateUsNumber\": 0,\n"
    "    \"RateOkay\": false,\n"
    "    \"hashOfSaveData\": \"\",\n"
    "    \"LevelPlayed\": [],\n"
    "    \"players\": []\n"
    "}";
// SHA-256 of the text above, computed with sha256sum.
constexpr const char* kDefaultDigest = "a1f5539237101349286f0cfb2d5966b5d8b7597a7691ff2c77b980750edf967c";

// Replaces the first match and leaves any later ones. A missing fragment fails the test here,
// because the unchanged text would otherwise be loaded as if it had been edited; the second check
// keeps replace() from throwing on npos.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "'" << from << "' not in the file";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Works on the one-member-per-line layout and drops each line holding the quoted key. At least one
// line must remain, since pop_back() on an empty string is undefined; it takes off the newline
// that the loop adds after the last line. Removing the last member leaves a comma on the line
// before it, which the caller has to deal with.
std::string WithoutLine(const std::string& text, const std::string& key) {
    std::string out, line;
    std::istringstream in(text);
    while (std::getline(in, line))
        if (line.find("\"" + key + "\"") == std::string::npos) out += line + "\n";
    out.pop_back();
    return out;
}

// A record as a read of its own file gives it back: an absent list was written as [].
SaveData AsReadBack(SaveData d) {
    // An empty optional and an optional holding an empty vector compare unequal, so without this
    // step a record saved without a list would differ from its own read-back.
    if (!d.players) d.players.emplace();
    return d;
}

// A prefix, to which the tests append SavePath(). The reset line below is complete as it stands,
// and after a reset both lines are expected, the reset line first.
const std::string kLoadLine = "info: Game Load Successful --> ";
const std::string kResetLine = "warning: Save file modification detected, Resetting your progress !";

}  // namespace

// ---------------------------------------------------------------- digest and layout

TEST(ProgressDigest, DefaultDigestCopyIsTheDocumentedTextAndItsSha256) {
    // SaveObjectJSON builds its text from the live record, and this test has no fixture to prepare
    // one, so the session is put back to defaults first.
    game::session::ResetSession();
    EXPECT_EQ(Kiv_SaveLoad::SaveObjectJSON(), kDefaultDigestCopy);
    EXPECT_EQ(Kiv_SaveLoad::HashGenerator(kDefaultDigestCopy), kDefaultDigest);
    EXPECT_EQ(Kiv_SaveLoad::HashGenerator(Kiv_SaveLoad::SaveObjectJSON()), kDefaultDigest);
    // Standard vectors: every byte counts, lower-case hex, 64 digits.
    EXPECT_EQ(Kiv_SaveLoad::HashGenerator(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A second vector with content, so that a hasher that ignores its input cannot pass on the
    // empty string alone.
    EXPECT_EQ(Kiv_SaveLoad::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Kiv_SaveLoad::HashGenerator(std::string("a\0b", 3)),
              Kiv_SaveLoad::HashGenerator(std::string("a\0b", 3)));
    // The explicit length 3 keeps the zero byte and the "b" in the string. A hasher that stopped
    // at the zero byte would see just "a" and give equal digests here.
    EXPECT_NE(Kiv_SaveLoad::HashGenerator(std::string("a\0b", 3)), Kiv_SaveLoad::HashGenerator("a"));
}

// Takes the copy of a default record as the base, changes one field at a time and looks whether
// the copy changes with it. Coins = 1000 must alter the text, while RateUsNumber = 9 must leave it
// identical, because the copy holds fixed default values for the uncovered members.
TEST(ProgressDigest, CoversExactlyLevelCoinsLeaderPointsSoundAndGdpr) {
    game::session::ResetSession();
    const std::string base = Kiv_SaveLoad::SaveObjectJSON();
    struct Edit {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*apply)(SaveData&);
        bool covered;
    };
    const Edit edits[] = {
        {"Level", [](SaveData& d) { d.Level = 4; }, true},
        {"Coins", [](SaveData& d) { d.Coins = 1000; }, true},
        {"LeaderPoints", [](SaveData& d) { d.LeaderPoints = -3; }, true},
        {"Sound", [](SaveData& d) { d.Sound = false; }, true},
        {"GDPR", [](SaveData& d) { d.GDPR = true; }, true},
        {"RateUsNumber", [](SaveData& d) { d.RateUsNumber = 9; }, false},
        {"RateOkay", [](SaveData& d) { d.RateOkay = true; }, false},
        {"hashOfSaveData", [](SaveData& d) { d.hashOfSaveData = "feed"; }, false},
        {"LevelPlayed", [](SaveData& d) { d.LevelPlayed = {1, 2}; }, false},
        {"players", [](SaveData& d) { d.players = std::vector<PlayerSaveableAttributes>{{"A", 2, true}}; }, false},
    };
    for (const Edit& edit : edits) {
        // Each edit needs a fresh record. If Level = 4 from the first row stayed in place, the
        // copy would differ from the base in every later row and the uncovered fields would look
        // covered.
        SaveData::Instance = std::make_unique<SaveData>();
        edit.apply(*SaveData::Instance);
        EXPECT_EQ(Kiv_SaveLoad::SaveObjectJSON() != base, edit.covered) << edit.what;
    }
}

TEST(ProgressLayout, FullRecordIsWrittenMemberPerLineInFieldOrder) {
    // The constructor takes Sound before LeaderPoints, while the file has LeaderPoints before
    // Sound: false and 12 here become "LeaderPoints": 12, then "Sound": false.
    SaveData d(7, 2500, false, 12, true);
    d.RateUsNumber = 3;
    d.RateOkay = true;
    d.hashOfSaveData = "00ff";
    d.LevelPlayed = {1, -2};
    d.players = std::vector<PlayerSaveableAttributes>{{"Blaze \"X\"", 3, true}, {"Frère", 0, false}};
    const std::string expected =
        "{\n"
        "    \"Level\": 7,\n"
        "    \"Coins\": 2500,\n"
        "    \"LeaderPoints\": 12,\n"
        "    \"Sound\": false,\n"
        "    \"GDPR\": true,\n"
        "    \"RateUsNumber\": 3,\n"
        "    \"RateOkay\": true,\n"
        "    \"hashOfSaveData\": \"00ff\",\n"
        "    \"LevelPlayed\": [\n"
        "        1,\n"
        "        -2\n"
        "    ],\n"
        "    \"players\": [\n"
        "        {\n"
        "            \"Name\": \"Blaze \\\"X\\\"\",\n"
        "            \"rewardedVideoPrice\": 3,\n"
        "            \"Locked\": true\n"
        "        },\n"
        "        {\n"
        "            \"Name\": \"Frère\",\n"
        "            \"rewardedVideoPrice\": 0,\n"
        "            \"Locked\": false\n"
        "        }\n"
        "    ]\n"
        "}";
    EXPECT_EQ(game::WriteSaveDataJson(d), expected);
    SaveData back;
    ASSERT_TRUE(game::ReadSaveDataJson(expected, back));
    EXPECT_EQ(back, d);
    // Writing, reading and writing again must give the same bytes, so a record does not drift over
    // repeated saves.
    EXPECT_EQ(game::WriteSaveDataJson(back), expected);
}

TEST(ProgressLayout, NameThatIsNotUtf8IsWrittenNotThrown) {
    SaveData d;
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump() throws on such a string
    // with its default error handler. The test asks for text that can be read back; it does not
    // compare the name, whose bad byte may come back changed.
    d.players = std::vector<PlayerSaveableAttributes>{{std::string("bad\xff"), 1, true}};
    std::string text = game::WriteSaveDataJson(d);
    SaveData back;
    EXPECT_TRUE(game::ReadSaveDataJson(text, back));
}

// ---------------------------------------------------------------- loading

TEST_F(SessionTest, FirstStartWritesTheDefaultsAndLogsOnlyTheNewGameLine) {
    Load();
    EXPECT_EQ(FileText(), DefaultFileText());
    SaveData expected;
    // The digest ends up in the live record as well as in the file, so a default record with an
    // empty digest would not compare equal.
    expected.hashOfSaveData = kDefaultDigest;
    EXPECT_EQ(*SaveData::Instance, expected);
    // Comparing the whole list also proves that no load or reset line was logged.
    EXPECT_EQ(Lines(), std::vector<std::string>{"info: New Game Creation Successful --> " + SavePath()});
    EXPECT_TRUE(FileIsValid());
}

TEST_F(SessionTest, SavedProgressLoadsBackWithoutReset) {
    SaveData::Instance->Level = 5;
    SaveData::Instance->Coins = 3000;
    SaveData::Instance->GDPR = true;
    SaveData::Instance->players = std::vector<PlayerSaveableAttributes>{{"A", 0, false}, {"B", 4, true}};
    Kiv_SaveLoad::SaveProgress();
    // Copied after the save, because saving fills in hashOfSaveData, and by value, because
    // NewProcess puts another record in place. The list of players is set, so the copy needs no
    // AsReadBack.
    const SaveData saved = *SaveData::Instance;
    NewProcess();
    Load();
    EXPECT_EQ(*SaveData::Instance, saved);
    EXPECT_EQ(Lines(), std::vector<std::string>{kLoadLine + SavePath()});
}

TEST_F(SessionTest, HandEditedCoinsResetEverythingAndRewriteTheFile) {
    SaveData::Instance->Level = 3;
    SaveData::Instance->Coins = 500;
    // This field is outside the digest, yet it must fall back to 0 too: a mismatch discards the
    // whole record, not just the edited member.
    SaveData::Instance->RateUsNumber = 8;
    Kiv_SaveLoad::SaveProgress();
    // The stored digest still belongs to Coins 500, while the one computed on load is for 99999,
    // so the two differ.
    WriteFile(Replace(FileText(), "\"Coins\": 500", "\"Coins\": 99999"));
    NewProcess();
    Load();
    SaveData expected;
    expected.hashOfSaveData = kDefaultDigest;
    EXPECT_EQ(*SaveData::Instance, expected);
    EXPECT_EQ(FileText(), DefaultFileText());
    EXPECT_EQ(Lines(), (std::vector<std::string>{kResetLine, kLoadLine + SavePath()}));
}

TEST_F(SessionTest, EditsOutsideTheDigestAreKept) {
    Kiv_SaveLoad::SaveProgress();
    // Each edit starts from this same text, whose digest matches, so a reset in one round can be
    // blamed on that round's edit alone.
    const std::string valid = FileText();
    struct Edit {
        std::string from, to;
        void (*check)(const SaveData&);
    };
    const Edit edits[] = {
        {"\"RateUsNumber\": 0", "\"RateUsNumber\": 41", [](const SaveData& d) { EXPECT_EQ(d.RateUsNumber, 41); }},
        {"\"RateOkay\": false", "\"RateOkay\": true", [](const SaveData& d) { EXPECT_TRUE(d.RateOkay); }},
        {"\"LevelPlayed\": []", "\"LevelPlayed\": [3, 1, 3]",
         [](const SaveData& d) { EXPECT_EQ(d.LevelPlayed, (std::vector<int>{3, 1, 3})); }},
        {"\"players\": []", "\"players\": [{\"Name\": \"Hammer\", \"rewardedVideoPrice\": 2, \"Locked\": true}, {}]",
         [](const SaveData& d) {
             // ASSERT returns from the lambda only, but that is enough to keep the next line from
             // dereferencing an absent list. The empty object in the edit must read as an entry
             // with default members.
             ASSERT_TRUE(d.players);
             EXPECT_EQ(*d.players, (std::vector<PlayerSaveableAttributes>{{"Hammer", 2, true}, {}}));
         }},
        {"\"Level\": 1,", "\"Level\": 1, \"Unknown\": {\"deep\": [null]},", [](const SaveData& d) {
             // Unknown members, nested ones included, are skipped. They cannot upset the digest,
             // which is computed from the fields that were read and not from the file text.
             EXPECT_EQ(d.Level, 1);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.to);
        WriteFile(Replace(valid, edit.from, edit.to));
        NewProcess();
        Load();
        edit.check(*SaveData::Instance);
        EXPECT_EQ(Lines(), std::vector<std::string>{kLoadLine + SavePath()});
    }
}

TEST_F(SessionTest, MissingWrongCaseOrForeignDigestResets) {
    // Coins must differ from the default, otherwise the reset would not show and the default
    // digest in the last row would be the right one.
    SaveData::Instance->Coins = 2000;
    Kiv_SaveLoad::SaveProgress();
    const std::string valid = FileText();
    const std::string digest = *SaveData::Instance->hashOfSaveData;
    std::string upper = digest;
    // toupper() is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The digest must match character for character: upper case, an empty string or one trailing
    // space is as wrong as the digest of another record.
    const std::string files[] = {
        WithoutLine(valid, "hashOfSaveData"),
        Replace(valid, digest, upper),
        Replace(valid, digest, ""),
        Replace(valid, digest, digest + " "),
        Replace(valid, digest, kDefaultDigest),  // the digest of other progress
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        WriteFile(text);
        NewProcess();
        Load();
        EXPECT_EQ(SaveData::Instance->Coins, 0);
        EXPECT_EQ(FileText(), DefaultFileText());
        EXPECT_EQ(Lines(), (std::vector<std::string>{kResetLine, kLoadLine + SavePath()}));
    }
}

TEST_F(SessionTest, OtherMemberOrderAndWhitespaceLoadWithoutReset) {
    SaveData::Instance->Level = 9;
    SaveData::Instance->Coins = 1234;
    SaveData::Instance->Sound = false;
    SaveData::Instance->LevelPlayed = {2};
    Kiv_SaveLoad::SaveProgress();
    const SaveData saved = AsReadBack(*SaveData::Instance);
    // ordered_json keeps members in file order. Plain nlohmann::json sorts them by key, which
    // would defeat the reversal below.
    auto parsed = nlohmann::ordered_json::parse(FileText());
    nlohmann::ordered_json reversed = nlohmann::ordered_json::object();
    // Walking backwards and inserting in that order puts "players" first and "Level" last.
    for (auto it = parsed.rbegin(); it != parsed.rend(); ++it) reversed[it.key()] = it.value();
    // Three layouts of the same data: compact, tab-indented with a Windows line end, and one
    // behind a UTF-8 byte order mark. They must load because the digest copy is rebuilt from the
    // fields in its own fixed layout.
    const std::string files[] = {reversed.dump(), reversed.dump(1, '\t') + "\r\n", "\xEF\xBB\xBF" + parsed.dump()};
    for (const std::string& text : files) {
        WriteFile(text);
        NewProcess();
        Load();
        EXPECT_EQ(*SaveData::Instance, saved);
        EXPECT_EQ(Lines(), std::vector<std::string>{kLoadLine + SavePath()});
        EXPECT_EQ(FileText(), text);  // a load does not rewrite a good file
    }
}

TEST_F(SessionTest, MissingMemberKeepsItsDefaultAndTheDigestUsesIt) {
    SaveData::Instance->Level = 6;
    Kiv_SaveLoad::SaveProgress();
    WriteFile(WithoutLine(FileText(), "Coins"));  // Coins was 0, its default
    NewProcess();
    Load();
    // The digest was made with Coins 0. With the line gone the field keeps its default 0, the copy
    // comes out the same and Level 6 survives.
    EXPECT_EQ(SaveData::Instance->Level, 6);
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{kLoadLine + SavePath()});

    SaveData::Instance->Coins = 700;
    Kiv_SaveLoad::SaveProgress();
    WriteFile(WithoutLine(FileText(), "Coins"));  // now the default no longer matches the digest
    NewProcess();
    Load();
    // This digest was made with Coins 700, but the field reads as 0, so the copies differ and
    // Level falls from 6 to 1 along with the rest.
    EXPECT_EQ(SaveData::Instance->Level, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{kResetLine, kLoadLine + SavePath()}));
}

TEST_F(SessionTest, AbsentPlayersStayAbsentAndAnEmptyListIsKept) {
    Kiv_SaveLoad::SaveProgress();
    const std::string valid = FileText();
    // "players" is the last member, so the comma before it has to go first; otherwise the text
    // would not be valid JSON and would be reset. The digest still matches because its copy has
    // "players": [] whatever the record holds.
    WriteFile(WithoutLine(Replace(valid, "\"LevelPlayed\": [],", "\"LevelPlayed\": []"), "players"));
    NewProcess();
    Load();
    EXPECT_FALSE(SaveData::Instance->players.has_value());
    EXPECT_EQ(Lines(), std::vector<std::string>{kLoadLine + SavePath()});

    WriteFile(valid);
    NewProcess();
    Load();
    // An empty list in the file must give a present but empty list, distinct from the absent one
    // above. The ASSERT guards the dereference that follows.
    ASSERT_TRUE(SaveData::Instance->players.has_value());
    EXPECT_TRUE(SaveData::Instance->players->empty());
}

TEST_F(SessionTest, UnreadableOrMistypedFileIsTreatedLikeATamperedOne) {
    SaveData::Instance->Coins = 100;
    Kiv_SaveLoad::SaveProgress();
    const std::string valid = FileText();
    // The number rows sit just outside the range: 2147483648 is one above the 32-bit maximum,
    // -2147483649 one below the minimum, and 18446744073709551616 is 2 to the power 64. Whole
    // values written as 100.0 or 1e3 count as the wrong type. The digest row turns the digest into
    // a number and moves its text to a member "x", so the JSON itself stays valid.
    const std::string files[] = {
        "",
        "   ",
        "not json",
        valid.substr(0, valid.size() / 2),  // torn
        "[]",
        "null",
        "42",
        "\"SavedGame\"",
        valid + "{}",
        Replace(valid, "\"Coins\": 100", "\"Coins\": \"100\""),
        Replace(valid, "\"Coins\": 100", "\"Coins\": 100.0"),
        Replace(valid, "\"Coins\": 100", "\"Coins\": 2147483648"),
        Replace(valid, "\"Coins\": 100", "\"Coins\": -2147483649"),
        Replace(valid, "\"Coins\": 100", "\"Coins\": 18446744073709551616"),
        Replace(valid, "\"Coins\": 100", "\"Coins\": null"),
        Replace(valid, "\"Sound\": true", "\"Sound\": 1"),
        Replace(valid, "\"LevelPlayed\": []", "\"LevelPlayed\": [1, \"2\"]"),
        Replace(valid, "\"LevelPlayed\": []", "\"LevelPlayed\": {}"),
        Replace(valid, "\"players\": []", "\"players\": [1]"),
        Replace(valid, "\"players\": []", "\"players\": [{\"Locked\": \"no\"}]"),
        Replace(valid, "\"players\": []", "\"players\": [{\"rewardedVideoPrice\": 1e3}]"),
        Replace(valid, "\"players\": []", "\"players\": null"),
        Replace(valid, "\"hashOfSaveData\": \"", "\"hashOfSaveData\": 0, \"x\": \""),
        std::string("{\"Coins\": \"\xff\"}"),
        "{\"Level\": " + std::string(Kiv_SaveLoad::kMaxFileBytes, ' ') + "1}",  // too large to be ours
    };
    for (const std::string& text : files) {
        // Shortened because the last text is longer than kMaxFileBytes and would flood a failure
        // message.
        SCOPED_TRACE(text.substr(0, 200));
        WriteFile(text);
        NewProcess();
        Load();
        SaveData expected;
        expected.hashOfSaveData = kDefaultDigest;
        EXPECT_EQ(*SaveData::Instance, expected);
        EXPECT_EQ(FileText(), DefaultFileText());
        EXPECT_EQ(Lines(), (std::vector<std::string>{kResetLine, kLoadLine + SavePath()}));
    }
}

TEST_F(SessionTest, ThirtyTwoBitLimitsLoad) {
    SaveData::Instance->Coins = 2147483647;
    // Written as a subtraction because the literal 2147483648 does not fit an int and would take a
    // wider type.
    SaveData::Instance->LeaderPoints = -2147483647 - 1;
    SaveData::Instance->LevelPlayed = {2147483647, -2147483647 - 1};
    Kiv_SaveLoad::SaveProgress();
    const SaveData saved = AsReadBack(*SaveData::Instance);
    NewProcess();
    Load();
    EXPECT_EQ(*SaveData::Instance, saved);
    EXPECT_EQ(Lines(), std::vector<std::string>{kLoadLine + SavePath()});
}

// A file that is there but cannot be read is not a tampered one: nothing is known about its
// content, so it is kept as it is, the error is logged, the session plays on the defaults and no
// save may replace it until a read succeeds.
TEST_F(SessionTest, UnreadableFileIsKeptAndNeverOverwritten) {
    struct Case {
        const char* name;
        int failCall;  // the file call of the load to fail (open 1, fstat 2, read 3); 0: none
        int error;
        bool folder;  // a folder where the file should be
    };
    const Case cases[] = {
        {"I/O error on read", 3, EIO, false},
        {"I/O error on open", 1, EIO, false},
        {"no permission", 1, EACCES, false},
        {"fstat fails", 2, EIO, false},
        {"a folder in its place", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Handles a file as well as a folder with content, so each case begins with nothing at the
        // save path.
        fs::remove_all(SavePath());
        NewProcess();
        SaveData::Instance->Coins = 5000;
        Kiv_SaveLoad::SaveProgress();
        const std::string before = FileText();
        if (c.folder) {
            // The file has to go first, since a folder cannot be created under a name that a file
            // already holds. The inner folder gives the check at the end something to find.
            fs::remove(SavePath());
            fs::create_directories(fs::path(SavePath()) / "inside");
        }
        NewProcess();
        {
            // The faults last until the end of this block, so the checks below read the real file.
            faulttest::FaultyCalls faulty;
            faulttest::ScopedCalls scope(&faulty);
            faulty.Arm(c.failCall, c.error);
            Load();
            SaveData::Instance->Coins = 1000;  // play goes on and changes progress
            // This save must be refused: it would put 1000 coins over the 5000 that the load could
            // not see.
            Kiv_SaveLoad::SaveProgress();
        }
        EXPECT_EQ(SaveData::Instance->Level, 1);
        EXPECT_TRUE(Kiv_SaveLoad::ReadPending());
        auto lines = Lines();
        ASSERT_GE(lines.size(), 2u);
        // rfind with position 0 tests for a prefix. The reason in parentheses depends on the case,
        // so it is not compared.
        EXPECT_EQ(lines[0].rfind("error: Progress file could not be read (", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "error: Progress not saved: " + SavePath() + " could not be read and is kept until it can be");
        EXPECT_FALSE(e->log().Contains("Resetting your progress"));
        EXPECT_FALSE(e->log().Contains("Game Load Successful"));
        EXPECT_FALSE(e->log().Contains("New Game Creation Successful"));
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(fs::path(SavePath()) / "inside"));
        } else {
            EXPECT_EQ(FileText(), before);
            // Readable again: the next load finds the player's progress.
            Kiv_SaveLoad::RetryPendingRead();
            // The retry brings back the stored 5000 and drops the 1000 set while the read was
            // pending.
            EXPECT_EQ(SaveData::Instance->Coins, 5000);
            EXPECT_FALSE(Kiv_SaveLoad::ReadPending());
        }
    }
}

#ifdef __linux__
TEST_F(SessionTest, FileWithoutReadPermissionIsKept) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
    SaveData::Instance->Coins = 5000;
    Kiv_SaveLoad::SaveProgress();
    const std::string before = FileText();
    // Removing the permissions does not protect the file by itself: renaming another file over it
    // needs write access to the folder, not to the file. It stays whole because the save is
    // refused.
    fs::permissions(SavePath(), fs::perms::none);
    NewProcess();
    Load();
    Kiv_SaveLoad::SaveProgress();
    // Read access must come back before FileText() can look at the content.
    fs::permissions(SavePath(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FileText(), before);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "Progress file could not be read"));
}
#endif

// The new-game line promises a file: it is logged only once the file is really written.
TEST_F(SessionTest, NewGameLineOnlyAfterTheFileIsWritten) {
    for (int call : {1, 2, 4, 5}) {  // temporary file, write, fsync, rename of the first save
        SCOPED_TRACE(call);
        NewProcess();
        {
            faulttest::FaultyCalls faulty;
            faulttest::ScopedCalls scope(&faulty);
            faulty.Arm(0, 0);
            Load();  // open of the missing file is call 1; count the save's calls after it
            // Proves that the same steps create the file when nothing fails; it is then removed so
            // that the armed load starts from an empty place again.
            ASSERT_TRUE(engine::files::Exists(SavePath()));
            fs::remove(SavePath());
            NewProcess();
            // The load's own open of the missing file takes number 1, so the save's calls move up
            // by one: entry 1, the temporary file, is armed as call 2, and entry 5, the rename, as
            // call 6.
            faulty.Arm(call + 1, ENOSPC);
            Load();
            // A non-empty name shows that the armed call was reached, so the round really tested a
            // failure.
            EXPECT_NE(faulty.failed(), "") << "call " << call + 1 << " of " << faulty.calls();
        }
        EXPECT_FALSE(engine::files::Exists(SavePath()));
        EXPECT_FALSE(e->log().Contains("New Game Creation Successful"));
        EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "Progress could not be saved to " + SavePath()));
        EXPECT_FALSE(Kiv_SaveLoad::ReadPending()) << "nothing to keep: later saves are tried";
    }
}

// A save cut short between writing and renaming leaves ".SavedGame.json.XXXXXX"; the next start
// removes such files and nothing else.
TEST_F(SessionTest, StaleTemporaryFilesAreRemovedAtStartUp) {
    SaveData::Instance->Coins = 300;
    Kiv_SaveLoad::SaveProgress();
    // The names to remove have a leading dot and end in exactly six letters or digits. Each dotted
    // or similar name in the next list breaks one part of that: three characters, no leading dot,
    // seven characters, a hyphen.
    const std::string stale[] = {".SavedGame.json.a1B2c3", ".SavedGame.json.XXXXXX", ".prefs.json.q9W8e7"};
    const std::string kept[] = {".SavedGame.json.bak", "SavedGame.json.a1B2c3", ".SavedGame.json.a1B2c3d",
                                ".SavedGame.json.a1-2c3", "notes.txt"};
    for (auto& name : stale) engine::files::WriteAtomic(engine::files::Join(dir, name), "{\"Coins\": 9");
    for (auto& name : kept) engine::files::WriteAtomic(engine::files::Join(dir, name), "x");
    // The name fits the pattern, but it belongs to a folder, so the clean-up must look at the kind
    // of entry as well.
    fs::create_directory(engine::files::Join(dir, ".SavedGame.json.d1r3c7"));  // not a file of ours
    NewProcess();
    Load();
    for (auto& name : stale) EXPECT_FALSE(fs::exists(engine::files::Join(dir, name))) << name;
    for (auto& name : kept) EXPECT_TRUE(fs::exists(engine::files::Join(dir, name))) << name;
    EXPECT_TRUE(fs::is_directory(engine::files::Join(dir, ".SavedGame.json.d1r3c7")));
    EXPECT_EQ(SaveData::Instance->Coins, 300);
    // Three files are gone but the message counts two, which fits the two names that start with
    // ".SavedGame.json.".
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Removed 2 unfinished progress file(s)"));
}

#ifdef __linux__
// A full disk in the middle of a save: the old file stays whole and the live record is kept.
TEST_F(SessionTest, FailedSaveKeepsTheOldFileAndTheLiveRecord) {
    SaveData::Instance->Coins = 100;
    Kiv_SaveLoad::SaveProgress();
    const std::string before = FileText();
    SaveData::Instance->Coins = 200;

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Lowers the soft limit alone. An ordinary process may raise it again up to the hard limit,
    // which the restore below depends on.
    small.rlim_cur = 64;  // smaller than a progress file
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and the save can handle it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Kiv_SaveLoad::SaveProgress();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(SaveData::Instance->Coins, 200);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "Progress could not be saved to " + SavePath()));
    int entries = 0;
    // Adds 1 for each entry except prefs.json, so a total of 1 means the progress file is alone.
    for (auto& entry : fs::directory_iterator(dir)) entries += entry.path().filename() != "prefs.json";
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";

    // A failed save does not block later ones, unlike a failed read: the live 200 is written now.
    Kiv_SaveLoad::SaveProgress();  // the disk has room again
    NewProcess();
    Load();
    EXPECT_EQ(SaveData::Instance->Coins, 200);
}
#endif

TEST_F(SessionTest, DeleteProgressRemovesTheFileAndIgnoresAMissingOne) {
    Kiv_SaveLoad::SaveProgress();
    ASSERT_TRUE(engine::files::Exists(SavePath()));
    Kiv_SaveLoad::DeleteProgress();
    EXPECT_FALSE(engine::files::Exists(SavePath()));
    Kiv_SaveLoad::DeleteProgress();
    // Neither the successful save nor either delete logs a line, not even the delete that finds no
    // file.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SessionTest, ProgressResetStartsANewGame) {
    SaveData::Instance->Level = 12;
    Kiv_SaveLoad::SaveProgress();
    // What the main menu's reset does.
    SaveData::Instance = nullptr;
    Kiv_SaveLoad::DeleteProgress();
    // The new record is in place before the load, which then takes the new-game path because the
    // file is gone. This all happens within one process, without NewProcess.
    SaveData::Instance = std::make_unique<SaveData>();
    Kiv_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Level, 1);
    EXPECT_EQ(FileText(), DefaultFileText());
    EXPECT_EQ(Lines(), std::vector<std::string>{"info: New Game Creation Successful --> " + SavePath()});
}

TEST_F(SessionTest, WithoutADataFolderNothingIsWrittenAndNothingCrashes) {
    e->application().set_persistentDataPath("");
    Kiv_SaveLoad::SaveProgress();
    Load();
    Kiv_SaveLoad::DeleteProgress();
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "no persistent data folder"));
    // Joining an empty folder with the file name could give a relative path, so this checks that
    // nothing landed in the working directory.
    EXPECT_FALSE(engine::files::Exists("SavedGame.json"));
    SaveData::Instance = nullptr;
    Kiv_SaveLoad::SaveProgress();
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "no live progress record"));
}

TEST_F(SessionTest, TheBindingEndsWithItsEngine) {
    EXPECT_EQ(game::session::BoundEngine(), e.get());
    e.reset();
    // The session must drop its pointer when the engine is destroyed, or the save below would use
    // a dead object.
    EXPECT_EQ(game::session::BoundEngine(), nullptr);
    Kiv_SaveLoad::SaveProgress();  // logs to standard error, writes nothing
    EXPECT_FALSE(engine::files::Exists(SavePath()));
}

// Whatever a file holds, the reader neither crashes nor leaves a file that would not load.
TEST_F(SessionTest, JsonTestSuiteDocumentsNeverCrashTheReaderNorLeaveABadFile) {
    const fs::path suite = fs::path(IRONFOLD_SOURCE_DIR) / "../shared/testdata/json-test-suite/test_parsing";
    // The suite lies outside the source folder, so a checkout without it skips the test instead of
    // failing.
    if (!fs::is_directory(suite)) GTEST_SKIP() << "no JSON test suite at " << suite;
    int documents = 0;
    for (auto& entry : fs::directory_iterator(suite)) {
        auto text = engine::files::ReadAll(entry.path().string());
        ASSERT_TRUE(text);
        SCOPED_TRACE(entry.path().filename().string());
        WriteFile(*text);
        NewProcess();
        Load();
        EXPECT_EQ(SaveData::Instance->Level, 1);
        EXPECT_TRUE(FileIsValid());
        // Compares the last line only, since a reset line may come before it.
        EXPECT_EQ(Lines().back(), kLoadLine + SavePath());
        ++documents;
    }
    // Without this, a nearly empty folder would pass with hardly anything checked.
    EXPECT_GT(documents, 300);
}
