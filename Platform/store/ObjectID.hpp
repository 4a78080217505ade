#pragma once
// The identity of a stored record, the same in every context of one coordinator. It is permanent
// from the moment of insertion (the coordinator hands out the row number at once). It refers to
// the model's description, so it is valid while the model lives.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Platform/store/Model.hpp"

namespace platform {

struct ObjectID {
    const EntityDescription* entity = nullptr;  // the record's own entity
    std::int64_t primaryKey = 0;

    explicit operator bool() const { return entity != nullptr; }
    bool operator==(const ObjectID& other) const {
        return primaryKey == other.primaryKey && (entity ? entity->root() : nullptr) ==
                                                     (other.entity ? other.entity->root() : nullptr);
    }
    bool operator!=(const ObjectID& other) const { return !(*this == other); }
};

struct ObjectIDHash {
    std::size_t operator()(const ObjectID& id) const {
        return std::hash<std::int64_t>()(id.primaryKey) ^
               (std::hash<const void*>()(id.entity ? id.entity->root() : nullptr) << 1);
    }
};

}  // namespace platform
