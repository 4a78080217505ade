/*
 * Appends to and empties a holder's declared vectors through the closures stored under each list's
 * name; a null object is refused.
 */
#include "Platform/ui/resources/OutletListHolder.hpp"

#include "Platform/ui/core/Object.hpp"

namespace platform {

bool OutletListHolder::appendToOutletList(const std::string& name, const std::shared_ptr<Object>& object) {
    auto found = lists_.find(name);
    return found != lists_.end() && object && found->second.append(object);
}

void OutletListHolder::clearOutletLists() {
    for (auto& [name, slot] : lists_) slot.clear();
}

}  // namespace platform
