/*
 * Keeps plain values in a dictionary and objects in a vector of pairs. The two stores are
 * separate, so one key may sit in both, and keys() then lists it twice. Setters return the object
 * itself so calls can be chained.
 */
#include "Zova/discover/ui/ActivityEntityInfo.hpp"

#include <algorithm>

namespace zova {

ActivityEntityInfo ActivityEntityInfo::forEntity(std::string entityType, std::int64_t entityId) {
    ActivityEntityInfo info;
    info.set(EntityTypeKey, std::move(entityType));
    info.set(EntityIdKey, entityId);
    return info;
}

ActivityEntityInfo& ActivityEntityInfo::set(std::string key, platform::Value value) {
    values_.set(std::move(key), std::move(value));
    return *this;
}

ActivityEntityInfo& ActivityEntityInfo::setObject(std::string key, std::any object) {
    auto found = std::find_if(objects_.begin(), objects_.end(), [&](const auto& entry) { return entry.first == key; });
    if (!object.has_value()) {
        if (found != objects_.end()) objects_.erase(found);
        return *this;
    }
    // Replacing in place keeps the key's position in keys(); a key that was removed and set again
    // goes to the end.
    if (found != objects_.end()) found->second = std::move(object);
    else objects_.emplace_back(std::move(key), std::move(object));
    return *this;
}

const std::any* ActivityEntityInfo::heldObject(std::string_view key) const {
    // The pointer leads into the vector, so a later setObject that adds or erases an entry can
    // invalidate it.
    for (const auto& [name, object] : objects_)
        if (name == key) return &object;
    return nullptr;
}

std::optional<std::string> ActivityEntityInfo::text(std::string_view key) const {
    const auto* value = values_.find(key);
    return value ? value->textValue() : std::nullopt;
}

std::optional<std::int64_t> ActivityEntityInfo::integer(std::string_view key) const {
    const auto* value = values_.find(key);
    return value ? value->wholeNumberValue() : std::nullopt;
}

std::optional<std::vector<std::int64_t>> ActivityEntityInfo::integers(std::string_view key) const {
    const auto* value = values_.find(key);
    const auto* list = value ? value->array() : nullptr;
    if (!list) return std::nullopt;
    std::vector<std::int64_t> numbers;
    numbers.reserve(list->size());
    for (const auto& item : *list) {
        auto number = item.wholeNumberValue();
        // One unfit item drops the whole list, while an empty list gives an empty vector.
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

std::vector<std::string> ActivityEntityInfo::keys() const {
    auto names = values_.keys();
    for (const auto& entry : objects_) names.push_back(entry.first);
    return names;
}

}  // namespace zova
