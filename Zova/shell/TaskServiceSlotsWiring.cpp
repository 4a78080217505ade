/*
 * Fills each task slot with a call into a feature service, so that the task groups reach those
 * services through the slots alone. A slot's function takes one completion that carries an
 * optional error. Service methods that already fit are installed by address, and the others are
 * wrapped in a lambda that cuts their answer down to that error. The wrappers start no work at
 * installation; a request begins when a slot is called.
 */
#include "Zova/shell/TaskServiceSlotsWiring.hpp"

#include <memory>
#include <optional>

#include "Zova/admin/data/NUVFeedbackNetworkService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/tasks/groups/NUVTaskServiceSlots.hpp"

namespace zova::AppWiring {

void installTaskServiceSlots() {
    using Slots = NUVTaskServiceSlots;
    using Completion = Slots::ErrorCompletion;
    Slots::fetchRecommendations().install(&NUVLearnNetworkService::fetchRecommendationsSuccess);
    Slots::fetchZovaPlusAssetsAndRatings().install(&NUVZovaPlusNetworkService::fetchZovaPlusAssetsAndRatingsWithCompletion);
    Slots::fetchSpotlights().install([](Completion completion) {
        // The spotlights themselves are dropped here and only the error goes on.
        NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(
            [completion](const auto&, const std::optional<platform::Error>& error) { completion(error); });
    });
    Slots::fetchCategories().install(&NUVDiscoverNetworkService::fetchCategoriesWithCompletion);
    Slots::fetchSavedContent().install(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion);
    Slots::fetchLikedContent().install(&NUVDiscoverNetworkService::fetchLikedContentWithCompletion);
    // Neither reports an error: the task only waits for them.
    Slots::acknowledgeReceiptForStoreUpdate().install([](Completion completion) {
        // The completion must still be called, with no error, or the waiting task would never end.
        NUVDiscoverNetworkService::acknowledgeReceiptForStoreUpdateWithCompletion(
            [completion] { completion(std::nullopt); });
    });
    Slots::registeredDeviceList().install([](Completion completion) {
        // The flag is ignored, so a false answer also ends the task without an error.
        NUVDiscoverNetworkService::registeredDeviceListWithCompletion([completion](bool) { completion(std::nullopt); });
    });
    Slots::fetchBoostTopicOfTheWeek().install([](Completion completion) {
        NUVStreaksNetworkService::requestBoostOfTheWeek(
            [completion](const auto&, const std::optional<platform::Error>& error) { completion(error); });
    });
    Slots::fetchWeeklyStreakCheckingIncomplete().install([](Completion completion) {
        // The slot has no parameter for this choice, so true is fixed here.
        NUVStreaksNetworkService::fetchWeeklyStreakWithShouldCheckIncomplete(
            true, [completion](const auto&, const std::optional<platform::Error>& error) { completion(error); });
    });
    Slots::fetchFeedbackCategories().install(&NUVFeedbackNetworkService::fetchFeedbackCategoriesSuccess);
}

}  // namespace zova::AppWiring
