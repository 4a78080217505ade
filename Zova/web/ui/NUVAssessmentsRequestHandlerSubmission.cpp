// The question shown, the answers and the submission of an assessment, and the completion test of
// a submission's reply.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"

namespace zova {

namespace {

// What every call of these routes keeps for its reply, once the request is out.
struct NUVAssessmentsSubmissionReplyTo {
    // Weak, so a request still under way does not keep a closed page's view alive.
    std::weak_ptr<platform::WebView> webView;
    // Success and failure are each optional, and a payload may name one without the other.
    NUVAssessmentsRequestHandler::Callbacks callbacks;
    // Text form of the payload's assessment id, used only in replies; the requests send the
    // original value.
    std::optional<std::string> assessmentID;
};

// Nothing goes back to a page whose request the sign-out suppressed.
void NUVAssessmentsSubmissionFail(const NUVAssessmentsSubmissionReplyTo& to, const platform::Error& error) {
    if (NUVNetworkService::isCancellation(error)) return;
    NUVAssessmentsRequestHandler::sendFailureMessageToWebview(to.webView, to.callbacks.failure, to.callbacks.identifier,
                                                              to.assessmentID, error);
}

// An empty result is valid: the display question route has no reply body and passes none.
void NUVAssessmentsSubmissionSucceed(const NUVAssessmentsSubmissionReplyTo& to, const std::optional<platform::Value>& result) {
    NUVAssessmentsRequestHandler::sendSuccessMessageToWebview(to.webView, to.callbacks.success, to.callbacks.identifier,
                                                              to.assessmentID, result);
}

// A null pointer and a value that is not text both count as no match, so callers can pass the
// outcome of a lookup unchecked. The comparison is exact, including case.
bool NUVAssessmentsSubmissionIsText(const platform::Value* value, std::string_view text) {
    return value && value->text() && *value->text() == text;
}

// One award log of the asset's experience points for viewing or completing it.
bool NUVAssessmentsSubmissionCompletes(const platform::Value& award, std::int64_t assetID) {
    // An entry that is not an object is passed over rather than ending the search through the log.
    if (!award.dictionary()) return false;
    if (!NUVAssessmentsSubmissionIsText(award.find("awardMetaType"), "EXPERIENCE_POINTS")) return false;
    const platform::Value* awardAsset = award.find("assetID");
    // A reply can carry awards for other assets. An award for asset 41 says nothing about the
    // submission of asset 42.
    if (!awardAsset || awardAsset->wholeNumberValue() != assetID) return false;
    const platform::Value* type = award.find("awardType");
    // Any one of the three types is enough, whichever kind of asset was submitted; the caller
    // decides from its own asset type where to record the completion.
    return NUVAssessmentsSubmissionIsText(type, "COMMUNICATION_VIEWED_AWARD") ||
           NUVAssessmentsSubmissionIsText(type, "CONTENT_VIEWED_AWARD") ||
           NUVAssessmentsSubmissionIsText(type, "COURSE_COMPLETED_AWARD");
}

}  // namespace

// Looks for a single matching award and stops at the first. For asset 42, a log holding a
// CONTENT_VIEWED_AWARD for 41 and then a COURSE_COMPLETED_AWARD for 42, both EXPERIENCE_POINTS,
// fails on the first entry's asset and returns true on the second. No reply, no awardLogs, or
// awardLogs that is not an array all mean not completed.
bool NUVAssessmentsRequestHandler::checkAssetCompletion(std::int64_t assetID, const std::optional<platform::Value>& reply) {
    if (!reply) return false;
    const platform::Value* logs = reply->find("awardLogs");
    if (!logs || !logs->array()) return false;
    for (const platform::Value& award : *logs->array())
        if (NUVAssessmentsSubmissionCompletes(award, assetID)) return true;
    return false;
}

// Tells the server which question of which attempt the page is showing. The caller's descriptor is
// the base of the request and the members set below are added to it. Assessment, question and
// attempt are all mandatory; the callbacks are not.
void NUVAssessmentsRequestHandler::handleSetDisplayQuestionRequest(const platform::URL& url, std::int64_t assetID,
                                                                   std::int64_t principalAssetID,
                                                                   platform::Dictionary descriptor,
                                                                   const std::shared_ptr<platform::WebView>& webView,
                                                                   std::int64_t) {
    if (!webView) return;
    auto payload = assessmentPayload(url, DisplayQuestionPrefix, *webView);
    if (!payload) return;
    const platform::Value* assessment =
        requiredMember(*payload, "assessmentID", "Required assessment id is missing", *webView);
    if (!assessment) return;
    const platform::Value* question =
        requiredMember(*payload, "questionID", "Required displayQuestionID id is missing", *webView);
    if (!question) return;
    const platform::Value* attempt = requiredMember(*payload, "attempt", "Required attempt is missing", *webView);
    if (!attempt) return;
    auto callbacks = optionalCallbacks(*payload, *webView);
    if (!callbacks) return;
    // Gathered before the gate, which needs the callbacks and the id to answer, and moved into the
    // completion afterwards. Nothing in this method may read it once the request call has been
    // written.
    NUVAssessmentsSubmissionReplyTo to{webView, *callbacks, slotText(assessment)};
    if (!passesAvailabilityGate(webView, to.callbacks, to.assessmentID)) return;

    descriptor.set("assetID", assetID);
    descriptor.set("principalAssetID", principalAssetID);
    descriptor.set("assessmentID", *assessment);
    descriptor.set("questionID", *question);
    descriptor.set("attempt", *attempt);
    NUVAssessmentsNetworkService::setCurrentDisplayQuestionWithParams(
        descriptor, [to = std::move(to)](const std::optional<platform::Error>& error) {
            // A failure the page has no callback for still reaches its success callback.
            if (error && to.callbacks.failure) return NUVAssessmentsSubmissionFail(to, *error);
            // Reached with an error only when the page named no failure callback; otherwise the
            // helper above has already made this check. Without it a cancelled request would go on
            // to the success callback.
            if (error && NUVNetworkService::isCancellation(*error)) return;
            NUVAssessmentsSubmissionSucceed(to, std::nullopt);
        });
}

// Sends one answer and passes the server's whole reply to the page. The payload's json is
// mandatory here, while submitting the entire assessment can do without it.
void NUVAssessmentsRequestHandler::handleSubmitAnswerRequest(const platform::URL& url, std::int64_t assetID,
                                                             std::int64_t principalAssetID, platform::Dictionary descriptor,
                                                             const std::shared_ptr<platform::WebView>& webView,
                                                             std::int64_t) {
    if (!webView) return;
    auto payload = assessmentPayload(url, SubmitAnswerPrefix, *webView);
    if (!payload) return;
    const platform::Value* type = requiredMember(*payload, "type", "Required assessment type is missing", *webView);
    if (!type) return;
    const platform::Value* assessment =
        requiredMember(*payload, "assessmentID", "Required assessment id is missing", *webView);
    if (!assessment) return;
    const platform::Value* json = requiredMember(*payload, "json", "Required assessment json data is missing", *webView);
    if (!json) return;
    auto callbacks = optionalCallbacks(*payload, *webView);
    if (!callbacks) return;
    // May be null, and the two uses differ: the session flag is then set to false, but the request
    // below leaves showAnswers as the descriptor already had it.
    const platform::Value* showAnswers = value(*payload, "showAnswers");
    // Set even when the answer then stays on the device: the page asked for it.
    NUVAppSession::sharedSession().setShouldShowAnswers(showAnswers && NUVJSONFields::flagOf(*showAnswers));
    NUVAssessmentsSubmissionReplyTo to{webView, *callbacks, slotText(assessment)};
    if (!passesAvailabilityGate(webView, to.callbacks, to.assessmentID)) return;

    descriptor.set("assetID", assetID);
    descriptor.set("principalAssetID", principalAssetID);
    // The assessment's id travels as auditId in both submit requests, but as assessmentID in the
    // display question request.
    descriptor.set("auditId", *assessment);
    descriptor.set("type", *type);
    if (showAnswers) descriptor.set("showAnswers", *showAnswers);
    descriptor.set("response", responseFromJSON(json));
    descriptor.set("participatedTimeStamp", NUVDateAdditions::currentTimeInMilliseconds());
    NUVAssessmentsNetworkService::submitAnswerForAssessmentWithParams(
        descriptor, [to = std::move(to)](const std::optional<platform::Value>& reply,
                                         const std::optional<platform::Error>& error) {
            // An error ends here whether or not the page named a failure callback; unlike the
            // display question route, it does not go on to the success callback.
            if (error) return NUVAssessmentsSubmissionFail(to, *error);
            NUVAssessmentsSubmissionSucceed(to, reply);
        });
}

// Submits the assessment and then works through the reply in a fixed order: awards, completion
// mark, announcement, and last the answer to the page. The asset type is not added to the request
// here; it is kept for choosing which store records the completion.
void NUVAssessmentsRequestHandler::handleSubmitAssessmentRequest(const platform::URL& url, std::int64_t assetID,
                                                                 std::int64_t principalAssetID,
                                                                 platform::Dictionary descriptor,
                                                                 const std::shared_ptr<platform::WebView>& webView,
                                                                 std::int64_t assetType) {
    if (!webView) return;
    auto payload = assessmentPayload(url, SubmitAssessmentPrefix, *webView);
    if (!payload) return;
    const platform::Value* type = requiredMember(*payload, "type", "Required assessment type is missing", *webView);
    if (!type) return;
    const platform::Value* assessment =
        requiredMember(*payload, "assessmentID", "Required assessment id is missing", *webView);
    if (!assessment) return;
    auto callbacks = optionalCallbacks(*payload, *webView);
    if (!callbacks) return;
    NUVAssessmentsSubmissionReplyTo to{webView, *callbacks, slotText(assessment)};
    if (!passesAvailabilityGate(webView, to.callbacks, to.assessmentID)) return;

    descriptor.set("assetID", assetID);
    descriptor.set("principalAssetID", principalAssetID);
    descriptor.set("auditId", *assessment);
    descriptor.set("type", *type);
    // Forwarded as the page gave it and not consulted again: the completion test below depends on
    // the reply's awards alone.
    if (const platform::Value* suppress = value(*payload, "suppressCompletion")) descriptor.set("suppressCompletion", *suppress);
    // Optional here, so a payload without json leaves the descriptor's response member untouched.
    if (const platform::Value* json = value(*payload, "json")) descriptor.set("response", responseFromJSON(json));
    descriptor.set("participatedTimeStamp", NUVDateAdditions::currentTimeInMilliseconds());
    // Runs on the completion queue: the award processing, the marks and the announcement do not
    // need the main thread, only the reply does.
    NUVAssessmentsNetworkService::submitAssessmentWithParams(
        descriptor, [to = std::move(to), assetID, assetType](const std::optional<platform::Value>& reply,
                                                             const std::optional<platform::Error>& error) {
            // Must stay first, so that a failed submission processes no awards, marks nothing and
            // announces nothing.
            if (error) return NUVAssessmentsSubmissionFail(to, *error);
            // Needs the reply with its awardLogs still in place, so it comes before they are taken
            // out for the page. A reply that is not an object is skipped.
            if (reply && reply->dictionary())
                NUVAchievementController::sharedController().processMetricsEventsResponse(*reply->dictionary());
            // Other asset types are left unmarked even when the awards show completion.
            if (checkAssetCompletion(assetID, reply)) {
                if (assetType == NUVBridgeCall::Communication)
                    NUVCommunicationPersistentService::markAssetCompleted(assetID);
                else if (assetType == NUVBridgeCall::LearnAsset)
                    NUVLearnPersistentService::markAssetCompleted(assetID);
            }
            // Posted after every submission that succeeds, even when the completion test fails, so
            // an observer must not take it to mean that the asset is completed. It follows the
            // marking, so the mark has been requested by the time observers hear of it.
            platform::NotificationCenter::defaultCenter().post(AssessmentCompletedNotification, nullptr,
                                                               platform::Value(platform::Dictionary{{AssetIDKey, assetID}}));
            // The awards are the app's business; the page gets the rest, an object even when empty.
            platform::Value shown = reply ? *reply : platform::Value(platform::Dictionary{});
            // Works on the copy, leaving the reply itself alone. {"score":80,"awardLogs":[]}
            // reaches the page as {"score":80}, and a reply that is not an object goes through
            // unchanged.
            if (platform::Dictionary* members = shown.dictionary()) members->erase("awardLogs");
            NUVAssessmentsSubmissionSucceed(to, shown);
        });
}

}  // namespace zova
