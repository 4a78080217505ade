#pragma once
// Assessments (quizzes, polls and surveys) run by content: eight bridge routes that load the
// questions, open an attempt, report the question shown, send answers, submit, and save or
// restore the page's progress on the server. Nothing of an assessment is kept on the device;
// the one lasting effect is the session's show-answers flag (init and answer set it), which
// every later request of the app carries in its "showAnswers" header.
//
// Payloads. Init and has-assessments read theirs as every bridge route does (the path after the
// prefix, decoded once more). The other routes decode the absolute text once and read what
// follows the first occurrence of the prefix, query included (assessmentPayload). Missing
// required keys are reported to the page and end the call without a reply.
//
// Availability gate: every route but init and has-assessments, after its payload checks, sends
// nothing while the network is unreachable and answers the failure callback (when named) with
// "501" at once.
//
// Threads. The routes are called on the main thread. Server completions arrive on the HTTP
// completion queue; from there a reply hops to the main queue and waits until its script has been
// handed to the web view, which is held weakly and locked on main only (a closed page gets
// nothing). Init's success reply is queued on main without waiting. The submission's award
// processing, completion marks and "AssessmentCompletedNotification" run on the completion queue,
// so observers of that notification receive it there. A request cancelled by a sign-out gets no
// reply.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class WebView;
}

namespace zova {

class NUVAssessmentsRequestHandler : public NUVContentRequestHandler {
public:
    // The route prefixes, in the dispatcher's order (the answer prefix starts with the
    // submission prefix, so it must be tried first).
    static constexpr const char* InitPrefix = "/zova/init/";
    static constexpr const char* SubmitAnswerPrefix = "/zova/submit/assessment/answer";
    static constexpr const char* SubmitAssessmentPrefix = "/zova/submit/assessment/";
    static constexpr const char* DisplayQuestionPrefix = "/zova/assessment/display/question";
    static constexpr const char* SaveStatePrefix = "/zova/save/assessment/state";
    static constexpr const char* FetchStatePrefix = "/zova/fetch/assessment/state";
    static constexpr const char* StartPrefix = "/zova/start/assessment/";
    static constexpr const char* HasAssessmentsPrefix = "/zova/hasAssessments/";

    static constexpr const char* InitFunctionName = "initAssessments";
    static constexpr const char* HasAssessmentsFunctionName = "hasAssessments";
    static constexpr const char* InitParseErrorFormat = "Error parsing request: %@";
    static constexpr const char* HasAssessmentsParseErrorFormat = "Error has assessments request: %@";
    static constexpr const char* AssessmentParseErrorFormat = "Error parsing assessment: %@";
    static constexpr const char* AssessmentCompletedNotification = "AssessmentCompletedNotification";
    static constexpr const char* AssetIDKey = "assetID";

    // Display texts.
    static constexpr const char* NoNetworkKey = "NUV.NO.NETWORK.AVAILABLE";
    static constexpr const char* TimedOutKey = "NUV.ASSESSMENTS.SUBMISSION.TIMED.OUT";
    static constexpr const char* NotAllowedKey = "NUV.ASSESSMENTS.SUBMISSION.NOT.ALLOWED";
    static constexpr const char* NetworkUnavailableCode = "501";
    static constexpr const char* NoReplyCode = "444";

    // Rows of the route table. The web view is the one that sent the call; routes hold it weakly
    // once a request is out. The descriptor is the dispatcher's content descriptor (a copy: the
    // routes add their keys to it and send it).
    static void handleInitAssesssmentsRequest(const platform::URL& url, std::int64_t assetID,
                                              const std::optional<platform::Value>& assessmentIDs,
                                              platform::Dictionary descriptor,
                                              const std::shared_ptr<platform::WebView>& webView, std::int64_t assetType);
    static void handleSubmitAnswerRequest(const platform::URL& url, std::int64_t assetID, std::int64_t principalAssetID,
                                          platform::Dictionary descriptor, const std::shared_ptr<platform::WebView>& webView,
                                          std::int64_t assetType);
    static void handleSubmitAssessmentRequest(const platform::URL& url, std::int64_t assetID, std::int64_t principalAssetID,
                                              platform::Dictionary descriptor,
                                              const std::shared_ptr<platform::WebView>& webView, std::int64_t assetType);
    static void handleSetDisplayQuestionRequest(const platform::URL& url, std::int64_t assetID,
                                                std::int64_t principalAssetID, platform::Dictionary descriptor,
                                                const std::shared_ptr<platform::WebView>& webView, std::int64_t assetType);
    static void handleSaveStateRequest(const platform::URL& url, std::int64_t assetID, std::int64_t principalAssetID,
                                       platform::Dictionary descriptor, const std::shared_ptr<platform::WebView>& webView);
    static void handleFetchStateRequest(const platform::URL& url, std::int64_t assetID, std::int64_t principalAssetID,
                                        platform::Dictionary descriptor, const std::shared_ptr<platform::WebView>& webView);
    static void handleStartAssessmentRequest(const platform::URL& url, std::int64_t assetID, std::int64_t principalAssetID,
                                             platform::Dictionary descriptor,
                                             const std::shared_ptr<platform::WebView>& webView, std::int64_t assetType);
    static void handleHasAssessmentsRequest(const platform::URL& url, platform::WebView& webView, bool hasAssessments);

