#include "platform/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs_table.h"

namespace brawl {
namespace {

namespace fs = std::filesystem;

// The type column holds the variant index, so the two can never disagree.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kTypeInt, PrefValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kTypeFloat, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kTypeString, PrefValue>, std::string>);

// Bumped whenever the table layout changes; any other value is not ours.
constexpr int kSchemaVersion = 1;
constexpr const char* kFileName = "prefs.sqlite";

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

bool isDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Steps a reusable statement to its end and makes it ready for the next use.
int runToEnd(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  return fs::path(p.native() + std::string(suffix));
}

// SQLite's side files belong to the main file; a stale one left next to a fresh
// file would be replayed into it.
constexpr std::string_view kSideFiles[] = {"-wal", "-shm", "-journal"};

// The log is folded into the file every few pages and cut back after, so it
// stays a few dozen kilobytes that later commits write over again: on a disk
// that fills up, saving goes on in the room the log already has.
constexpr int kCheckpointPages = 16;
constexpr int kLogBytesKept = 128 << 10;

SaveProblem problemOf(int rc, int sysErrno) {
  if (sysErrno == ENOSPC || sysErrno == EDQUOT || (rc & 0xff) == SQLITE_FULL)
    return SaveProblem::DiskFull;
  if (sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM ||
      (rc & 0xff) == SQLITE_READONLY)
    return SaveProblem::ReadOnly;
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return SaveProblem::Locked;
  return SaveProblem::Other;
}

SaveProblem problemOf(const std::error_code& ec) {
  return problemOf(
      SQLITE_OK, ec.category() == std::generic_category() || ec.category() == std::system_category()
                     ? ec.value()
                     : 0);
}

// What a line says about a problem; `detail` is the library's own words.
std::string reasonText(SaveProblem p, const std::string& detail) {
  switch (p) {
    case SaveProblem::DiskFull:
      return "disk full";
    case SaveProblem::ReadOnly:
      return "read-only";
    case SaveProblem::Locked:
      return "locked by another program";
    case SaveProblem::InUse:
      return "in use by another copy of the game";
    case SaveProblem::NotRegularFile:
      return "not a regular file";
    case SaveProblem::None:
    case SaveProblem::Other:
      break;
  }
  return detail;
}

// A path as an SQLite URI, for the read-only ways of opening.
std::string fileUri(const fs::path& p, std::string_view query) {
  std::string out = "file:";
  for (unsigned char c : p.native()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out + "?" + std::string(query);
}

// The ways the store is opened: for reading and writing, and the ways it is
// only read when it cannot be written at start (a full disk, a read-only
// folder), so the run still plays on the player's real progress.
enum class OpenMode {
  Write,
  ReadShared,     // read-only, beside other readers (needs the shared-memory file)
  ReadExclusive,  // no shared-memory file: what a full disk leaves possible
  ReadImmutable,  // a read-only folder with no log to read
};

class SqlitePrefs final : public TablePrefs {
 public:
  SqlitePrefs(const fs::path& dir, std::function<void(const std::string&)> warn)
      : dir_(dir), file_(dir / kFileName), warn_(std::move(warn)) {
    std::error_code ec;
    const fs::file_status st = fs::status(file_, ec);
    const bool existed = fs::exists(st);
    if (existed && !fs::is_regular_file(st)) {
      // Opening a pipe would wait for a writer; a device is nobody's store.
      never_ = true;
      problem_ = SaveProblem::NotRegularFile;
      say("preferences file " + file_.string() +
          " is not a regular file; this run keeps its changes in memory only and leaves it as "
          "it is");
      return;
    }
    if (existed && fs::file_size(file_, ec) == 0 && !ec) {
      say("preferences file " + file_.string() +
          " is empty (a run stopped while making it); starting as a new store");
    }
    ensureOpen(existed);
  }
  ~SqlitePrefs() override {
    try {
      commit();
      if (dirty() && !never_)
        say(std::to_string(saveStatus().unsaved) + " changed values are not saved to " +
            file_.string() + " (" + reasonText(problem_, detail_) + ")");
    } catch (...) {  // out of memory while quitting: nothing better to do
    }
    closeDb();
    if (lockFd_ >= 0) ::close(lockFd_);
  }

 private:
  // What opening the file found.
  struct Opened {
    enum Kind { kReady, kNotAStore, kUnavailable } kind;
    std::string reason;
    SaveProblem problem = SaveProblem::Other;
  };

  SaveStatus status() const override {
    SaveStatus st;
    st.problem = failing_ || never_ ? problem_ : SaveProblem::None;
    st.never = never_;
    return st;
  }

  bool persist(const std::vector<Entry*>& rows) override {
    if (never_) return false;  // kept in memory, never written: nothing to retry
    if (!db_ && !ensureOpen(false)) return false;
    int rc = runToEnd(begin_.get());
    for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) rc = writeRow(**it);
    if (rc == SQLITE_OK) rc = runToEnd(commit_.get());
    if (rc != SQLITE_OK) {
      std::string why = sqlite3_errmsg(db_.get());
      const SaveProblem problem = problemOf(rc, sqlite3_system_errno(db_.get()));
      // Some errors (a full disk) already rolled the transaction back.
      if (!sqlite3_get_autocommit(db_.get())) runToEnd(rollback_.get());
      fail(problem, why);
      return false;
    }
    recovered();
    return true;
  }

  int writeRow(const Entry& row) {
    sqlite3_stmt* st = upsert_.get();
    const std::string& key = row.first;
    const PrefValue& value = row.second.value;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, static_cast<int>(value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int(st, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // SQLite turns NaN into NULL anyway; say so on purpose so loading can map it back.
      if (std::isnan(*f)) {
        sqlite3_bind_null(st, 3);
      } else {
        sqlite3_bind_double(st, 3, *f);
      }
    } else {
      const auto& s = std::get<std::string>(value);
      sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = runToEnd(st);
    sqlite3_clear_bindings(st);
    return rc;
  }

  // One line per run of failures: a store that cannot save would otherwise
  // repeat itself every frame. What is not saved stays pending and goes with
  // the next commit that can write.
  // `quiet`: said later, once it is known whether the store can be read.
  void fail(SaveProblem problem, const std::string& detail, bool quiet = false) {
    problem_ = problem;
    detail_ = detail;
    if (quiet) return;
    if (!failing_) {
      say("cannot save preferences to " + file_.string() + " (" + reasonText(problem, detail) +
          "); progress stays in memory and is saved as soon as the store can be written");
    }
    failing_ = true;
  }

  void recovered() {
    failing_ = false;
    problem_ = SaveProblem::None;
  }

  // The store runs inside the destructor too, so a throwing callback must not escape.
  void say(const std::string& line) noexcept {
    if (!warn_) return;
    try {
      warn_(line);
    } catch (...) {
    }
  }

  // One copy of the game per data folder: a lock on a file beside the store,
  // which the system lets go of when the process ends, however it ends. Until
  // it is held nothing is written. False when it is not held (now).
  bool takeLock(bool atStart) {
    if (lockFd_ >= 0) return true;
    const fs::path lock = dir_ / kLockName;
    const int fd =
        ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
      const int err = errno;
      cannotWrite(problemOf(SQLITE_OK, err),
                  "cannot make " + lock.string() + ": " + std::strerror(err), atStart);
      return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      cannotWrite(SaveProblem::NotRegularFile, lock.string() + " is not a regular file", atStart);
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        // Whatever this run did on what it read would overwrite the other's.
        never_ = true;
        problem_ = SaveProblem::InUse;
        say("another copy of the game is using " + dir_.string() +
            "; this run does not write its progress there");
        if (atStart) readOnly();
        return false;
      }
      cannotWrite(SaveProblem::Other,
                  std::string("cannot lock ") + lock.string() + ": " + std::strerror(err), atStart);
      return false;
    }
    lockFd_ = fd;
    return true;
  }

  // `atStart` with a file there: one that cannot be written is still read, so
  // the run plays on what it holds; one that cannot even be read holds values
  // this run never saw, and what the run writes must not replace them.
  bool ensureOpen(bool existingAtStart) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
      cannotWrite(problemOf(ec), "cannot create the folder " + dir_.string() + ": " + ec.message(),
                  existingAtStart);
      return false;
    }
    if (!takeLock(existingAtStart)) return false;
    Opened opened = openFile(OpenMode::Write);
    if (opened.kind == Opened::kNotAStore) {
      closeDb();
      if (!moveAside(opened.reason)) return false;
      opened = openFile(OpenMode::Write);
    }
    if (opened.kind == Opened::kReady) return true;
    closeDb();
    cannotWrite(opened.problem, opened.reason, existingAtStart);
    return false;
  }

