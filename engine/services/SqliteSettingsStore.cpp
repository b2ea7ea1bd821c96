#include "engine/services/SqliteSettingsStore.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace engine {

namespace {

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

// Why opening failed: a damaged or unusable file is moved aside; a file that another process
// holds locked, or a machine out of memory, is left alone.
enum class OpenResult { Ok, Damaged, LeaveAlone };

}  // namespace

struct SqliteSettingsStore::Impl {
    std::string path;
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

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        upsert = erase = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a pragma and returns its first text result ("" when it gave none).
    std::optional<std::string> pragma(const char* sql, int& rc) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return std::nullopt;
        std::string result;
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            if (t) result = reinterpret_cast<const char*>(t);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return std::nullopt;
        return result;
    }

    OpenResult open(std::string& why) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // code -1: the failure has no SQLite message of its own
        auto fail = [&](int code, const std::string& what) {
            why = what;
            if (code >= 0) why += std::string(": ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
            close();
            int primary = code & 0xff;
            if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM) {
                return OpenResult::LeaveAlone;
            }
            return OpenResult::Damaged;
        };
        if (rc != SQLITE_OK) return fail(rc, "cannot open");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // the check reads only, so a damaged file is moved aside with its bytes untouched
        std::optional<std::string> check = pragma("PRAGMA quick_check", rc);
        if (!check) return fail(rc, "cannot read");
        if (*check != "ok") return fail(-1, "integrity check failed (" + oneLine(*check) + ")");
        std::optional<std::string> mode = pragma("PRAGMA journal_mode=WAL", rc);
        if (!mode) return fail(rc, "cannot set the journal mode");
        if (*mode != "wal") {
            std::fprintf(stderr, "settings: %s: write-ahead log unavailable, using journal mode %s\n",
                         path.c_str(), mode->c_str());
        }
        if (!pragma("PRAGMA synchronous=FULL", rc)) return fail(rc, "cannot set synchronous commits");
        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS settings("
                          "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value INTEGER NOT NULL)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the settings table");
        rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)",
                                -1, &upsert, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot prepare writes");
        rc = sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &erase, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot prepare removals");
        sqlite3_stmt* all = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &all, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the settings table");
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(all, 0);
            const unsigned char* kind = sqlite3_column_text(all, 1);
            if (!key) continue;
            Value v;
            v.kind = kind && std::strcmp(reinterpret_cast<const char*>(kind), "bool") == 0 ? Kind::Bool
                                                                                           : Kind::Int;
            v.number = sqlite3_column_int64(all, 2);
            values[reinterpret_cast<const char*>(key)] = v;
        }
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE) {
            values.clear();
            return fail(rc, "cannot read the settings table");
        }
        return OpenResult::Ok;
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
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    bool inTransaction() const { return sqlite3_get_autocommit(db) == 0; }

    // Begins a transaction holding every unsaved write.
    bool begin() {
        if (!exec("BEGIN IMMEDIATE")) return false;
        for (const auto& [key, v] : unsaved) {
            if (!write(key, v)) {
                exec("ROLLBACK");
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
            reportFailure("write failed: " + error());
        }
    }

    bool flush() {
        if (!db) return false;
        if (unsaved.empty() && !inTransaction()) return true;
        bool ok = false;
        if (!writeFailed && inTransaction()) ok = exec("COMMIT");
        if (!ok) {
            // start again from what this process holds
            if (inTransaction()) exec("ROLLBACK");
            ok = begin() && exec("COMMIT");
            if (!ok && inTransaction()) exec("ROLLBACK");
        }
        if (!ok) {
            reportFailure("commit failed: " + error());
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
    std::string why;
    OpenResult result = m_impl->open(why);
    if (result == OpenResult::Damaged) {
        m_movedAside = m_impl->moveAside();
        if (!m_movedAside.empty()) {
            std::fprintf(stderr, "settings: %s %s; moved aside to %s, starting with an empty store\n",
                         path.c_str(), why.c_str(), m_movedAside.c_str());
            result = m_impl->open(why);
        }
    }
    if (result != OpenResult::Ok) {
        std::fprintf(stderr, "settings: %s %s; keeping settings in memory only\n", path.c_str(), why.c_str());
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

bool SqliteSettingsStore::commit(const SettingsBatch& batch) {
    // every write joins the transaction the first one opens; the flush commits them as one
    for (const SettingsBatch::Write& w : batch.writes()) {
        m_impl->change(w.key, Value{w.isBool ? Kind::Bool : Kind::Int, w.value});
    }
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
