/*
 * Forwards each generator's preparations and haptics to one shared record store, so played(),
 * preparations() and clearRecords() cover all generators together.
 */
#include "Platform/services/NotificationFeedbackGenerator.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/services/internal/PlayedRecords.hpp"

namespace platform {

namespace {

using NotificationRecords =
    services_detail::PlayedRecords<NotificationFeedbackGenerator::Played, NotificationFeedbackGenerator::RecordedLimit>;

}  // namespace

void NotificationFeedbackGenerator::prepare() { NotificationRecords::shared().prepared(); }

void NotificationFeedbackGenerator::notificationOccurred(FeedbackType type) {
    // The time is read from the shared Clock as the haptic is requested and kept as seconds since
    // 1970.
    NotificationRecords::shared().add({type, Clock::shared().now().timeIntervalSince1970});
}

std::vector<NotificationFeedbackGenerator::Played> NotificationFeedbackGenerator::played() {
    return NotificationRecords::shared().played();
}

std::size_t NotificationFeedbackGenerator::preparations() { return NotificationRecords::shared().preparations(); }

void NotificationFeedbackGenerator::clearRecords() { NotificationRecords::shared().clear(); }

}  // namespace platform