    // True when the submission reply's "awardLogs" holds an experience-points award of the
    // content viewed, communication viewed or course completed kind for the asset.
    static bool checkAssetCompletion(std::int64_t assetID, const std::optional<platform::Value>& reply);

    // Shared by the routes.
    //
    // The second payload form: the absolute text decoded once, what follows the first occurrence
    // of the prefix, read as JSON (an object or a list). A failure is reported with
    // "Error parsing assessment: %@" and gives nothing.
    static std::optional<platform::Value> assessmentPayload(const platform::URL& url, std::string_view prefix,
                                                            platform::WebView& webView);
    static PayloadReading readAssessmentPayload(const platform::URL& url, std::string_view prefix);
    // A required member; when missing, the message is reported and nothing comes back.
    static const platform::Value* requiredMember(const platform::Value& payload, std::string_view key,
                                                 std::string_view message, platform::WebView& webView);
    // The optional callbacks and identifier of a payload. Nothing (after one report naming the
    // key) when a callback named is no function name: the call is malformed and gets no reply.
    struct Callbacks {
        std::optional<CallbackName> success;
        std::optional<CallbackName> failure;
        std::optional<std::int64_t> identifier;
    };
    static std::optional<Callbacks> optionalCallbacks(const platform::Value& payload, platform::WebView& webView);
    // A value written into a quoted slot: a text as it is, a number as its JSON text.
    static std::optional<std::string> slotText(const platform::Value* value);
    // {"answers", "auditId"} copied from the page's "json" where present there (a "json" that is
    // not an object gives an empty object).
    static platform::Dictionary responseFromJSON(const platform::Value* json);
    // The gate: true when the network is reachable; otherwise the network-unavailable reply to
    // the failure callback (when named), on the calling main thread, and false.
    static bool passesAvailabilityGate(const std::shared_ptr<platform::WebView>& webView, const Callbacks& callbacks,
                                       const std::optional<std::string>& assessmentID);

    // A failure's code and message.
    struct FailureReply {
        std::string code;
        std::string message;
    };
    // The init table (asks reachability at this moment) and the table of every other route.
    static FailureReply initFailureReply(const platform::Error& error);
    static FailureReply failureReply(const platform::Error& error);

    // The replies. Any thread: off main they hop to the main queue and wait until the script has
    // been handed to the web view (locked there; a view gone gets nothing).
    static void sendSuccessMessageToWebview(const std::weak_ptr<platform::WebView>& webView,
                                            const std::optional<CallbackName>& successCallback,
                                            std::optional<std::int64_t> identifier,
                                            const std::optional<std::string>& assessmentID,
                                            const std::optional<platform::Value>& result);
    static void sendFailureMessageToWebview(const std::weak_ptr<platform::WebView>& webView,
                                            const std::optional<CallbackName>& failureCallback,
                                            std::optional<std::int64_t> identifier,
                                            const std::optional<std::string>& assessmentID, const platform::Error& error);
    static void sendNetworkUnavailableMessageToWebview(const std::weak_ptr<platform::WebView>& webView,
                                                       const std::optional<CallbackName>& failureCallback,
                                                       std::optional<std::int64_t> identifier,
                                                       const std::optional<std::string>& assessmentID);
    // Evaluates the script without a completion; the same threading as the replies.
    static void sendToWebView(const std::weak_ptr<platform::WebView>& webView, const std::string& script);
    // Pretty-printed JSON without U+2028; nothing for no value or one JSON cannot hold.
    static std::optional<std::string> replyJSON(const std::optional<platform::Value>& value);
};

}  // namespace zova
