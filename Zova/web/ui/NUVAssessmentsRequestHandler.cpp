// What every assessment route shares: the second payload form, the optional callbacks, the
// availability gate, the failure tables and the replies.

#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {
namespace {

using Handler = NUVAssessmentsRequestHandler;

// The shipped text stands in where the learner's table has none.
std::string assessmentsLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Gives nothing when the error carries no HTTP response, for example when the server was not
// reached. Both failure tables treat that case apart from a status.
std::optional<int> assessmentsStatus(const platform::Error& error) {
    auto response = platform::HTTPResponseSerializer::failingResponse(error);
    return response ? std::optional<int>(response->statusCode) : std::nullopt;
}

// Used for the table rows that keep the server's status but replace the error's own text with a
// localized one.
Handler::FailureReply assessmentsStatusReply(int status, const char* key) {
    return {std::to_string(status), assessmentsLocalized(key)};
}

}  // namespace

NUVContentRequestHandler::PayloadReading NUVAssessmentsRequestHandler::readAssessmentPayload(const platform::URL& url,
                                                                                             std::string_view prefix) {
    // Decoding happens before the search, so the prefix is found even if parts of it arrived
    // percent-encoded. For the start route, a text ending in
    // "/zova/start/assessment/%7B%22id%22%3A1%7D" leaves {"id":1} to parse. Each failure returns
    // no payload and a reason, which assessmentPayload reports to the page.
    std::optional<std::string> decoded = platform::percentDecode(url.absoluteString());
    if (!decoded) return {std::nullopt, "the request is not percent-encoded UTF-8"};
    std::size_t at = decoded->find(prefix);
    if (at == std::string::npos) return {std::nullopt, "the request has no payload"};
    std::string rest = decoded->substr(at + prefix.size());
    // Checked ahead of the parser so that the page gets this plain reason rather than a JSON
    // syntax error.
    if (rest.empty()) return {std::nullopt, "the payload is empty"};
    platform::Error error;
    std::optional<platform::Value> value = platform::JSON::parse(rest, &error);
    if (!value) return {std::nullopt, error.localizedDescription()};
    return {std::move(value), {}};
}

std::optional<platform::Value> NUVAssessmentsRequestHandler::assessmentPayload(const platform::URL& url,
                                                                               std::string_view prefix,
                                                                               platform::WebView& webView) {
    PayloadReading reading = readAssessmentPayload(url, prefix);
    if (!reading.payload) NUVAdditions::reportZovaErrorWithMessage(webView, AssessmentParseErrorFormat, {reading.error});
    // The explicit move matters: a member of a local is not moved on return by itself, and the
    // parsed value would be copied.
    return std::move(reading.payload);
}

const platform::Value* NUVAssessmentsRequestHandler::requiredMember(const platform::Value& payload, std::string_view key,
                                                                    std::string_view message, platform::WebView& webView) {
    const platform::Value* found = value(payload, key);
    // The message is passed as an argument, not as the format, so a '%' in it reaches the page
    // unchanged.
    if (!found) NUVAdditions::reportZovaErrorWithMessage(webView, "%@", {message});
    return found;
}

std::optional<NUVAssessmentsRequestHandler::Callbacks> NUVAssessmentsRequestHandler::optionalCallbacks(
    const platform::Value& payload, platform::WebView& webView) {
    Callbacks callbacks;
    // Each slot points into the local callbacks above, so the loop fills the struct in place. A
    // key that is absent leaves its slot empty and is no error. The success name is read first,
    // and a bad one returns before the failure name is looked at, which keeps it to one report.
    for (auto [key, slot] : {std::pair{"successCallback", &callbacks.success}, std::pair{"failureCallback", &callbacks.failure}}) {
        if (!value(payload, key)) continue;
        *slot = callbackName(payload, key, webView);
        if (!*slot) return std::nullopt;
    }
    callbacks.identifier = identifier(payload);
    return callbacks;
}

std::optional<std::string> NUVAssessmentsRequestHandler::slotText(const platform::Value* value) {
    // A missing member and a JSON null are treated alike: the slot stays empty instead of holding
    // the word null.
    if (!value || value->isNull()) return std::nullopt;
    if (const std::string* text = value->text()) return *text;
    // Reached by whatever is not text, so the number 42 gives "42", the same result as the text
    // "42". Lists, objects and booleans are written as JSON too.
    return platform::JSON::write(*value);
}

platform::Dictionary NUVAssessmentsRequestHandler::responseFromJSON(const platform::Value* json) {
    platform::Dictionary response;
    if (!json) return response;
    // Only these two members are taken over; anything else the page put in its "json" is left
    // behind. A key that is absent is left out rather than set to null.
    for (const char* key : {"answers", "auditId"})
        if (const platform::Value* found = value(*json, key)) response.set(key, *found);
    return response;
}

bool NUVAssessmentsRequestHandler::passesAvailabilityGate(const std::shared_ptr<platform::WebView>& webView,
                                                          const Callbacks& callbacks,
                                                          const std::optional<std::string>& assessmentID) {
    // On false the failure reply has already been sent, so the caller must simply stop; answering
    // again would call the page twice.
    if (NUVReachabilityController::sharedController()->isNetworkAvailable()) return true;
    sendNetworkUnavailableMessageToWebview(webView, callbacks.failure, callbacks.identifier, assessmentID);
    return false;
}

