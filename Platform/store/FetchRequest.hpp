#pragma once
// What to fetch: an entity (its sub-entities included), a predicate, an order, a window and the
// relationships to load along with the results.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/Predicate.hpp"

namespace platform {

struct SortDescriptor {
    enum class Comparison {
        Default,                   // numbers by value, text by its UTF-8 bytes
        LocalizedCaseInsensitive,  // text by the locale's collation, case ignored
    };
    std::string keyPath;  // an attribute, also through to-one relationships
    bool ascending = true;
    Comparison comparison = Comparison::Default;
};

struct FetchRequest {
    explicit FetchRequest(std::string entity) : entityName(std::move(entity)) {}
    FetchRequest(std::string entity, Predicate condition)
        : entityName(std::move(entity)), predicate(std::move(condition)) {}
    template <class T>
    static FetchRequest of() {
        return FetchRequest(T::entityName());
    }

    std::string entityName;
    std::optional<Predicate> predicate;
    // Nil values sort first in ascending order; ties keep insertion order.
    std::vector<SortDescriptor> sortDescriptors;
    std::size_t fetchLimit = 0;  // 0: no limit
    std::size_t fetchOffset = 0;
    // Dictionary results: these attributes (empty: all attributes of the entity).
    std::vector<std::string> propertiesToFetch;
    // Relationships (dotted paths go further) whose records are loaded with the results.
    std::vector<std::string> relationshipKeyPathsForPrefetching;
};

}  // namespace platform
