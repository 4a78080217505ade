/*
 * Fills a named outlet through the setter stored at its declaration; a null object gives false.
 */
#include "Platform/ui/resources/OutletHolder.hpp"

#include "Platform/ui/core/Object.hpp"

namespace platform {

bool OutletHolder::connectOutlet(const std::string& name, const std::shared_ptr<Object>& object) {
    auto found = outlets_.find(name);
    return found != outlets_.end() && object && found->second(object);
}

}  // namespace platform
