// The routes that set an assessment up: init (load the content's assessments), start (open an
// attempt) and has-assessments.

#include <regex>
#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"

namespace zova {
namespace {

// The identifier list as the page gets it back: compact, every white-space character removed.
std::string setUpIdentifierListText(const platform::Array& assessmentIDs) {
    // "(null)" stands in when the writer yields no text. It holds no white space, so the
    // replacement below leaves it as it is.
    std::string text = platform::JSON::write(platform::Value(assessmentIDs)).value_or("(null)");
    // Built on the first call and kept, since compiling a pattern costs far more than using it;
    // later calls only read it.
    static const std::regex whiteSpace("\\s+");
    // Output written as [ 12, 15 ] comes back as [12,15].
    return std::regex_replace(text, whiteSpace, "");
}

}  // namespace

// Ends in one of three ways: silently when a check fails, at once with an empty result when there
// is nothing to load, or later from the fetch's completion. The function name and both callbacks
// are mandatory here, whereas the start route accepts a payload without callbacks.
void NUVAssessmentsRequestHandler::handleInitAssesssmentsRequest(const platform::URL& url, std::int64_t assetID,
                                                                 const std::optional<platform::Value>& assessmentIDs,
                                                                 platform::Dictionary descriptor,
                                                                 const std::shared_ptr<platform::WebView>& webView,
                                                                 std::int64_t assetType) {
    if (!webView) return;
    auto payload = NUVContentRequestHandler::payload(url, InitPrefix, *webView, InitParseErrorFormat);
    if (!payload) return;
    const platform::Value* functionName = required(*payload, "functionname", *webView);
    if (!functionName) return;
    auto success = callbackName(*payload, "successCallback", *webView);
    if (!success) return;
    auto failure = callbackName(*payload, "failureCallback", *webView);
    if (!failure) return;
    // The name is compared only after both callbacks have been read. A name that is not text, or
    // is another function's, ends the call without calling either of them.
    if (!functionName->text() || *functionName->text() != InitFunctionName) return;

    std::optional<std::int64_t> slot = identifier(*payload);
    const platform::Value* showAnswersValue = value(*payload, "showAnswers");
    const bool showAnswers = showAnswersValue && NUVJSONFields::flagOf(*showAnswersValue);
    // The flag is shared by the whole session and is written before the list is looked at, so
    // content without assessments updates it too. A payload without showAnswers writes false,
    // which clears a true left by an earlier page.
    NUVAppSession::sharedSession().setShouldShowAnswers(showAnswers);
    descriptor.set("showAnswers", showAnswers);

    // Null covers both an absent value and one that is not an array; the test below treats these
    // like an empty list.
    const platform::Array* list = assessmentIDs ? assessmentIDs->array() : nullptr;
    if (!list || list->empty()) {
        // With nothing to load no request goes out, but the page still gets its success callback,
        // with no result, so it is not left waiting.
        webView->evaluate(reply(*success, slot, {ReplyValue::script(std::nullopt)}));
        return;
    }
    std::weak_ptr<platform::WebView> weakView = webView;
    // The completion runs after this method has returned, when the caller's list may be gone, so
    // it captures this copy. For the same reason the view is held weakly and the callback names
    // are captured by value.
    platform::Array identifiers = *list;
    NUVAssessmentsNetworkService::fetchAssessmentsForAsset(
        assetID, identifiers, assetType, descriptor,
        [weakView, success = *success, failure = *failure, slot, identifiers](
            const std::optional<platform::Value>& result, const std::optional<platform::Error>& error) {
            if (error) {
                // A cancelled request calls neither callback.
                if (NUVNetworkService::isCancellation(error)) return;
                FailureReply answer = initFailureReply(*error);
                // The failure callback takes three values in a fixed order: the identifiers that
                // were asked for, the error code and the message.
                sendToWebView(weakView, reply(failure, slot,
                                              {ReplyValue::text(setUpIdentifierListText(identifiers)),
                                               ReplyValue::text(answer.code), ReplyValue::text(answer.message)}));
                return;
            }
            // The script is finished before the switch to the main queue, because the result is
            // only a reference that need not outlive this completion. The queued block carries
            // just text and a weak view, and does nothing if the view has gone by then.
            std::string script = reply(success, slot, {ReplyValue::script(replyJSON(result))});
            platform::DispatchQueue::main()->async([weakView, script] {
                if (auto view = weakView.lock()) view->evaluate(script);
            });
        });
}

// Builds its request body from nothing: the descriptor and the asset type that the caller passes
// are unnamed and play no part. The checks run in the order type, assessmentID, json, callbacks,
// availability, and the first to fail ends the call before anything is sent.
void NUVAssessmentsRequestHandler::handleStartAssessmentRequest(const platform::URL& url, std::int64_t assetID,
                                                                std::int64_t principalAssetID, platform::Dictionary,
                                                                const std::shared_ptr<platform::WebView>& webView,
                                                                std::int64_t) {
    if (!webView) return;
    auto payload = assessmentPayload(url, StartPrefix, *webView);
    if (!payload) return;
    const platform::Value* type = requiredMember(*payload, "type", "Required assessment type is missing", *webView);
    if (!type) return;
    const platform::Value* assessmentID =
        requiredMember(*payload, "assessmentID", "Required assessment id is missing", *webView);
    if (!assessmentID) return;
    const platform::Value* json = requiredMember(*payload, "json", "Required assessment json data is missing", *webView);
    if (!json) return;
    auto callbacks = optionalCallbacks(*payload, *webView);
    if (!callbacks) return;
    // The replies name the assessment by this text, while the request body below carries the
    // payload's own value.
    std::optional<std::string> assessmentText = slotText(assessmentID);
    // The gate is handed the callbacks and the assessment's text, so it has to come after both
    // have been read.
    if (!passesAvailabilityGate(webView, *callbacks, assessmentText)) return;

    platform::Dictionary body;
    body.set("assetID", assetID);
    body.set("principalAssetID", principalAssetID);
    // This and participatedTimeStamp below are two separate clock readings, so they can differ
    // slightly; nothing should rely on their being equal.
    body.set("startTime", NUVDateAdditions::currentTimeInMilliseconds());
    body.set("assessmentID", *assessmentID);
    body.set("type", *type);
    body.set("response", responseFromJSON(json));
    body.set("participatedTimeStamp", NUVDateAdditions::currentTimeInMilliseconds());

    std::weak_ptr<platform::WebView> weakView = webView;
    NUVAssessmentsNetworkService::startAssessmentWithParams(
        body, [weakView, callbacks = *callbacks, assessmentText](const std::optional<platform::Value>& result,
                                                                 const std::optional<platform::Error>& error) {
            if (error) {
                sendFailureMessageToWebview(weakView, callbacks.failure, callbacks.identifier, assessmentText, *error);
                return;
            }
            // Only the inner member goes to the page, not the whole reply:
            // {"metadata":{"assessmentMetadata":{"a":1}}} gives {"a":1}. When the member is
            // missing or is a JSON null, metadata stays empty and the success message is still
            // sent, without a value.
            std::optional<platform::Value> metadata;
            if (result)
                if (const platform::Value* found = (*result)["metadata"].find("assessmentMetadata");
                    found && !found->isNull())
                    metadata = *found;
            sendSuccessMessageToWebview(weakView, callbacks.success, callbacks.identifier, assessmentText, metadata);
        });
}

// Sends no request: the answer is the flag the caller hands in. Only the function name and the
// success callback are needed, as this route has no failure to report after its checks.
void NUVAssessmentsRequestHandler::handleHasAssessmentsRequest(const platform::URL& url, platform::WebView& webView,
                                                               bool hasAssessments) {
    // A payload that does not parse is reported, then read as none: its function name is missing.
    platform::Value payload =
        NUVContentRequestHandler::payload(url, HasAssessmentsPrefix, webView, HasAssessmentsParseErrorFormat,
                                          PayloadShape::AnyValue)
            .value_or(platform::Value());
    const platform::Value* functionName = required(payload, "functionname", webView);
    if (!functionName) return;
    auto success = callbackName(payload, "successCallback", webView);
    if (!success) return;
    // Compared last, as in the init route, so a payload with another function's name gets no
    // answer from here.
    if (!functionName->text() || *functionName->text() != HasAssessmentsFunctionName) return;
    answer(webView, *success, identifier(payload), {ReplyValue::boolean(hasAssessments)});
}

}  // namespace zova
