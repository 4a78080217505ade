#include "Zova/alerts/data/AlertsDataSource.hpp"

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/alerts/data/NUVAlertsNetworkService.hpp"

namespace zova {

std::shared_ptr<AlertsDataSource> AlertsDataSource::shared() {
    static const std::shared_ptr<AlertsDataSource> instance(new AlertsDataSource());
    return instance;
}

AlertsDataSource::AlertsDataSource() : generatorQueue_(platform::DispatchQueue::serial(GeneratorQueueLabel)) {}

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
    std::weak_ptr<AlertsDataSource> weak = shared();
    generatorQueue_->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        {
            // No alert kind is generated yet: the new table is empty.
            std::lock_guard lock(self->mutex_);
            self->alerts_ = platform::Dictionary{};
        }
        platform::NotificationCenter::defaultCenter().post(AlertCountUpdatedNotification);
    });
}

void AlertsDataSource::numberOfAlertsThreadSafeWithCompletion(std::function<void(std::int64_t count)> completion) {
    std::weak_ptr<AlertsDataSource> weak = shared();
    generatorQueue_->async([weak, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self || !completion) return;
        completion(static_cast<std::int64_t>(self->alerts().size()));
    });
}

void AlertsDataSource::clear() {
    std::lock_guard lock(mutex_);
    alerts_ = platform::Dictionary{};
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
            self->generatorQueue_->async([self, dismissed, badges, created, error, completion] {
                if (!error) {
                    std::lock_guard lock(self->mutex_);
                    self->dismissedAlertIDs_ = dismissed.value_or(AlertIDs{});
                    self->earnedBadgesList_ = badges.value_or(platform::Array{});
                    self->createdAlertIDs_ = created.value_or(AlertIDs{});
                }
                if (completion) completion(error);
            });
        });
}

}  // namespace zova
