#include "engine/services/SqliteSettingsStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

namespace engine {

namespace {

// How long a launch waits for a lock another program holds on the file.
constexpr int kBusyMilliseconds = 2000;

enum class Kind { Bool, Int };

struct Value {
    Kind kind = Kind::Int;
    long long number = 0;
};

const char* kindName(Kind k) {
    return k == Kind::Bool ? "bool" : "int";
}

std::string text(const Value& v) {
    if (v.kind == Kind::Bool) return v.number != 0 ? "true" : "false";
    return std::to_string(v.number);
}

int toInt(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A side file that still holds data the database needs (a log or journal left by a crash).
bool holdsData(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

bool writable(const std::string& path) {
    return access(path.c_str(), W_OK) == 0;
}

// Whether a connection anywhere holds a lock on the file (SQLite keeps one on its shared index
// for as long as a connection has it open). Locks this process holds do not show, and closing
// the descriptor drops them: call it before this process opens the store.
bool lockedByAnyone(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool locked = fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// SQLite makes its shared index and log with the database file's mode bits, so a launch that
// opened a read-only file the usual way (an older build did) leaves them read-only, and every
// later write fails though the file itself can be written again. Gives such leftovers back the
// file's bits when they are ours (new bits bind only later opens, so a live connection is not
// disturbed), and removes an index that is not ours only while no connection holds it. A log
// that is not ours stays: it may hold committed values.
void repairSideFiles(const std::string& path) {
    struct stat db;
    if (stat(path.c_str(), &db) != 0 || !writable(path)) return;
    for (const char* suffix : {"-shm", "-wal"}) {
        const std::string side = path + suffix;
        struct stat st;
        if (lstat(side.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || writable(side)) continue;
        std::string outcome;
        if (st.st_uid == geteuid()) {
            outcome = chmod(side.c_str(), (db.st_mode & 0666) | S_IWUSR) == 0
                          ? "made writable again"
                          : std::string("cannot be made writable: ") + std::strerror(errno);
        } else if (std::strcmp(suffix, "-shm") != 0) {
            outcome = "belongs to another user and may hold saved values: left as it is";
        } else if (lockedByAnyone(side)) {
            outcome = "belongs to another user and is in use by another program: left as it is";
        } else {
            outcome = unlink(side.c_str()) == 0 ? "removed (SQLite makes it afresh)"
                                                : std::string("cannot be removed: ") + std::strerror(errno);
        }
        std::fprintf(stderr, "settings: %s was left read-only by an earlier launch; %s\n", side.c_str(),
                     outcome.c_str());
    }
}

void makeParentDirs(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

// The integrity report spans lines; the log keeps to one.
std::string oneLine(const std::string& report) {
    std::string line;
    for (char c : report) {
        if (c == '\n') {
            line += "; ";
        } else {
            line += c;
        }
    }
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    return line;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "file:" form of a path, for opening with URI parameters.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

// Only SQLite's own verdict that the bytes are not a sound database moves a file aside; every
// other failure (permissions, a full disk, I/O errors, locks) leaves it where and as it is.
bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isLock(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A read-only connection that stops at a crash's leftovers, which only a connection allowed
// to write can recover.
bool needsRecovery(int code) {
    return code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY ||
           code == SQLITE_READONLY_CANTINIT;
}

struct Words {
    int code;  // an extended code, or a primary one for all of its kind
    const char* words;
};

const Words kPlainWords[] = {
    {SQLITE_READONLY_DIRECTORY, "the folder is read-only"},
    {SQLITE_IOERR_SHMSIZE, "no room for the shared index: the disk may be full"},
    {SQLITE_IOERR_READ, "the disk failed to read"},
    {SQLITE_IOERR_WRITE, "the disk failed to write"},
    {SQLITE_FULL, "the disk is full"},
    {SQLITE_READONLY, "the file cannot be written"},
    {SQLITE_IOERR, "the disk failed"},
    {SQLITE_CANTOPEN, "the file cannot be opened"},
    {SQLITE_PERM, "not permitted"},
};

const char* plainWords(int code) {
    for (const Words& w : kPlainWords) {
        if (w.code == code) return w.words;
    }
    for (const Words& w : kPlainWords) {
        if (w.code == (code & 0xff)) return w.words;
    }
    return nullptr;
}

// Why nothing is saved when every stored value could be read.
std::string cannotWrite(const std::string& detail) {
    return "cannot write (" + detail + "), but every stored value was read: the game plays on with them";
}

// One connection, closed with its object.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }

    int open(const std::string& name, int flags) {
        close();
        int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
        if (m_db) {
            sqlite3_extended_result_codes(m_db, 1);
            sqlite3_busy_timeout(m_db, kBusyMilliseconds);
        }
        return rc;
    }
    void close() {
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    sqlite3* get() const { return m_db; }
    sqlite3* release() {
        sqlite3* db = m_db;
        m_db = nullptr;
        return db;
    }

    // SQLite's message for a failure code, after plain words for what a player can mend.
    std::string message(int code) const {
        std::string sqlite = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        const char* plain = plainWords(code);
        return plain ? std::string(plain) + " (" + sqlite + ")" : sqlite;
    }

    // Runs a statement and hands each row to `row`; returns SQLite's code (SQLITE_OK when done).
    template <typename Row>
    int each(const char* sql, Row row) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // The first text result of a statement ("" when it gave none).
    int first(const char* sql, std::string& result) {
        bool seen = false;
        result.clear();
        return each(sql, [&](sqlite3_stmt* st) {
            if (seen) return;
            seen = true;
            const unsigned char* t = sqlite3_column_text(st, 0);
            if (t) result = reinterpret_cast<const char*>(t);
        });
    }

private:
    sqlite3* m_db = nullptr;
};

std::string columnText(sqlite3_stmt* st, int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// What reading the file before any write found.
struct Reading {
    enum Verdict {
        Missing,     // no file yet
        Sound,       // our settings table, or an empty database
        Damaged,     // SQLite says it is not a database or is corrupt
        Foreign,     // a sound database whose tables are not ours
        Unreadable,  // the file stays; `values` holds what could be read
    };
    Verdict verdict = Missing;
    int code = SQLITE_OK;
    std::string why;
    std::string detail;  // SQLite's words for the failure behind `why`
    std::map<std::string, Value> values;
};

// Reads every row of our table; SQLite's code.
int readRows(Connection& c, std::map<std::string, Value>& values) {
    return c.each("SELECT key, kind, value FROM settings", [&](sqlite3_stmt* st) {
        const unsigned char* key = sqlite3_column_text(st, 0);
        if (!key) return;
        Value v;
        v.kind = columnText(st, 1) == "bool" ? Kind::Bool : Kind::Int;
        v.number = sqlite3_column_int64(st, 2);
        values[reinterpret_cast<const char*>(key)] = v;
    });
}

// Judges an open connection without writing: integrity, then tables, then the rows.
Reading judge(Connection& c) {
    Reading r;
    auto failed = [&](int rc, const std::string& what) {
        r.code = rc;
        r.detail = c.message(rc);
        r.why =
            isLock(rc) ? "locked by another program (" + c.message(rc) + ")" : what + ": " + c.message(rc);
        r.verdict = isDamage(rc) ? Reading::Damaged : Reading::Unreadable;
        return r;
    };
    std::string check;
    int rc = c.first("PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) return failed(rc, "cannot read");
    if (check != "ok") {
        r.verdict = Reading::Damaged;
        r.why = "integrity check failed (" + oneLine(check) + ")";
        return r;
    }
    std::set<std::string> objects;
    bool settingsTable = false;
    rc = c.each("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                [&](sqlite3_stmt* st) {
                    std::string name = columnText(st, 1);
                    objects.insert(name);
                    if (columnText(st, 0) == "table" && lower(name) == "settings") settingsTable = true;
                });
    if (rc != SQLITE_OK) return failed(rc, "cannot read the schema");
    if (objects.empty()) {
        r.verdict = Reading::Sound;
        return r;
    }
    std::map<std::string, bool> columns;  // name -> part of the primary key
    if (settingsTable) {
        rc = c.each("PRAGMA table_info(settings)", [&](sqlite3_stmt* st) {
            columns[lower(columnText(st, 1))] = sqlite3_column_int(st, 5) != 0;
        });
        if (rc != SQLITE_OK) return failed(rc, "cannot read the schema");
    }
    const std::map<std::string, bool> ours = {{"key", true}, {"kind", false}, {"value", false}};
    if (columns != ours) {
        r.verdict = Reading::Foreign;
        std::string names;
        for (const std::string& n : objects) names += (names.empty() ? "" : ", ") + n;
        r.why = settingsTable ? "holds a settings table of another layout"
                              : "holds no settings table but other tables (" + oneLine(names) + ")";
        return r;
    }
    rc = readRows(c, r.values);
    if (rc != SQLITE_OK) {
        r.values.clear();
        return failed(rc, "cannot read the settings table");
    }
    r.verdict = Reading::Sound;
    return r;
}

// Reads the file without writing a byte of it, and judges it.
Reading readStored(const std::string& path) {
    Reading r;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return r;  // Missing
        r.verdict = Reading::Unreadable;
        r.why = std::string("cannot look at the file: ") + std::strerror(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.verdict = Reading::Unreadable;
        r.why = "is not a regular file";
        return r;
    }
    if (!writable(path) && !holdsData(path + "-wal") && !holdsData(path + "-journal")) {
        // A file this user cannot write is read as unchanging, which makes no side files:
        // SQLite would make its shared index and log with the file's read-only bits, and they
        // would block the writes of every later launch. Only a sound verdict is taken from it
        // (a writer of another user may be halfway through a change); anything else is read
        // again the usual way.
        Connection quiet;
        if (quiet.open(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) == SQLITE_OK) {
            Reading q = judge(quiet);
            if (q.verdict == Reading::Sound) return q;
        }
    }
    Connection c;
    int rc = c.open(path, SQLITE_OPEN_READONLY);
    r = rc == SQLITE_OK
            ? judge(c)
            : Reading{Reading::Unreadable, rc, "cannot open: " + c.message(rc), c.message(rc), {}};
    if (r.verdict == Reading::Unreadable && needsRecovery(r.code)) {
        // a crash's leftovers: SQLite's own recovery brings the file back to its last commit
        rc = c.open(path, SQLITE_OPEN_READWRITE);
        Reading recovered =
            rc == SQLITE_OK
                ? judge(c)
                : Reading{Reading::Unreadable, rc, "cannot open: " + c.message(rc), c.message(rc), {}};
        if (recovered.verdict != Reading::Unreadable) return recovered;
    }
    c.close();
    if (r.verdict != Reading::Unreadable || isLock(r.code)) return r;
    // Without room for its shared index (a full disk, a read-only folder) SQLite cannot read
    // even a sound file the usual way. Read the file alone, which is only safe when no log or
    // journal beside it holds data, and only for reading: it gives no verdict.
    if (holdsData(path + "-wal") || holdsData(path + "-journal")) return r;
    if (c.open(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) == SQLITE_OK) {
        std::map<std::string, Value> values;
        if (readRows(c, values) == SQLITE_OK) {
            // reading was never the trouble: only the index that writing needs could not be made
            r.values = std::move(values);
            r.why = cannotWrite(r.detail);
        }
    }
    return r;
}

}  // namespace

struct SqliteSettingsStore::Impl {
    std::string path;
    // The connection that writes; null while progress is not saved.
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    // Every value, as this process sees it. Reads come from here, so a write stays visible even
    // when the database refused it.
    std::map<std::string, Value> values;
    // Writes since the last successful commit (nullopt: removed). After a failure they are
    // all written again in the next transaction, so a refused commit loses nothing.
    std::map<std::string, std::optional<Value>> unsaved;
    bool writeFailed = false;
    bool reportedFailure = false;
    // SQLite's words for the last failed step, taken before a rollback replaces them
    std::string lastError;

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        upsert = erase = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    void noteError() { lastError = db ? sqlite3_errmsg(db) : "out of memory"; }

    // Runs a statement; on failure keeps SQLite's words for it in lastError.
    bool exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        noteError();
        return false;
    }

    // Ends a failed transaction, keeping the words of the failure that ended it.
    void rollback() {
        if (!inTransaction()) return;
        const std::string why = lastError;
        exec("ROLLBACK");
        lastError = why;
    }

    // Says once that nothing is saved this time, and why.
    void notSaved(const std::string& why) {
        close();
        std::fprintf(
            stderr,
            "settings: %s: %s; progress will not be saved this time (kept in memory only; the file is "
            "left as it is and tried again at the next launch)\n",
            path.c_str(), why.c_str());
    }

    // Opens the connection that writes, after the file was judged sound or found missing.
    // Returns false, having said why, when the file cannot take writes this time.
    bool openForWriting(bool create) {
        Connection c;
        int rc = c.open(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
        auto fail = [&](const std::string& what) {
            notSaved(isLock(rc) ? "locked by another program (" + c.message(rc) + ")"
                                : what + ": " + c.message(rc));
            return false;
        };
        if (rc != SQLITE_OK) return fail(create ? "cannot create" : "cannot open for writing");
        if (sqlite3_db_readonly(c.get(), "main") == 1) {
            notSaved(cannotWrite("the file is read-only"));
            return false;
        }
        // a lock that another program holds now would hold up every write of this session
        rc = sqlite3_exec(c.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail("cannot start a write");
        sqlite3_exec(c.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        std::string mode;
        rc = c.first("PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) return fail("cannot set the journal mode");
        if (mode != "wal") {
            std::fprintf(stderr, "settings: %s: write-ahead log unavailable, using journal mode %s\n",
                         path.c_str(), mode.c_str());
        }
        rc = c.first("PRAGMA synchronous=FULL", mode);
        if (rc != SQLITE_OK) return fail("cannot set synchronous commits");
        rc = sqlite3_exec(c.get(),
                          "CREATE TABLE IF NOT EXISTS settings("
                          "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value INTEGER NOT NULL)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail("cannot create the settings table");
        rc = sqlite3_prepare_v2(c.get(),
                                "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                                &upsert, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v2(c.get(), "DELETE FROM settings WHERE key = ?1", -1, &erase, nullptr);
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(upsert);
            upsert = nullptr;
            return fail("cannot prepare writes");
        }
        db = c.release();
        return true;
    }

    // Moves the file and its journal files to "<file>.corrupt-<n>"; returns the new name.
    std::string moveAside() {
        if (!exists(path)) return "";
        std::string target;
        for (int n = 1; n < 10000; ++n) {
            target = path + ".corrupt-" + std::to_string(n);
            if (!exists(target) && !exists(target + "-wal") && !exists(target + "-shm")) break;
        }
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            std::fprintf(stderr, "settings: cannot move %s aside to %s: %s\n", path.c_str(), target.c_str(),
                         std::strerror(errno));
            return "";
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string from = path + suffix;
            if (exists(from) && std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
                std::fprintf(stderr, "settings: cannot move %s aside: %s\n", from.c_str(),
                             std::strerror(errno));
            }
        }
        return target;
    }

    void reportFailure(const std::string& what) {
        if (reportedFailure) return;
        reportedFailure = true;
        std::fprintf(stderr,
                     "settings: %s: %s (values are kept in memory and written again at the next flush)\n",
                     path.c_str(), what.c_str());
    }

    bool write(const std::string& key, const std::optional<Value>& v) {
        sqlite3_stmt* st = v ? upsert : erase;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (v) {
            sqlite3_bind_text(st, 2, kindName(v->kind), -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, v->number);
        }
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) noteError();
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    bool inTransaction() const { return sqlite3_get_autocommit(db) == 0; }

    // Begins a transaction holding every unsaved write.
    bool begin() {
        if (!exec("BEGIN IMMEDIATE")) return false;
        for (const auto& [key, v] : unsaved) {
            if (!write(key, v)) {
                rollback();
                return false;
            }
        }
        return true;
    }

    void change(const std::string& key, const std::optional<Value>& v) {
        if (v) {
            values[key] = *v;
        } else {
            values.erase(key);
        }
        if (!db) return;
        unsaved[key] = v;
        if (writeFailed) return;
        bool ok = inTransaction() ? write(key, v) : begin();
        if (!ok) {
            writeFailed = true;
            reportFailure("write failed: " + lastError);
        }
    }

    bool flush() {
        if (!db) return false;
        if (unsaved.empty() && !inTransaction()) return true;
        bool ok = false;
        if (!writeFailed && inTransaction()) ok = exec("COMMIT");
        if (!ok) {
            // start again from what this process holds
            rollback();
            ok = begin() && exec("COMMIT");
            if (!ok) rollback();
        }
        if (!ok) {
            reportFailure("commit failed: " + lastError);
            return false;
        }
        unsaved.clear();
        writeFailed = false;
        if (reportedFailure) {
            std::fprintf(stderr, "settings: %s: writing works again\n", path.c_str());
            reportedFailure = false;
        }
        return true;
    }
};

SqliteSettingsStore::SqliteSettingsStore(const std::string& path) : m_impl(std::make_unique<Impl>()) {
    m_impl->path = path;
    makeParentDirs(path);
    repairSideFiles(path);
    Reading stored = readStored(path);
    switch (stored.verdict) {
        case Reading::Missing:
            m_impl->openForWriting(true);
            break;
        case Reading::Sound:
            m_impl->values = std::move(stored.values);
            m_impl->openForWriting(false);
            break;
        case Reading::Damaged:
        case Reading::Foreign:
            m_movedAside = m_impl->moveAside();
            if (m_movedAside.empty()) {
                m_impl->notSaved(stored.why + ", and it cannot be moved aside");
                break;
            }
            std::fprintf(stderr, "settings: %s %s; moved aside to %s, starting with an empty store\n",
                         path.c_str(), stored.why.c_str(), m_movedAside.c_str());
            m_impl->openForWriting(true);
            break;
        case Reading::Unreadable:
            m_impl->values = std::move(stored.values);
            m_impl->notSaved(stored.why);
            break;
    }
}

SqliteSettingsStore::~SqliteSettingsStore() {
    m_impl->flush();
}

bool SqliteSettingsStore::getBool(const std::string& key, bool fallback) {
    auto it = m_impl->values.find(key);
    return it == m_impl->values.end() ? fallback : it->second.number != 0;
}

int SqliteSettingsStore::getInt(const std::string& key, int fallback) {
    auto it = m_impl->values.find(key);
    return it == m_impl->values.end() ? fallback : toInt(it->second.number);
}

void SqliteSettingsStore::setBool(const std::string& key, bool value) {
    m_impl->change(key, Value{Kind::Bool, value ? 1 : 0});
}

void SqliteSettingsStore::setInt(const std::string& key, int value) {
    m_impl->change(key, Value{Kind::Int, value});
}

bool SqliteSettingsStore::has(const std::string& key) {
    return m_impl->values.count(key) != 0;
}

void SqliteSettingsStore::remove(const std::string& key) {
    m_impl->change(key, std::nullopt);
}

bool SqliteSettingsStore::flush() {
    return m_impl->flush();
}

std::map<std::string, std::string> SqliteSettingsStore::dump() {
    std::map<std::string, std::string> out;
    for (const auto& [key, v] : m_impl->values) out[key] = text(v);
    return out;
}

bool SqliteSettingsStore::isPersistent() const {
    return m_impl->db != nullptr;
}

}  // namespace engine
