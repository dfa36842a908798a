// PreferenceStore: typed reads with defaults; the SQLite store and its recovery from corruption.
#include "PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "Log.h"

namespace vx {

int PreferenceStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // get_if yields null when the key holds another type, so a stored float read as an int gives
    // the default; nothing is converted.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

PrefType PreferenceStore::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PrefType::None;
    // The same index plus one goes into the file's type column in Write, and LoadAll reads 1 as
    // int and 2 as float. Reordering the alternatives of PrefValue would therefore misread
    // existing files as well as break this cast.
    return static_cast<PrefType>(it->second.index() + 1);
}

void PreferenceStore::Put(std::string_view key, PrefValue v) {
    std::string k(key);
    // Runs before the move below, while v still holds its value. The map is updated whatever
    // happens to the write, so reads in this session see the new value.
    Write(k, v);
    values_[k] = std::move(v);
    dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // Erase receives a reference to the key stored in the map, so it has to run before the entry
    // is destroyed.
    Erase(it->first);
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    EraseAll();
    values_.clear();
    dirty_ = true;
}

// ---------------------------------------------------------------- SQLite

std::string DefaultProfileDir() {
    // A variable that is set but empty counts as unset. With neither variable usable, the profile
    // is a directory relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vortanex";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/vortanex";
    return "vortanex-profile";
}

namespace {

// Extended codes are switched on in OpenFile, so both tests need the mask: SQLITE_CORRUPT_VTAB is
// 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsCorrupt(int rc) {
    rc &= 0xff;  // extended codes keep the primary one in the low byte
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

}  // namespace

// Returns a store even on failure. The result code picks the recovery: a corrupt file is moved
// aside, a locked one is read once, and other errors leave a store without a database, where db_
// is null and changes stay in the map.
std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& file,
                                                                   Log* log, int busyTimeoutMs) {
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    // With an error code this does not throw; a directory that could not be made shows up as an
    // open error from SQLite below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    auto store = std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore());
    store->log_ = log;
    store->busyTimeoutMs_ = busyTimeoutMs;
    std::string error;
    const int rc = store->OpenAndLoad(file, error);
    if (rc == SQLITE_OK) return store;
    if (IsCorrupt(rc)) {
        store->MoveAside(file, error);
    } else if (IsBusy(rc)) {
        store->ReadLocked(file, error);
    } else if (log) {
        // Not a broken file (permissions, a full disk...): nothing to gain by moving it.
        log->Errorf("Preference store {} cannot be opened ({}); changes are kept in memory only",
                    file, error);
    }
    return store;
}

int SqlitePreferenceStore::OpenAndLoad(const std::string& file, std::string& error) {
    // MoveAside calls this a second time for the fresh file, so nothing from the first attempt may
    // carry over.
    values_.clear();
    skippedRows_ = 0;
    int rc = OpenFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (rc == SQLITE_OK) rc = LoadAll(error);
    // SQLite can hand back a handle even when opening fails, and it must still be closed. The null
    // db_ left behind is what turns later writes into memory-only changes.
    if (rc != SQLITE_OK) Close();
    return rc;
}

void SqlitePreferenceStore::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Another process holds the file: read what it can without writing, and leave it alone.
void SqlitePreferenceStore::ReadLocked(const std::string& file, const std::string& error) {
    // Kept apart from `error`, so the warnings below report the original lock failure and not the
    // outcome of this second attempt.
    std::string readError;
    // The read-only flag also makes OpenFile skip its setup statements, which may write to the
    // file.
    int rc = OpenFile(file, SQLITE_OPEN_READONLY, readError);
    if (rc == SQLITE_OK) rc = LoadAll(readError);
    // Closed even after a successful read: with db_ null, Write, Erase and EraseAll return early
    // and the file stays untouched.
    Close();
    if (!log_) return;
    if (rc == SQLITE_OK)
        log_->Warningf(
            "Preference store {} is locked by another process ({}); read its values, but this "
            "session's changes are not saved",
            file, error);
    else
        log_->Warningf(
            "Preference store {} is locked by another process ({}); using defaults, this "
            "session's changes are not saved and the file is left untouched",
            file, error);
}

