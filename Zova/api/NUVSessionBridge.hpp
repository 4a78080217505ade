#pragma once
// What the HTTP layer and the account services read of the session and hand back to it, in one
// place: every other file of this folder reaches the session through here.
//
// Interim: the session does not hold all of these yet (tracking session, show-answers, training
// mode, logout in progress, first-time flag, product analytics). Those are kept in Interim below
// until the session offers them; tests set them there.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVLearnerDetails;

struct NUVSessionBridge {
    // The session as one request's dynamic headers see it.
    struct RequestFacts {
        std::optional<std::int64_t> learnerID;
        bool isViewAsMode = false;
        std::optional<std::int64_t> principalLearnerID;
        std::optional<std::string> authToken;
        std::optional<std::string> trackingSessionID;
        std::optional<std::string> pdToken;
        bool shouldShowAnswers = false;
        bool isStagingOn = false;
        std::vector<std::string> stagingAudienceIDs;
        std::optional<std::string> stagingLocaleCode;
        std::optional<std::string> stagingScope;
        bool isTrainingMode = false;
        bool isCorpUser = false;
    };

    struct Interim {
        std::mutex mutex;
        std::optional<std::string> trackingSessionID;
        bool shouldShowAnswers = false;
        bool isTrainingMode = false;
        bool userLogOutInProgress = false;
        std::optional<bool> isFirstTimeLogin;
        bool productAnalyticsStarted = false;

        static Interim& shared();
        void reset();
    };

    static RequestFacts requestFacts();
    static bool isCorpUser();
    static bool isStagingOn();
    static bool isUserLogOutInProgress();
    static std::optional<std::int64_t> learnerID();

    // Sign-in steps of the learner service.
    static void setIsFirstTimeLogin(bool firstTime);
    static std::shared_ptr<NUVLearnerDetails> learnerDetailsWithAuthDetails(const platform::Dictionary& authDetails,
                                                                            const std::optional<std::string>& userName);
    static void initSession(std::shared_ptr<NUVLearnerDetails> details);
    static void startProductAnalyticsIfPossible();
    // The profile into the session's learner details.
    static void updateLeanerDetails(const platform::Value& profile);
    // Saves the session's learner details; the error when that fails (also when there are none).
    static std::optional<platform::Error> saveLearnerDetails();
    // Writes the configuration file; false when the reply cannot be written as one.
    static bool saveConfiguration(const platform::Value& configuration);
};

}  // namespace zova
