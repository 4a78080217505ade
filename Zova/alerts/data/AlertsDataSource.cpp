/*
 * Holds alert state behind one mutex, in two groups. The dismissed, earned-badge and created lists
 * follow the server: a local change sends all three, while a fetch overwrites them without
 * sending. The in-app, event and badge alerts stay local; their generators return at once, change
 * the tables on the serial generator queue, and post the count notification after releasing the
 * lock. The getters and setters lock for themselves and the mutex is not recursive, so code
 * already holding it must use the fields directly and call sendStateLocked.
 */
#include "Zova/alerts/data/AlertsDataSource.hpp"

#include <algorithm>
#include <utility>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/achievements/data/NUVAchievementHooks.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/alerts/data/NUVAlertsNetworkService.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

std::shared_ptr<AlertsDataSource> AlertsDataSource::shared() {
    // The constructor is private, so std::make_shared cannot reach it and the object is made with
    // new. Initialization of a local static is thread-safe, so concurrent first callers get the
    // same object.
    static const std::shared_ptr<AlertsDataSource> instance(new AlertsDataSource());
    return instance;
}

AlertsDataSource::AlertsDataSource() : generatorQueue_(platform::DispatchQueue::serial(GeneratorQueueLabel)) {}

// Returns a copy made under the lock, so the caller can keep or walk it while other threads change
// the list.
AlertsDataSource::AlertIDs AlertsDataSource::dismissedAlertIDs() const {
    std::lock_guard lock(mutex_);
    return dismissedAlertIDs_;
}

platform::Array AlertsDataSource::earnedBadgesList() const {
    std::lock_guard lock(mutex_);
    return earnedBadgesList_;
}

AlertsDataSource::AlertIDs AlertsDataSource::createdAlertIDs() const {
    std::lock_guard lock(mutex_);
    return createdAlertIDs_;
}

void AlertsDataSource::setDismissedAlertIDs(AlertIDs ids) {
    std::lock_guard lock(mutex_);
    // The comparison is of vectors, so order counts: the same IDs in another order are a change
    // and are sent.
    if (ids == dismissedAlertIDs_) return;
    dismissedAlertIDs_ = std::move(ids);
    sendStateLocked();
}

void AlertsDataSource::setEarnedBadgesList(platform::Array badges) {
    std::lock_guard lock(mutex_);
    if (badges == earnedBadgesList_) return;
    earnedBadgesList_ = std::move(badges);
    sendStateLocked();
}

void AlertsDataSource::setCreatedAlertIDs(AlertIDs ids) {
    std::lock_guard lock(mutex_);
    if (ids == createdAlertIDs_) return;
    createdAlertIDs_ = std::move(ids);
    sendStateLocked();
}

void AlertsDataSource::sendStateLocked() {
    // updateAlerts only queues the write, so holding the lock here keeps the writes in order.
    NUVAlertsNetworkService::updateAlerts(dismissedAlertIDs_, earnedBadgesList_, createdAlertIDs_,
                                          [](const std::optional<platform::Error>& error) {
                                              // A failed write is only logged and the lists here
                                              // are not rolled back. Each write carries all three
                                              // lists in full, so the next change sends these
                                              // values again.
                                              if (error)
                                                  platform::Log::error("alerts", "Could not save the alert state: " +
                                                                                     error->localizedDescription());
                                          });
}

platform::Dictionary AlertsDataSource::alerts() const {
    std::lock_guard lock(mutex_);
    return alerts_;
}

void AlertsDataSource::generateAlerts() {
    // The queued job holds a weak pointer, so a waiting job does not keep the data source alive;
    // if the object is gone, the job ends without posting.
    std::weak_ptr<AlertsDataSource> weak = shared();
    generatorQueue_->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        {
            // No alert kind is generated here yet; the boost-completed alert is raised by the
            // streaks service and stays until dismissed.
            std::lock_guard lock(self->mutex_);
            // The new table starts empty and takes over just the boost-completed entry. Any other
            // entry, such as MEDIA_UPLOAD, is gone after a regeneration.
            platform::Dictionary fresh;
            if (const platform::Value* boost = self->alerts_.find(KnowledgeBoostCompletedAlertID))
                fresh.set(KnowledgeBoostCompletedAlertID, *boost);
            self->alerts_ = std::move(fresh);
        }
        // Posted outside the locked block: an observer running within this call could ask for
        // alerts() and would deadlock on a mutex this thread still held.
        platform::NotificationCenter::defaultCenter().post(AlertCountUpdatedNotification);
    });
}