NUVAssessmentsRequestHandler::FailureReply NUVAssessmentsRequestHandler::initFailureReply(const platform::Error& error) {
    // Asked before the status, so being offline now outranks whatever the server answered earlier.
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable())
        return {NetworkUnavailableCode, assessmentsLocalized(NoNetworkKey)};
    std::optional<int> status = assessmentsStatus(error);
    if (!status) return {NoReplyCode, error.localizedDescription()};
    if (*status == 408 || *status == 502) return assessmentsStatusReply(*status, TimedOutKey);
    if (*status == 409 || *status == 503) return {std::to_string(*status), error.localizedDescription()};
    // Any other status is folded into the no-reply code. A 403, 406 or 422 therefore arrives as
    // "444" here, while failureReply passes those three on with their own number.
    return {NoReplyCode, error.localizedDescription()};
}

// Does not ask for reachability, unlike the init table: a connection lost during the request has
// no status and gives "444" with the error's own text. For 409 and 503 the status is kept together
// with that text, for the other listed codes a localized message replaces it.
NUVAssessmentsRequestHandler::FailureReply NUVAssessmentsRequestHandler::failureReply(const platform::Error& error) {
    std::optional<int> status = assessmentsStatus(error);
    if (!status) return {NoReplyCode, error.localizedDescription()};
    if (*status == 403 || *status == 406) return assessmentsStatusReply(*status, NotAllowedKey);
    if (*status == 408 || *status == 422 || *status == 502) return assessmentsStatusReply(*status, TimedOutKey);
    if (*status == 409 || *status == 503) return {std::to_string(*status), error.localizedDescription()};
    return {NoReplyCode, error.localizedDescription()};
}

std::optional<std::string> NUVAssessmentsRequestHandler::replyJSON(const std::optional<platform::Value>& value) {
    if (!value) return std::nullopt;
    std::optional<std::string> text = platform::JSON::write(*value, true);
    if (!text) return std::nullopt;
    // The text goes into a script as a bare literal, not as a quoted string, and older JavaScript
    // engines take U+2028 inside a string as a line end and reject the whole script.
    return NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*text);
}

void NUVAssessmentsRequestHandler::sendToWebView(const std::weak_ptr<platform::WebView>& webView,
                                                 const std::string& script) {
    // Capturing by reference works only because both branches below finish the lambda before this
    // function returns. An asynchronous dispatch would need copies of the pointer and the script.
    // The weak pointer is locked inside the lambda, so the temporary owner is created and released
    // on the main thread.
    auto evaluate = [&webView, &script] {
        if (auto view = webView.lock()) view->evaluate(script);
    };
    // Off main the caller waits until the script is with the web view; main never waits for
    // the completion queue, so this cannot close a cycle.
    if (platform::isMainThread())
        evaluate();
    else
        platform::DispatchQueue::main()->sync(evaluate);
}

void NUVAssessmentsRequestHandler::sendSuccessMessageToWebview(const std::weak_ptr<platform::WebView>& webView,
                                                               const std::optional<CallbackName>& successCallback,
                                                               std::optional<std::int64_t> identifier,
                                                               const std::optional<std::string>& assessmentID,
                                                               const std::optional<platform::Value>& result) {
    // Without a named callback the page did not ask for an answer, so nothing is encoded or
    // dispatched.
    if (!successCallback) return;
    // The page receives the assessment ID as text and the result as a script literal. A result
    // that is missing or cannot be written as JSON leaves that slot without a value, but the
    // callback is still called.
    sendToWebView(webView, reply(*successCallback, identifier,
                                 {ReplyValue::text(assessmentID), ReplyValue::script(replyJSON(result))}));
}

void NUVAssessmentsRequestHandler::sendFailureMessageToWebview(const std::weak_ptr<platform::WebView>& webView,
                                                               const std::optional<CallbackName>& failureCallback,
                                                               std::optional<std::int64_t> identifier,
                                                               const std::optional<std::string>& assessmentID,
                                                               const platform::Error& error) {
    // A sign-out cancelled the request: the page is going away, nothing to tell it.
    if (!failureCallback || NUVNetworkService::isCancellation(error)) return;
    // Worked out on the calling thread, before any hop to main, so the localized lookup runs on
    // the completion queue when the reply comes from there.
    FailureReply failure = failureReply(error);
    sendToWebView(webView, reply(*failureCallback, identifier,
                                 {ReplyValue::text(assessmentID), ReplyValue::text(failure.code),
                                  ReplyValue::text(failure.message)}));
}

void NUVAssessmentsRequestHandler::sendNetworkUnavailableMessageToWebview(
    const std::weak_ptr<platform::WebView>& webView, const std::optional<CallbackName>& failureCallback,
    std::optional<std::int64_t> identifier, const std::optional<std::string>& assessmentID) {
    if (!failureCallback) return;
    // Needs no error object, as no request was made. Code and text are the same as in the offline
    // row of initFailureReply, so the page can handle both alike.
    sendToWebView(webView, reply(*failureCallback, identifier,
                                 {ReplyValue::text(assessmentID), ReplyValue::text(std::string(NetworkUnavailableCode)),
                                  ReplyValue::text(assessmentsLocalized(NoNetworkKey))}));
}

}  // namespace zova
