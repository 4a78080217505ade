#pragma once
// What the three parts of the context (graph, fetch, save) share: statements from the
// coordinator's cache, binding, and the encoding of object IDs in save notifications.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/store/Model.hpp"
#include "Platform/store/ObjectID.hpp"
#include "Platform/store/internal/CoordinatorState.hpp"
#include "Platform/store/internal/Rows.hpp"
#include "Platform/store/internal/Sqlite.hpp"

namespace platform::detail {

using sqlite::Statement;

// Statements whose text grows with their data (long IN lists) are not kept.
constexpr std::size_t CachedStatementLimit = 2048;
constexpr std::size_t PrefetchChunk = 500;

// A cached statement, or one of its own for long texts.
struct Prepared {
    Statement* cached = nullptr;
    std::optional<Statement> owned;
    Statement* get() { return owned ? &*owned : cached; }
    Statement* operator->() { return get(); }
    explicit operator bool() const { return cached || owned; }
};

inline Prepared prepare(CoordinatorState& state, const std::string& sql, Error* error) {
    Prepared p;
    if (sql.size() <= CachedStatementLimit) p.cached = state.statement(sql, error);
    else p.owned = state.connection.prepare(sql, error);
    return p;
}

inline void bindAll(Statement& statement, const std::vector<Value>& binds) {
    for (std::size_t i = 0; i < binds.size(); ++i) detail::bindOperand(statement, static_cast<int>(i + 1), binds[i]);
}

inline bool failStep(CoordinatorState& state, const std::string& what, Error* error) {
    if (error) *error = state.connection.lastError(what);
    return false;
}

inline std::string selectColumns(const EntityDescription& entity, const std::string& alias) {
    std::string sql = alias + ".Z_PK, " + alias + ".Z_ENT";
    for (const PropertyDescription* column : entity.readColumns()) sql += ", " + alias + "." + sqlite::quoted(column->name);
    return sql;
}

// selectColumns(entity, "t0"), made once per coordinator. Call under `state.mutex`.
inline const std::string& selectColumnsT0(CoordinatorState& state, const EntityDescription& entity) {
    auto [found, added] = state.readColumnsT0.try_emplace(&entity);
    if (added) found->second = selectColumns(entity, "t0");
    return found->second;
}

template <class T>
void eraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

inline bool containsKey(const std::vector<std::int64_t>& list, std::int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

inline const EntityDescription* modelEntity(const ManagedObjectModel& model, std::string_view name, Error* error) {
    const EntityDescription* entity = model.entity(name);
    if (!entity && error) *error = storeError(StoreInvalidRequest, "no entity " + std::string(name) + " in the model");
    return entity;
}


}  // namespace platform::detail
