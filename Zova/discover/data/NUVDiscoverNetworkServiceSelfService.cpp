/*
 * Runs the learner's self-service store requests, help requests and device registration. Store
 * checks and changes go through sendSigned, which hands the reply body and the sender's learner ID
 * to a reader, and the reader's result becomes the answer. The other requests use the shared
 * service and judge the reply in their own callbacks. Replies that change the learner are applied
 * inside NUVAppSession::updateLearnerDetails, and device changes are then archived as well.
 */
#include <utility>

#include "OpMobileExternal/OPKTrelbyConnect.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLocation.hpp"

namespace zova {

namespace {

using SelfServiceREST = NUVDiscoverNetworkService;
using BodyReader = std::function<bool(const platform::Data& body, std::int64_t senderID)>;

// Sends a request signed with the learner's sign-on token over a session of its own and answers
// with what the reader makes of the body; status and transport error do not count.
void sendSigned(const std::string& path, const std::optional<platform::Dictionary>& body, const std::string& method,
                BodyReader read, SelfServiceREST::FlagCompletion completion) {
    NUVAppSession& session = NUVAppSession::sharedSession();
    auto details = session.learnerDetails();
    // Taken before sending and kept with the request, so that the reader can tell whether the
    // learner changed while the reply was on its way.
    auto learnerID = session.learnerID();
    // A request without a token would be refused anyway: send nothing.
    if (!details || !learnerID || !details->pdToken || details->pdToken->empty()) return callIfGiven(completion, false);
    auto request = NUVLearnNetworkService::keyloomAuthenticationRequestWithToken(*details->pdToken, path, body, method);
    if (!request) return callIfGiven(completion, false);
    auto urlSession =
        opmobile::OPKTrelbyConnect::createURLSessionWith(platform::URLSessionConfiguration::defaultSessionConfiguration());
    if (!urlSession) return callIfGiven(completion, false);
    // Response and error are left unnamed because the reader sees only the body. When a failed
    // transfer leaves the body empty, bodyObject gives nothing and the readers used here answer
    // false.
    auto task = urlSession->dataTaskWithRequest(
        std::move(*request),
        [read = std::move(read), completion, sender = *learnerID](
            const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>&,
            const std::optional<platform::Error>&) { callIfGiven(completion, read(data, sender)); });
    task->resume();
}

// Gives nothing for an empty body, for text that is not JSON and for JSON that is not an object,
// such as "[1]". The readers need only this one test.
std::optional<platform::Dictionary> bodyObject(const platform::Data& body) {
    if (body.empty()) return std::nullopt;
    auto parsed = platform::JSON::parse(body);
    if (!parsed || !parsed->dictionary()) return std::nullopt;
    return *parsed->dictionary();
}

// The reader keeps the pointer, not a copy of the text, so `key` has to outlive the request.
// String literals, as passed below, do.
BodyReader flagReader(const char* key) {
    return [key](const platform::Data& body, std::int64_t) {
        auto object = bodyObject(body);
        if (!object) return false;
        // A member that cannot be read as a boolean counts as false, the same answer as for an
        // unusable body.
        return (*object)[key].boolValue().value_or(false);
    };
}

// The reply becomes the store-update details of the learner who asked, never of whoever signed
// in since, and only while the asker still wants it.
bool applyStoreUpdateIf(const platform::Data& body, std::int64_t senderID, const std::function<bool()>& wanted) {
    auto object = bodyObject(body);
    if (!object) return false;
    NUVAppSession& session = NUVAppSession::sharedSession();
    // With nobody signed in the ID is empty and differs from any sender, so the reply is dropped
    // here too.
    if (session.learnerID() != senderID) return false;
    // Set only by the function below, so the answer stays false if that function does not run or
    // returns early. It captures by reference and therefore has to run before updateLearnerDetails
    // returns.
    bool applied = false;
    // Asked inside the change, so a stop that comes first keeps the details as they are.
    (void)session.updateLearnerDetails([&](NUVLearnerDetails& details) {
        // The sender is checked again because another learner may have signed in since the check
        // above. An empty `wanted` sets no condition.
        if (details.learnerID != senderID || (wanted && !wanted())) return;
        details.updateStoreUpdateDetails(*object);
        applied = true;
    });
    return applied;
}

// Has the signature of a BodyReader, so it can be passed to sendSigned as it is. With no `wanted`,
// only the sender decides whether the reply is applied.
bool applyStoreUpdate(const platform::Data& body, std::int64_t senderID) { return applyStoreUpdateIf(body, senderID, nullptr); }

// Archives the signed-in learner's details, then answers true whatever the archive says.
void archiveThenTrue(const SelfServiceREST::FlagCompletion& completion) {
    // Read again here, after the caller's update, so that the archive gets the changed details.
    // The answer speaks for the back end's reply, not for the disk.
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return callIfGiven(completion, true);
    NUVLearnerDetailsPersistentService::saveLearnerDetails(
        *details, [completion] { callIfGiven(completion, true); },
        [completion](const platform::Error&) { callIfGiven(completion, true); });
}

// Lets supportRequestBody send its full set of keys, with "" for what the learner left out.
std::string textOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

void NUVDiscoverNetworkService::validateSelfServiceSession(FlagCompletion completion) {
    // False does not only mean an invalid session: it is also the answer when nothing could be
    // sent or the reply was unusable.
    sendSigned("/selfservice/validate/session", std::nullopt, "GET", flagReader("isValid"), std::move(completion));
}

void NUVDiscoverNetworkService::fetchStoreStatus(std::int64_t storeID, FlagCompletion completion) {
    // As with the session check, false covers both an inactive store and a status that could not
    // be found out.
    sendSigned("selfservice/store/status?trelbyId=" + std::to_string(storeID), std::nullopt, "GET", flagReader("isActive"),
               std::move(completion));
}

void NUVDiscoverNetworkService::changeStore(std::int64_t removedStoreID, std::int64_t addedStoreID,
                                            FlagCompletion completion) {
    platform::Dictionary body{{"removedStoreId", removedStoreID}, {"addedStoreId", addedStoreID}};
    // True means that the reply was stored in the sender's details. A change the back end accepted
    // still answers false if the learner has signed out by then.
    sendSigned("selfservice/change-store", body, "PUT", applyStoreUpdate, std::move(completion));
}

void NUVDiscoverNetworkService::removeStore(std::int64_t storeID, FlagCompletion completion) {
    // The store goes in the query, as the DELETE is sent without a body: store 7 gives
    // "selfservice/remove-store?trelbyId=7".
    sendSigned("selfservice/remove-store?trelbyId=" + std::to_string(storeID), std::nullopt, "DELETE", applyStoreUpdate,
               std::move(completion));
}

void NUVDiscoverNetworkService::fetchSelfServiceRequestStatus(FlagCompletion completion) {
    sendSigned("selfservice/request-status", std::nullopt, "GET", applyStoreUpdate, std::move(completion));
}

void NUVDiscoverNetworkService::fetchSelfServiceRequestStatus(std::function<bool()> wanted, FlagCompletion completion) {
    // The reader owns `wanted` until the reply lands and asks it then, not at sending. The request
    // therefore goes out even if the caller loses interest at once.
    BodyReader read = [wanted = std::move(wanted)](const platform::Data& body, std::int64_t senderID) {
        return applyStoreUpdateIf(body, senderID, wanted);
    };
    sendSigned("selfservice/request-status", std::nullopt, "GET", std::move(read), std::move(completion));
}

void NUVDiscoverNetworkService::acknowledgeReceiptForStoreUpdateWithCompletion(Done completion) {
    // Done carries no result, so the caller learns that the attempt is over but not whether it
    // succeeded.
    sharedService()->POST(
        appendBaseName("selfservice/acknowledge"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>&) { callIfGiven(completion); },
        [completion](const TaskPointer&, const platform::Error&) { callIfGiven(completion); });
}

void NUVDiscoverNetworkService::searchLocations(std::int64_t hqStoreID, const std::string& searchText,
                                                LocationsCompletion completion) {
    sharedService()->POST(
        appendBaseName("selfservice/search/locations?hqTrelbyId=" + std::to_string(hqStoreID)),
        platform::Dictionary{{"searchText", searchText}},
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            const platform::Value* member = object ? object->find("locations") : nullptr;
            const platform::Array* list = member ? member->array() : nullptr;
            // No list answers with nothing, which differs from an empty list: that one means the
            // search found no location.
            if (!list) return callIfGiven(completion, std::nullopt);
            Locations locations;
            for (const platform::Value& entry : *list) {
                // An entry that is not an object spoils the whole answer, while an object that
                // NUVLocation refuses is only left out. Three objects with one refused give two
                // locations.
                if (!entry.dictionary()) return callIfGiven(completion, std::nullopt);
                if (auto location = NUVLocation::initWithData(*entry.dictionary())) locations.push_back(std::move(location));
            }
            callIfGiven(completion, locations);
        },
        [completion](const TaskPointer&, const platform::Error&) { callIfGiven(completion, std::nullopt); });
}

platform::Dictionary NUVDiscoverNetworkService::supportRequestBody(const GetHelpAttributes& attributes) {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    // Without learner details or without a pdID the request still goes out, with account 0.
    std::int64_t accountID = details && details->pdID ? *details->pdID : 0;
    return platform::Dictionary{
        {"userName", textOrEmpty(attributes.userName)},   {"accountId", accountID},
        {"companyName", textOrEmpty(attributes.storeName)}, {"country", textOrEmpty(attributes.country)},
        {"addressLine1", textOrEmpty(attributes.address)},  {"postalCode", textOrEmpty(attributes.postalCode)},
        {"city", textOrEmpty(attributes.city)},             {"state", textOrEmpty(attributes.state)},
        {"comments", textOrEmpty(attributes.comments)},
    };
}

void NUVDiscoverNetworkService::createSupportRequest(const GetHelpAttributes& attributes, FlagCompletion completion) {
    // The reply's content is not looked at: reaching the success callback is enough for true.
    sharedService()->POST(
        appendBaseName("/selfservice/createSupportRequest"), supportRequestBody(attributes),
        [completion](const TaskPointer&, const std::optional<platform::Value>&) { callIfGiven(completion, true); },
        [completion](const TaskPointer&, const platform::Error&) { callIfGiven(completion, false); });
}

void NUVDiscoverNetworkService::registeredDeviceListWithCompletion(FlagCompletion completion) {
    sharedService()->GET(
        appendBaseName("/device/list"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            // A reply without an object leaves the stored devices as they are and still answers
            // true. Only a failed request answers false.
            if (!object) return callIfGiven(completion, true);
            // `object` points into the reply, so the details have to be updated before this
            // callback ends. If the update returns false there is nothing to archive, and the
            // answer is true all the same.
            if (!NUVAppSession::sharedSession().updateLearnerDetails(
                    [&](NUVLearnerDetails& details) { details.updateDeviceRegistrationDetails(*object); }))
                return callIfGiven(completion, true);
            archiveThenTrue(completion);
        },
        [completion](const TaskPointer&, const platform::Error&) { callIfGiven(completion, false); });
}

platform::Dictionary NUVDiscoverNetworkService::deviceUpdateBody(bool registering, const std::string& serialNumber,
                                                                  const std::optional<std::vector<std::string>>& imeiList) {
    // An absent list is sent as an empty array, so "IMEIList" is in the body either way.
    platform::Array imeis;
    if (imeiList)
        for (const std::string& imei : *imeiList) imeis.push_back(imei);
    return platform::Dictionary{
        {"deviceType", NUVDeviceAdditions::modelIdentifier()},
        {"serialNumber", serialNumber},
        {"IMEIList", std::move(imeis)},
        {"action", registering ? "REGISTER" : "UNREGISTER"},
    };
}

void NUVDiscoverNetworkService::updateDeviceRegistration(bool registering, const std::string& serialNumber,
                                                         const std::optional<std::vector<std::string>>& imeiList,
                                                         FlagCompletion completion) {
    // Built once and used twice: the same dictionary is sent and later added to or removed from
    // the learner's devices, so both sides describe the same device.
    platform::Dictionary body = deviceUpdateBody(registering, serialNumber, imeiList);
    sharedService()->POST(
        appendBaseName("/device/update"), body,
        [registering, body, completion](const TaskPointer&, const std::optional<platform::Value>&) {
            (void)NUVAppSession::sharedSession().updateLearnerDetails([&](NUVLearnerDetails& details) {
                // Runs only after the back end has accepted the request, so a failed one leaves
                // the device list alone.
                if (registering) details.addDevice(body);
                else details.removeDevice(body);
                // Set in the same change as the list, so that the flag and the list are updated
                // together.
                details.setIsCurrentDeviceRegistered(registering);
            });
            // Comes after the update, since it archives the details as they stand in the session.
            // From here on the answer is true, even if archiving fails.
            archiveThenTrue(completion);
        },
        [completion](const TaskPointer&, const platform::Error&) { callIfGiven(completion, false); });
}

}  // namespace zova
