/*
 * Checks a log message, uploads its text and reports the outcome by evaluating a console.log
 * script in the page that sent it. A malformed body is reported at once, a good one from the
 * upload's completion. The line builders touch no shared state, so the completion can build its
 * script before it hops to the main queue.
 */
#include "Zova/web/ui/NUVContentLogScriptMessageHandler.hpp"

#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/ScriptMessage.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVContentLogNetworkService.hpp"

namespace zova {

namespace {

// The text of a body that counts: a non-empty dictionary of texts with "message".
const std::string* nuvContentLogMessageText(const platform::Value& body) {
    const platform::Dictionary* members = body.dictionary();
    if (!members || members->empty()) return nullptr;
    for (const auto& [key, value] : *members)
        if (!value.isText()) return nullptr;
    // The pointer returned belongs to the message body and is good only as long as that body
    // lives. An empty text still counts as a message.
    const platform::Value* message = members->find("message");
    return message ? message->text() : nullptr;
}

void nuvContentLogEvaluate(platform::WebView& webView, const std::string& script) {
    // The completion is deliberately empty: the result of writing a console line, or its failure,
    // is ignored.
    webView.evaluate(script, [](std::optional<platform::Value>, std::optional<platform::Error>) {});
}

}  // namespace

std::string NUVContentLogScriptMessageHandler::sentLine(std::string_view text) {
    return "console.log('\u2705 Sent: %c" + platform::JavaScriptText::escaped(text) + "', " + ConsoleStyle + ");";
}

// Each %c takes the next argument as its style: the first styles the text, the empty one resets it
// for the "Error:" label, the third styles the description. The doubled backslash keeps the line
// break an escape in the script, since a raw one would end the JavaScript string.
std::string NUVContentLogScriptMessageHandler::failedLine(std::string_view text, std::string_view errorDescription) {
    return "console.log('\u26a0\ufe0f Failed to send: %c" + platform::JavaScriptText::escaped(text) + "%c\\nError: %c" +
           platform::JavaScriptText::escaped(errorDescription) + "', " + ConsoleStyle + ", '', " + ConsoleStyle + ");";
}

std::string NUVContentLogScriptMessageHandler::malformedLine(std::string_view bodyDescription) {
    return "console.log('\u26a0\ufe0f Failed to send malformed message body:\\n%c" +
           platform::JavaScriptText::escaped(bodyDescription) + "', " + ConsoleStyle + ");";
}

void NUVContentLogScriptMessageHandler::userContentController(const platform::ScriptMessage& message) {
    const std::string* text = nuvContentLogMessageText(message.body);
    if (!text) {
        if (auto webView = message.webView.lock())
            nuvContentLogEvaluate(*webView, malformedLine(platform::JavaScriptText::json(message.body).value_or("")));
        return;
    }
    // The completion comes on the HTTP queue: the web view is looked at only on main, and a view
    // that has gone gets no line.
    std::weak_ptr<platform::WebView> weakView = message.webView;
    // The text is copied into the completion because the message body may be gone by the time the
    // upload finishes.
    NUVContentLogNetworkService::sendContentLogMessageWithMessage(
        *text, [weakView, sent = *text](const std::optional<platform::Error>& error) {
            std::string script = error ? failedLine(sent, error->localizedDescription()) : sentLine(sent);
            platform::DispatchQueue::main()->async([weakView, script = std::move(script)] {
                if (auto webView = weakView.lock()) nuvContentLogEvaluate(*webView, script);
            });
        });
}

}  // namespace zova
