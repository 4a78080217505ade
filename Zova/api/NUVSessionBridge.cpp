/*
 * Gathers session state for the HTTP layer and passes sign-in results back to the session and the
 * archive services. Most calls go to NUVAppSession; the values held in Interim are shared by all
 * threads and are read and written here under its mutex. requestFacts joins both sources into one
 * snapshot per request, while initSession starts a new tracking session after the learner details
 * are set.
 */
#include "Zova/api/NUVSessionBridge.hpp"

#include "Platform/foundation/UUID.hpp"
#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"

namespace zova {
namespace {

constexpr std::int64_t NoLearnerDetailsErrorCode = 9000;

}  // namespace

NUVSessionBridge::Interim& NUVSessionBridge::Interim::shared() {
    static Interim interim;
    return interim;
}

// Puts each field back to its declared default under one lock, so a reader that takes the mutex
// never sees a half-finished reset. The next requestFacts then makes a new tracking session ID.
void NUVSessionBridge::Interim::reset() {
    std::lock_guard lock(mutex);
    trackingSessionID.reset();
    shouldShowAnswers = false;
    isTrainingMode = false;
    userLogOutInProgress = false;
    isFirstTimeLogin.reset();
    productAnalyticsStarted = false;
}

NUVSessionBridge::RequestFacts NUVSessionBridge::requestFacts() {
    NUVAppSession& session = NUVAppSession::sharedSession();
    RequestFacts facts;
    facts.learnerID = session.learnerID();
    facts.isCorpUser = session.isCorpUser();
    facts.isViewAsMode = session.isViewAsMode();
    // One details object supplies all three fields, so the tokens and the principal learner belong
    // together. Without details they stay empty.
    if (auto details = session.learnerDetails()) {
        facts.principalLearnerID = details->principalLearnerID;
        facts.authToken = details->authToken;
        facts.pdToken = details->pdToken;
    }
    facts.isStagingOn = session.isStagingOn();
    // Tests the flag already stored in facts instead of asking the session again, so the staging
    // flag and the selection in one snapshot agree. With staging off, a selection that is still
    // present is ignored and its three fields stay empty.
    if (auto selection = session.userSelectedAudiences(); selection && facts.isStagingOn) {
        for (std::int64_t identifier : selection->allSelectedAudienceIDs())
            facts.stagingAudienceIDs.push_back(std::to_string(identifier));
        if (selection->locale)
            facts.stagingLocaleCode = (*selection->locale)[NUVProfileStagingAudienceSelection::LocaleCodeKey].textValue();
        facts.stagingScope = selection->scope;
    }
    Interim& interim = Interim::shared();
    // Taken only after the session has been read, so no session call in this method runs while the
    // mutex is held. It also covers the check and creation of the tracking ID: of two first
    // requests at once, one makes the ID and the other reuses it.
    std::lock_guard lock(interim.mutex);
    // The session makes a new tracking session when it has none.
    if (!interim.trackingSessionID) interim.trackingSessionID = platform::UUID().uuidString();
    facts.trackingSessionID = interim.trackingSessionID;
    facts.shouldShowAnswers = interim.shouldShowAnswers;
    facts.isTrainingMode = interim.isTrainingMode;
    return facts;
}

bool NUVSessionBridge::isCorpUser() { return NUVAppSession::sharedSession().isCorpUser(); }

bool NUVSessionBridge::isStagingOn() { return NUVAppSession::sharedSession().isStagingOn(); }

bool NUVSessionBridge::isUserLogOutInProgress() {
    Interim& interim = Interim::shared();
    std::lock_guard lock(interim.mutex);
    return interim.userLogOutInProgress;
}

std::optional<std::int64_t> NUVSessionBridge::learnerID() { return NUVAppSession::sharedSession().learnerID(); }

void NUVSessionBridge::setIsFirstTimeLogin(bool firstTime) {
    Interim& interim = Interim::shared();
    std::lock_guard lock(interim.mutex);
    interim.isFirstTimeLogin = firstTime;
}

std::shared_ptr<NUVLearnerDetails> NUVSessionBridge::learnerDetailsWithAuthDetails(
    const platform::Dictionary& authDetails, const std::optional<std::string>& userName) {
    return NUVLearnerDetails::initWithAuthDetails(authDetails, userName);
}

void NUVSessionBridge::initSession(std::shared_ptr<NUVLearnerDetails> details) {
    NUVAppSession::sharedSession().setLearnerDetails(std::move(details));
    Interim& interim = Interim::shared();
    std::lock_guard lock(interim.mutex);
    interim.shouldShowAnswers = false;
    // Replaces the ID even when one exists, so requests made after sign-in are not tracked under
    // the earlier session.
    interim.trackingSessionID = platform::UUID().uuidString();
}

void NUVSessionBridge::startProductAnalyticsIfPossible() {
    Interim& interim = Interim::shared();
    std::lock_guard lock(interim.mutex);
    interim.productAnalyticsStarted = true;
}

void NUVSessionBridge::updateLeanerDetails(const platform::Value& profile) {
    const platform::Dictionary empty;
    // Null when the profile is not a JSON object; the details are then updated from an empty
    // dictionary.
    const platform::Dictionary* fields = profile.dictionary();
    NUVAppSession::sharedSession().updateLearnerDetails(
        [fields, &empty](NUVLearnerDetails& details) { details.updateLeanerDetails(fields ? *fields : empty); });
}

std::optional<platform::Error> NUVSessionBridge::saveLearnerDetails() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return NUVErrorAdditions::errorWithCode(NoLearnerDetailsErrorCode, "No learner details to save");
    // Filled by the callback below through a reference to this local, so the result depends on the
    // save reporting its error before it returns. Still empty afterwards means no failure was
    // reported.
    std::optional<platform::Error> failure;
    NUVLearnerDetailsPersistentService::saveLearnerDetails(*details, nullptr,
                                                           [&failure](const platform::Error& error) { failure = error; });
    return failure;
}

bool NUVSessionBridge::saveConfiguration(const platform::Value& configuration) {
    const platform::Dictionary* fields = configuration.dictionary();
    // A configuration that is not an object gives false without calling the persistent service.
    return fields && NUVConfigPersistentService::saveConfiguration(*fields);
}

}  // namespace zova
