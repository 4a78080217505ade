#pragma once
// Who is signed in and in which mode the app runs, as every subsystem asks it: the learner
// details, the admin selections, the tracking session sent with every request, training mode and
// the flags that screens and the request layer share. Any thread may read and change it.
//
// The learner details and the two admin selections are held as snapshots: a record handed to the
// session is not changed any more, and every change replaces the record as a whole (the learner
// details through updateLearnerDetails), so readers on any thread never see a half-made change.
//
// Training mode, syncing, the last user name, each learner's device-registration consent and the
// cached app versions live in the user defaults, so they survive a restart; everything else is
// memory only.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Hook.hpp"

namespace zova {

struct NUVLearnerDetails;
struct NUVLearnerProgram;
struct NUVProfileStagingAudienceSelection;
struct NUVProfileViewAsSelection;

class NUVAppSession {
public:
    static constexpr const char* TrainingModeKey = "NUVTrainingMode";
    static constexpr const char* UserNameKey = "ZOVALastLoggedUsername";
    static constexpr const char* SyncingKey = "NUVSyncing";
    // Posted on the main queue when setTrainingMode changes the mode; user info
    // {TrainingModeChangeModeKey: the new mode}.
    static constexpr const char* TrainingModeChangeNotification = "TrainingModeChangeNotification";
    static constexpr const char* TrainingModeChangeModeKey = "isTraningMode";
    // Filled with the learner ID.
    static constexpr const char* DeviceRegistrationAllowedKeyFormat = "kUserDeviceRegistrationAllowedStatus-%@";

    static NUVAppSession& sharedSession();

    // The admin selections kept on disk, for the learner now in the session (installed by the
    // archive services at launch): the staging selection of that learner and the device's one
    // view-as selection; discardStoredViewAsHook removes the latter.
    struct StoredSelections {
        std::shared_ptr<const NUVProfileStagingAudienceSelection> staging;
        std::shared_ptr<const NUVProfileViewAsSelection> viewAs;
    };
    static platform::Hook<StoredSelections()>& storedSelectionsHook();
    static platform::Hook<void()>& discardStoredViewAsHook();

    // The details of a new sign-in (or none): they become the learner details. With details the
    // answers are hidden again and the stored selections are restored: staging as stored; the
    // view-as selection only when it was saved by this administrator (the details' principal
    // learner when set, else their learner, who must then have view-as access), with that
    // administrator as principal; any other stored view-as selection is deleted. In every case a
    // new tracking session starts.
    void initSession(std::shared_ptr<const NUVLearnerDetails> details);
    // The logout's clean-up: tracking session and training period gone, training mode off, the
    // saved-content sort back to 0, staging and view-as off, the learner details flushed (the
    // flushed record stays until the next initSession).
    void clearSession();

    // Nothing while nobody is signed in.
    [[nodiscard]] std::shared_ptr<const NUVLearnerDetails> learnerDetails() const;
    void setLearnerDetails(std::shared_ptr<const NUVLearnerDetails> details);
    // Applies the change to a copy of the current record and makes the copy current; false (and
    // nothing called) without learner details. Changes run one at a time; the change must not
    // call updateLearnerDetails or setViewAsSelection itself.
    [[nodiscard]] bool updateLearnerDetails(const std::function<void(NUVLearnerDetails&)>& change);
    // The learner ID of the learner details; nothing while nobody is signed in.
    [[nodiscard]] std::optional<std::int64_t> learnerID() const;

    // Whether the learner signed in through the corporate sign-on (memory only).
    bool isCorpUser() const;
    void setCorpUser(bool corpUser);
    // Whether the sign-in used the account-authentication framework.
    bool isKeyloomLogin() const;
    void setIsKeyloomLogin(bool keyloomLogin);
    // The sign-on token of the sign-in in progress; memory only.
    [[nodiscard]] std::optional<std::string> pdToken() const;
    void setPdToken(std::optional<std::string> token);

    [[nodiscard]] std::shared_ptr<const NUVProfileStagingAudienceSelection> userSelectedAudiences() const;
    void setUserSelectedAudiences(std::shared_ptr<const NUVProfileStagingAudienceSelection> selection);
    // Switches view-as on or off in the learner details first (dropping their achievement details
    // whenever it touches them), then keeps the selection.
    [[nodiscard]] std::shared_ptr<const NUVProfileViewAsSelection> viewAsSelection() const;
    void setViewAsSelection(std::shared_ptr<const NUVProfileViewAsSelection> selection);

    bool isStagingOn() const;
    bool isViewAsMode() const;
    bool isInAdminMode() const { return isStagingOn() || isViewAsMode(); }
    // The same test asked of the shared session, for callers that hold no session. A static
    // member cannot share the name of the instance test, hence the longer name.
    static bool sharedSessionIsInAdminMode() { return sharedSession().isInAdminMode(); }

    // The tracking session sent with every request; a new one (an upper-case UUID text) is made
    // when there is none.
    std::string trackingSessionID();
    void setTrackingSessionID(std::optional<std::string> identifier);
    void createNewTrackingSession();

