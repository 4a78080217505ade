#pragma once
// The server calls whose services are not part of this library's dependencies yet: each is a slot
// the app installs with the service's operation. A task whose slot is empty is left out of every
// group (its factory makes no task), so a group never waits for a call nobody answers. Each
// installed call must report exactly once, success or failure.

#include <functional>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Hook.hpp"

namespace zova {

class NUVTaskServiceSlots {
public:
    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    // The error beside the result, when there is one.
    using ErrorCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    using SuccessFailureCall = platform::Hook<void(Done success, Failure failure)>;
    using CompletionCall = platform::Hook<void(ErrorCompletion completion)>;

    NUVTaskServiceSlots() = delete;

    // The learn service's recommendations fetch.
    static SuccessFailureCall& fetchRecommendations();
    // The short-video service's assets and ratings.
    static CompletionCall& fetchZovaPlusAssetsAndRatings();
    // The Discover service.
    static CompletionCall& fetchSpotlights();
    static CompletionCall& fetchCategories();
    static CompletionCall& fetchSavedContent();
    static CompletionCall& fetchLikedContent();
    static CompletionCall& acknowledgeReceiptForStoreUpdate();
    static CompletionCall& registeredDeviceList();
    // The streaks service's boost of the week, asked after the boost topics; without it the boost
    // chain ends with the topics.
    static CompletionCall& fetchBoostTopicOfTheWeek();
    // The streaks service's weekly streak with the incomplete-week check; without it the plain
    // weekly streak fetch.
    static CompletionCall& fetchWeeklyStreakCheckingIncomplete();
    // The support service's feedback categories.
    static SuccessFailureCall& fetchFeedbackCategories();
};

}  // namespace zova
