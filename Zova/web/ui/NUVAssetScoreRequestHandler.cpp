#include "Zova/web/ui/NUVAssetScoreRequestHandler.hpp"

#include <cstdint>
#include <optional>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVAssetScoreNetworkService.hpp"
#include "Zova/learn/data/NUVAssetScorePersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

namespace {

struct NUVAssetScoreContentIDs {
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
};

// Read on the record's context queue, as the record belongs to it.
template <class Record>
NUVAssetScoreContentIDs NUVAssetScoreIDsOf(const std::shared_ptr<Record>& record) {
    NUVAssetScoreContentIDs ids;
    if (!record) return ids;
    auto read = [&] {
        ids.assetID = record->assetID().value_or(0);
        if (auto metaData = record->metaData()) ids.principalAssetID = metaData->principalAssetID().value_or(0);
    };
    if (auto context = record->managedObjectContext())
        context->performAndWait(read);
    else
        read();
    return ids;
}

// Sends the result; a failed send keeps it for the signed-in learner. The failure arrives on the
// HTTP completion queue, so the session and the store are reached from the main queue.
void NUVAssetScoreSend(std::optional<double> score, std::optional<double> percentage,
                       const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                       const std::shared_ptr<NUVLearnAssetUserData>& learnAsset, bool isLearnAsset) {
    NUVAssetScoreContentIDs ids = isLearnAsset ? NUVAssetScoreIDsOf(learnAsset) : NUVAssetScoreIDsOf(communication);
    std::int64_t eventTime = NUVDateAdditions::currentTimeInMilliseconds();
    NUVAssetScoreNetworkService::submitGameResult(
        score, ids.assetID, ids.principalAssetID, eventTime, percentage, nullptr,
        [score, percentage, ids, eventTime](const platform::Error&) {
            platform::DispatchQueue::main()->async([score, percentage, ids, eventTime] {
                // Nobody signed in: a result kept for no learner could never be sent again.
                std::optional<std::int64_t> learnerID = NUVAppSession::sharedSession().learnerID();
                if (!learnerID) {
                    platform::Log::info("web", "game result not kept: nobody is signed in");
                    return;
                }
                NUVAssetScorePersistentService::updateGameResult(score, ids.assetID, ids.principalAssetID, *learnerID,
                                                                 eventTime, percentage, nullptr);
            });
        });
}

}  // namespace

void NUVAssetScoreRequestHandler::submitGameScore(const platform::URL& url,
                                                  const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                  const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                                  platform::WebView& webView, bool isLearnAsset) {
    // A payload that does not parse is reported, then read as none: its score is missing.
    platform::Value payload =
        NUVContentRequestHandler::payload(url, GameScorePrefix, webView, "Error parsing game score: %@",
                                          PayloadShape::AnyValue)
            .value_or(platform::Value());
    const platform::Value* score = value(payload, "score");
    if (!score || !score->isNumber()) return NUVAdditions::reportZovaErrorWithMessage(webView, "Invalid Game Score format");
    NUVAssetScoreSend(score->numberValue(), std::nullopt, communication, learnAsset, isLearnAsset);
}

void NUVAssetScoreRequestHandler::submitAwardGameXP(const platform::URL& url,
                                                    const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                                    platform::WebView& webView, bool isLearnAsset) {
    platform::Value payload =
        NUVContentRequestHandler::payload(url, AwardGameXPPrefix, webView, "Error parsing Award GameXP %@",
                                          PayloadShape::AnyValue)
            .value_or(platform::Value());
    // Only a JSON number is passed on; anything else leaves the percentage out.
    const platform::Value* percentage = value(payload, "percentage");
    NUVAssetScoreSend(std::nullopt, percentage ? percentage->numberValue() : std::nullopt, communication, learnAsset, isLearnAsset);
}

}  // namespace zova
