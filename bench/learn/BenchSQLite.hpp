#pragma once
// The plain-SQLite side of the learn benchmarks: a statement with binders for reply values and
// plain numbers, and a step that answers the first column of the first row.

#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"

namespace benchsql {

inline void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) std::abort();
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& integer(int i, std::int64_t value) {
        sqlite3_bind_int64(s, i, value);
        return *this;
    }
    Statement& real(int i, double value) {
        sqlite3_bind_double(s, i, value);
        return *this;
    }
    Statement& text(int i, const platform::Value& v) {
        if (const std::string* t = v.text()) sqlite3_bind_text(s, i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(s, i);
        return *this;
    }
    Statement& integer(int i, const platform::Value& v) {
        if (auto n = v.integerValue()) sqlite3_bind_int64(s, i, *n);
        else if (auto b = v.boolValue()) sqlite3_bind_int64(s, i, *b);
        else sqlite3_bind_null(s, i);
        return *this;
    }
    Statement& real(int i, const platform::Value& v) {
        if (auto n = v.numberValue()) sqlite3_bind_double(s, i, *n);
        else sqlite3_bind_null(s, i);
        return *this;
    }
    // The value as JSON text.
    Statement& list(int i, const platform::Value& v) {
        auto json = platform::JSON::write(v).value_or("");
        sqlite3_bind_blob(s, i, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // The first column of the first row, or none.
    std::optional<std::int64_t> step() {
        int rc = sqlite3_step(s);
        std::optional<std::int64_t> first;
        if (rc == SQLITE_ROW) first = sqlite3_column_int64(s, 0);
        else if (rc != SQLITE_DONE) std::abort();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return first;
    }
};

}  // namespace benchsql
