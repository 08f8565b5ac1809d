/*
 * Checks the preference store through its Prefs interface, first as a contract that the in-memory
 * and SQLite implementations both have to meet, then for what only a file on disk can show. The
 * SQLite tests share one pattern: write through one store, let its scope end so that it closes,
 * then open the same folder again and compare values and collected warning lines. Damaged files
 * and blocked writes are tables of small functions that set up the trouble before a common test
 * body runs. The last part checks how the data folder is derived from the environment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>

#include "platform/prefs.h"
#include "platform/sqlite_prefs.h"

namespace brawl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  // The process id keeps parallel test processes apart, the counter separates folders within one
  // process, and the random number avoids a folder left by an earlier process that had the same
  // id.
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("brawl-prefs-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor, which would
  // end the whole test run. A folder that cannot be removed is simply left behind.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Collects what a store reports, one entry per call. The sink captures this object by address, so
// the object must outlive the store that was given the sink and must not be moved meanwhile.
struct Warnings {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// Binary mode and stream iterators keep every byte, including zeros and line ends, so two results
// can be compared as exact file contents. A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of its own, creating the file if needed. The message
// is copied and the connection closed before the result is checked, so a failing statement leaks
// nothing. An ASSERT here leaves only this helper; the calling test goes on.
void execSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

fs::path storeFile(const fs::path& dir) { return dir / "prefs.sqlite"; }
// SQLite itself forms this name, by adding -wal to the database's file name, so it has to follow
// storeFile.
fs::path walFile(const fs::path& dir) { return dir / "prefs.sqlite-wal"; }

// ---- What every store does, in memory or on disk.

using Factory = std::function<std::unique_ptr<Prefs>(const fs::path&)>;

// One implementation under test: the name becomes the suffix of the test's name, and make opens a
// store for a given folder.
struct StoreKind {
  const char* name;
  Factory make;
};

// Each test below runs once per StoreKind, with a new fixture and so an empty folder each time.
class PrefsContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  std::unique_ptr<Prefs> open() { return GetParam().make(dir_.path()); }
  TempDir dir_;
};

TEST_P(PrefsContract, AbsentKeysReadAsTheCallersDefault) {
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("Coin", 17), 17);
  EXPECT_EQ(prefs->getInt("Coin"), 0);
  EXPECT_EQ(prefs->getFloat("Bonus", 2.5f), 2.5f);
  EXPECT_EQ(prefs->getString("Lang", "en"), "en");
  EXPECT_EQ(prefs->getString("Lang"), "");
  EXPECT_FALSE(prefs->has("Coin"));
  EXPECT_TRUE(prefs->all().empty());
  // Reading with a default must not store that default, or the first look at a key would cause a
  // write.
  EXPECT_FALSE(prefs->dirty());
}

TEST_P(PrefsContract, KeysAreExactCaseSensitiveText) {
  auto prefs = open();
  prefs->setInt("AK-47", 3);
  prefs->setInt("ak-47", 4);
  EXPECT_EQ(prefs->getInt("AK-47"), 3);
  EXPECT_EQ(prefs->getInt("ak-47"), 4);
  EXPECT_EQ(prefs->getInt("AK47", -1), -1);
  EXPECT_EQ(prefs->getInt("AK-47 ", -1), -1);
  EXPECT_FALSE(prefs->has("Ak-47"));
  // A view into a longer buffer reads only its own characters.
  const std::string buffer = "AK-47-extra";
  // The view covers "AK-47" but the next byte in memory is '-', not a terminator, so a lookup that
  // treated the data as a C string would search for the longer text and miss.
  EXPECT_EQ(prefs->getInt(std::string_view(buffer).substr(0, 5)), 3);
}

TEST_P(PrefsContract, ReadingUnderAnotherTypeGivesTheDefault) {
  auto prefs = open();
  prefs->setInt("Level", 5);
  prefs->setFloat("Damage", 1.5f);
  // The text looks like a number on purpose: reading it as an int gives -1 below, not 7, since no
  // conversion between types takes place.
  prefs->setString("Name", "7");
  EXPECT_EQ(prefs->getFloat("Level", -1.0f), -1.0f);
  EXPECT_EQ(prefs->getString("Level", "none"), "none");
  EXPECT_EQ(prefs->getInt("Damage", -1), -1);
  EXPECT_EQ(prefs->getInt("Name", -1), -1);
  EXPECT_EQ(prefs->getInt("Level"), 5);
  EXPECT_TRUE(prefs->has("Level"));
}

TEST_P(PrefsContract, WritingAnotherTypeReplacesTheValue) {
  auto prefs = open();
  prefs->setInt("MUTED", 1);
  // Committing first makes the later write replace a stored value and not just a pending one. One
  // key has one value whatever its type, so all() lists a single entry afterwards.
  prefs->commit();
  prefs->setString("MUTED", "yes");
  EXPECT_TRUE(prefs->dirty());
  EXPECT_EQ(prefs->getString("MUTED"), "yes");
  EXPECT_EQ(prefs->getInt("MUTED", -1), -1);
  EXPECT_EQ(prefs->all(), (std::map<std::string, PrefValue>{{"MUTED", PrefValue("yes"s)}}));
}

TEST_P(PrefsContract, AllListsEveryKeyInOrder) {
  auto prefs = open();
  prefs->setString("b", "x");
  prefs->setInt("a", 1);
  prefs->setFloat("c", 0.5f);
  const std::map<std::string, PrefValue> expected{
      {"a", PrefValue(std::int32_t{1})}, {"b", PrefValue("x"s)}, {"c", PrefValue(0.5f)}};
  EXPECT_EQ(prefs->all(), expected);
}

TEST_P(PrefsContract, OnlyAChangedValueMarksTheStoreDirty) {
  auto prefs = open();
  // NaN compares unequal to itself, so a store that used plain == to detect changes would become
  // dirty at each repeated write of it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  prefs->setInt("Coin", 100);
  prefs->setFloat("Bonus", 0.25f);
  prefs->setFloat("Weird", nan);
  prefs->setString("Lang", "ar");
  EXPECT_TRUE(prefs->dirty());
  prefs->commit();
  EXPECT_FALSE(prefs->dirty());

  prefs->setInt("Coin", 100);
  prefs->setFloat("Bonus", 0.25f);
  prefs->setFloat("Weird", nan);
  // Gives "ar" again, from a different buffer and without a terminator behind it, so the
  // comparison has to go by length and content.
  prefs->setString("Lang", std::string_view("arabic").substr(0, 2));
  EXPECT_FALSE(prefs->dirty());

  struct Change {
    const char* name;
    std::function<void(Prefs&)> apply;
  };
  // Applied in order to the same store, each starting from what the one before left: Bonus goes
  // 0.25, 0.5, -0.0 and Lang goes "ar", "en", "". The last one stores 0, which equals the default
  // of getInt, yet a key that was absent still counts as a change.
  const Change changes[] = {
      {"int", [](Prefs& p) { p.setInt("Coin", 101); }},
      {"float", [](Prefs& p) { p.setFloat("Bonus", 0.5f); }},
      {"float sign of zero", [](Prefs& p) { p.setFloat("Bonus", -0.0f); }},
      {"string", [](Prefs& p) { p.setString("Lang", "en"); }},
      {"string to empty", [](Prefs& p) { p.setString("Lang", ""); }},
      {"new key", [](Prefs& p) { p.setInt("Fresh", 0); }},
  };
  for (const Change& change : changes) {
    change.apply(*prefs);
    EXPECT_TRUE(prefs->dirty()) << change.name;
    prefs->commit();
    EXPECT_FALSE(prefs->dirty()) << change.name;
  }
  // EXPECT_EQ could not tell -0.0 from 0.0, as they compare equal; only the sign bit shows that
  // the exact value was kept.
  EXPECT_TRUE(std::signbit(prefs->getFloat("Bonus")));
}

// Every length, every position: keys that differ in one byte (some only in the middle of a
// long key) stay apart, and hundreds of keys outgrow the first index.
TEST_P(PrefsContract, KeysDifferingInOneByteAreDistinct) {
  auto prefs = open();
  std::map<std::string, std::int32_t> expected;
  std::int32_t next = 1;
  // Length n yields the base and n variants, so lengths 1 to 40 give 40 + 820 = 860 distinct keys.
  // Each gets its own number, so a mix-up between two keys shows as a wrong value.
  for (std::size_t len = 1; len <= 40; ++len) {
    const std::string base(len, 'k');
    expected[base] = next;
    prefs->setInt(base, next++);
    for (std::size_t pos = 0; pos < len; ++pos) {
      std::string variant = base;
      variant[pos] = 'K';
      expected[variant] = next;
      prefs->setInt(variant, next++);
    }
  }
  // Reading starts only after the last write, so a key that overwrote an earlier one, or was lost
  // while the store grew, is noticed.
  for (const auto& [key, value] : expected) EXPECT_EQ(prefs->getInt(key), value) << key;
  EXPECT_EQ(prefs->all().size(), expected.size());
  // Near misses that were never written: one byte longer than the longest key, and a 21-byte key
  // whose first 20 bytes match a stored one.
  EXPECT_FALSE(prefs->has(std::string(41, 'k')));
  EXPECT_FALSE(prefs->has(std::string(20, 'k') + "x"));
}

TEST_P(PrefsContract, ValuesSurviveACommit) {
  auto prefs = open();
  prefs->setInt("Coin", 9);
  prefs->commit();
  prefs->setInt("Coin", 9);
  EXPECT_EQ(prefs->getInt("Coin"), 9);
  EXPECT_TRUE(prefs->has("Coin"));
}

// Keys known up front go by their number; the text still names the same row.
TEST_P(PrefsContract, ANumberedKeyIsTheSameRowAsItsText) {
  auto prefs = open();
  // The numbers are neither consecutive nor used in ascending order: 3 is asked for before 0.
  const PrefKey coin("Coin", 3), lang("Lang", 0);
  EXPECT_EQ(prefs->getInt(coin, 7), 7);
  EXPECT_FALSE(prefs->has(coin));
  EXPECT_FALSE(prefs->has("Coin")) << "asking by number stores nothing";
  EXPECT_TRUE(prefs->all().empty());
  EXPECT_FALSE(prefs->dirty());

  prefs->setInt(coin, 40);
  EXPECT_EQ(prefs->getInt("Coin"), 40);
  prefs->setInt("Coin", 41);
  EXPECT_EQ(prefs->getInt(coin), 41);
  prefs->setString("Lang", "ar");
  EXPECT_EQ(prefs->getString(lang), "ar") << "a row written by text, first asked by number";
  EXPECT_EQ(prefs->all(), (std::map<std::string, PrefValue>{{"Coin", 41}, {"Lang", "ar"s}}));
  prefs->commit();
  // The value 41 was last written by text, so this passes only if both forms of the key compare
  // against the same stored value.
  prefs->setInt(coin, 41);
  EXPECT_FALSE(prefs->dirty()) << "an unchanged write by number marks nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsContract,
    ::testing::Values(StoreKind{"Memory", [](const fs::path&) { return makeMemoryPrefs(); }},
                      StoreKind{"Sqlite",
                                [](const fs::path& dir) {
                                  // Any warning fails the test, so the whole contract also checks
                                  // that ordinary use of the file store is silent.
                                  return openSqlitePrefs(dir, [](const std::string& line) {
                                    ADD_FAILURE() << "unexpected warning: " << line;
                                  });
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

// ---- The SQLite store.

class PrefsSqlite : public ::testing::Test {
 protected:
  // Stores opened here report into warnings_, so they must be gone before the fixture is. Tests
  // keep them as locals, which end with the test body.
  std::unique_ptr<Prefs> open(const fs::path& dir) {
    return openSqlitePrefs(dir, warnings_.sink());
  }
  std::unique_ptr<Prefs> open() { return open(dir_.path()); }
  TempDir dir_;
  Warnings warnings_;
};

// Values that a text or double round trip could bend.
void writeSamples(Prefs& p) {
  p.setInt("Coins", 1234);
  p.setInt("int-min", std::numeric_limits<std::int32_t>::min());
  p.setInt("int-max", std::numeric_limits<std::int32_t>::max());
  p.setFloat("Bonus", 0.1f);
  p.setFloat("negative zero", -0.0f);
  p.setFloat("denormal", std::numeric_limits<float>::denorm_min());
  p.setFloat("largest", FLT_MAX);
  p.setFloat("infinite", -std::numeric_limits<float>::infinity());
  p.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  p.setString("Lang", "\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a");  // UTF-8 Arabic
  p.setString("empty", "");
  // The s suffix keeps all three characters; a plain literal turned into a string would end at the
  // zero and store just "a".
  p.setString("with nul", "a\0b"s);
  // Quotes in the key and in the value would break any SQL statement built by pasting the text in.
  p.setString("quote's \"key\"", "it's; DROP TABLE prefs;--");
}

// The counterpart of writeSamples: a sample added there needs a check here and a higher count at
// the end, which also catches extra rows.
void expectSamples(const Prefs& p) {
  EXPECT_EQ(p.getInt("Coins"), 1234);
  EXPECT_EQ(p.getInt("int-min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(p.getInt("int-max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(p.getFloat("Bonus"), 0.1f);
  // The default of 1 tells a stored zero from an absent key, and the sign is checked separately
  // because -0.0 equals 0.0.
  EXPECT_EQ(p.getFloat("negative zero", 1.0f), 0.0f);
  EXPECT_TRUE(std::signbit(p.getFloat("negative zero")));
  EXPECT_EQ(p.getFloat("denormal"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(p.getFloat("largest"), FLT_MAX);
  EXPECT_EQ(p.getFloat("infinite"), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(p.getFloat("nan")));
  EXPECT_EQ(p.getString("Lang"), "\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a");
  EXPECT_TRUE(p.has("empty"));
  EXPECT_EQ(p.getString("empty", "absent"), "");
  EXPECT_EQ(p.getString("with nul"), "a\0b"s);
  EXPECT_EQ(p.getString("quote's \"key\""), "it's; DROP TABLE prefs;--");
  EXPECT_EQ(p.all().size(), 13u);
}

TEST_F(PrefsSqlite, EveryTypeRoundTripsAcrossReopen) {
  {
    auto prefs = open();
    writeSamples(*prefs);
    prefs->commit();
    EXPECT_FALSE(prefs->dirty());
  }
  auto prefs = open();
  expectSamples(*prefs);
  EXPECT_FALSE(prefs->dirty());
  EXPECT_TRUE(warnings_.lines.empty());
}

TEST_F(PrefsSqlite, NumberedKeysReadWhatTheFileHolds) {
  {
    auto prefs = open();
    // No commit follows in this scope; the values reach the file when the store is destroyed.
    prefs->setFloat(PrefKey("HealthUp", 5), 2.5f);
    prefs->setInt("Levels", 4);
    prefs->getInt(PrefKey("Never", 6));  // asked for, never written
  }
  auto prefs = open();
  // HealthUp had number 5 in the first store and has 0 here, so the file must identify rows by
  // their text and not by the number.
  EXPECT_EQ(prefs->getFloat(PrefKey("HealthUp", 0)), 2.5f) << "numbers are per store";
  EXPECT_EQ(prefs->getInt(PrefKey("Levels", 1)), 4);
  EXPECT_FALSE(prefs->has("Never"));
  EXPECT_EQ(prefs->all().size(), 2u);
}

TEST_F(PrefsSqlite, ARetypedKeyKeepsItsNewTypeOnDisk) {
  {
    auto prefs = open();
    prefs->setInt("MUTED", 1);
    // Puts an int row into the file first, so the second commit has to change the type of an
    // existing row as well as its value.
    prefs->commit();
    prefs->setFloat("MUTED", 0.5f);
    prefs->commit();
  }
  auto prefs = open();
  EXPECT_EQ(prefs->getFloat("MUTED"), 0.5f);
  EXPECT_EQ(prefs->getInt("MUTED", -1), -1);
}

TEST_F(PrefsSqlite, TheDestructorCommitsWhatIsDirty) {
  {
    auto prefs = open();
    prefs->setInt("Coins", 5);
    prefs->commit();
    // Pending on top of a committed 5, so reading 6 later proves that closing wrote it.
    prefs->setInt("Coins", 6);
    prefs->setString("Lang", "en");
  }
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("Coins"), 6);
  EXPECT_EQ(prefs->getString("Lang"), "en");
}

TEST_F(PrefsSqlite, CreatesAMissingFolder) {
  const fs::path nested = dir_.path() / "a" / "b" / "brawl";
  {
    auto prefs = open(nested);
    prefs->setInt("Coins", 3);
    prefs->commit();
  }
  EXPECT_TRUE(fs::is_regular_file(storeFile(nested)));
  EXPECT_EQ(open(nested)->getInt("Coins"), 3);
  EXPECT_TRUE(warnings_.lines.empty());
}

TEST_F(PrefsSqlite, AnUnchangedWriteLeavesTheFileAlone) {
  auto prefs = open();
  writeSamples(*prefs);
  prefs->commit();
  // SQLite normally removes the log when the last connection closes, so the measurements are taken
  // while this store stays open.
  ASSERT_TRUE(fs::exists(walFile(dir_.path())));
  const auto size = fs::file_size(walFile(dir_.path()));
  const auto mtime = fs::last_write_time(walFile(dir_.path()));

  writeSamples(*prefs);
  EXPECT_FALSE(prefs->dirty());
  prefs->commit();
  EXPECT_EQ(fs::file_size(walFile(dir_.path())), size);
  EXPECT_EQ(fs::last_write_time(walFile(dir_.path())), mtime);

  // The same measure sees a real change.
  prefs->setInt("Coins", 1235);
  prefs->commit();
  // A real commit appends to the log, which shows that the equal sizes above were not just a
  // measure that never moves.
  EXPECT_GT(fs::file_size(walFile(dir_.path())), size);
}

TEST_F(PrefsSqlite, AnEmptyFileIsANewStoreWithAWord) {
  // What a process killed while creating the file leaves behind.
  writeFile(storeFile(dir_.path()), "");
  {
    auto prefs = open();
    EXPECT_TRUE(prefs->all().empty());
    prefs->setInt("Coins", 1);
    prefs->commit();
  }
  // An ASSERT, because the next check indexes the first line.
  ASSERT_EQ(warnings_.lines.size(), 1u);
  EXPECT_NE(warnings_.lines[0].find(storeFile(dir_.path()).string() + " is empty"),
            std::string::npos)
      << warnings_.lines[0];
  EXPECT_EQ(open()->getInt("Coins"), 1);
  EXPECT_EQ(warnings_.lines.size(), 1u) << "a store that is not empty opens without a word";
}

// ---- Files that are not a valid store.

struct BadFile {
  const char* name;
  // Leaves something that is not a valid store at the given path.
  std::function<void(const fs::path&)> make;
  // When set, the test also puts unrelated -wal and -shm files next to the bad file, which have to
  // move away with it.
  bool staleSideFiles = false;
};

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string garbage(std::size_t n) {
  std::string out(n, '\0');
  std::mt19937 rng(7);
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// The 300 values of 200 bytes come to 60,000 bytes, enough for many database pages, so cutting the
// file in half loses real content. The store is closed on return, which lets SQLite fold its log
// into the main file before a caller measures or cuts it.
void validStore(const fs::path& file) {
  auto prefs = openSqlitePrefs(file.parent_path(), {});
  for (int i = 0; i < 300; ++i) prefs->setString("key-" + std::to_string(i), std::string(200, 'v'));
  prefs->commit();
}

void truncateTo(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

// The layout that a valid file has, together with user_version 1. The value column has no declared
// type, so SQLite keeps whatever kind of value is inserted, which lets the cases below plant
// mismatched ones.
const std::string kOurTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

// Ordered roughly from damage SQLite can notice to files that are sound databases with the wrong
// content. In the second case the 16 header bytes and 4080 random ones add up to 4096, the same
// size as plain garbage.
const BadFile kBadFiles[] = {
    {"Garbage", [](const fs::path& f) { writeFile(f, garbage(4096)); }},
    {"GarbageAfterAnSqliteHeader",
     [](const fs::path& f) { writeFile(f, "SQLite format 3\0"s + garbage(4080)); }},
    {"GarbageWithStaleSideFiles", [](const fs::path& f) { writeFile(f, garbage(4096)); }, true},
    {"TruncatedToHalf",
     [](const fs::path& f) {
       validStore(f);
       truncateTo(f, fs::file_size(f) / 2);
     }},
    {"TruncatedInTheHeader",
     [](const fs::path& f) {
       validStore(f);
       // The SQLite header is 100 bytes long, so this leaves only half of it.
       truncateTo(f, 50);
     }},
    {"ForeignSchema",
     [](const fs::path& f) {
       execSql(f,
               "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores "
               "VALUES('a', 1);");
     }},
    {"WrongUserVersion",
     [](const fs::path& f) { execSql(f, kOurTable + "PRAGMA user_version=7;"); }},
    {"OurVersionButAnotherTable",
     [](const fs::path& f) {
       // The version and table name match and only the columns differ, so checking user_version
       // alone would accept it.
       execSql(f, "CREATE TABLE prefs(name TEXT, v); PRAGMA user_version=1;");
     }},
    {"TextUnderTheIntType",
     [](const fs::path& f) {
       execSql(f, kOurTable + "INSERT INTO prefs VALUES('k', 0, 'text'); PRAGMA user_version=1;");
     }},
    {"UnknownTypeCode",
     [](const fs::path& f) {
       execSql(f, kOurTable + "INSERT INTO prefs VALUES('k', 9, 1); PRAGMA user_version=1;");
     }},
    {"IntBeyond32Bits",
     [](const fs::path& f) {
       // The largest 32-bit int is 2147483647; a reader that merely narrowed 5000000000 would
       // return a wrong number instead of rejecting the file.
       execSql(f,
               kOurTable + "INSERT INTO prefs VALUES('k', 0, 5000000000); PRAGMA user_version=1;");
     }},
    {"BlobKey",
     [](const fs::path& f) {
       // Text affinity does not convert blobs, so the key column really holds a blob here.
       execSql(f, kOurTable + "INSERT INTO prefs VALUES(X'00ff', 0, 1); PRAGMA user_version=1;");
     }},
};

class PrefsBadFile : public PrefsSqlite, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsBadFile, IsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
  const fs::path file = storeFile(dir_.path());
  GetParam().make(file);
  if (GetParam().staleSideFiles) {
    writeFile(walFile(dir_.path()), garbage(1000));
    writeFile(dir_.path() / "prefs.sqlite-shm", garbage(500));
  }
  // Read before the store is opened, because opening moves the file; the copy set aside must match
  // byte for byte.
  const std::string badBytes = readFile(file);
  ASSERT_FALSE(badBytes.empty());
  const std::string staleWal = GetParam().staleSideFiles ? readFile(walFile(dir_.path())) : "";

  {
    auto prefs = open();
    EXPECT_TRUE(prefs->all().empty());
    // The planted rows use the key "k", so this shows that nothing is salvaged from a bad file.
    EXPECT_EQ(prefs->getInt("k", -1), -1);
    prefs->setInt("after", 1);
    prefs->commit();
    EXPECT_FALSE(prefs->dirty());
  }

  ASSERT_EQ(warnings_.lines.size(), 1u);
  const std::string& line = warnings_.lines[0];
  EXPECT_NE(line.find(file.string()), std::string::npos) << line;
  EXPECT_NE(line.find("not a valid store"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;

  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    // Keeps names that start with the prefix, since rfind from position 0 can match only there,
    // and drops the side files, which carry the same name plus a suffix.
    if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      aside.push_back(entry.path());
    }
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
  EXPECT_EQ(readFile(aside[0]), badBytes);
  if (GetParam().staleSideFiles) {
    EXPECT_EQ(readFile(aside[0].string() + "-wal"), staleWal);
    EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
  }

  // The new file is a valid store: no warning on the next open.
  warnings_.lines.clear();
  auto prefs = open();
  EXPECT_EQ(prefs->getInt("after"), 1);
  EXPECT_EQ(prefs->all().size(), 1u);
  EXPECT_TRUE(warnings_.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PrefsSqlite, TwoBadFilesInOneSecondGetTwoAsideNames) {
  for (int i = 0; i < 2; ++i) {
    writeFile(storeFile(dir_.path()), garbage(4096));
    // The returned store is destroyed at once, so the file is closed before the next round
    // overwrites it with garbage.
    open();
  }
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    // Adds 1 for each name that starts with the prefix. Had both rounds chosen the same name, one
    // file would have replaced the other and the total would be 1.
    aside += entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
  }
  EXPECT_EQ(aside, 2);
  EXPECT_EQ(warnings_.lines.size(), 2u);
}

// ---- Durability and failures.

TEST_F(PrefsSqlite, ACommittedFrameSurvivesSigkill) {
  // The child commits twice and kills itself, so no destructor gets to close the store; the parent
  // then opens what is left on disk.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    try {
      auto prefs = openSqlitePrefs(dir_.path(), {});
      prefs->setInt("Coins", 1);
      prefs->commit();  // first frame
      writeSamples(*prefs);
      prefs->commit();  // second frame
      raise(SIGKILL);
    } catch (...) {
    }
    // Reached only if something threw. Leaving with _exit keeps the child from returning into the
    // test runner and from running the fixture's destructor, which would delete the folder the
    // parent still needs.
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The log was never folded into the main file: only it holds the frames.
  EXPECT_TRUE(fs::exists(walFile(dir_.path())));

  auto prefs = open();
  expectSamples(*prefs);
  EXPECT_TRUE(warnings_.lines.empty());
}

// Something that makes writes to the store fail while it lives.
struct WriteBlock {
  const char* name;
  std::function<std::shared_ptr<void>(const fs::path& dir)> hold;
};

const WriteBlock kWriteBlocks[] = {
    {"AnotherWriterHoldsTheLock",
     [](const fs::path& dir) -> std::shared_ptr<void> {
       sqlite3* db = nullptr;
       sqlite3_open(storeFile(dir).c_str(), &db);
       // Takes SQLite's write lock without writing anything, so another connection's commit finds
       // the database busy.
       EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       return std::shared_ptr<void>(db, [](void* p) {
         sqlite3_exec(static_cast<sqlite3*>(p), "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(static_cast<sqlite3*>(p));
       });
     }},
    {"NoRoomToGrowTheFile",
     [](const fs::path& dir) -> std::shared_ptr<void> {
       // Like a full disk: the log cannot grow past its present size.
       rlimit old{};
       getrlimit(RLIMIT_FSIZE, &old);
       // By default this signal ends the process when a write passes the limit; ignored, the write
       // fails with an error that the store can handle.
       auto oldHandler = signal(SIGXFSZ, SIG_IGN);
       rlimit tight = old;
       // Only the soft limit is lowered, so the process may raise it again afterwards. The log
       // must already exist, which is why the test commits once before calling hold.
       tight.rlim_cur = fs::file_size(walFile(dir));
       setrlimit(RLIMIT_FSIZE, &tight);
       // A shared_ptr built from nullptr with a deleter still calls that deleter, which is all
       // that is needed here as there is no object to own.
       return std::shared_ptr<void>(nullptr, [old, oldHandler](void*) {
         setrlimit(RLIMIT_FSIZE, &old);
         signal(SIGXFSZ, oldHandler);
       });
     }},
};

class PrefsWriteFailure : public PrefsSqlite, public ::testing::WithParamInterface<WriteBlock> {};

TEST_P(PrefsWriteFailure, KeepsValuesDirtyWarnsOnceAndRetries) {
  auto prefs = open();
  prefs->setInt("Coins", 1);
  // Succeeds before any block, so that the later failure is the first one and the log file is
  // there to be measured.
  prefs->commit();
  ASSERT_FALSE(prefs->dirty());

  prefs->setInt("Coins", 2);
  prefs->setString("Lang", "ar");
  bool dirtyAfterFailure = false;
  {
    auto block = GetParam().hold(dir_.path());
    prefs->commit();
    // Taken before the next setFloat, which would make the store dirty by itself and hide whether
    // the failed commit had kept its values pending.
    dirtyAfterFailure = prefs->dirty();
    prefs->setFloat("Bonus", 0.5f);
    prefs->commit();  // still failing: no second line
  }
  EXPECT_TRUE(dirtyAfterFailure);
  EXPECT_TRUE(prefs->dirty());
  ASSERT_EQ(warnings_.lines.size(), 1u);
  EXPECT_NE(warnings_.lines[0].find(storeFile(dir_.path()).string()), std::string::npos)
      << warnings_.lines[0];
  EXPECT_EQ(prefs->getInt("Coins"), 2);

  // The block ended with the scope above, so the same store now writes all that piled up: Coins,
  // Lang and Bonus.
  prefs->commit();
  EXPECT_FALSE(prefs->dirty());
  EXPECT_EQ(warnings_.lines.size(), 1u);

  // A new failure after a success is worth a new line.
  prefs->setInt("Coins", 3);
  {
    auto block = GetParam().hold(dir_.path());
    prefs->commit();
  }
  EXPECT_EQ(warnings_.lines.size(), 2u);
  prefs->commit();
  prefs.reset();

  auto reopened = open();
  EXPECT_EQ(reopened->getInt("Coins"), 3);
  EXPECT_EQ(reopened->getString("Lang"), "ar");
  EXPECT_EQ(reopened->getFloat("Bonus"), 0.5f);
  EXPECT_EQ(warnings_.lines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsWriteFailure, ::testing::ValuesIn(kWriteBlocks),
                         [](const ::testing::TestParamInfo<WriteBlock>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PrefsSqlite, AFolderThatCannotBeMadeKeepsValuesInMemoryUntilItCan) {
  const fs::path blocker = dir_.path() / "blocker";
  // A regular file in the middle of the path makes creating the folder fail, whatever rights the
  // test runs with.
  writeFile(blocker, "a file where the folder should be");
  const fs::path dir = blocker / "brawl";

  auto prefs = open(dir);
  ASSERT_EQ(warnings_.lines.size(), 1u);
  EXPECT_NE(warnings_.lines[0].find(dir.string()), std::string::npos) << warnings_.lines[0];
  prefs->setInt("Coins", 7);
  EXPECT_EQ(prefs->getInt("Coins"), 7);
  prefs->commit();
  EXPECT_TRUE(prefs->dirty());
  EXPECT_EQ(warnings_.lines.size(), 1u);

  // With the obstacle gone, the next commit has to create the folder, open the file and write the
  // value held so far, without a second warning.
  fs::remove(blocker);
  prefs->commit();
  EXPECT_FALSE(prefs->dirty());
  prefs.reset();
  EXPECT_EQ(open(dir)->getInt("Coins"), 7);
  EXPECT_EQ(warnings_.lines.size(), 1u);
}

// A store that another program holds at start opens later in the run; what the
// run did on the defaults it read must not replace the values it never saw.
TEST_F(PrefsSqlite, AStoreLockedAtStartIsNeverOverwritten) {
  {
    auto prefs = open();
    prefs->setInt("Coins", 1001);
    prefs->setString("Lang", "ar");
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(storeFile(dir_.path()).c_str(), &holder), SQLITE_OK);
  // In write-ahead logging an exclusive transaction alone still lets others read; the exclusive
  // locking mode is what keeps the store from even loading its values.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  auto prefs = open();
  ASSERT_EQ(warnings_.lines.size(), 1u);
  EXPECT_NE(warnings_.lines[0].find("in memory only"), std::string::npos) << warnings_.lines[0];
  EXPECT_EQ(prefs->getInt("Coins"), 0);  // the run goes on with the defaults
  // Counts up from the default 0 to 289, as a run would that never saw the stored 1001.
  for (int i = 0; i < 289; ++i) prefs->setInt("Coins", prefs->getInt("Coins") + 1);
  prefs->commit();

  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  prefs->setInt("Coins", 290);
  prefs->commit();  // the store would open now
  EXPECT_EQ(prefs->getInt("Coins"), 290);
  // Destroying the store is its last chance to write, so the check below also covers the
  // destructor. Reading 290 there would mean that the 1001 had been lost.
  prefs.reset();

  auto reopened = open();
  EXPECT_EQ(reopened->getInt("Coins"), 1001);
  EXPECT_EQ(reopened->getString("Lang"), "ar");
  EXPECT_EQ(warnings_.lines.size(), 1u);
}

// ---- Where the store lives.

class EnvGuard {
 public:
  // An unset variable is remembered as nullopt, apart from one set to the empty string, so the
  // destructor can restore either state. Only the pointer to the name is kept, so the name must
  // outlive the guard, as a literal does.
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) saved_ = v;
  }
  ~EnvGuard() { set(saved_); }
  void set(const std::optional<std::string>& value) const {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(PrefsDataDir, FollowsXdgThenHomeThenTheWorkingFolder) {
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // A relative or empty XDG_DATA_HOME counts as unset, and so does an empty HOME: "relative/x"
  // with "/home/u" gives "/home/u/.local/share/brawl", but with "" it gives "./brawl-data".
  const Case cases[] = {
      {"/data/x", "/home/u", "/data/x/brawl"},
      {"/data/x", std::nullopt, "/data/x/brawl"},
      {"relative/x", "/home/u", "/home/u/.local/share/brawl"},
      {"", "/home/u", "/home/u/.local/share/brawl"},
      {std::nullopt, "/home/u", "/home/u/.local/share/brawl"},
      {std::nullopt, std::nullopt, "./brawl-data"},
      {"relative/x", "", "./brawl-data"},
  };
  // Created before the loop, so the real values come back once all cases have run. Each case sets
  // both variables, so nothing carries over from the one before.
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  for (const Case& c : cases) {
    xdg.set(c.xdg);
    home.set(c.home);
    EXPECT_EQ(defaultDataDir(), c.expected)
        << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace brawl
