/*
 * Keeps the signed-in learner, the admin selections and the app's mode flags for all threads.
 * mutex_ guards single reads and writes of the fields; changeMutex_ is taken before it by
 * sequences that read a record, copy it and publish the copy, so that two of them cannot overwrite
 * each other's change. Signing in installs the learner details first and then restores the admin
 * selections on top of them; clearSession switches those off before it flushes the details. Values
 * that must outlast the process go to the user defaults instead of the fields.
 */
#include "Zova/session/NUVAppSession.hpp"

#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace zova {

NUVAppSession& NUVAppSession::sharedSession() {
    // Made on first use; the language guarantees that threads arriving together get one fully
    // built instance.
    static NUVAppSession session;
    return session;
}

// The hook is a static of its own, so installing it does not create the session.
platform::Hook<NUVAppSession::StoredSelections()>& NUVAppSession::storedSelectionsHook() {
    static platform::Hook<StoredSelections()> hook;
    return hook;
}

platform::Hook<void()>& NUVAppSession::discardStoredViewAsHook() {
    static platform::Hook<void()> hook;
    return hook;
}

void NUVAppSession::initSession(std::shared_ptr<const NUVLearnerDetails> details) {
    {
        std::lock_guard change(changeMutex_);
        std::lock_guard guard(mutex_);
        if (details) shouldShowAnswers_ = false;
        learnerDetails_ = details;
    }
    // Both locks are released by now. The setters below lock the same non-recursive mutexes, so
    // calling them inside the block above would deadlock.
    if (details) {
        // Read with the details in place: the staging selection lives in the learner's folder.
        StoredSelections stored = storedSelectionsHook()().value_or(StoredSelections{});
        // Without stored selections this passes null, which also drops a staging selection left
        // from the previous learner.
        setUserSelectedAudiences(stored.staging);
        restoreViewAsSelection(details, stored.viewAs);
    }
    createNewTrackingSession();
}

// Expects details to be non-null; initSession checks that before calling.
void NUVAppSession::restoreViewAsSelection(const std::shared_ptr<const NUVLearnerDetails>& details,
                                           const std::shared_ptr<const NUVProfileViewAsSelection>& stored) {
    {
        std::lock_guard changing(changeMutex_);
        std::lock_guard guard(mutex_);
        // Cleared directly, because setViewAsSelection(nullptr) would switch view-as off in the
        // details just installed if the previous session had it on. With the field empty, the call
        // at the end also counts as a switch from off to on.
        viewAsSelection_ = nullptr;
    }
    if (!stored) return;
    // Details saved while viewing carry the viewed learner as learnerID and the administrator as
    // principal; otherwise the details are the administrator's own.
    std::optional<std::int64_t> administrator = details->principalLearnerID ? details->principalLearnerID : details->learnerID;
    // For details with learner 7 and principal 3, the administrator is 3, and a selection saved by
    // 3 is allowed without asking for access again. For learner 3 without a principal,
    // hasViewAsAccess must be set too. A selection saved by 5 is refused in both cases, as is any
    // when the details carry neither ID.
    bool allowed = administrator && stored->adminLearnerID == administrator &&
                   (details->principalLearnerID || details->hasViewAsAccess);
    if (!allowed) {
        discardStoredViewAsHook()();
        return;
    }
    // Back to the administrator's own identity, then view-as on again as a fresh switch.
    (void)updateLearnerDetails([&administrator](NUVLearnerDetails& own) {
        if (own.principalLearnerID) own.enableViewAs(false, std::nullopt);
        own.learnerID = administrator;
    });
    // A stored selection that is not on is kept as it is, and the details stay the administrator's
    // own.
    setViewAsSelection(stored);
}

void NUVAppSession::clearSession() {
    setTrackingSessionID(std::nullopt);
    setTrainingStartTimestamp(std::nullopt);
    setTrainingStopTimestamp(std::nullopt);
    setTrainingMode(false);
    setSavedContentSortBy(0);
    if (auto staging = userSelectedAudiences()) {
        // Published records are const and may be in use on other threads, so staging is switched
        // off in a copy; holders of the old record still see it on.
        auto off = std::make_shared<NUVProfileStagingAudienceSelection>(*staging);
        off->setStagingON(false);
        setUserSelectedAudiences(std::move(off));
    }
    // When view-as was on, this replaces the learner details, so the flush below starts from
    // details with view-as already off.
    setViewAsSelection(nullptr);
    (void)updateLearnerDetails([](NUVLearnerDetails& details) { details.flushLearnerDetails(); });
}

