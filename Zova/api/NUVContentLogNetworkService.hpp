#pragma once
// One log line of web content, sent to the server as {"log": message}; the outcome is written to
// the system log channel "com.qum.trelby.zova" / "NUVContentLogNetworkService". The completion
// runs on the HTTP completion queue.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace platform {
class SystemLog;
}

namespace zova {

class NUVContentLogNetworkService : public NUVNetworkService {
public:
    static constexpr const char* LogSubsystem = "com.qum.trelby.zova";
    static constexpr const char* LogCategory = "NUVContentLogNetworkService";

    using Completion = std::function<void(const std::optional<platform::Error>& error)>;

    NUVContentLogNetworkService() = delete;

    // POST "/log/info". Info entry "Content log success: \"<body>\"", or error entry
    // "Content log failure for: \"<body>\", Error: <debug description>", the body as its JSON text.
    static void sendContentLogMessageWithMessage(const std::string& message, Completion completion);
    // Made on first use, from any thread, and kept for the process.
    static const platform::SystemLog& contentLogChannel();
    // "Error Domain=<domain> Code=<code> \"<description>\" UserInfo=<user info as JSON>".
    static std::string debugDescription(const platform::Error& error);
};

}  // namespace zova
