/*
 * Replaces the stored configuration file and then makes the running app notice the change.
 */
#include "Zova/archive/NUVConfigPersistentService.hpp"

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"

namespace zova {

bool NUVConfigPersistentService::saveConfiguration(const platform::Dictionary& configuration) {
    if (!platform::PropertyList::writeFile(configurationFilePath(), configuration, platform::PropertyList::Format::XML))
        return false;
    // Clearing comes before posting, so an observer that reads the configuration while being
    // notified does not meet the old in-memory copy.
    NUVConfiguration::sharedConfiguration().clear();
    platform::NotificationCenter::defaultCenter().post(ConfigurationChangedNotification);
    return true;
}

}  // namespace zova
