/*
 * Forwards each haptic call to one record store shared by all generators, stamping an impact with
 * the generator's style and the clock's time.
 */
#include "Platform/services/ImpactFeedbackGenerator.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/services/internal/PlayedRecords.hpp"

namespace platform {

namespace {

using ImpactRecords = services_detail::PlayedRecords<ImpactFeedbackGenerator::Played, ImpactFeedbackGenerator::RecordedLimit>;

}  // namespace

void ImpactFeedbackGenerator::prepare() { ImpactRecords::shared().prepared(); }

void ImpactFeedbackGenerator::impactOccurred() {
    // The clock is read at the impact itself, so an earlier prepare has no effect on the recorded
    // time.
    ImpactRecords::shared().add({style_, Clock::shared().now().timeIntervalSince1970});
}

std::vector<ImpactFeedbackGenerator::Played> ImpactFeedbackGenerator::played() { return ImpactRecords::shared().played(); }

std::size_t ImpactFeedbackGenerator::preparations() { return ImpactRecords::shared().preparations(); }

void ImpactFeedbackGenerator::clearRecords() { ImpactRecords::shared().clear(); }

}  // namespace platform
