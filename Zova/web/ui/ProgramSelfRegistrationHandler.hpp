#pragma once
// Joining and leaving a program from a program page: the learner confirms in an alert, the
// registration goes to the back end through NUVProgramsNetworkService, and the page hears the
// result through the callbacks it named. A cancelled alert is recorded as a metrics event and
// answered with nothing. Class-level only; called on the main thread.
//
// The payload is the path after the prefix as the URL decodes it (never decoded again), JSON with
// fragments allowed; only an object is used, anything else ends the request silently. Missing
// keys take their defaults, so a page without "ulmarProgramID" registers program 0. The alert
// texts are downloaded display texts filled with the program title as their one text, never used
// as a printf format. Replies: "success(identifier, {json});" and
// "failure(identifier, 'code', 'description');", the identifier 0 unless the page gave a number.
// Completions hold the web view weakly and answer on the main queue.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class ProgramSelfRegistrationHandler {
public:
    ProgramSelfRegistrationHandler() = delete;

    static constexpr std::string_view JoinPrefix = "/zova/joinProgram/";
    static constexpr std::string_view LeavePrefix = "/zova/leaveProgram/";

    static constexpr const char* JoinTitleKey = "VST.PROGRAM.OPT-IN.ALERT.TITLE";
    static constexpr const char* JoinMessageKey = "VST.PROGRAM.OPT-IN.ALERT.MESSSAGE";
    static constexpr const char* JoinActionKey = "VST.PROGRAM.OPT-IN.ALERT.JOIN";
    static constexpr const char* LeaveTitleKey = "VST.PROGRAM.OPT-OUT.ALERT.TITLE";
    static constexpr const char* LeaveMessageKey = "VST.PROGRAM.OPT-OUT.ALERT.MESSSAGE";
    static constexpr const char* LeaveActionKey = "VST.PROGRAM.OPT-OUT.ALERT.OPT-OUT";
    static constexpr const char* CancelKey = "VST.CANCEL.TITLE";

    static void handleProgramRegistrationWithUrl(
        const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
        const std::shared_ptr<platform::ViewController>& containingViewController);
    static void handleProgramDeregistrationWithUrl(
        const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
        const std::shared_ptr<platform::ViewController>& containingViewController);

    // What a request reads of its payload, with the defaults of missing keys.
    struct Request {
        std::optional<NUVContentRequestHandler::CallbackName> successCallback;
        std::optional<NUVContentRequestHandler::CallbackName> failureCallback;
        // A JSON number "identifier" as JSON writes it; anything else is 0.
        std::string identifier = "0";
        std::string programTitle;
        // JSON numbers as the page gave them, else 0.
        platform::Value programID = 0;
        platform::Value storeID = 0;
        std::string levelTitle;

        // Nothing when the rest of the path is no JSON object.
        static std::optional<Request> read(const platform::URL& url, std::string_view prefix);
    };

    // The server's reply with the join or leave keys set, as the success callback gets it.
    static platform::Dictionary joinAnswer(platform::Dictionary reply, const Request& request);
    static platform::Dictionary leaveAnswer(platform::Dictionary reply, const Request& request);
    // "failure(identifier, 'code', 'description');": the error's code in decimal and its
    // description, both quoted.
    static std::string failureScript(const NUVContentRequestHandler::CallbackName& name, const std::string& identifier,
                                     const platform::Error& error);
};

}  // namespace zova
