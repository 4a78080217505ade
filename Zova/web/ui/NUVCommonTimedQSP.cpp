/*
 * Copies what it needs out of the shown record, decides from the assessments listed there whether
 * a timed one is involved, then fetches the metadata and turns it into a script for the page. The
 * record is touched in the first step only: the later ones work on the copied NUVTimedQSPContent,
 * so the asynchronous fetch holds no managed object.
 */
#include "Zova/web/ui/NUVCommonTimedQSP.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"

namespace zova {
namespace {

// What the refresh needs of the shown content, read on its record's context queue.
struct NUVTimedQSPContent {
    std::int64_t assetID = 0;
    std::optional<std::int64_t> principalAssetID;
    std::vector<std::int64_t> assessmentIDs;
};

// Serves both record types, which need only share these accessor names. A null record gives
// nullopt, while a record without an asset ID still gives content, with assetID 0.
template <class Record>
std::optional<NUVTimedQSPContent> NUVTimedQSPContentOf(const std::shared_ptr<Record>& record) {
    if (!record) return std::nullopt;
    NUVTimedQSPContent content;
    // Fills content by reference, which works because performAndWait returns only after the block
    // has run; an asynchronous perform would write to a local that is gone.
    auto read = [&] {
        content.assetID = record->assetID().value_or(0);
        if (auto metaData = record->metaData()) {
            content.principalAssetID = metaData->principalAssetID();
            if (auto identifiers = metaData->assessmentIDs())
                content.assessmentIDs = NUVJSONFields::integersOf(*identifiers).value_or(std::vector<std::int64_t>{});
        }
    };
    if (auto context = record->managedObjectContext())
        context->performAndWait(read);
    else
        read();
    return content;
}

}  // namespace

// Metadata that cannot be written as JSON becomes null, so the script stays well formed; an empty
// list gives {detail:[]}.
std::string NUVCommonTimedQSP::remainingTimeScript(const platform::Value& assessmentMetadata) {
    return "document.dispatchEvent(new CustomEvent('" + std::string(RemainingTimeEventName) + "', {detail:" +
           platform::JSON::write(assessmentMetadata).value_or("null") + "}))";
}

void NUVCommonTimedQSP::updateMetadataForTimedQSP(const std::shared_ptr<platform::WebView>& webView,
                                                  const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                                  const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                  bool isLearnAsset) {
    std::optional<NUVTimedQSPContent> content =
        isLearnAsset ? NUVTimedQSPContentOf(learnAsset) : NUVTimedQSPContentOf(communication);
    if (!webView || !content) return;
    // Decided before the fetch, so content without a timed assessment costs no request.
    if (!NUVCommonLearn::isTimedAssessments(content->assessmentIDs, content->assetID, isLearnAsset)) return;
    std::weak_ptr<platform::WebView> weakView = webView;
    NUVAssessmentsNetworkService::getAssessmentMetadata(
        content->assetID, content->principalAssetID, isLearnAsset,
        [weakView](const std::optional<platform::Value>& metadata, const std::optional<platform::Error>& error) {
            if (error) return;
            // Success without metadata still raises the event, with a default Value as its detail.
            std::string script = remainingTimeScript(metadata.value_or(platform::Value()));
            platform::DispatchQueue::main()->async([weakView, script] {
                if (auto view = weakView.lock()) view->evaluate(script);
            });
        });
}

}  // namespace zova
