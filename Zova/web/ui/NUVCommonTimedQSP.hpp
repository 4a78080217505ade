#pragma once
// Timed quizzes inside content: when the shown asset holds a stored timed assessment, its current
// assessment metadata is fetched again (and stored) and the page hears the remaining time as a
// "timedQuizRemainingTimeUpdate" event. Errors are dropped.
//
// Main thread. The fetch completes on the HTTP completion queue; the web view is held weakly
// and the script is evaluated after a hop to the main queue.

#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {
class WebView;
}

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

struct NUVCommonTimedQSP {
    NUVCommonTimedQSP() = delete;

    static constexpr const char* RemainingTimeEventName = "timedQuizRemainingTimeUpdate";

    // The learn asset when isLearnAsset, else the communication.
    static void updateMetadataForTimedQSP(const std::shared_ptr<platform::WebView>& webView,
                                          const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                          const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                          bool isLearnAsset);
    // The event script with the metadata list as compact JSON in its detail.
    static std::string remainingTimeScript(const platform::Value& assessmentMetadata);
};

}  // namespace zova
