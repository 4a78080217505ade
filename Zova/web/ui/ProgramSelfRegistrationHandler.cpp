/*
 * Turns a page's join or leave call into a confirmation alert and, once confirmed, into a network
 * request whose outcome is called back into the page. Both public handlers run registrationConfirm
 * with a constant record of what differs between them. The URL is read at once, the alert is built
 * in a later main-queue turn, and its confirm action starts registrationSend, which evaluates the
 * answer on the main queue. Page and presenter are held weakly all the way, so neither is kept
 * open by a pending alert or request. A cancel sends the page nothing and only records an event.
 */
#include "Zova/web/ui/ProgramSelfRegistrationHandler.hpp"

#include <functional>
#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using RegistrationReply = NUVContentRequestHandler;
using RegistrationRequest = ProgramSelfRegistrationHandler::Request;

// What differs between joining and leaving.
struct RegistrationKind {
    // Besides being sent to the service, this decides whether the screen reader's focus is
    // remembered and restored on cancel.
    bool optIn;
    const char* titleKey;
    const char* messageKey;
    const char* actionKey;
    platform::AlertDialogAction::Style actionStyle;
    // True for joining and false for leaving, so that the preferred button of the leave alert is
    // cancel and not the destructive action.
    bool confirmIsPreferred;
    std::int64_t cancelEvent;
    // Takes the reply by value: the function edits and returns its own copy while the service's
    // reply stays as it was.
    platform::Dictionary (*answer)(platform::Dictionary, const RegistrationRequest&);
};

// The record is static because the alert's actions and the network completion capture it by
// reference and run long after the handler has returned. A local record would dangle there.
const RegistrationKind& registrationJoin() {
    static const RegistrationKind kind{true,
                                       ProgramSelfRegistrationHandler::JoinTitleKey,
                                       ProgramSelfRegistrationHandler::JoinMessageKey,
                                       ProgramSelfRegistrationHandler::JoinActionKey,
                                       platform::AlertDialogAction::Style::Default,
                                       true,
                                       NUVMetricsEvent::ProgramJoinCancelledClickEvent,
                                       &ProgramSelfRegistrationHandler::joinAnswer};
    return kind;
}

// Needs the same static lifetime as the join record, for the same captures.
const RegistrationKind& registrationLeave() {
    static const RegistrationKind kind{false,
                                       ProgramSelfRegistrationHandler::LeaveTitleKey,
                                       ProgramSelfRegistrationHandler::LeaveMessageKey,
                                       ProgramSelfRegistrationHandler::LeaveActionKey,
                                       platform::AlertDialogAction::Style::Destructive,
                                       false,
                                       NUVMetricsEvent::ProgramLeaveCancelledClickEvent,
                                       &ProgramSelfRegistrationHandler::leaveAnswer};
    return kind;
}

// A missing name is passed over silently, while one that fails the check is logged. Both give
// nothing, which only drops that answer later: the alert and the request still go ahead. The check
// matters because the name becomes part of a script run in the page.
std::optional<RegistrationReply::CallbackName> registrationCallback(const platform::Value& payload,
                                                                    std::string_view key) {
    auto name = RegistrationReply::text(payload, key);
    if (!name) return std::nullopt;
    auto checked = RegistrationReply::CallbackName::checked(*name);
    if (!checked) platform::Log::info("web", "program registration: " + std::string(key) + " is no function name");
    return checked;
}

// Keeps the number as a Value, so the answer and the event carry it as the page wrote it. A
// missing entry or one of another type becomes 0.
platform::Value registrationNumber(const platform::Value& payload, std::string_view key) {
    const platform::Value* found = RegistrationReply::value(payload, key);
    return found && found->isNumber() ? *found : platform::Value(0);
}

// Narrowed to an integer only for the service call. A number with no integer value is sent as 0.
std::int64_t registrationInteger(const platform::Value& number) {
    return RegistrationReply::integerValue(number).value_or(0);
}

// On the main queue, whatever queue asks; nothing once the page is gone.
void registrationEvaluate(std::weak_ptr<platform::WebView> page, std::string script) {
    // The page is locked inside the block and not before it, since it can close while the block
    // waits in the queue.
    platform::DispatchQueue::main()->async([page = std::move(page), script = std::move(script)] {
        if (auto web = page.lock()) web->evaluate(script);
    });
}

