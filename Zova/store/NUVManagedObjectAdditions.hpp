#pragma once
// Operations added to stored records: their entity name and their values as dictionaries (what
// web content receives as an asset's data).

#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

struct NUVManagedObjectAdditions {
    // The entity name of a record class: the class's own name.
    template <class T>
    static std::string entityName() {
        return T::entityName();
    }
    // Every attribute of the record's entity with its current value; a missing value is a null.
    static platform::Dictionary dictionaryRepresentation(const platform::ManagedObject& object);
    // The attributes plus one list per relationship, named like it: the dictionaryRepresentation of
    // each related record (a to-one gives a list of one, or an empty list when unset). Relationships
    // are not followed further.
    static platform::Dictionary dictionaryRepresentationWithRelationships(const platform::ManagedObject& object);
};

}  // namespace zova
