#pragma once
// The server-sent configuration (fetched and stored, or only fetched) and the audience's last
// refresh time. Callbacks run on the HTTP completion queue.

#include <functional>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVConfigNetworkService : public NUVNetworkService {
public:
    static constexpr const char* VersionNotFoundMarker = "NUV_APP_VERSION_NOT_FOUND";
    static constexpr std::int64_t EmptyConfigurationErrorCode = 9000;
    static constexpr const char* EmptyConfigurationMessage = "Empty configuration downloaded!";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    using ReplyCompletion =
        std::function<void(const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error)>;

    NUVConfigNetworkService() = delete;

    // Saved: the in-memory configuration is emptied, then success. A reply refused with the
    // version marker is a success that stores nothing.
    static void fetchConfigurationSuccess(Done success, Failure failure);
    static void fetchConfigurationFromServerCompletion(ReplyCompletion completion);
    // The reply's "refreshTime".
    static void fetchLastRefreshTimeFromServerCompletion(ReplyCompletion completion);
    static bool isVersionMissing(const platform::Error& error);
};

}  // namespace zova