std::shared_ptr<const NUVLearnerDetails> NUVAppSession::learnerDetails() const {
    std::lock_guard guard(mutex_);
    return learnerDetails_;
}

// Takes changeMutex_ as well, so that a replacement cannot fall between the copy and the
// publishing in updateLearnerDetails and be overwritten there.
void NUVAppSession::setLearnerDetails(std::shared_ptr<const NUVLearnerDetails> details) {
    std::lock_guard change(changeMutex_);
    std::lock_guard guard(mutex_);
    learnerDetails_ = std::move(details);
}

// changeMutex_ is held throughout, but mutex_ only while reading and publishing. The callback may
// therefore call getters such as learnerID(), and readers get the old record until the swap. If
// the callback throws, nothing is published.
bool NUVAppSession::updateLearnerDetails(const std::function<void(NUVLearnerDetails&)>& change) {
    std::lock_guard changing(changeMutex_);
    auto current = learnerDetails();
    if (!current) return false;
    auto changed = std::make_shared<NUVLearnerDetails>(*current);
    change(*changed);
    std::lock_guard guard(mutex_);
    learnerDetails_ = std::move(changed);
    return true;
}

// Empty in two cases: there are no learner details, or the details have no ID.
std::optional<std::int64_t> NUVAppSession::learnerID() const {
    auto details = learnerDetails();
    if (!details) return std::nullopt;
    return details->learnerID;
}

bool NUVAppSession::isCorpUser() const {
    std::lock_guard guard(mutex_);
    return corpUser_;
}

void NUVAppSession::setCorpUser(bool corpUser) {
    std::lock_guard guard(mutex_);
    corpUser_ = corpUser;
}

bool NUVAppSession::isKeyloomLogin() const {
    std::lock_guard guard(mutex_);
    return keyloomLogin_;
}

void NUVAppSession::setIsKeyloomLogin(bool keyloomLogin) {
    std::lock_guard guard(mutex_);
    keyloomLogin_ = keyloomLogin;
}

std::optional<std::string> NUVAppSession::pdToken() const {
    std::lock_guard guard(mutex_);
    return pdToken_;
}

void NUVAppSession::setPdToken(std::optional<std::string> token) {
    std::lock_guard guard(mutex_);
    pdToken_ = std::move(token);
}

std::shared_ptr<const NUVProfileStagingAudienceSelection> NUVAppSession::userSelectedAudiences() const {
    std::lock_guard guard(mutex_);
    return userSelectedAudiences_;
}

// Needs no changeMutex_: unlike view-as, staging leaves the learner details alone, so one swap is
// enough.
void NUVAppSession::setUserSelectedAudiences(std::shared_ptr<const NUVProfileStagingAudienceSelection> selection) {
    std::lock_guard guard(mutex_);
    userSelectedAudiences_ = std::move(selection);
}

std::shared_ptr<const NUVProfileViewAsSelection> NUVAppSession::viewAsSelection() const {
    std::lock_guard guard(mutex_);
    return viewAsSelection_;
}

void NUVAppSession::setViewAsSelection(std::shared_ptr<const NUVProfileViewAsSelection> selection) {
    std::lock_guard changing(changeMutex_);
    // Must be read before viewAsSelection_ is replaced, since the old mode decides how the details
    // change.
    bool wasOn = isViewAsMode();
    bool on = selection && selection->isViewAsOn();
    std::shared_ptr<const NUVLearnerDetails> details = learnerDetails();
    if (details && (wasOn || on)) {
        auto changed = std::make_shared<NUVLearnerDetails>(*details);
        // From on to on, only the viewed learner is exchanged. From off to on, view-as is enabled
        // for the selected learner; from on to off, it is disabled with no learner. From off to
        // off, this block is not reached and the details stay untouched.
        if (wasOn && on)
            changed->updateViewAsID(selection->learnerID);
        else
            changed->enableViewAs(on, on ? selection->learnerID : std::nullopt);
        details = std::move(changed);
    }
    // One lock covers both fields, so a reader who already sees the new selection also gets the
    // matching details. Writing back an unchanged details pointer loses nothing, because the other
    // writers of that field hold changeMutex_ too.
    std::lock_guard guard(mutex_);
    learnerDetails_ = std::move(details);
    viewAsSelection_ = std::move(selection);
}

