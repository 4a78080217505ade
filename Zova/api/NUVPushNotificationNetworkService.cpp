/*
 * Sends the push token together with three device identifiers to the back end. Both public methods
 * end in send, where the update flag picks the verb and path: POST to the update path, or PUT to
 * the plain one. The identifiers are checked before a request is built, and one NUVOutcome carries
 * the answer whichever way the call ends.
 */
#include "Zova/api/NUVPushNotificationNetworkService.hpp"

#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {
namespace {

// An empty string counts as missing, just like no value. The check has to catch both, since
// paramsForPushNotification turns both into the same empty text.
bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

void send(bool update, const std::string& pushToken, NUVPushNotificationNetworkService::Done success,
          NUVPushNotificationNetworkService::Failure failure) {
    using Service = NUVPushNotificationNetworkService;
    // The callbacks are moved from here on, so every later answer must go through outcome.
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    if (!Service::validPushNotificationParameters())
        return outcome.fail(
            NUVErrorAdditions::errorWithCode(Service::MissingParametersErrorCode, Service::MissingParametersMessage));
    auto service = Service::sharedService();
    auto parameters = Service::paramsForPushNotification(pushToken);
    if (update)
        service->POST(Service::appendBaseName("/learner/pushNotification/update"), parameters, outcome.onSuccess(),
                      outcome.onFailure());
    else
        service->PUT(Service::appendBaseName("/learner/pushNotification"), parameters, outcome.onSuccess(),
                     outcome.onFailure());
}

}  // namespace

void NUVPushNotificationNetworkService::registerForPushNotfication(const std::string& pushToken, Done success,
                                                                   Failure failure) {
    send(false, pushToken, std::move(success), std::move(failure));
}

void NUVPushNotificationNetworkService::updatePushNotification(const std::string& pushToken, Done success,
                                                               Failure failure) {
    send(true, pushToken, std::move(success), std::move(failure));
}

platform::Dictionary NUVPushNotificationNetworkService::paramsForPushNotification(const std::string& pushToken) {
    // A missing identifier becomes an empty string and keeps its key, so the dictionary has the
    // same four keys in every case. This method does not check anything itself; send calls
    // validPushNotificationParameters beforehand.
    auto text = [](const std::optional<std::string>& value) { return platform::Value(value.value_or("")); };
    return platform::Dictionary{{"deviceToken", pushToken},
                                {"deviceID", text(NUVCommon::vendorID())},
                                {"advertisingID", text(NUVCommon::advertisingID())},
                                {"zovaUniqueDeviceID", text(NUVCommon::zovaUniqueDeviceIndentifier())}};
}

bool NUVPushNotificationNetworkService::validPushNotificationParameters() {
    return present(NUVCommon::vendorID()) && present(NUVCommon::advertisingID()) &&
           present(NUVCommon::zovaUniqueDeviceIndentifier());
}

}  // namespace zova
