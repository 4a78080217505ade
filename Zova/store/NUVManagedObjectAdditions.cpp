/*
 * Turns a stored record into dictionaries by walking its entity's property list: attributes become
 * values, and relationships become lists. The second method builds on the first, for the record
 * itself and for its related records, so both levels have the same shape.
 */
#include "Zova/store/NUVManagedObjectAdditions.hpp"

#include "Platform/store/ManagedObject.hpp"

namespace zova {

platform::Dictionary NUVManagedObjectAdditions::dictionaryRepresentation(const platform::ManagedObject& object) {
    platform::Dictionary dictionary;
    for (const platform::PropertyDescription* property : object.entity().properties()) {
        if (!property->isAttribute()) continue;
        auto value = object.value(property->name);
        dictionary.set(property->name, value ? std::move(*value) : platform::Value());
    }
    return dictionary;
}

platform::Dictionary NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(
    const platform::ManagedObject& object) {
    platform::Dictionary dictionary = dictionaryRepresentation(object);
    for (const platform::PropertyDescription* property : object.entity().properties()) {
        if (property->isAttribute()) continue;
        platform::Array related;
        if (property->isToMany()) {
            // The attribute-only form is used for members, so two records that point at each other
            // cannot recurse without end.
            for (const auto& member : object.toMany(property->name)) related.emplace_back(dictionaryRepresentation(*member));
        } else if (auto target = object.toOne(property->name)) {
            related.emplace_back(dictionaryRepresentation(*target));
        }
        dictionary.set(property->name, platform::Value(std::move(related)));
    }
    return dictionary;
}

}  // namespace zova