bool NUVAppSession::isStagingOn() const {
    // The local pointer keeps the record alive even if another thread replaces the selection
    // before the flag is read.
    auto selection = userSelectedAudiences();
    return selection && selection->isStagingOn;
}

// Locks mutex_ through viewAsSelection(), so it must not be called with that mutex held.
bool NUVAppSession::isViewAsMode() const {
    auto selection = viewAsSelection();
    return selection && selection->isViewAsOn();
}

std::string NUVAppSession::trackingSessionID() {
    // Test and creation share one lock, so threads asking at the same time get the same new
    // identifier.
    std::lock_guard guard(mutex_);
    if (!trackingSessionID_) trackingSessionID_ = platform::UUID().uuidString();
    return *trackingSessionID_;
}

void NUVAppSession::setTrackingSessionID(std::optional<std::string> identifier) {
    std::lock_guard guard(mutex_);
    trackingSessionID_ = std::move(identifier);
}

void NUVAppSession::createNewTrackingSession() { setTrackingSessionID(platform::UUID().uuidString()); }

bool NUVAppSession::isSyncing() const { return platform::UserDefaults::standard().boolean(SyncingKey); }

void NUVAppSession::setSyncing(bool syncing) { (void)platform::UserDefaults::standard().set(SyncingKey, syncing); }

bool NUVAppSession::isTrainingMode() const { return platform::UserDefaults::standard().boolean(TrainingModeKey); }

void NUVAppSession::setTrainingMode(bool trainingMode) {
    {
        // Two changes at once must not both see the old mode.
        std::lock_guard changing(changeMutex_);
        if (trainingMode == isTrainingMode()) return;
        (void)platform::UserDefaults::standard().set(TrainingModeKey, trainingMode);
    }
    // Runs later, so the mode is captured by value: the notification reports its own change, even
    // if the mode has changed again since.
    platform::DispatchQueue::main()->async([trainingMode] {
        platform::NotificationCenter::defaultCenter().post(TrainingModeChangeNotification, nullptr,
                                                           platform::Dictionary{{TrainingModeChangeModeKey, trainingMode}});
    });
    // Called after changeMutex_ is released, so the hook can use the session's setters without
    // deadlock.
    rootTrainingModeHook()(trainingMode);
    createNewTrackingSession();
}

platform::Hook<void(bool)>& NUVAppSession::rootTrainingModeHook() {
    static platform::Hook<void(bool)> hook;
    return hook;
}

std::optional<std::string> NUVAppSession::deviceRegistrationAllowedKey() const {
    auto learner = learnerID();
    if (!learner) return std::nullopt;
    std::string key = DeviceRegistrationAllowedKeyFormat;
    // Learner 42 gives "kUserDeviceRegistrationAllowedStatus-42". The format must keep its "%@":
    // without it, find returns npos and replace throws std::out_of_range.
    return key.replace(key.find("%@"), 2, std::to_string(*learner));
}

void NUVAppSession::setUserAllowDeviceRegistration(bool allowed) {
    if (auto key = deviceRegistrationAllowedKey()) (void)platform::UserDefaults::standard().set(*key, allowed);
}

bool NUVAppSession::didUserAllowDeviceRegistration() const {
    auto key = deviceRegistrationAllowedKey();
    auto& defaults = platform::UserDefaults::standard();
    // Only a stored answer counts; a learner who never answered allows it.
    if (!key || !defaults.object(*key)) return true;
    return defaults.boolean(*key);
}

void NUVAppSession::cacheAppVersion(const std::optional<std::string>& key) {
    if (!key) return;
    auto& defaults = platform::UserDefaults::standard();
    // With no version known the key is removed, so that cachedAppVersion does not go on returning
    // an earlier one.
    if (auto version = NUVSystem::sharedSystem().version())
        (void)defaults.set(*key, *version);
    else
        (void)defaults.remove(*key);
}

