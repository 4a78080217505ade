#pragma once
// The in-process back end's configuration routes as the update check and the auto-refresh timer
// see them: GET "/NUVService/configuration" (a reply, an error status, the unknown-version
// refusal, a dropped connection) and GET "/NUVService/configuration/audienceLastRefreshTime"
// (times answered in turn, or a failure).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <algorithm>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class UpdateCheckRoutes {
public:
    static constexpr const char* ConfigurationPath = "/NUVService/configuration";
    static constexpr const char* RefreshTimePath = "/NUVService/configuration/audienceLastRefreshTime";

    explicit UpdateCheckRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void configuration(const platform::Dictionary& values) {
        backend_.setReply("GET", ConfigurationPath, zova::backend::BackendReply::json(platform::JSON::write(values).value_or("{}")));
    }
    void configurationStatus(int status, std::string body = "{}") {
        backend_.setReply("GET", ConfigurationPath, zova::backend::BackendReply::json(std::move(body), status));
    }
    // The back end does not know this build.
    void versionMissing() {
        configurationStatus(400, R"({"errorCode":"NUV_APP_VERSION_NOT_FOUND","message":"Unknown app version"})");
    }
    void dropConfiguration() {
        zova::backend::BackendReply reply;
        reply.ending = zova::backend::BackendReply::Ending::Drop;
        backend_.setReply("GET", ConfigurationPath, reply);
    }

    // Each request answers the next time; the last one is repeated.
    void refreshTimes(std::vector<std::int64_t> times) {
        auto next = std::make_shared<std::atomic<std::size_t>>(0);
        backend_.setHandler("GET", RefreshTimePath, [times = std::move(times), next](const zova::backend::RecordedRequest&) {
            std::size_t index = (*next)++;
            std::int64_t time = times.empty() ? 0 : times[std::min(index, times.size() - 1)];
            return zova::backend::BackendReply::json(platform::JSON::write(platform::Dictionary{{"refreshTime", time}}).value_or("{}"));
        });
    }
    void refreshTimeStatus(int status) {
        backend_.setReply("GET", RefreshTimePath, zova::backend::BackendReply::json("{}", status));
    }

    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : backend_.requests())
            if (request.path == path) ++count;
        return count;
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