    // Read from the user defaults on every call, so a value written there from outside counts.
    bool isTrainingMode() const;
    bool isTrainingOrAdminMode() const { return isStagingOn() || isViewAsMode() || isTrainingMode(); }
    // A change is written through, announced (TrainingModeChangeNotification, later, on the main
    // queue), handed to rootTrainingModeHook at once on the calling thread and starts a new
    // tracking session; the current mode again changes nothing.
    void setTrainingMode(bool trainingMode);
    // Installed by the shell: the root controller switches its training presentation.
    static platform::Hook<void(bool)>& rootTrainingModeHook();

    // The running training-mode period, milliseconds since 1970; memory only.
    [[nodiscard]] std::optional<std::int64_t> trainingStartTimestamp() const;
    void setTrainingStartTimestamp(std::optional<std::int64_t> timestamp);
    [[nodiscard]] std::optional<std::int64_t> trainingStopTimestamp() const;
    void setTrainingStopTimestamp(std::optional<std::int64_t> timestamp);
    // The saved-content list's sort order; memory only.
    std::int64_t savedContentSortBy() const;
    void setSavedContentSortBy(std::int64_t sortBy);

    // Whether a sync runs; kept in the user defaults (SyncingKey), read on every call.
    bool isSyncing() const;
    void setSyncing(bool syncing);

    // Whether the signed-in learner allowed this device to be registered for programs; true until
    // they answer. Kept per learner in the user defaults. Nobody signed in: nothing is stored and
    // the answer is true.
    void setUserAllowDeviceRegistration(bool allowed);
    bool didUserAllowDeviceRegistration() const;

    // Stores the app's current version under the key (a missing version removes the key); no key
    // stores nothing.
    void cacheAppVersion(const std::optional<std::string>& key);
    [[nodiscard]] std::optional<std::string> cachedAppVersion(const std::optional<std::string>& key) const;

    // The learner's programs as a list screen may keep them; nothing assigns them today, so they
    // stay absent. Memory only.
    using Programs = std::vector<std::shared_ptr<const NUVLearnerProgram>>;
    [[nodiscard]] std::shared_ptr<const Programs> userPrograms() const;
    void setUserPrograms(std::shared_ptr<const Programs> programs);

    // Whether the assessment answers are shown (the "showAnswers" header).
    bool shouldShowAnswers() const;
    void setShouldShowAnswers(bool show);
    // True from the start of a logout to its end; the request layer delivers no results meanwhile.
    bool isUserLogOutInProgress() const;
    void setUserLogOutInProgress(bool inProgress);
    // The sign-in reply's first-time flag.
    bool isFirstTimeLogin() const;
    void setIsFirstTimeLogin(bool firstTime);

    // Starts the marketing-analytics kit (productAnalyticsHook) when the learner details allow
    // product analytics; otherwise nothing.
    void startProductAnalyticsIfPossible();
    // Installed by the analytics kit when it comes.
    static platform::Hook<void()>& productAnalyticsHook();

    // The last signed-in user name; setting nothing removes it.
    [[nodiscard]] std::optional<std::string> userName() const;
    void setUserName(const std::optional<std::string>& name);
    // Whether the time on a shown content item was paused (the app went to the background) and is
    // not yet recorded; the players then record it when the app terminates. Memory only.
    bool enteredBackgroundViewingContent() const;
    void setEnteredBackgroundViewingContent(bool entered);
    // Downloads the learner started and that still run; screens raise it, the downloaders reset it
    // to 0 when their register empties. Memory only.
    std::int64_t currentDownloadCount() const;
    void setCurrentDownloadCount(std::int64_t count);

private:
    NUVAppSession() = default;
    void restoreViewAsSelection(const std::shared_ptr<const NUVLearnerDetails>& details,
                                const std::shared_ptr<const NUVProfileViewAsSelection>& stored);

    // Serialises the read-change-publish sequences; never held while mutex_ is wanted by a change.
    std::mutex changeMutex_;
    mutable std::mutex mutex_;
    [[nodiscard]] std::optional<std::string> deviceRegistrationAllowedKey() const;

    std::shared_ptr<const NUVLearnerDetails> learnerDetails_;
    std::shared_ptr<const Programs> userPrograms_;
    std::shared_ptr<const NUVProfileStagingAudienceSelection> userSelectedAudiences_;
    std::shared_ptr<const NUVProfileViewAsSelection> viewAsSelection_;
    std::optional<std::string> pdToken_;
    std::optional<std::string> trackingSessionID_;
    bool corpUser_ = false;
    bool keyloomLogin_ = false;
    bool shouldShowAnswers_ = false;
    bool userLogOutInProgress_ = false;
    bool isFirstTimeLogin_ = false;
    bool enteredBackgroundViewingContent_ = false;
    std::int64_t currentDownloadCount_ = 0;
    std::optional<std::int64_t> trainingStartTimestamp_;
    std::optional<std::int64_t> trainingStopTimestamp_;
    std::int64_t savedContentSortBy_ = 0;
};

}  // namespace zova
