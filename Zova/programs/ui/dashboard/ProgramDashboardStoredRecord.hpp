#pragma once
// A record a dashboard row holds, while the store still has it. The snapshot keeps sections whose
// source is gone, so a row may hold a task or asset deleted since it was built: such a record is
// neither opened nor read (its attributes are no longer the store's). Main thread only.

#include <memory>

#include "Platform/store/ManagedObject.hpp"

namespace zova {

// The object as a T when it is one and neither deleted nor out of its context; else none.
template <class T>
std::shared_ptr<T> storedRecord(const std::shared_ptr<platform::ManagedObject>& object) {
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed || typed->isDeleted() || !typed->managedObjectContext()) return nullptr;
    return typed;
}

}  // namespace zova
