/*
 * Looks up characteristics by their text and options by their address: an equal copy of an option
 * does not count as one of the group's.
 */
#include <algorithm>

#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"

namespace platform {

bool MediaSelectionOption::hasMediaCharacteristic(const std::string& characteristic) const {
    return std::find(characteristics.begin(), characteristics.end(), characteristic) != characteristics.end();
}

bool MediaSelectionGroup::contains(const std::shared_ptr<const MediaSelectionOption>& option) const {
    return std::find(options_.begin(), options_.end(), option) != options_.end();
}

}  // namespace platform