void AlertsDataSource::numberOfAlertsThreadSafeWithCompletion(std::function<void(std::int64_t count)> completion) {
    std::weak_ptr<AlertsDataSource> weak = shared();
    // The queue is serial, so the count includes the effect of each generator job queued before
    // this one. Only the alerts_ table is counted, not the event or badge alerts. The lock is
    // already released when the completion runs.
    generatorQueue_->async([weak, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self || !completion) return;
        completion(static_cast<std::int64_t>(self->alerts().size()));
    });
}

void AlertsDataSource::generateEventPostWorkAlert(const platform::Array& activeItems) {
    std::weak_ptr<AlertsDataSource> weak = shared();
    // The items are copied into the job, because the caller's array may be gone by the time it
    // runs.
    generatorQueue_->async([weak, activeItems] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            for (const platform::Value& item : activeItems) {
                const platform::Dictionary* fields = item.dictionary();
                if (!fields) continue;
                auto eventID = NUVJSONFields::integerOf((*fields)["eventId"]);
                auto sessionID = NUVJSONFields::integerOf((*fields)["sessionId"]);
                // An item that is not a dictionary or lacks either integer is skipped, and the
                // rest are still handled.
                if (!eventID || !sessionID) continue;
                platform::Dictionary alert = *fields;
                alert.set("alertType", EventPostWorkAlertType);
                // The separator keeps pairs apart: event 1 with session 23 gives "1-23", event 12
                // with session 3 gives "12-3". The stored alert is the item's own fields plus
                // "alertType".
                self->eventPostWorkAlerts_.set(std::to_string(*eventID) + "-" + std::to_string(*sessionID),
                                               std::move(alert));
            }
        }
        platform::NotificationCenter::defaultCenter().post(AlertCountUpdatedNotification);
    });
}

void AlertsDataSource::dismissAlertsMatching(const std::string& alertID) {
    {
        std::lock_guard lock(mutex_);
        // Leaves before the notification as well, so observers hear only of real removals.
        if (!alerts_.find(alertID)) return;
        alerts_.erase(alertID);
        // An ID already in the dismissed list is neither added twice nor sent again, though its
        // alert is still removed and the count announced.
        if (std::find(dismissedAlertIDs_.begin(), dismissedAlertIDs_.end(), alertID) == dismissedAlertIDs_.end()) {
            dismissedAlertIDs_.push_back(alertID);
            sendStateLocked();
        }
    }
    platform::NotificationCenter::defaultCenter().post(AlertCountUpdatedNotification);
}

void AlertsDataSource::generateKnowledgeBoostCompletedAlert() {
    if (NUVAppSession::sharedSession().isViewAsMode()) return;
    auto& defaults = platform::UserDefaults::standard();
    // Only the pair "never started" and "paused" stops the alert. A learner who has started a
    // streak gets it even while paused, and one who never started gets it when the streak is not
    // paused. The flags are read on the calling thread, before anything is queued.
    if (!defaults.boolean(UserHasEverStartedBoostStreakKey) && defaults.boolean(BoostStreakPausedKey)) return;
    keepGeneratedAlert(KnowledgeBoostCompletedAlertID);
}

void AlertsDataSource::generateMediaUploadAlert() { keepGeneratedAlert(MediaUploadAlertID); }

void AlertsDataSource::keepGeneratedAlert(const char* alertID) {
    std::weak_ptr<AlertsDataSource> weak = shared();
    // The job captures the bare pointer, not the text, so alertID must outlive the call. The
    // constants passed by the two callers do; a temporary string's c_str() would not.
    generatorQueue_->async([weak, alertID] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            // The ID serves as both key and type, so raising the same alert again replaces the
            // entry and renews its timestamp instead of adding a second one.
            self->alerts_.set(alertID, platform::Dictionary{{"alertType", alertID},
                                                            {"timestamp", platform::Clock::shared().now().millisecondsSince1970()}});
        }
        platform::NotificationCenter::defaultCenter().post(AlertCountUpdatedNotification);
    });
}

platform::Dictionary AlertsDataSource::eventPostWorkAlerts() const {
    std::lock_guard lock(mutex_);
    return eventPostWorkAlerts_;
}

// Works on the calling thread, so a generator job still waiting in the queue can add entries
// afterwards. It posts no notification and sends nothing to the server.
void AlertsDataSource::clear() {
    std::lock_guard lock(mutex_);
    alerts_ = platform::Dictionary{};
    eventPostWorkAlerts_ = platform::Dictionary{};
}