  void cannotWrite(SaveProblem problem, const std::string& detail, bool atStart) {
    fail(problem, detail, atStart);
    if (!atStart) return;
    readOnly();
    // Read: the run plays on the real progress and saves it once it can.
    if (!never_) fail(problem, detail);
  }

  // At start, when the store cannot be written: its values, read without
  // writing anything. A store that cannot be read either is never written.
  void readOnly() {
    std::error_code ec;
    const auto logSize = fs::file_size(withSuffix(file_, "-wal"), ec);
    const bool log = !ec && logSize > 0;
    std::string why;
    for (OpenMode mode : {OpenMode::ReadShared, OpenMode::ReadExclusive, OpenMode::ReadImmutable}) {
      // Read as if alone, the file would lose what its log holds.
      if (mode == OpenMode::ReadImmutable && (log || problem_ != SaveProblem::ReadOnly)) break;
      Opened opened = openFile(mode);
      closeDb();
      if (opened.kind == Opened::kReady) return;
      if (why.empty()) why = opened.reason;
    }
    const bool inUse = never_;
    never_ = true;
    if (inUse) return;  // said when the lock was refused
    say("cannot read preferences file " + file_.string() + " (" +
        reasonText(problem_, why.empty() ? detail_ : why) +
        "); this run keeps its changes in memory only and leaves the file as it is");
  }

