/*
 * Names the filled parts of a description; type and ID are listed even when empty or zero, the
 * others only when set.
 */
#include "Zova/discover/ui/ActivityEntityDescription.hpp"

namespace zova {

std::vector<std::string> ActivityEntityDescription::keys() const {
    std::vector<std::string> present{EntityTypeKey, EntityIdKey};
    if (entity.has_value()) present.emplace_back(EntityKey);
    if (eventID) present.emplace_back(EventIDKey);
    if (event.has_value()) present.emplace_back(EventKey);
    if (sessionPath) present.emplace_back(SessionPathKey);
    return present;
}

}  // namespace zova
