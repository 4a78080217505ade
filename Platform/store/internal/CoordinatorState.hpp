#pragma once
// What the contexts share through their coordinator: the one connection (used under the mutex),
// its prepared statements, the schema of each loaded configuration and the next row numbers.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/store/Model.hpp"
#include "Platform/store/internal/Sqlite.hpp"

namespace platform::detail {

struct CoordinatorState {
    std::mutex mutex;
    sqlite::Connection connection;
    std::unordered_map<std::string, std::string> schemas;  // configuration -> schema name
    std::unordered_map<std::string, std::unique_ptr<sqlite::Statement>> statements;
    std::vector<std::int64_t> nextKey;  // by entity index, for roots
    std::mutex keyMutex;
    // Each entity's read columns as "t0.Z_PK, t0.Z_ENT, t0.\"a\", ...": the model never changes
    // under a coordinator, and quoting them anew was most of a read by key. Use under `mutex`.
    std::unordered_map<const EntityDescription*, std::string> readColumnsT0;

    // A prepared statement for the text, made once; reset and unbound. Call under `mutex`.
    [[nodiscard]] sqlite::Statement* statement(const std::string& sql, Error* error);
    // "schema"."Table" of the entity's rows; nothing when its file was left out.
    [[nodiscard]] std::optional<std::string> table(const EntityDescription& entity) const;
    // "schema"."Z_KEYMARK" of the entity's file: the highest key each of its tables ever held.
    [[nodiscard]] std::optional<std::string> keyMarks(const EntityDescription& entity) const;
    // The join table of a to-many kept in one (either side of the pair).
    [[nodiscard]] std::optional<std::string> joinTable(const PropertyDescription& toMany) const;
    std::int64_t allocateKey(const EntityDescription& entity);

    // A number that moves whenever a loaded file's rows change, by this connection or another;
    // 0 (never a version) while a transaction is open, whose rows may yet be undone. As the files
    // stood at the last read: call it while a statement holds its read, or use `freshDataVersion`.
    // Call under `mutex`.
    [[nodiscard]] std::uint64_t dataVersion() const;
    // The same after looking at each file again (the entity's alone, when given), for another
    // connection's commits since.
    [[nodiscard]] std::uint64_t freshDataVersion(const EntityDescription* entity = nullptr);
};

}  // namespace platform::detail
