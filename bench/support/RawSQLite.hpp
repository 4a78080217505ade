#pragma once
// What the benchmarks' SQLite baselines share: a fresh database file, statements run once, and a
// prepared statement bound from Values in column order (texts as our imports clean them, lists
// as JSON) that steps and rearms itself. Every failure aborts: a baseline that silently did less
// would flatter us.

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"

namespace benchsqlite {

inline void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// An empty database at folder/raw.sqlite (the folder made anew), with the schema.
inline sqlite3* openFresh(const std::string& folder, const char* schema) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sqlite3* db = nullptr;
    if (sqlite3_open((folder + "/raw.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
    exec(db, "PRAGMA journal_mode=DELETE");
    exec(db, schema);
    return db;
}

struct Statement {
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
    int next = 1;
    Statement(sqlite3* database, const char* sql) : db(database) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }

    Statement& text(const platform::Value& v) {
        if (const std::string* t = v.text()) sqlite3_bind_text(s, next, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(s, next);
        ++next;
        return *this;
    }
    Statement& decoded(const platform::Value& v) {
        return text(v.text() ? platform::Value(zova::NUVStringAdditions::stringByReplacingHTMLEntities(*v.text())) : platform::Value());
    }
    Statement& url(const platform::Value& v) {
        return text(v.text() ? platform::Value(zova::NUVStringAdditions::urlEncodedString(*v.text())) : platform::Value());
    }
    Statement& integer(const platform::Value& v) {
        if (auto n = v.integerValue()) sqlite3_bind_int64(s, next, *n);
        else if (auto b = v.boolValue()) sqlite3_bind_int64(s, next, *b);
        else sqlite3_bind_null(s, next);
        ++next;
        return *this;
    }
    Statement& integer(std::int64_t n) {
        sqlite3_bind_int64(s, next++, n);
        return *this;
    }
    Statement& json(const platform::Value& v) {
        auto text = platform::JSON::write(v).value_or("");
        sqlite3_bind_blob(s, next++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Runs it; the first column of the first row, or none.
    std::optional<std::int64_t> step() {
        int rc = sqlite3_step(s);
        std::optional<std::int64_t> first;
        if (rc == SQLITE_ROW) first = sqlite3_column_int64(s, 0);
        else if (rc != SQLITE_DONE) std::abort();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        next = 1;
        return first;
    }
    // Runs an INSERT; the new row's key.
    std::int64_t insert() {
        (void)step();
        return sqlite3_last_insert_rowid(db);
    }
};

}  // namespace benchsqlite
