#pragma once
// Values between ManagedObject slots and SQLite columns and parameters, and the comparisons the
// in-memory checks use (numbers by value, text by bytes, nil first).

#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/internal/RecordValues.hpp"
#include "Platform/store/internal/Sqlite.hpp"

namespace platform::detail {

[[nodiscard]] std::optional<Value> readColumn(const sqlite::Statement& row, int column, const PropertyDescription& property);
// A column of an attribute of `type` that is not a transformable (a to-one's key: Integer).
[[nodiscard]] std::optional<Value> readCell(const sqlite::Statement::Cell& cell, AttributeType type);
// A cell that is not NULL made in place at the end of the record's values; false (nothing done)
// where the slot cannot go there (see RecordValues::canAppend).
bool appendCell(RecordValues& values, std::size_t slot, const sqlite::Statement::Cell& cell, AttributeType type);
// A transformable column's bytes into its slot, read when the value is first asked for; without
// its transformer the slot holds nothing, as readColumn gives.
void keepStoredBytes(RecordValues& values, const sqlite::Statement& row, int column, const PropertyDescription& property);
// False when a transformable value cannot be turned into bytes.
[[nodiscard]] bool bindSlot(sqlite::Statement& statement, int index, const Value* value,
              const PropertyDescription& property, Error* error);
// Predicate operands: booleans as 0/1, dates as seconds, the rest as they are.
void bindOperand(sqlite::Statement& statement, int index, const Value& value);

[[nodiscard]] bool sameValue(const Value& a, const Value& b);
int compareValues(const Value& a, const Value& b);

}  // namespace platform::detail
