#pragma once
// Turns a fetch request into SQL: tables and names come from the model, every value becomes a
// numbered parameter.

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
    bool compile(const FetchRequest& request, const EntityDescription& entity, bool withOrder);

    std::string from;
    std::string where;  // never empty
    std::string order;  // "" or " ORDER BY ..."
    std::vector<Value> binds;
    Error error;

    // "?N" for a new parameter.
    std::string bind(Value value);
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
    std::string related(Scope& scope, const Predicate::Node& node);
    bool fail(std::string message);

    const CoordinatorState& state_;
    int nextAlias_ = 1;
    bool failed_ = false;
};

// Whether the value may be compared with the property (see Predicate.hpp).
bool operandSuits(const PropertyDescription& property, const Value& value);

}  // namespace platform::detail
