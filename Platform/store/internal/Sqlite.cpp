#include "Platform/store/internal/Sqlite.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace platform::sqlite {

namespace {

// Makes a missing file, empty and 0600 whatever the umask; false when something is there.
bool makePrivateFile(const char* path) {
    int made = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (made < 0) return false;
    (void)::fchmod(made, 0600);
    ::close(made);
    return true;
}

// SQLite makes a file 0644 less the umask. Its rollback journals (and a WAL and its index) take
// the mode of their database, but a master journal does not, so every file it opens to create is
// made here first, the user's alone; the layer below then opens what is there. Nothing else about
// the file system layer changes.
sqlite3_vfs* systemFiles = nullptr;
sqlite3_vfs privateFiles;

int openPrivately(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const bool made = name && *name && (flags & SQLITE_OPEN_CREATE) && makePrivateFile(name);
    // Made exclusively just now, so an exclusive open (a master journal's) is already had.
    if (made) flags &= ~SQLITE_OPEN_EXCLUSIVE;
    int rc = systemFiles->xOpen(systemFiles, name, file, flags, outFlags);
    if (rc != SQLITE_OK && made) ::unlink(name);
    return rc;
}

}  // namespace

void Connection::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

void Connection::createPrivateFile(const std::string& path) { (void)makePrivateFile(path.c_str()); }

std::optional<Connection> Connection::open(const std::string& path, Error* error) {
    // Nothing here reads SQLite's memory statistics, and keeping them takes a process-wide lock on
    // every allocation SQLite makes. Only possible before SQLite starts: when something in the
    // process started it first, the statistics stay on.
    static std::once_flag started;
    std::call_once(started, [] {
        (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        // The default layer, so that attached files and a layer a test puts on top go through it.
        systemFiles = sqlite3_vfs_find(nullptr);
        privateFiles = *systemFiles;
        privateFiles.zName = "platform-private-files";
        privateFiles.xOpen = openPrivately;
        (void)sqlite3_vfs_register(&privateFiles, 1);
    });
    createPrivateFile(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    Connection connection;
    connection.db_.reset(raw);
    if (rc != SQLITE_OK) {
        if (error) *error = connection.lastError("open " + path);
        return std::nullopt;
    }
    sqlite3_extended_result_codes(raw, 1);
    return connection;
}

Error Connection::lastError(std::string_view context) const {
    std::string message = std::string(context) + ": " + (db_ ? sqlite3_errmsg(db_.get()) : "no database");
    return Error(ErrorDomain, db_ ? sqlite3_errcode(db_.get()) : SQLITE_CANTOPEN,
                 Dictionary{{Error::LocalizedDescriptionKey, Value(message)}});
}

void Connection::setBusyTimeout(int milliseconds) {
    if (db_) sqlite3_busy_timeout(db_.get(), milliseconds);
}

std::int64_t Connection::changes() const { return sqlite3_changes64(db_.get()); }

bool Connection::execute(std::string_view sql, Error* error) {
    char* message = nullptr;
    std::string text(sql);
    if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    sqlite3_free(message);
    if (error) *error = lastError(text);
    return false;
}

std::optional<std::string> plainParameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    std::size_t expected = 1;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;  // a doubled quote closes and reopens: still right
            out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        std::size_t end = i + 1;
        std::size_t number = 0;
        while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9' && number <= expected)
            number = number * 10 + static_cast<std::size_t>(sql[end++] - '0');
        if (end == i + 1 || number != expected || (end < sql.size() && sql[end] >= '0' && sql[end] <= '9'))
            return std::nullopt;
        ++expected;
        out += '?';
        i = end - 1;
    }
    if (quote || expected == 1) return std::nullopt;
    return out;
}

std::optional<Statement> Connection::prepare(std::string_view sql, Error* error) {
    const auto plain = plainParameters(sql);
    if (plain) sql = *plain;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                           nullptr) != SQLITE_OK) {
        if (error) *error = lastError(sql);
        return std::nullopt;
    }
    return Statement(raw);
}

void Statement::reset() {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}
void Statement::bindNull(int index) { sqlite3_bind_null(stmt_.get(), index); }
void Statement::bindInteger(int index, std::int64_t value) { sqlite3_bind_int64(stmt_.get(), index, value); }
void Statement::bindReal(int index, double value) { sqlite3_bind_double(stmt_.get(), index, value); }
void Statement::bindText(int index, std::string_view value, bool held) {
    sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(),
                        held ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF8);
}
void Statement::bindBlob(int index, const Data& value, bool held) {
    // A zero-length blob still must not read as NULL.
    static const std::uint8_t empty = 0;
    sqlite3_bind_blob64(stmt_.get(), index, value.empty() ? &empty : value.data(), value.size(),
                        held ? SQLITE_STATIC : SQLITE_TRANSIENT);
}

Statement::Step Statement::step() {
    switch (sqlite3_step(stmt_.get())) {
        case SQLITE_ROW: return Step::Row;
        case SQLITE_DONE: return Step::Done;
        default: return Step::Failed;
    }
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_.get()); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }
int Statement::columnType(int column) const { return sqlite3_column_type(stmt_.get(), column); }
std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_.get(), column); }
std::string Statement::text(int column) const {
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column))) : std::string();
}
Data Statement::blob(int column) const {
    auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_.get(), column));
    int size = sqlite3_column_bytes(stmt_.get(), column);
    return bytes ? Data(bytes, bytes + size) : Data();
}

// The connections are used under their coordinator's lock, so a column's value may be read
// through its own handle.
Statement::Cell Statement::cell(int column) const { return Cell(sqlite3_column_value(stmt_.get(), column)); }
int Statement::Cell::type() const { return sqlite3_value_type(value_); }
std::int64_t Statement::Cell::integer() const { return sqlite3_value_int64(value_); }
double Statement::Cell::real() const { return sqlite3_value_double(value_); }
std::string Statement::Cell::text() const {
    auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value_));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value_))) : std::string();
}
Data Statement::Cell::blob() const {
    auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(value_));
    int size = sqlite3_value_bytes(value_);
    return bytes ? Data(bytes, bytes + size) : Data();
}

std::string quoted(std::string_view identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace platform::sqlite
