#pragma once
// The store's SQL text: fetch requests turned into SELECTs (SqlCompiler) and the statements a save
// and a batch delete run. Tables and names come from the model, every value is a numbered parameter
// (prepared as plain ones where the numbers stand in order: see sqlite::plainParameters).

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/internal/CoordinatorState.hpp"

namespace platform::detail {

class SqlCompiler {
public:
    explicit SqlCompiler(const CoordinatorState& state) : state_(state) {}

    // Fills from (the entity's table as t0 with its joins), where and order. False: see error.
    [[nodiscard]] bool compile(const FetchRequest& request, const EntityDescription& entity, bool withOrder);

    // Key paths through to-ones selected beside the request's own columns: set before compile,
    // which joins what they run through and gives each one's column (pathColumns, in order).
    std::vector<std::string> paths;
    std::vector<std::string> pathColumns;

    std::string from;
    std::string where;  // never empty
    std::string order;  // "" or " ORDER BY ..."
    std::vector<Value> binds;
    Error error;

    // "?N" for a new parameter.
    std::string bind(Value value);
    // "SELECT columns FROM ... WHERE ... ORDER BY ...", with the request's limit and offset
    // unless windowed is false (a window applied in memory after the overlay).
    std::string select(const std::string& columns, const FetchRequest& request, bool windowed = true);
    // "" for a root entity, else " AND alias.Z_ENT IN (...)".
    std::string kindFilter(const std::string& alias, const EntityDescription& entity);
    std::string table(const EntityDescription& entity);

private:
    struct Scope {
        const EntityDescription* entity;
        std::string alias;
        std::string joins;
        std::unordered_map<std::string, std::string> aliases;
    };
    // The column of an attribute or to-one at keyPath, joining through to-ones.
    std::string column(Scope& scope, const std::string& keyPath, const PropertyDescription** leaf);
    // The alias and to-many at the end of keyPath.
    const PropertyDescription* toMany(Scope& scope, const std::string& keyPath, std::string* ownerAlias);
    std::string predicate(Scope& scope, const Predicate& predicate);
    std::optional<std::string> prefixTests(Scope& scope, const Predicate::Node& node);
    std::string related(Scope& scope, const Predicate::Node& node);
    bool fail(std::string message);

    const CoordinatorState& state_;
    int nextAlias_ = 1;
    bool failed_ = false;
};

// Whether the value may be compared with the property (see Predicate.hpp).
[[nodiscard]] bool operandSuits(const PropertyDescription& property, const Value& value);

// ---- Writes ------------------------------------------------------------------------------------
// `table` and `joinTable` as CoordinatorState gives them ("schema"."Table").

// ?1 Z_PK, ?2 Z_ENT, ?3... the columns.
std::string insertRowSql(const std::string& table, const std::vector<const PropertyDescription*>& columns);
// ?1 Z_PK, ?2... the columns.
std::string updateRowSql(const std::string& table, const std::vector<const PropertyDescription*>& columns);
// ?1 Z_PK.
std::string deleteRowSql(const std::string& table);
// Deletes `count` rows by key, bound as ?1 to ?count.
std::string deleteRowsSql(const std::string& table, std::size_t count);
// The join rows of one record: ?1 its key on `side` ("Z_1" or "Z_2").
std::string clearJoinSql(const std::string& joinTable, const char* side);
// ?1 source key, ?2 destination key.
std::string relateSql(const std::string& joinTable);
std::string unrelateSql(const std::string& joinTable);
// The rows the compiled request matches.
std::string batchDeleteSql(const std::string& table, const SqlCompiler& compiled);
// Join rows whose `side` names no row of `table` any more.
std::string clearDanglingJoinsSql(const std::string& joinTable, const char* side, const std::string& table);

}  // namespace platform::detail
