#pragma once
// The shared alerts data source: one object, made on first use (shared() and makeShared() give the
// same one), with its serial generator queue "ZOVA-AlertsGenerator" on which the alert generators
// run. So far it keeps the three lists of the ad-hoc alert state: a change of any one sends all
// three to the server (NUVAlertsNetworkService::updateAlerts, in the order of the changes), and
// fetchAlertsState reads them back from the server into the data source. The badges a metrics reply
// awards join the earned-badge list and become badge-earned alerts (the achievements engine hands
// them over through NUVAchievementHooks::badgeAlertsHook, installed by installBadgeAlertsHook).
// The table of in-app alerts is regenerated on the generator queue; no alert kind is generated
// yet, so a generation leaves it empty, and the alerts file of the app's resources ("local
// alerts") is never loaded.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class DispatchQueue;
}

namespace zova {

class AlertsDataSource {
public:
    static constexpr const char* GeneratorQueueLabel = "ZOVA-AlertsGenerator";
    // Posted on the default center, on the generator queue, without object or user info, after the
    // table of alerts has been regenerated.
    static constexpr const char* AlertCountUpdatedNotification = "AlertCountUpdatedNotification";
    static constexpr const char* BadgeEarnedAlertType = "BADGE_EARNED";

    using AlertIDs = std::vector<std::string>;
    // Runs on the generator queue, after the lists have taken the server's values.
    using FetchCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    static std::shared_ptr<AlertsDataSource> shared();
    static std::shared_ptr<AlertsDataSource> makeShared() { return shared(); }

    std::shared_ptr<platform::DispatchQueue> generatorQueue() const { return generatorQueue_; }

    AlertIDs dismissedAlertIDs() const;
    platform::Array earnedBadgesList() const;
    AlertIDs createdAlertIDs() const;

    // A value equal to the one kept changes nothing and sends nothing.
    void setDismissedAlertIDs(AlertIDs ids);
    void setEarnedBadgesList(platform::Array badges);
    void setCreatedAlertIDs(AlertIDs ids);

    // Reads the server's state. A list the server does not give (missing, or of the wrong type)
    // becomes empty; on a failure the lists stay as they are and the completion gets the error.
    // Nothing is sent back.
    void fetchAlertsState(FetchCompletion completion = nullptr);

    // Badge-earned infos ("badgeId", "timestamp", "addedTimestamp", "key"): those not in the
    // earned-badge list yet are appended, and the change is sent like any other.
    void updateRecentlyEanedBadgeAlertsWithBadgesInfo(const platform::Array& badgesInfo);
    // One badge-earned alert per info whose badge has a definition in the achievement store, with
    // the definition's title and description ("alertType" BADGE_EARNED, "badgeId", "title",
    // "description", "timestamp", "key"); then AlertCountUpdatedNotification, from the generator
    // queue. The store is read on the main thread.
    void generateRecentBadgesEarnedAlertsWithBadgesInfo(const platform::Array& badgesInfo);
    // The badge-earned alerts made so far, oldest first.
    platform::Array recentBadgeAlerts() const;
    static void installBadgeAlertsHook();
    // The in-app alerts by alert identifier; readers use the number of entries.
    platform::Dictionary alerts() const;
    // Returns at once; regenerates the alerts on the generator queue, then posts
    // AlertCountUpdatedNotification there.
    void generateAlerts();
    // On the generator queue: the number of alerts, given to the completion there.
    void numberOfAlertsThreadSafeWithCompletion(std::function<void(std::int64_t count)> completion);
    // Returns at once; then, on the generator queue, keeps one quiz-available alert for each item
    // of the active quizzes, surveys and polls that names an integer "eventId" and "sessionId" (a
    // later item of the same pair replaces the earlier one), and posts
    // AlertCountUpdatedNotification there.
    static constexpr const char* EventPostWorkAlertType = "EVENT_QSP_AVAILABLE";
    void generateEventPostWorkAlert(const platform::Array& activeItems);
    // The quiz-available alerts kept, by "<eventId>-<sessionId>".
    platform::Dictionary eventPostWorkAlerts() const;

    // The in-app alert that tells the learner the knowledge boosts are done, and the two per-app
    // user-defaults flags of the boost streak that the streaks service writes.
    static constexpr const char* KnowledgeBoostCompletedAlertID = "KNOWLEDGE_BOOST_COMPLETED";
    static constexpr const char* UserHasEverStartedBoostStreakKey = "UserHasEverStartedBoostStreak";
    static constexpr const char* BoostStreakPausedKey = "BoostStreakPaused";
    // Removes the alerts of that identifier from the table, adds it to the dismissed list (sent as
    // any change of the state) and posts AlertCountUpdatedNotification. An identifier without an
    // alert changes nothing.
    void dismissAlertsMatching(const std::string& alertID);
    // Returns at once; then, on the generator queue, keeps the boost-completed alert in the table
    // (regeneration keeps it) and posts AlertCountUpdatedNotification. Nothing in view-as mode, nor
    // for a learner who never started a boost streak while it is paused.
    void generateKnowledgeBoostCompletedAlert();
    // The in-app alert that a file the learner sent has been delivered: returns at once; then, on
    // the generator queue, keeps the "MEDIA_UPLOAD" alert (one however many files arrive) and posts
    // AlertCountUpdatedNotification.
    static constexpr const char* MediaUploadAlertID = "MEDIA_UPLOAD";
    void generateMediaUploadAlert();
    // Drops the generated alerts.
    void clear();

    AlertsDataSource(const AlertsDataSource&) = delete;
    AlertsDataSource& operator=(const AlertsDataSource&) = delete;

private:
    AlertsDataSource();
    // On the generator queue: keeps the alert of that kind in the table and announces the count.
    void keepGeneratedAlert(const char* alertID);
    // Under mutex_, so that writes leave in the order of the changes.
    void sendStateLocked();

    std::shared_ptr<platform::DispatchQueue> generatorQueue_;
    mutable std::mutex mutex_;
    AlertIDs dismissedAlertIDs_;
    platform::Array earnedBadgesList_;
    AlertIDs createdAlertIDs_;
    platform::Array recentBadgeAlerts_;
    platform::Dictionary alerts_;
    platform::Dictionary eventPostWorkAlerts_;
};

}  // namespace zova
