/*
 * Turns a fetch request into the parts of a SQLite SELECT, and builds the fixed statements that
 * change rows and join tables. compile fills where, order, pathColumns and from; select and
 * batchDeleteSql then put these together, so compile must have run and succeeded first. Key paths
 * add LEFT JOINs to a Scope as they are met, and each subquery over a to-many gets a Scope of its
 * own. Operands go into binds and appear in the text as numbered parameters. The first failure is
 * kept in error while the building goes on with harmless placeholder text, and compile reports it
 * at the end.
 */
#include "Platform/store/internal/SqlCompiler.hpp"

#include <algorithm>
#include <charconv>

#include "Platform/store/internal/Sqlite.hpp"
#include "Platform/store/internal/TextMatch.hpp"

namespace platform::detail {

namespace {

// "a.b" gives {"a", "b"}. An empty path gives one empty part, so there is at least one part for
// column to look up.
std::vector<std::string> split(const std::string& keyPath) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = keyPath.find('.', start);
        parts.push_back(keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

// Lists longer than this go to SQLite as one JSON array (whole numbers only).
constexpr std::size_t LongInList = 32;

// Decides whether a predicate's operand may be compared with the property. A to-one is compared by
// its integer key, and the three number-like types accept each other's values. No operand suits a
// transformable; predicate answers nil tests before it asks here, so those still work.
bool operandSuits(const PropertyDescription& property, const Value& value) {
    if (property.isToOne()) return value.isInteger();
    switch (property.type) {
        case AttributeType::Integer:
        case AttributeType::Real:
        case AttributeType::Boolean: return value.isNumber() || value.isBool();
        case AttributeType::Text: return value.isText();
        case AttributeType::Date: return value.isDate();
        case AttributeType::Data: return value.isData();
        case AttributeType::Transformable: return false;
    }
    return false;
}

// Keeps the first message, since later failures often follow from it. Callers that build text
// return "0" or "NULL" after this, and compile turns failed_ into its result.
bool SqlCompiler::fail(std::string message) {
    if (!failed_) error = storeError(StoreInvalidRequest, std::move(message));
    failed_ = true;
    return false;
}

// The number in the text is the value's place in binds, counted from 1: the third value pushed is
// "?3". Because parameters are numbered, pieces of SQL may be put together in another order than
// they were made, but binds must not be reordered or trimmed.
std::string SqlCompiler::bind(Value value) {
    binds.push_back(std::move(value));
    return std::string("?").append(std::to_string(binds.size()));
}

// Call after compile. A windowed call pushes two more values, so the caller must bind the
// parameters after this returns. With three binds so far, the text ends in "LIMIT ?4 OFFSET ?5".
std::string SqlCompiler::select(const std::string& columns, const FetchRequest& request, bool windowed) {
    std::string text = "SELECT " + columns + " FROM " + from + " WHERE " + where + order;
    if (windowed && (request.fetchLimit || request.fetchOffset)) {
        // SQLite takes an OFFSET only after a LIMIT, and a negative limit means no limit. An
        // offset of 20 without a limit therefore binds -1 and 20.
        text += " LIMIT " + bind(Value(request.fetchLimit ? static_cast<std::int64_t>(request.fetchLimit) : -1));
        text += " OFFSET " + bind(Value(static_cast<std::int64_t>(request.fetchOffset)));
    }
    return text;
}

// Gives an empty name when the entity's store is not loaded. The text built around it is not valid
// SQL, but failed_ is set, so compile returns false.
std::string SqlCompiler::table(const EntityDescription& entity) {
    auto t = state_.table(entity);
    if (!t) {
        if (!failed_)
            error = storeError(StoreUnavailable, "the store of configuration " + entity.root()->configuration() +
                                                     " (entity " + entity.name() + ") is not loaded");
        failed_ = true;
        return "";
    }
    return *t;
}

// Entities of one hierarchy share their root's table, with the kind's name in Z_ENT. The root
// itself needs no filter, as every row is of its kind; another entity lists its kinds. The text
// starts with AND, so it must follow a condition.
std::string SqlCompiler::kindFilter(const std::string& alias, const EntityDescription& entity) {
    if (entity.root() == &entity) return "";
    std::string sql = " AND " + alias + ".Z_ENT IN (";
    for (std::size_t i = 0; i < entity.kinds().size(); ++i) sql += (i ? ", " : "") + bind(Value(entity.kinds()[i]->name()));
    return sql + ")";
}

// Gives the SQL column a key path ends in, adding the joins needed to reach it. For "a.b.name" it
// joins a's table, say as t1, then b's as t2, and returns t2's name column. A path ending in a
// to-one gives the key column without joining the destination. leaf is set only on success, so
// callers pass a null pointer and test it afterwards.
std::string SqlCompiler::column(Scope& scope, const std::string& keyPath, const PropertyDescription** leaf) {
    auto parts = split(keyPath);
    const EntityDescription* entity = scope.entity;
    std::string alias = scope.alias;
    std::string prefix;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PropertyDescription* property = entity->property(parts[i]);
        if (!property) {
            fail("no property \"" + parts[i] + "\" in entity " + entity->name() + " (key path \"" + keyPath + "\")");
            return "NULL";
        }
        if (i + 1 == parts.size()) {
            if (property->isToMany()) {
                fail("key path \"" + keyPath + "\" ends in a to-many; test it with any() or noneRelated()");
                return "NULL";
            }
            *leaf = property;
            return alias + "." + sqlite::quoted(property->name);
        }
        if (!property->isToOne()) {
            fail("key path \"" + keyPath + "\" must run through to-one relationships");
            return "NULL";
        }
        prefix += parts[i] + ".";
        // The whole prefix is the key, so "a.b.x" and "a.b.y" share one join, while a "b." reached
        // from elsewhere gets its own.
        auto it = scope.aliases.find(prefix);
        if (it == scope.aliases.end()) {
            std::string next = std::string("t").append(std::to_string(nextAlias_++));
            // A LEFT JOIN keeps a row whose to-one is nil; the columns beyond it then read as
            // NULL. An inner join would drop the row even where another branch of an OR matches
            // it.
            scope.joins += " LEFT JOIN " + table(*property->destinationEntity) + " " + next + " ON " + next +
                           ".Z_PK = " + alias + "." + sqlite::quoted(property->name);
            it = scope.aliases.emplace(prefix, next).first;
        }
        alias = it->second;
        entity = property->destinationEntity;
    }
    return "NULL";
}

// Finds the to-many at the end of the path and the alias of the row that owns it. For "a.b.items"
// that is the alias of b's table; for plain "items" it is the scope's own alias.
const PropertyDescription* SqlCompiler::toMany(Scope& scope, const std::string& keyPath, std::string* ownerAlias) {
    std::size_t dot = keyPath.rfind('.');
    std::string alias = scope.alias;
    const EntityDescription* entity = scope.entity;
    if (dot != std::string::npos) {
        // Walk the to-one part by asking for the owner's primary key through it.
        const PropertyDescription* leaf = nullptr;
        std::string ownerColumn = column(scope, keyPath.substr(0, dot), &leaf);
        if (!leaf) return nullptr;
        if (!leaf->isToOne()) {
            fail("key path \"" + keyPath + "\" must run through to-one relationships");
            return nullptr;
        }
        // column joins the steps before the last one only, so for "a.b" the alias "a." exists but
        // "a.b." may not. Looking it up with [] then adds an empty entry, which must be filled
        // below, or a later column call would take the empty alias as a finished join.
        alias = scope.aliases[keyPath.substr(0, dot) + "."];
        if (alias.empty()) {
            std::string next = std::string("t").append(std::to_string(nextAlias_++));
            scope.joins += " LEFT JOIN " + table(*leaf->destinationEntity) + " " + next + " ON " + next + ".Z_PK = " +
                           ownerColumn;
            scope.aliases[keyPath.substr(0, dot) + "."] = next;
            alias = next;
        }
        entity = leaf->destinationEntity;
    }
    const PropertyDescription* property = entity->property(keyPath.substr(dot == std::string::npos ? 0 : dot + 1));
    if (!property || !property->isToMany()) {
        fail("key path \"" + keyPath + "\" does not end in a to-many of " + entity->name());
        return nullptr;
    }
    *ownerAlias = alias;
    return property;
}

// Tests a to-many with a subquery, so an owner with several matching rows still appears once in
// the result. If a nil to-one on the way leaves no owner, the link is never true: Any gives false
// and NoneRelated gives true.
std::string SqlCompiler::related(Scope& scope, const Predicate::Node& node) {
    std::string owner;
    const PropertyDescription* property = toMany(scope, node.keyPath, &owner);
    if (!property) return "0";
    const EntityDescription& destination = *property->destinationEntity;
    Scope inner{&destination, std::string("t").append(std::to_string(nextAlias_++)), "", {}};
    std::string fromPart, link;
    if (property->usesJoinTable()) {
        auto join = state_.joinTable(*property);
        if (!join) {
            fail("the store holding " + property->owner->name() + "." + property->name + " is not loaded");
            return "0";
        }
        std::string j = std::string("t").append(std::to_string(nextAlias_++));
        // Each row of a join table holds two keys, and joinSourceIsFirst says which side belongs
        // to this property's owner. When it is true, Z_1 is matched with the owner and Z_2 leads
        // to the destination.
        const char* source = property->joinSourceIsFirst ? "Z_1" : "Z_2";
        const char* target = property->joinSourceIsFirst ? "Z_2" : "Z_1";
        fromPart = *join + " " + j + " JOIN " + table(destination) + " " + inner.alias + " ON " + inner.alias +
                   ".Z_PK = " + j + "." + target;
        link = j + "." + source + " = " + owner + ".Z_PK";
    } else {
        fromPart = table(destination) + " " + inner.alias;
        // Without a join table, the destination rows hold the owner's key in the column of the
        // inverse relationship.
        link = inner.alias + "." + sqlite::quoted(property->inverseProperty->name) + " = " + owner + ".Z_PK";
    }
    link += kindFilter(inner.alias, destination);
    // This must run before the next line reads inner.joins, because the nested predicate adds its
    // joins to inner while it is compiled.
    std::string condition = node.op == Predicate::Op::Any ? " AND (" + predicate(inner, node.children.front()) + ")" : "";
    std::string sub = "SELECT 1 FROM " + fromPart + inner.joins + " WHERE " + link + condition;
    return node.op == Predicate::Op::Any ? "EXISTS (" + sub + ")" : "NOT EXISTS (" + sub + ")";
}

// An OR of prefix tests of one plain text attribute (a look-up by many part numbers) is one call
// a row, which folds the row's text once, instead of one call a test; at most 100 tests a call.
std::optional<std::string> SqlCompiler::prefixTests(Scope& scope, const Predicate::Node& node) {
    using Op = Predicate::Op;
    // Returning nothing sends the OR back to predicate, which joins its tests one by one. That
    // happens for fewer than two tests, a path through a relationship, or tests that differ in
    // operator, path or options.
    if (node.children.size() < 2) return std::nullopt;
    const Predicate::Node& first = node.children.front().node();
    if (first.keyPath.find('.') != std::string::npos) return std::nullopt;
    for (const Predicate& child : node.children) {
        const Predicate::Node& test = child.node();
        if (test.op != Op::BeginsWith || test.keyPath != first.keyPath || test.options != first.options ||
            !test.value.isText())
            return std::nullopt;
    }
    const PropertyDescription* leaf = nullptr;
    std::string col = column(scope, first.keyPath, &leaf);
    if (!leaf || !operandSuits(*leaf, first.value)) return std::nullopt;
    constexpr std::size_t PerCall = 100;
    std::string sql;
    // 250 tests make three calls, with 100, 100 and 50 prefixes, joined by OR. Each call carries
    // the operator, the options and the column ahead of its prefixes, so a full one has 103
    // arguments.
    for (std::size_t at = 0; at < node.children.size(); at += PerCall) {
        std::string call = "store_text_any(" + bind(Value(static_cast<std::int64_t>(Op::BeginsWith))) + ", " +
                           bind(Value(static_cast<std::int64_t>(first.options))) + ", " + col;
        for (std::size_t i = at; i < std::min(at + PerCall, node.children.size()); ++i)
            call += ", " + bind(node.children[i].node().value);
        sql += (sql.empty() ? "" : " OR ") + call + ")";
    }
    return "(" + sql + ")";
}

// Gives one SQL condition for a predicate, calling itself for the children. Groups and to-many
// tests are dealt with first; what is left compares one column. A failed part yields a constant
// such as "0", so the text around it can still be built.
std::string SqlCompiler::predicate(Scope& scope, const Predicate& p) {
    using Op = Predicate::Op;
    const Predicate::Node& node = p.node();
    auto joined = [&](const char* glue) {
        std::string sql = "(";
        // Each child gets its own parentheses, so an OR inside an AND keeps its grouping.
        for (std::size_t i = 0; i < node.children.size(); ++i)
            sql += (i ? glue : "") + std::string("(") + predicate(scope, node.children[i]) + ")";
        return sql + ")";
    };
    switch (node.op) {
        case Op::True: return "1";
        case Op::False: return "0";
        // An empty AND is true and an empty OR is false; joined would make "()" of them, which is
        // not a condition.
        case Op::And: return node.children.empty() ? "1" : joined(" AND ");
        case Op::Or:
            if (auto grouped = prefixTests(scope, node)) return *grouped;
            return node.children.empty() ? "0" : joined(" OR ");
        // Exactly true becomes false; false and unknown (nil) become true.
        case Op::Not: return "NOT COALESCE((" + predicate(scope, node.children.front()) + "), 0)";
        case Op::Any:
        case Op::NoneRelated: return related(scope, node);
        default: break;
    }
    const PropertyDescription* leaf = nullptr;
    std::string col = column(scope, node.keyPath, &leaf);
    // column has already recorded why it failed.
    if (!leaf) return "0";
    if (node.op == Op::IsNil) return col + " IS NULL";
    if (node.op == Op::IsNotNil) return col + " IS NOT NULL";
    std::string where = leaf->owner->name() + "." + leaf->name;
    if (node.op == Op::In || node.op == Op::NotIn) {
        const Array* values = node.value.array();
        if (!values) return fail("IN on " + where + " needs an array"), "0";
        // No value is in an empty list, so In is false and NotIn true for every row, those with
        // nil included.
        if (values->empty()) return node.op == Op::In ? "0" : "1";
        if (values->size() > 30000) return fail("IN on " + where + " with more than 30000 values"), "0";
        std::string list;
        // All values are checked before the first is bound, and one that does not suit the
        // property fails the whole test.
        for (const Value& v : *values) {
            if (!operandSuits(*leaf, v)) return fail("a " + std::string(Value::typeName(v.type())) + " in IN on " + where), "0";
        }
        // A long list of whole numbers goes as one JSON array: SQLite parses thousands of
        // parameters more slowly than it reads the rows they pick.
        const bool wholeNumbers = values->size() > LongInList &&
                                  std::all_of(values->begin(), values->end(), [](const Value& v) { return v.isInteger(); });
        if (wholeNumbers) {
            std::string json = "[";
            json.reserve(values->size() * 8 + 2);
            // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so to_chars
            // has room for any of them.
            char digits[24];
            for (const Value& v : *values) {
                // A size above 1 means a number already follows the bracket. The values 3, 17 and
                // 42 give "[3,17,42]", bound as a single parameter.
                if (json.size() > 1) json += ',';
                auto written = std::to_chars(digits, digits + sizeof digits, *v.integerValue());
                json.append(digits, written.ptr);
            }
            json += "]";
            list = "SELECT value FROM json_each(" + bind(Value(std::move(json))) + ")";
        } else {
            for (const Value& v : *values) list += (list.empty() ? "" : ", ") + bind(v);
        }
        // For a nil column, NOT IN gives NULL, which WHERE treats as false. The IS NULL test makes
        // nil count as not being in the list.
        return node.op == Op::In ? col + " IN (" + list + ")" : "(" + col + " IS NULL OR " + col + " NOT IN (" + list + "))";
    }
    if (!operandSuits(*leaf, node.value))
        return fail("a " + std::string(Value::typeName(node.value.type())) + " cannot be compared with " + where), "0";
    bool textTest = node.op == Op::BeginsWith || node.op == Op::Contains || node.op == Op::EndsWith;
    // Equal and NotEqual need the text function only when they carry compare options; without them
    // they become plain SQL operators below, which can use an index.
    if (textTest || ((node.op == Op::Equal || node.op == Op::NotEqual) && node.options != NoCompareOptions)) {
        if (!node.value.isText()) return fail("text tests on " + where + " need text"), "0";
        // The function is asked for equality in both cases, and NotEqual puts NOT in front of the
        // call.
        Op op = node.op == Op::NotEqual ? Op::Equal : node.op;
        std::string call = "store_text(" + bind(Value(static_cast<std::int64_t>(op))) + ", " + col + ", " +
                           bind(node.value) + ", " + bind(Value(static_cast<std::int64_t>(node.options))) + ")";
        return node.op == Op::NotEqual ? "NOT " + call : call;
    }
    std::string value = bind(node.value);
    switch (node.op) {
        case Op::Equal: return col + " = " + value;
        // IS NOT treats NULL as an ordinary value, so a row with nil differs from any operand.
        // With <> the result would be NULL and the row would be left out.
        case Op::NotEqual: return col + " IS NOT " + value;
        case Op::Less: return col + " < " + value;
        case Op::LessOrEqual: return col + " <= " + value;
        case Op::Greater: return col + " > " + value;
        case Op::GreaterOrEqual: return col + " >= " + value;
        default: return fail("unsupported operator"), "0";
    }
}

// Runs the predicate, the sort keys and the extra paths through one scope, so they share joins.
// binds is not cleared here, so the numbering goes on from what it already holds; order and
// pathColumns start empty.
bool SqlCompiler::compile(const FetchRequest& request, const EntityDescription& entity, bool withOrder) {
    Scope scope{&entity, "t0", "", {}};
    std::string base = table(entity);
    where = std::string("1").append(kindFilter("t0", entity));
    // The condition begins with "1", so the kind filter and this part can each be added with a
    // leading AND, or left out.
    if (request.predicate) where += " AND (" + predicate(scope, *request.predicate) + ")";
    order.clear();
    if (withOrder) {
        for (const SortDescriptor& sort : request.sortDescriptors) {
            const PropertyDescription* leaf = nullptr;
            std::string col = column(scope, sort.keyPath, &leaf);
            if (!leaf) break;
            // The localized collation applies to text attributes; a sort on another type ignores
            // the request and uses its usual order.
            bool localized = sort.comparison == SortDescriptor::Comparison::LocalizedCaseInsensitive &&
                             leaf->isAttribute() && leaf->type == AttributeType::Text;
            order += (order.empty() ? " ORDER BY " : ", ") + col +
                     (localized ? std::string(" COLLATE ") + LocalizedCollation : "") + (sort.ascending ? " ASC" : " DESC");
        }
        // The primary key comes last, so rows with equal sort values have a fixed order. Without
        // it, pages read with LIMIT and OFFSET could repeat or miss such rows.
        order.append(order.empty() ? " ORDER BY " : ", ").append("t0.Z_PK");
    }
    pathColumns.clear();
    for (const std::string& path : paths) {
        const PropertyDescription* leaf = nullptr;
        // One column per path, in the order of paths. A path that fails adds "NULL", which keeps
        // the positions matched.
        pathColumns.push_back(column(scope, path, &leaf));
    }
    // Built last, because the predicate, the sort keys and the paths may all have added joins to
    // the scope.
    from = base + " t0" + scope.joins;
    return !failed_;
}

// The caller binds the key as ?1, the entity's name as ?2 and the columns from ?3 in the order
// given, so the first column, at i = 0, is ?3.
std::string insertRowSql(const std::string& table, const std::vector<const PropertyDescription*>& columns) {
    std::string sql = "INSERT INTO " + table + " (Z_PK, Z_ENT", values = "?1, ?2";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += ", " + sqlite::quoted(columns[i]->name);
        values += ", ?" + std::to_string(i + 3);
    }
    return sql + ") VALUES (" + values + ")";
}

// Here the key is ?1 and the columns start at ?2, one lower than in insertRowSql, as Z_ENT is not
// written. At least one column is needed, since SET cannot be empty.
std::string updateRowSql(const std::string& table, const std::vector<const PropertyDescription*>& columns) {
    std::string sql = "UPDATE " + table + " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + sqlite::quoted(columns[i]->name) + " = ?" + std::to_string(i + 2);
    return sql + " WHERE Z_PK = ?1";
}

std::string deleteRowSql(const std::string& table) { return "DELETE FROM " + table + " WHERE Z_PK = ?1"; }

// A count of 3 gives "IN (?1, ?2, ?3)". A count of 0 gives "IN ()", which SQLite accepts and which
// matches no row.
std::string deleteRowsSql(const std::string& table, std::size_t count) {
    std::string sql = "DELETE FROM " + table + " WHERE Z_PK IN (";
    for (std::size_t i = 1; i <= count; ++i) sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return sql + ")";
}

// side is the name of a key column and goes into the text as it is; ?1 is the key whose pairs are
// removed.
std::string clearJoinSql(const std::string& joinTable, const char* side) {
    return "DELETE FROM " + joinTable + " WHERE " + side + " = ?1";
}

// OR IGNORE skips a pair that would break a uniqueness constraint instead of failing the
// statement.
std::string relateSql(const std::string& joinTable) {
    return "INSERT OR IGNORE INTO " + joinTable + " (Z_1, Z_2) VALUES (?1, ?2)";
}

std::string unrelateSql(const std::string& joinTable) { return "DELETE FROM " + joinTable + " WHERE Z_1 = ?1 AND Z_2 = ?2"; }

// The condition may need joined tables, which DELETE cannot take, so a subquery picks the keys.
// The caller must bind the values in compiled.binds. Order, limit and offset play no part here.
std::string batchDeleteSql(const std::string& table, const SqlCompiler& compiled) {
    return "DELETE FROM " + table + " WHERE Z_PK IN (SELECT t0.Z_PK FROM " + compiled.from + " WHERE " + compiled.where + ")";
}

// Removes the pairs whose key on the given side no longer has a row in the table; the other side
// is not checked, so it takes a call of its own.
std::string clearDanglingJoinsSql(const std::string& joinTable, const char* side, const std::string& table) {
    return "DELETE FROM " + joinTable + " WHERE " + side + " NOT IN (SELECT Z_PK FROM " + table + ")";
}

}  // namespace platform::detail
