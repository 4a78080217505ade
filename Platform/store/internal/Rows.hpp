#pragma once
// Values between ManagedObject slots and SQLite columns and parameters, and the comparisons the
// in-memory checks use (numbers by value, text by bytes, nil first).

#include <optional>
#include <vector>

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
// The bytes of a save's transformable values, each kept until its row has gone in. Like records
// one after another often hold the same structured value (an empty list, the same categories):
// the keyed archive, which gives the same bytes for the same value, makes those once.
class SaveArchives {
public:
    // The value's bytes; nullptr when its transformer cannot make them. `value` must stay as it
    // is until the save ends.
    const Data* bytes(const PropertyDescription& property, const Value& value);
    // A new row: the bytes of the last one may go, except those it may reuse.
    void nextRow() { rowBytes_.clear(); }

private:
    struct Last {
        const PropertyDescription* property;
        const Value* value;
        Data bytes;
    };
    std::vector<Last> last_;
    std::vector<Data> rowBytes_;
};

// A record's value bound without a copy: `value` must stay as it is until the statement has
// stepped, and a transformable's bytes come from `archives`. False when a transformable value
// cannot be turned into bytes.
[[nodiscard]] bool bindSlot(sqlite::Statement& statement, int index, const Value* value,
                            const PropertyDescription& property, SaveArchives& archives, Error* error);
// Predicate operands: booleans as 0/1, dates as seconds, the rest as they are. Texts and bytes
// are copied, unless `held` (the caller keeps them until the statement has stepped).
void bindOperand(sqlite::Statement& statement, int index, const Value& value, bool held = false);

[[nodiscard]] bool sameValue(const Value& a, const Value& b);
int compareValues(const Value& a, const Value& b);

}  // namespace platform::detail
