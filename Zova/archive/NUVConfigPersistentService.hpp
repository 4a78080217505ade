#pragma once
// The server configuration file, shared by the device's learners.

#include "Platform/foundation/Value.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVConfigPersistentService : public NUVPersistentService {
public:
    static constexpr const char* ConfigurationChangedNotification = "ConfigurationChangedNotification";

    // Written as an XML property list, atomically. After a successful write the configuration's
    // in-memory copy is dropped and ConfigurationChangedNotification is posted on the calling
    // thread; a failed write keeps the old file and posts nothing.
    [[nodiscard]] static bool saveConfiguration(const platform::Dictionary& configuration);
};

}  // namespace zova
