/*
 * Moves property values between SQLite and memory, and compares them. On the way in, a column
 * becomes a Value, is built in place at the end of a record's values, or, for a transformable, is
 * kept as bytes to be read later. On the way out, bindSlot picks the route: transformables go
 * through SaveArchives, which owns their bytes while the statement uses them, and the other values
 * go through bindOperand. The comparisons at the end work on values in memory, without SQLite.
 */
#include "Platform/store/internal/Rows.hpp"

#include <algorithm>
#include <cstring>

#include "Platform/store/ValueTransformer.hpp"

namespace platform::detail {

namespace {

std::shared_ptr<const ValueTransformer> transformerFor(const PropertyDescription& property) {
    return ValueTransformer::valueTransformerForName(property.transformerName);
}

int sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

}  // namespace

// Nothing comes back for a NULL cell, and also for a transformable whose transformer cannot be
// found, so the caller cannot tell the two apart.
std::optional<Value> readColumn(const sqlite::Statement& row, int column, const PropertyDescription& property) {
    const sqlite::Statement::Cell cell = row.cell(column);
    // Tested before the type: a to-one's column holds the integer key of the related row, whatever
    // property.type says.
    if (property.isToOne()) return readCell(cell, AttributeType::Integer);
    if (property.type != AttributeType::Transformable) return readCell(cell, property.type);
    if (cell.isNull()) return std::nullopt;
    auto transformer = transformerFor(property);
    if (!transformer) return std::nullopt;
    return transformer->reverseTransformedValue(cell.blob());
}

namespace {

// Hands `take` the cell's contents as `type` reads them (a cell that is not NULL); false for a
// transformable, which needs its transformer.
template <class Take>
bool withContents(const sqlite::Statement::Cell& cell, AttributeType type, Take&& take) {
    // There is no default label, so a compiler that checks switches can point out a newly added
    // type; the return after the switch covers a number outside the enumeration.
    switch (type) {
        case AttributeType::Integer: take(cell.integer()); return true;
        case AttributeType::Real: take(cell.real()); return true;
        case AttributeType::Boolean: take(cell.integer() != 0); return true;
        case AttributeType::Text: take(cell.text()); return true;
        // The column holds a date as a real number, the form bindOperand writes, so the two must
        // change together.
        case AttributeType::Date: take(Date{cell.real()}); return true;
        case AttributeType::Data: take(cell.blob()); return true;
        case AttributeType::Transformable: return false;
    }
    return false;
}

}  // namespace

// Empty for a NULL cell and also for a transformable, for which withContents never calls the
// lambda.
std::optional<Value> readCell(const sqlite::Statement::Cell& cell, AttributeType type) {
    std::optional<Value> value;
    if (!cell.isNull()) withContents(cell, type, [&](auto&& contents) { value.emplace(std::forward<decltype(contents)>(contents)); });
    return value;
}

// The slot is checked first, and && stops there, so a refused slot leaves the record untouched. A
// transformable is also refused without an append. NULL is not tested here: the caller does that
// before calling.
bool appendCell(RecordValues& values, std::size_t slot, const sqlite::Statement::Cell& cell, AttributeType type) {
    return values.canAppend(slot) && withContents(cell, type, [&](auto&& contents) {
               values.append(slot, std::forward<decltype(contents)>(contents));
           });
}

void keepStoredBytes(RecordValues& values, const sqlite::Statement& row, int column, const PropertyDescription& property) {
    auto transformer = transformerFor(property);
    if (!transformer) values.set(property.slot, true, std::nullopt);
    else values.setStored(property.slot, std::move(transformer), row.cell(column).blob());
}

namespace {

// The same value down to its bits and its members' order: what gives the same archive.
bool identical(const Value& a, const Value& b) {
    // Stricter than compareValues: Integer 1 and Real 1.0 compare as equal there but differ here.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Real: {
            double x = *a.realValue(), y = *b.realValue();
            // Comparing bits tells 0.0 from -0.0, which == calls equal, and finds a NaN identical
            // to a NaN with the same bits.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case Value::Type::Date: {
            double x = a.dateValue()->timeIntervalSince1970, y = b.dateValue()->timeIntervalSince1970;
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case Value::Type::Array: {
            const Array &x = *a.array(), &y = *b.array();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!identical(x[i], y[i])) return false;
            return true;
        }
        case Value::Type::Dictionary: {
            const Dictionary &x = *a.dictionary(), &y = *b.dictionary();
            if (x.size() != y.size()) return false;
            // Only i is tested against its end; the equal sizes checked above keep j in range.
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !identical(i->second, j->second)) return false;
            return true;
        }
        default: return a == b;
    }
}

}  // namespace

