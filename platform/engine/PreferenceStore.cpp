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
    return static_cast<PrefType>(it->second.index() + 1);
}

void PreferenceStore::Put(std::string_view key, PrefValue v) {
    std::string k(key);
    Write(k, v);
    values_[k] = std::move(v);
    dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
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
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vortanex";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/vortanex";
    return "vortanex-profile";
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& file,
                                                                   Log* log) {
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    auto store = std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore());
    store->log_ = log;
    std::string error;
    if (store->OpenFile(file, error) && store->LoadAll(error)) return store;

    // Unreadable: keep the old file for inspection and start over.
    if (store->db_) sqlite3_close(store->db_);
    store->db_ = nullptr;
    auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    std::string aside = file + ".corrupt-" + std::to_string(stamp);
    std::filesystem::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(file + suffix, ec);
    if (log)
        log->Errorf(
            "Preference store {} is unreadable ({}); moved it to {} and started a fresh one", file,
            error, aside);
    store->values_.clear();
    store->movedAside_ = aside;
    if (!store->OpenFile(file, error) || !store->LoadAll(error)) {
        if (log) log->Errorf("Preference store {} could not be created: {}", file, error);
        return nullptr;
    }
    return store;
}

bool SqlitePreferenceStore::OpenFile(const std::string& file, std::string& error) {
    file_ = file;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
        "value);";
    char* msg = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "setup failed";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::LoadAll(std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        switch (sqlite3_column_int(st, 1)) {
            case 1:
                values_[key] = sqlite3_column_int(st, 2);
                break;
            case 2:
                values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
                break;
            default: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!db_) return;
    Save();
    sqlite3_close(db_);
}

bool SqlitePreferenceStore::Exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (log_) log_->Errorf("Preference store {}: {}", file_, msg ? msg : "error");
    sqlite3_free(msg);
    return false;
}

void SqlitePreferenceStore::Begin() {
    if (!inTransaction_ && db_) inTransaction_ = Exec("BEGIN");
}

void SqlitePreferenceStore::Save() {
    if (inTransaction_ && db_) Exec("COMMIT");
    inTransaction_ = false;
}

void SqlitePreferenceStore::Write(const std::string& key, const PrefValue& v) {
    if (!db_) return;
    Begin();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", -1,
                       &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(v.index()) + 1);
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
    Exec("DELETE FROM prefs");
}

}  // namespace vx
