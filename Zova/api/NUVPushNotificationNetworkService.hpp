#pragma once
// Registers the device's push token with the back end, or updates it.

#include <functional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVPushNotificationNetworkService : public NUVNetworkService {
public:
    static constexpr std::int64_t MissingParametersErrorCode = -1;
    static constexpr const char* MissingParametersMessage = "Failed to get all parameters";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVPushNotificationNetworkService() = delete;

    // Without all three device identifiers: failure at once (on the caller's thread), nothing sent.
    static void registerForPushNotfication(const std::string& pushToken, Done success, Failure failure);
    static void updatePushNotification(const std::string& pushToken, Done success, Failure failure);
    static platform::Dictionary paramsForPushNotification(const std::string& pushToken);
    static bool validPushNotificationParameters();
};

}  // namespace zova