void registrationSend(const RegistrationKind& kind, const RegistrationRequest& request,
                      std::weak_ptr<platform::WebView> page) {
    // The completion holds its own copy of the request, because the alert and its action can be
    // gone when the reply arrives.
    NUVProgramsNetworkService::selfProgramRegistrationWithOptIn(
        kind.optIn, registrationInteger(request.programID), registrationInteger(request.storeID),
        [&kind, request, page = std::move(page)](const std::optional<platform::Dictionary>& reply,
                                                 const std::optional<platform::Error>& error) {
            // An error is looked at first, so a reply that came with one is ignored. Without a
            // failure name the outcome is dropped.
            if (error) {
                if (!request.failureCallback) return;
                return registrationEvaluate(page, ProgramSelfRegistrationHandler::failureScript(
                                                      *request.failureCallback, request.identifier, *error));
            }
            // A completion with neither an error nor a reply also ends here, with no call to the
            // page.
            if (!request.successCallback || !reply) return;
            auto json = NUVDictionaryAdditions::jsonString(kind.answer(*reply, request));
            // The page then gets neither its success nor its failure call.
            if (!json) return platform::Log::info("web", "program registration: the reply cannot be written as JSON");
            // Both arguments go in as script, not as quoted texts: identifier 1 arrives as the
            // number 1 and the reply as an object. That is why bad Unicode is replaced in the JSON
            // first. Request::read sets the identifier only from a JSON number, so text sent by
            // the page does not reach the script through it.
            registrationEvaluate(
                page, RegistrationReply::reply(*request.successCallback, std::nullopt,
                                               {RegistrationReply::ReplyValue::script(request.identifier),
                                                RegistrationReply::ReplyValue::script(
                                                    NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json))}));
        });
}

// Reads the request and the focus in the calling turn, then shows the alert in a later one.
// Nothing is sent to the service until the confirm action runs.
void registrationConfirm(const RegistrationKind& kind, const platform::URL& url, std::string_view prefix,
                         const std::shared_ptr<platform::WebView>& webView,
                         const std::shared_ptr<platform::ViewController>& containingViewController) {
    // An unreadable URL ends here without an alert or an answer, as no callback name is known yet.
    std::optional<RegistrationRequest> request = RegistrationRequest::read(url, prefix);
    if (!request) return;
    // Where the screen reader was, so that a cancelled join can put it back.
    std::weak_ptr<platform::Object> focused;
    // Must be read now, before the alert can move the focus. For a leave the reference stays empty
    // and is not used.
    if (kind.optIn) focused = platform::Accessibility::shared().focusedElement();
    std::weak_ptr<platform::WebView> page = webView;
    std::weak_ptr<platform::ViewController> presenter = containingViewController;
    // The request is moved into the block because the handler has returned by the time it runs.
    // Only the static record is captured by reference.
    platform::DispatchQueue::main()->async([&kind, request = std::move(*request), focused, page, presenter] {
        // With the presenter gone no one can confirm, so no request is sent and the page is not
        // answered.
        auto controller = presenter.lock();
        if (!controller) return;
        auto& localizer = NUVLocalization::sharedLocalizer();
        // The same one-entry list fills both templates. A page that sent no programTitle gives an
        // empty text here.
        const std::vector<std::string> title{request.programTitle};
        auto alert = platform::AlertDialog::make(
            platform::TextTemplate::fill(localizer.localizedValueForKey(kind.titleKey), title),
            platform::TextTemplate::fill(localizer.localizedValueForKey(kind.messageKey), title),
            platform::AlertDialog::Style::Alert);
        auto cancel = platform::AlertDialogAction::make(
            localizer.localizedValueForKey(ProgramSelfRegistrationHandler::CancelKey),
            platform::AlertDialogAction::Style::Cancel,
            [&kind, programID = request.programID, focused](const platform::AlertDialogAction&) {
                // The focused element may have gone while the alert was open. The post is then
                // made with a null element.
                if (kind.optIn)
                    platform::Accessibility::shared().post(platform::Accessibility::PostKind::LayoutChanged,
                                                           focused.lock());
                // The ID is recorded as the page sent it, or as 0 when it was missing or no
                // number.
                NUVMetricsEvent::captureEvent(kind.cancelEvent, platform::Dictionary{{"ulmarProgramID", programID}});
            });
        // The action copies the request, since the block that builds the alert is finished before
        // any button is tapped.
        auto confirm = platform::AlertDialogAction::make(
            localizer.localizedValueForKey(kind.actionKey), kind.actionStyle,
            [&kind, request, page](const platform::AlertDialogAction&) { registrationSend(kind, request, page); });
        alert->addAction(cancel);
        alert->addAction(confirm);
        alert->setPreferredAction(kind.confirmIsPreferred ? confirm : cancel);
        controller->present(alert, true);
    });
}

}  // namespace