// Returns bytes owned by this object. Use the pointer at once: a later call may grow the vector
// and move the Data object it points to, although the buffer inside stays put, which is what a
// blob bound without a copy relies on.
const Data* SaveArchives::bytes(const PropertyDescription& property, const Value& value) {
    // A named transformer may not give the same bytes twice (it may encrypt, say): it is asked
    // each time.
    const bool archive = property.transformerName.empty();
    Last* last = nullptr;
    if (archive) {
        for (Last& l : last_)
            if (l.property == &property) last = &l;
        // Compares with the latest value archived for this property alone. For the values A, A, B,
        // A, the second A reuses the bytes, while B and the last A are archived anew.
        if (last && identical(*last->value, value)) return &last->bytes;
    }
    auto transformer = transformerFor(property);
    std::optional<Data> made = transformer ? transformer->transformedValue(value) : std::nullopt;
    // Leaves before last is changed, so a failed value does not disturb the earlier value and its
    // bytes.
    if (!made) return nullptr;
    if (!archive) {
        // Moving the bytes keeps their buffer where it is.
        rowBytes_.push_back(std::move(*made));
        return &rowBytes_.back();
    }
    if (!last) last = &last_.emplace_back(Last{&property, nullptr, {}});
    // The pointer and the bytes are replaced together, since a later hit trusts that these bytes
    // were made from this value.
    last->value = &value;
    last->bytes = std::move(*made);
    return &last->bytes;
}

bool bindSlot(sqlite::Statement& statement, int index, const Value* value,
              const PropertyDescription& property, SaveArchives& archives, Error* error) {
    // A null pointer means the slot has no value. It is stored as NULL before the type is looked
    // at, so no transformer is asked for it.
    if (!value) {
        statement.bindNull(index);
        return true;
    }
    if (!property.isToOne() && property.type == AttributeType::Transformable) {
        const Data* bytes = archives.bytes(property, *value);
        if (!bytes) {
            if (error)
                *error = storeError(StoreSaveFailed, property.owner->name() + "." + property.name +
                                                         ": the value transformer \"" + property.transformerName +
                                                         "\" could not store the value");
            return false;
        }
        // Bound as held, without a copy: archives keeps the buffer until the row has gone in.
        statement.bindBlob(index, *bytes, true);
        return true;
    }
    bindOperand(statement, index, *value, true);
    return true;
}

void bindOperand(sqlite::Statement& statement, int index, const Value& value, bool held) {
    switch (value.type()) {
        case Value::Type::Null: statement.bindNull(index); break;
        case Value::Type::Boolean: statement.bindInteger(index, *value.boolValue() ? 1 : 0); break;
        case Value::Type::Integer: statement.bindInteger(index, *value.integerValue()); break;
        case Value::Type::Real: statement.bindReal(index, *value.realValue()); break;
        case Value::Type::Text: statement.bindText(index, *value.text(), held); break;
        case Value::Type::Data: statement.bindBlob(index, *value.data(), held); break;
        case Value::Type::Date: statement.bindReal(index, value.dateValue()->timeIntervalSince1970); break;
        // Arrays and dictionaries have no column form of their own and become NULL here; bindSlot
        // sends those of a transformable through the archive instead.
        default: statement.bindNull(index); break;
    }
}

namespace {

bool isNumeric(const Value& v) { return v.isNumber() || v.isBool(); }
// Takes a boolean or an integer. A real has no integerValue to read, so compareValues rules reals
// out first.
std::int64_t asInteger(const Value& v) { return v.isBool() ? (*v.boolValue() ? 1 : 0) : *v.integerValue(); }
int rank(const Value& v) { return isNumeric(v) ? 1 : v.isDate() ? 2 : v.isText() ? 3 : 4; }

}  // namespace

int compareValues(const Value& a, const Value& b) {
    if (isNumeric(a) && isNumeric(b)) {
        // Whole numbers are compared as integers because a double cannot hold all of them:
        // 9007199254740993 and 9007199254740992 would become the same double.
        if (!a.isReal() && !b.isReal()) {
            std::int64_t x = asInteger(a), y = asInteger(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        // With at least one real, both sides become doubles: integer 2 against real 2.5 gives
        // sign(-0.5), which is -1.
        double x = a.isReal() ? *a.realValue() : static_cast<double>(asInteger(a));
        double y = b.isReal() ? *b.realValue() : static_cast<double>(asInteger(b));
        return sign(x - y);
    }
    if (a.isText() && b.isText()) {
        int c = a.text()->compare(*b.text());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.isDate() && b.isDate()) return sign(a.dateValue()->timeIntervalSince1970 - b.dateValue()->timeIntervalSince1970);
    if (a.isData() && b.isData()) {
        const Data &x = *a.data(), &y = *b.data();
        // Bytes are ordered from the front, and a prefix comes first: {1, 2} is less than {1, 2,
        // 0}.
        bool less = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
        return less ? -1 : x == y ? 0 : 1;
    }
    // Different kinds (a typed predicate never compares them): numbers, dates, text, bytes.
    return rank(a) < rank(b) ? -1 : rank(a) > rank(b) ? 1 : 0;
}

// Equal by value, not by type: true, 1 and 1.0 are all the same here.
bool sameValue(const Value& a, const Value& b) { return rank(a) == rank(b) && compareValues(a, b) == 0; }

}  // namespace platform::detail