// Unreadable: keep the old file (and its journal) for inspection and start over.
void SqlitePreferenceStore::MoveAside(const std::string& file, const std::string& error) {
    // LoadAll may have read some rows before it met the damage; they must not mix with the fresh
    // store.
    values_.clear();
    // The clock value gives each rescued file its own name, so an earlier one is not overwritten.
    auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    std::string aside = file + ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        // A fresh store would go on top of the old file: keep everything as it is instead.
        if (log_)
            log_->Errorf(
                "Preference store {} is unreadable ({}) and could not be moved aside ({}); it is "
                "left as it is and changes are kept in memory only",
                file, error, ec.message());
        // OpenAndLoad has already closed the database, so the store carries on in memory.
        return;
    }
    // SQLite finds these files by the database's name. Left behind, they would be taken for the
    // fresh file's journal; renamed with the same suffixes, they still belong to the old one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code journal;
        if (std::filesystem::exists(file + suffix, journal))
            std::filesystem::rename(file + suffix, aside + suffix, journal);
    }
    movedAside_ = aside;
    if (log_)
        log_->Errorf(
            "Preference store {} is unreadable ({}); moved it to {} and started a fresh one", file,
            error, aside);
    std::string freshError;
    if (OpenAndLoad(file, freshError) != SQLITE_OK && log_)
        log_->Errorf(
            "Preference store {} could not be created ({}); changes are kept in memory only", file,
            freshError);
}

// On failure the handle stays in db_, and the caller has to Close it once the error text has been
// copied.
int SqlitePreferenceStore::OpenFile(const std::string& file, int flags, std::string& error) {
    file_ = file;
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Set before the setup statements, so that they too wait for a lock instead of failing at
    // once.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    if (flags & SQLITE_OPEN_READONLY) return SQLITE_OK;
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
        "value);";
    char* msg = nullptr;
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        error = msg ? msg : "setup failed";
        // SQLite allocated the message, so its own free function must release it, after the copy
        // into `error`.
        sqlite3_free(msg);
    }
    return rc;
}

int SqlitePreferenceStore::LoadAll(std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    // The loop ends on success and on failure alike; the check for SQLITE_DONE after it tells a
    // complete read from one that broke off.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A file written by something else may hold rows our schema forbids.
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) {
            ++skippedRows_;
            continue;
        }
        // The byte count is asked for after the text, since fetching the text may convert the
        // column and change its size.
        std::string key(reinterpret_cast<const char*>(k),
                        static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_int(st, 1)) {
            case 1:
                values_[key] = sqlite3_column_int(st, 2);
                break;
            case 2:
                values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
                break;
            // Any type other than 1 or 2 is read as text, and a NULL value becomes an empty
            // string.
            default: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    if (skippedRows_ > 0 && log_)
        log_->Warningf("Preference store {}: skipped {} rows without a key", file_, skippedRows_);
    return SQLITE_OK;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!db_) return;
    // Closing with a transaction still open would roll it back and lose every change since the
    // last Save.
    Save();
    Close();
}

bool SqlitePreferenceStore::Exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (log_) log_->Errorf("Preference store {}: {}", file_, msg ? msg : "error");
    sqlite3_free(msg);
    return false;
}

void SqlitePreferenceStore::Begin() {
    // The first change after a Save opens the transaction and later ones join it, so many Puts
    // cost one commit. If BEGIN fails the flag stays false, and the next change tries again.
    if (!inTransaction_ && db_) inTransaction_ = Exec("BEGIN");
}

void SqlitePreferenceStore::Save() {
    if (inTransaction_ && db_) Exec("COMMIT");
    inTransaction_ = false;
}

// Does nothing without a database. Otherwise the row joins the open transaction and is committed
// by Save, not here. As key is the primary key, INSERT OR REPLACE overwrites an earlier row, its
// type included.
void SqlitePreferenceStore::Write(const std::string& key, const PrefValue& v) {
    if (!db_) return;
    Begin();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", -1,
                       &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(v.index()) + 1);
    // Just one of these three matches, so the value is bound once, in the column type that LoadAll
    // expects for the tag above.
    if (auto i = std::get_if<int>(&v)) sqlite3_bind_int(st, 3, *i);
    if (auto f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, *f);
    if (auto s = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, 3, s->c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE && log_)
        log_->Errorf("Preference store {}: {}", file_, sqlite3_errmsg(db_));
    sqlite3_finalize(st);
}

void SqlitePreferenceStore::Erase(const std::string& key) {
    if (!db_) return;
    Begin();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

void SqlitePreferenceStore::EraseAll() {
    if (!db_) return;
    Begin();
    // Part of the same transaction as the writes around it, so values put after a DeleteAll
    // survive and the whole sequence commits together.
    Exec("DELETE FROM prefs");
}

}  // namespace vx