// Fails only when the path cannot be decoded or its payload is no JSON object. Each field that is
// missing or of the wrong type falls back to a default, so a request can come back without
// callbacks or with program 0.
std::optional<ProgramSelfRegistrationHandler::Request> ProgramSelfRegistrationHandler::Request::read(
    const platform::URL& url, std::string_view prefix) {
    // The path is decoded before the prefix is cut, so the prefix's length is counted in decoded
    // characters. Behind the prefix, %7B%22identifier%22%3A1%7D becomes {"identifier":1}.
    std::optional<std::string> path = platform::percentDecode(url.percentEncodedPath());
    if (!path) return std::nullopt;
    // The prefix's length is dropped without comparing: the route table matched it already.
    std::string_view rest =
        path->size() > prefix.size() ? std::string_view(*path).substr(prefix.size()) : std::string_view();
    // A path no longer than the prefix leaves an empty text, which holds no object and so gives no
    // request. The text is a view into path, which has to outlive this call.
    std::optional<platform::Value> payload = platform::JSON::parse(rest, nullptr, true);
    // Valid JSON of another kind, such as a list or a bare number, is turned away as well.
    if (!payload || !payload->dictionary()) return std::nullopt;
    RegistrationRequest request;
    request.successCallback = registrationCallback(*payload, "successCallback");
    request.failureCallback = registrationCallback(*payload, "failureCallback");
    // The identifier is kept as JSON text, 1 as "1", ready to be placed in the answer's script.
    // One sent as text is ignored and leaves the field's default.
    if (const platform::Value* number = RegistrationReply::value(*payload, "identifier"); number && number->isNumber())
        if (auto written = platform::JSON::write(*number)) request.identifier = *written;
    request.programTitle = RegistrationReply::text(*payload, "programTitle").value_or("");
    request.programID = registrationNumber(*payload, "ulmarProgramID");
    request.storeID = registrationNumber(*payload, "storeTrelbyID");
    // Read for both kinds of call, but only joinAnswer uses it.
    request.levelTitle = RegistrationReply::text(*payload, "levelTitle").value_or("");
    return request;
}

// Starts from the service's reply and sets the request's values over entries of the same name;
// other entries pass through. The key ends in "Id" here although the page sent "ulmarProgramID",
// so a call for program 30 is answered with "ulmarProgramId": 30.
platform::Dictionary ProgramSelfRegistrationHandler::joinAnswer(platform::Dictionary reply,
                                                                const RegistrationRequest& request) {
    reply.set("ulmarProgramId", request.programID);
    reply.set("optInEnabled", true);
    reply.set("ulmarSubLevelID", 0);
    reply.set("optInLevelTitle", request.levelTitle);
    reply.set("programTitle", request.programTitle);
    // Both spellings reach the page: older pages read the one with the capital S.
    if (const platform::Value* stamp = reply.find("optInTimestamp"))
        reply.set("optInTimeStamp", platform::Value(*stamp));
    else
        reply.erase("optInTimeStamp");
    // The two timestamp spellings now agree: both hold the service's value, or neither is there,
    // even if the service sent only the capital S one. The value is copied before it is set
    // because stamp points into the dictionary being changed.
    return reply;
}

// Works like joinAnswer but marks the opt-out, and leaves out the level title. Timestamps in the
// reply pass through untouched.
platform::Dictionary ProgramSelfRegistrationHandler::leaveAnswer(platform::Dictionary reply,
                                                                 const RegistrationRequest& request) {
    reply.set("ulmarProgramId", request.programID);
    reply.set("optOutEnabled", true);
    reply.set("ulmarSubLevelID", 0);
    reply.set("programTitle", request.programTitle);
    return reply;
}

// The error's code is passed as a text and the identifier as script: for identifier 1 and code 404
// the page's function receives 1, "404" and the description.
std::string ProgramSelfRegistrationHandler::failureScript(const NUVContentRequestHandler::CallbackName& name,
                                                          const std::string& identifier, const platform::Error& error) {
    return RegistrationReply::reply(name, std::nullopt,
                                    {RegistrationReply::ReplyValue::script(identifier),
                                     RegistrationReply::ReplyValue::text(std::to_string(error.code)),
                                     RegistrationReply::ReplyValue::text(error.localizedDescription())});
}

void ProgramSelfRegistrationHandler::handleProgramRegistrationWithUrl(
    const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    // The record and the prefix have to belong together. The prefix is only measured, not
    // compared, so one of another length would cut the payload in the wrong place.
    registrationConfirm(registrationJoin(), url, JoinPrefix, webView, containingViewController);
}

void ProgramSelfRegistrationHandler::handleProgramDeregistrationWithUrl(
    const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    // Pairs the leave record with its own prefix, under the same condition as the join call.
    registrationConfirm(registrationLeave(), url, LeavePrefix, webView, containingViewController);
}

}  // namespace zova
