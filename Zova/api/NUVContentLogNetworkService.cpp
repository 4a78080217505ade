/*
 * Posts one message to the server and records the outcome in the system log, then tells the
 * caller. The log entry is written before the completion runs, on success and on failure alike.
 */
#include "Zova/api/NUVContentLogNetworkService.hpp"

#include "Platform/foundation/JSON.hpp"
#include "Platform/services/SystemLog.hpp"
#include "Zova/api/NUVOutcome.hpp"

namespace zova {

// The function-local static is built once even when several threads make the first call together.
const platform::SystemLog& NUVContentLogNetworkService::contentLogChannel() {
    static const platform::SystemLog channel(LogSubsystem, LogCategory);
    return channel;
}

std::string NUVContentLogNetworkService::debugDescription(const platform::Error& error) {
    return "Error Domain=" + error.domain + " Code=" + std::to_string(error.code) + " \"" +
           error.localizedDescription() + "\" UserInfo=" + platform::JSON::write(error.userInfo).value_or("{}");
}

void NUVContentLogNetworkService::sendContentLogMessageWithMessage(const std::string& message, Completion completion) {
    platform::Dictionary body{{"log", message}};
    // The text is made before the body is moved into the request, because both callbacks quote it
    // later. A body that cannot be written as JSON is quoted as "{}".
    std::string bodyText = platform::JSON::write(body).value_or("{}");
    sharedService()->POST(
        appendBaseName("/log/info"), platform::Value(std::move(body)),
        [completion, bodyText](const TaskPointer&, const std::optional<platform::Value>&) {
            contentLogChannel().info("Content log success: \"" + bodyText + "\"");
            callIfGiven(completion, std::nullopt);
        },
        [completion, bodyText](const TaskPointer&, const platform::Error& error) {
            contentLogChannel().error("Content log failure for: \"" + bodyText + "\", Error: " + debugDescription(error));
            callIfGiven(completion, error);
        });
}

}  // namespace zova
