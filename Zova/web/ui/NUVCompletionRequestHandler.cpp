/*
 * Turns a completion payload into a metrics event and, when no chapter is named, into a stored
 * completion and an offer of points, then answers the page. The payload is checked in full before
 * the record is read or an event captured, so a refused call changes nothing. The record's numbers
 * are copied out once on its context queue, and the branches that follow work on those copies.
 */
#include "Zova/web/ui/NUVCompletionRequestHandler.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// What a completion needs of the content, read on its record's context queue.
struct NUVCompletionContent {
    // Zero stands for a missing value: a null record, a record without metadata and an absent
    // number all leave it in place.
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    std::int64_t experiencePoints = 0;
};

// Has run the block by the time it returns, so callers may capture locals by reference. A null
// record skips the block; a record without a context is read on the calling thread.
template <class Record, class Read>
void NUVCompletionRead(const std::shared_ptr<Record>& record, Read&& read) {
    if (!record) return;
    if (auto context = record->managedObjectContext())
        context->performAndWait(read);
    else
        read();
}

template <class Record>
NUVCompletionContent NUVCompletionContentOf(const std::shared_ptr<Record>& record) {
    NUVCompletionContent content;
    NUVCompletionRead(record, [&] {
        content.assetID = record->assetID().value_or(0);
        if (auto metaData = record->metaData()) {
            content.principalAssetID = metaData->principalAssetID().value_or(0);
            content.experiencePoints = metaData->experiencePoints().value_or(0);
        }
    });
    return content;
}

std::string NUVCompletionCategoryName(const std::shared_ptr<NUVLearnAssetUserData>& learnAsset) {
    std::string joined;
    // The comma goes in only once something has been joined: "Safety" and "Sales" give
    // "Safety,Sales", a single title stands alone, and no categories give an empty text.
    for (const std::string& title : NUVCommonLearn::categoriesForAsset(learnAsset))
        joined += (joined.empty() ? "" : ",") + title;
    return joined;
}

}  // namespace

void NUVCompletionRequestHandler::handleSubmitCompletionRequest(
    const platform::URL& url, platform::WebView& webView,
    const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset, bool isLearnAsset) {
    // A payload that does not parse is reported, then read as none: its progress is missing.
    platform::Value payload =
        NUVContentRequestHandler::payload(url, SubmitCompletionPrefix, webView, "Error parsing completion submission: %@")
            .value_or(platform::Value());
    const platform::Value* chapterValue = value(payload, "chapterID");
    const platform::Value* progress = required(payload, "completionProgress", webView);
    if (!progress) return;
    // A name that is not a function name makes the whole call malformed: nothing is recorded.
    std::optional<CallbackName> name;
    // The callback is optional here, so its presence is tested first: a page that names none is
    // still recorded and simply gets no answer, while a name that is present but unusable ends the
    // call.
    if (value(payload, "successCallback")) {
        name = callbackName(payload, "successCallback", webView);
        if (!name) return;
    }
    // The chapter as the page sent it; a number is written as its JSON text.
    std::optional<std::string> chapterID;
    if (chapterValue) chapterID = chapterValue->text() ? *chapterValue->text() : platform::JavaScriptText::json(*chapterValue);

    NUVCompletionContent content =
        isLearnAsset ? NUVCompletionContentOf(learnAsset) : NUVCompletionContentOf(communication);
    // The attributes shared by the three events; a communication has no category lookup and sends
    // an empty name. The progress is passed on as the page sent it, whatever its type.
    platform::Dictionary attributes{{"assetID", content.assetID},
                                    {"principalAssetID", content.principalAssetID},
                                    {"categoryName", isLearnAsset ? NUVCompletionCategoryName(learnAsset) : std::string()},
                                    {"completionProgress", *progress}};
    auto& achievements = NUVAchievementController::sharedController();
    // The chapter alone decides between a part and the whole; the progress value is not consulted.
    // A "chapterID" of 7 becomes "7" and captures just the chapter event, with no record marked
    // and no points offered. Without one, isLearnAsset picks the event, the store and the award
    // that belong together.
    if (chapterID) {
        attributes.set("chapterName", *chapterID);
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::CompletedChapterInContentEvent, attributes);
    } else if (isLearnAsset) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentCompletedEvent, attributes);
        NUVLearnPersistentService::markAssetCompleted(content.assetID);
        achievements.awardLocalExperiencePointsForAsset(content.assetID, content.principalAssetID,
                                                        content.experiencePoints);
    } else {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::CommunicationCompletedEvent, attributes);
        NUVCommunicationPersistentService::markAssetCompleted(content.assetID);
        achievements.awardLocalExperiencePointsForCommunication(content.assetID, content.principalAssetID,
                                                                content.experiencePoints);
    }

    // Reply values are positional: the chapter comes first and is absent when the whole content
    // was completed.
    if (name) answer(webView, *name, identifier(payload), {ReplyValue::text(chapterID), ReplyValue::text(std::string())});
}

void NUVCompletionRequestHandler::handleAssetCompletedRequest(const platform::URL& url, platform::WebView& webView,
                                                              bool completed) {
    platform::Value payload =
        NUVContentRequestHandler::payload(url, AssetCompletedPrefix, webView, "Error parsing completion query: %@",
                                          PayloadShape::AnyValue)
            .value_or(platform::Value());
    // Unlike in a submission, the callback is required: the answer is the whole purpose of this
    // call, so without a usable name it ends here.
    auto name = callbackName(payload, "successCallback", webView);
    if (!name) return;
    answer(webView, *name, identifier(payload), {ReplyValue::boolean(completed)});
}

}  // namespace zova