std::optional<std::string> NUVAppSession::cachedAppVersion(const std::optional<std::string>& key) const {
    if (!key) return std::nullopt;
    return platform::UserDefaults::standard().string(*key);
}

std::shared_ptr<const NUVAppSession::Programs> NUVAppSession::userPrograms() const {
    std::lock_guard guard(mutex_);
    return userPrograms_;
}

void NUVAppSession::setUserPrograms(std::shared_ptr<const Programs> programs) {
    std::lock_guard guard(mutex_);
    userPrograms_ = std::move(programs);
}

bool NUVAppSession::shouldShowAnswers() const {
    std::lock_guard guard(mutex_);
    return shouldShowAnswers_;
}

void NUVAppSession::setShouldShowAnswers(bool show) {
    std::lock_guard guard(mutex_);
    shouldShowAnswers_ = show;
}

bool NUVAppSession::isUserLogOutInProgress() const {
    std::lock_guard guard(mutex_);
    return userLogOutInProgress_;
}

void NUVAppSession::setUserLogOutInProgress(bool inProgress) {
    std::lock_guard guard(mutex_);
    userLogOutInProgress_ = inProgress;
}

bool NUVAppSession::isFirstTimeLogin() const {
    std::lock_guard guard(mutex_);
    return isFirstTimeLogin_;
}

void NUVAppSession::setIsFirstTimeLogin(bool firstTime) {
    std::lock_guard guard(mutex_);
    isFirstTimeLogin_ = firstTime;
}

void NUVAppSession::startProductAnalyticsIfPossible() {
    // One snapshot serves both the null test and the flag, so a sign-in on another thread cannot
    // come between them.
    auto details = learnerDetails();
    if (details && details->productAnalyticsEnabled) productAnalyticsHook()();
}

platform::Hook<void()>& NUVAppSession::productAnalyticsHook() {
    static platform::Hook<void()> hook;
    return hook;
}

std::optional<std::string> NUVAppSession::userName() const {
    return platform::UserDefaults::standard().string(UserNameKey);
}

void NUVAppSession::setUserName(const std::optional<std::string>& name) {
    auto& defaults = platform::UserDefaults::standard();
    // Only an absent name removes the key; an empty one is stored.
    if (name)
        (void)defaults.set(UserNameKey, *name);
    else
        (void)defaults.remove(UserNameKey);
}

bool NUVAppSession::enteredBackgroundViewingContent() const {
    std::lock_guard guard(mutex_);
    return enteredBackgroundViewingContent_;
}

void NUVAppSession::setEnteredBackgroundViewingContent(bool entered) {
    std::lock_guard guard(mutex_);
    enteredBackgroundViewingContent_ = entered;
}

std::optional<std::int64_t> NUVAppSession::trainingStartTimestamp() const {
    std::lock_guard guard(mutex_);
    return trainingStartTimestamp_;
}

// Start and stop are set independently, with no check of their order; clearSession resets both.
void NUVAppSession::setTrainingStartTimestamp(std::optional<std::int64_t> timestamp) {
    std::lock_guard guard(mutex_);
    trainingStartTimestamp_ = timestamp;
}

std::optional<std::int64_t> NUVAppSession::trainingStopTimestamp() const {
    std::lock_guard guard(mutex_);
    return trainingStopTimestamp_;
}

void NUVAppSession::setTrainingStopTimestamp(std::optional<std::int64_t> timestamp) {
    std::lock_guard guard(mutex_);
    trainingStopTimestamp_ = timestamp;
}

std::int64_t NUVAppSession::savedContentSortBy() const {
    std::lock_guard guard(mutex_);
    return savedContentSortBy_;
}

void NUVAppSession::setSavedContentSortBy(std::int64_t sortBy) {
    std::lock_guard guard(mutex_);
    savedContentSortBy_ = sortBy;
}

std::int64_t NUVAppSession::currentDownloadCount() const {
    std::lock_guard guard(mutex_);
    return currentDownloadCount_;
}

// Replaces the total. A get followed by a set takes the lock twice, so callers raising the count
// from several threads must serialise that themselves.
void NUVAppSession::setCurrentDownloadCount(std::int64_t count) {
    std::lock_guard guard(mutex_);
    currentDownloadCount_ = count;
}

}  // namespace zova
