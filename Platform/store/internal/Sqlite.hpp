#pragma once
// Move-only owners of SQLite handles. The SQLite header stays in Sqlite.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace platform::sqlite {

inline constexpr const char* ErrorDomain = "platform.store.SQLite";

class Statement;

// The statement with "?1", "?2", ... written as plain "?" when they stand in the text in exactly
// that order, else none. SQLite numbers a plain "?" one past the largest so far, so the statement
// binds the same; and it resolves each numbered parameter by scanning the ones before it, which
// makes a long IN list cost the square of its length to prepare. Quoted text is left alone.
std::optional<std::string> plainParameters(std::string_view sql);

class Connection {
public:
    Connection() = default;
    // Opens (creating when missing) the file; nothing on failure.
    [[nodiscard]] static std::optional<Connection> open(const std::string& path, Error* error);
    // Makes a missing database file the user's alone, 0600 whatever the umask (SQLite would make
    // it 0644, less the umask); the journals SQLite writes beside it take its mode. Call before
    // opening or attaching it. Every other file the connections make (a master journal) is made
    // 0600 as SQLite opens it.
    static void createPrivateFile(const std::string& path);

    // How long a statement waits for another connection's lock on the file before it fails
    // (0: not at all, SQLite's default).
    void setBusyTimeout(int milliseconds);
    [[nodiscard]] bool execute(std::string_view sql, Error* error);
    [[nodiscard]] std::optional<Statement> prepare(std::string_view sql, Error* error);
    Error lastError(std::string_view context) const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    sqlite3* handle() const { return db_.get(); }
    explicit operator bool() const { return db_ != nullptr; }

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
};

// A prepared statement. Parameters are numbered from 1, result columns from 0.
class Statement {
public:
    enum class Step { Row, Done, Failed };

    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : stmt_(statement) {}

    void reset();
    void bindNull(int index);
    void bindInteger(int index, std::int64_t value);
    void bindReal(int index, double value);
    // Copied, unless `held`: then the caller keeps the bytes unchanged until the statement has
    // stepped (a reset clears every binding before the next use).
    void bindText(int index, std::string_view value, bool held = false);
    void bindBlob(int index, const Data& value, bool held = false);
    Step step();

    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    Data blob(int column) const;
    // The column's storage class: 1 integer, 2 real, 3 text, 4 blob, 5 null.
    int columnType(int column) const;

    // One column of the current row, found once for its class and contents; valid until the
    // statement steps or resets.
    class Cell {
    public:
        int type() const;  // as columnType
        bool isNull() const { return type() == 5; }
        std::int64_t integer() const;
        double real() const;
        std::string text() const;
        Data blob() const;

    private:
        friend class Statement;
        explicit Cell(sqlite3_value* value) : value_(value) {}
        sqlite3_value* value_;
    };
    Cell cell(int column) const;
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

// "name" with embedded quotes doubled.
std::string quoted(std::string_view identifier);

}  // namespace platform::sqlite
