/*
 * Gives the task code its replaceable service calls: an accessor returns a reference to one static
 * slot, so a call assigned through it is what later callers anywhere in the program find there.
 */
#include "Zova/tasks/groups/NUVTaskServiceSlots.hpp"

namespace zova {

// The slot is default-constructed on first use, so it can be filled during start-up whatever the
// order of static initialisation.
#define ZOVA_TASK_SLOT(Type, name)    \
    Type& NUVTaskServiceSlots::name() { \
        static Type slot;               \
        return slot;                    \
    }

ZOVA_TASK_SLOT(NUVTaskServiceSlots::SuccessFailureCall, fetchRecommendations)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, fetchZovaPlusAssetsAndRatings)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, fetchSpotlights)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, fetchCategories)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, fetchSavedContent)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, fetchLikedContent)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, acknowledgeReceiptForStoreUpdate)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, registeredDeviceList)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, fetchBoostTopicOfTheWeek)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::CompletionCall, fetchWeeklyStreakCheckingIncomplete)
ZOVA_TASK_SLOT(NUVTaskServiceSlots::SuccessFailureCall, fetchFeedbackCategories)

#undef ZOVA_TASK_SLOT

}  // namespace zova