  void closeDb() {
    begin_.reset();
    upsert_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
  }

  Opened unavailable(int rc) {
    return {Opened::kUnavailable, sqlite3_errmsg(db_.get()),
            problemOf(rc, sqlite3_system_errno(db_.get()))};
  }
  Opened damaged(int rc) {
    if (!isDamage(rc)) return unavailable(rc);
    return {Opened::kNotAStore, sqlite3_errmsg(db_.get())};
  }

  Stmt prepare(const char* sql, int* rc) {
    sqlite3_stmt* st = nullptr;
    *rc = sqlite3_prepare_v2(db_.get(), sql, -1, &st, nullptr);
    return Stmt(st);
  }

  // Opens the file, checks that it is ours and loads it; creates it when new.
  // The reading modes only load it.
  Opened openFile(OpenMode mode) {
    const bool write = mode == OpenMode::Write;
    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    switch (mode) {
      case OpenMode::Write:
        rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
        break;
      case OpenMode::ReadExclusive:
        rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        break;
      case OpenMode::ReadShared:
        rc = sqlite3_open_v2(fileUri(file_, "mode=ro").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        break;
      case OpenMode::ReadImmutable:
        rc = sqlite3_open_v2(fileUri(file_, "immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        break;
    }
    db_.reset(raw);
    if (rc != SQLITE_OK) return unavailable(rc);
    // Until the file proves to be ours, closing it must not fold a log into it or delete
    // the log: both are kept as they are when the file is moved aside. A reading
    // connection never does.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // No busy handler: a file locked by someone else fails the commit at once and the next
    // frame retries, instead of stalling the frame.
    if (mode == OpenMode::ReadExclusive &&
        (rc = sqlite3_exec(db_.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr,
                           nullptr)) != SQLITE_OK)
      return unavailable(rc);

    // A damaged page anywhere would otherwise surface later, in the middle of a frame.
    Stmt check = prepare("PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) return damaged(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return damaged(rc);
    const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
    if (!verdict || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok") {
      return {Opened::kNotAStore, "damaged pages"};
    }
    check.reset();

    Stmt info = prepare(
        "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM "
        "sqlite_master)",
        &rc);
    if (rc != SQLITE_OK) return damaged(rc);
    if ((rc = sqlite3_step(info.get())) != SQLITE_ROW) return damaged(rc);
    const int version = sqlite3_column_int(info.get(), 0);
    const bool empty = sqlite3_column_int(info.get(), 1) == 0;
    info.reset();

    const bool fresh = version == 0 && empty;
    std::vector<std::pair<std::string, PrefValue>> rows;
    if (!fresh) {
      if (version != kSchemaVersion) {
        return {Opened::kNotAStore, version == 0 ? "tables of another program"
                                                 : "unknown version " + std::to_string(version)};
      }
      Opened loaded = loadRows(rows);
      if (loaded.kind != Opened::kReady) return loaded;
    }
    if (!write) {
      for (auto& [key, value] : rows) adopt(key, std::move(value));
      return {Opened::kReady, {}};
    }

    // WAL with NORMAL sync: a commit is a write() without fsync, cheap enough for every
    // frame, and a killed process loses nothing the kernel already has.
    Stmt journalMode = prepare("PRAGMA journal_mode=WAL", &rc);
    if (rc != SQLITE_OK || (rc = sqlite3_step(journalMode.get())) != SQLITE_ROW) return damaged(rc);
    const unsigned char* journal = sqlite3_column_text(journalMode.get(), 0);
    const bool wal = journal && sqlite3_stricmp(reinterpret_cast<const char*>(journal), "wal") == 0;
    journalMode.reset();
    const std::string settings =
        std::string(wal ? "PRAGMA synchronous=NORMAL;" : "PRAGMA synchronous=FULL;") +
        " PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages) +
        "; PRAGMA journal_size_limit=" + std::to_string(kLogBytesKept) + ";";
    if ((rc = sqlite3_exec(db_.get(), settings.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      return unavailable(rc);
    }
    if (fresh) {
      const std::string schema =
          "BEGIN; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
          "value); PRAGMA user_version=" +
          std::to_string(kSchemaVersion) + "; COMMIT;";
      if ((rc = sqlite3_exec(db_.get(), schema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
        Opened failed = damaged(rc);
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
      }
    }

    begin_ = prepare("BEGIN", &rc);
    if (rc == SQLITE_OK)
      upsert_ = prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &rc);
    if (rc == SQLITE_OK) commit_ = prepare("COMMIT", &rc);
    if (rc == SQLITE_OK) rollback_ = prepare("ROLLBACK", &rc);
    if (rc != SQLITE_OK) return damaged(rc);

    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    for (auto& [key, value] : rows) adopt(key, std::move(value));
    return {Opened::kReady, {}};
  }

  Opened loadRows(std::vector<std::pair<std::string, PrefValue>>& rows) {
    int rc = 0;
    Stmt select = prepare("SELECT key, type, value FROM prefs", &rc);
    // The version matched but the table does not: someone else's file.
    if (rc != SQLITE_OK) {
      if (isDamage(rc) || (rc & 0xff) == SQLITE_ERROR)
        return {Opened::kNotAStore, sqlite3_errmsg(db_.get())};
      return unavailable(rc);
    }
    sqlite3_stmt* st = select.get();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::optional<PrefValue> value = readValue(st);
      if (!value || sqlite3_column_type(st, 0) != SQLITE_TEXT) {
        return {Opened::kNotAStore, "a row of bad type"};
      }
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      rows.emplace_back(std::string(key, sqlite3_column_bytes(st, 0)), std::move(*value));
    }
    if (rc != SQLITE_DONE) return damaged(rc);
    return {Opened::kReady, {}};
  }

  static std::optional<PrefValue> readValue(sqlite3_stmt* st) {
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 type = sqlite3_column_int64(st, 1);
    const int column = sqlite3_column_type(st, 2);
    if (type == kTypeInt && column == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
      return PrefValue(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(v));
    }
    if (type == kTypeFloat && column == SQLITE_NULL) {
      return PrefValue(std::in_place_type<float>, std::nanf(""));
    }
    if (type == kTypeFloat && column == SQLITE_FLOAT) {
      const double v = sqlite3_column_double(st, 2);
      if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
      return PrefValue(std::in_place_type<float>, static_cast<float>(v));
    }
    if (type == kTypeString && column == SQLITE_TEXT) {
      const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      return PrefValue(std::in_place_type<std::string>, s, sqlite3_column_bytes(st, 2));
    }
    return std::nullopt;
  }

  // Keeps a bad file (and its side files) for inspection under a dated name.
  bool moveAside(const std::string& reason) {
    const std::string stamp = timestamp();
    fs::path aside = withSuffix(file_, ".corrupt-" + stamp);
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(withSuffix(aside, "-wal"), ec); ++n) {
      aside = withSuffix(file_, ".corrupt-" + stamp + "-" + std::to_string(n));
    }
    fs::rename(file_, aside, ec);
    if (ec) {
      never_ = true;
      problem_ = problemOf(ec);
      say("preferences file " + file_.string() + " is not a valid store (" + reason +
          ") and cannot be moved aside (" + ec.message() +
          "); starting with defaults, changes are not saved");
      return false;
    }
    for (std::string_view side : kSideFiles) {
      const fs::path from = withSuffix(file_, side);
      std::error_code sideEc;
      if (fs::exists(from, sideEc)) fs::rename(from, withSuffix(aside, side), sideEc);
      if (sideEc) fs::remove(from, sideEc);  // never replay it into the new file
    }
    say("preferences file " + file_.string() + " is not a valid store (" + reason +
        "); moved aside to " + aside.string() + "; starting with defaults");
    return true;
  }

  static constexpr const char* kLockName = "brawl.lock";

  fs::path dir_;
  fs::path file_;
  std::function<void(const std::string&)> warn_;
  Db db_;
  Stmt begin_, upsert_, commit_, rollback_;
  int lockFd_ = -1;
  bool failing_ = false;
  // Never written in this run: it could not be read at start, or another copy
  // of the game has the folder.
  bool never_ = false;
  SaveProblem problem_ = SaveProblem::None;
  std::string detail_;
};

}  // namespace

std::unique_ptr<Prefs> openSqlitePrefs(const std::filesystem::path& dir,
                                       const std::function<void(const std::string&)>& warn) {
  return std::make_unique<SqlitePrefs>(dir, warn);
}

std::filesystem::path defaultDataDir() {
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "brawl";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "brawl";
  }
  return std::filesystem::path(".") / "brawl-data";
}

}  // namespace brawl