void AlertsDataSource::fetchAlertsState(FetchCompletion completion) {
    std::weak_ptr<AlertsDataSource> weak = shared();
    NUVAlertsNetworkService::fetchAdhocAlertsState(
        [weak, completion = std::move(completion)](const std::optional<AlertIDs>& dismissed,
                                                   const std::optional<platform::Array>& badges,
                                                   const std::optional<AlertIDs>& created,
                                                   const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            // The reply is applied on the generator queue, in turn with the generators. This job
            // holds a strong pointer, so the object lives until the completion has run.
            self->generatorQueue_->async([self, dismissed, badges, created, error, completion] {
                if (!error) {
                    std::lock_guard lock(self->mutex_);
                    // The fields are assigned directly because the setters would send the state
                    // just read back to the server.
                    self->dismissedAlertIDs_ = dismissed.value_or(AlertIDs{});
                    self->earnedBadgesList_ = badges.value_or(platform::Array{});
                    self->createdAlertIDs_ = created.value_or(AlertIDs{});
                }
                // Runs after the lock is released, so the completion may call the getters.
                if (completion) completion(error);
            });
        });
}

void AlertsDataSource::updateRecentlyEanedBadgeAlertsWithBadgesInfo(const platform::Array& badgesInfo) {
    std::lock_guard lock(mutex_);
    // New infos are gathered in a copy that is also the list searched, so an info given twice in
    // one call is added once. Whole values are compared: the same badge with another timestamp
    // counts as new. The batch causes at most one send.
    platform::Array badges = earnedBadgesList_;
    for (const platform::Value& info : badgesInfo)
        if (info.dictionary() && std::find(badges.begin(), badges.end(), info) == badges.end()) badges.push_back(info);
    if (badges == earnedBadgesList_) return;
    earnedBadgesList_ = std::move(badges);
    sendStateLocked();
}

void AlertsDataSource::generateRecentBadgesEarnedAlertsWithBadgesInfo(const platform::Array& badgesInfo) {
    std::weak_ptr<AlertsDataSource> weak = shared();
    // Goes through two queues: the main queue to read the definitions, then the generator queue to
    // store the finished alerts. Only plain values pass from one to the other, not the store's
    // records.
    platform::DispatchQueue::main()->async([weak, badgesInfo] {
        std::vector<std::int64_t> badgeIDs;
        for (const platform::Value& info : badgesInfo)
            if (const platform::Dictionary* fields = info.dictionary())
                if (auto badgeID = NUVJSONFields(*fields).integer("badgeId")) badgeIDs.push_back(*badgeID);
        // The definitions' texts, read here on the main context.
        std::vector<std::pair<std::int64_t, platform::Dictionary>> texts;
        // With no usable ID the store is not asked. The alert list then stays empty, but the
        // notification is still posted at the end.
        if (!badgeIDs.empty())
            if (auto records = NUVAchievementPersistentService::achievementsBadgesMetadataWithIDs(badgeIDs))
                for (const auto& record : *records)
                    if (auto definition = record->metaData(); definition && record->badgeID())
                        texts.emplace_back(*record->badgeID(),
                                           platform::Dictionary{{"title", definition->title() ? platform::Value(*definition->title()) : platform::Value()},
                                                                {"description", definition->desc() ? platform::Value(*definition->desc()) : platform::Value()}});
        platform::Array alerts;
        for (const platform::Value& info : badgesInfo) {
            const platform::Dictionary* fields = info.dictionary();
            if (!fields) continue;
            auto badgeID = NUVJSONFields(*fields).integer("badgeId");
            // An info without a badge ID matches nothing, since an empty optional never equals a
            // number. That is why badgeID can be dereferenced below once an entry is found.
            auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& entry) { return badgeID == entry.first; });
            if (found == texts.end()) continue;
            alerts.emplace_back(platform::Dictionary{{"alertType", BadgeEarnedAlertType},
                                                     {"badgeId", *badgeID},
                                                     {"title", found->second["title"]},
                                                     {"description", found->second["description"]},
                                                     {"timestamp", (*fields)["timestamp"]},
                                                     {"key", (*fields)["key"]}});
        }
        auto self = weak.lock();
        if (!self) return;
        self->generatorQueue_->async([self, alerts = std::move(alerts)] {
            {
                std::lock_guard lock(self->mutex_);
                // Appends without looking for duplicates, so the same info handed over twice gives
                // two alerts.
                self->recentBadgeAlerts_.insert(self->recentBadgeAlerts_.end(), alerts.begin(), alerts.end());
            }
            platform::NotificationCenter::defaultCenter().post(AlertCountUpdatedNotification);
        });
    });
}

platform::Array AlertsDataSource::recentBadgeAlerts() const {
    std::lock_guard lock(mutex_);
    return recentBadgeAlerts_;
}

void AlertsDataSource::installBadgeAlertsHook() {
    NUVAchievementHooks::badgeAlertsHook().install([](const platform::Array& badgesInfo) {
        auto alerts = shared();
        // This call updates the earned list before it returns; the next one only queues its work.
        alerts->updateRecentlyEanedBadgeAlertsWithBadgesInfo(badgesInfo);
        alerts->generateRecentBadgesEarnedAlertsWithBadgesInfo(badgesInfo);
    });
}

}  // namespace zova
