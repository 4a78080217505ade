#pragma once
// The in-process back end's short-video feed: GET "/NUVService/zovaplus" and its ratings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class ShortVideoRoutes {
public:
    static constexpr const char* FeedPath = "/NUVService/zovaplus";
    static constexpr const char* RatingsPath = "/NUVService/zovaplus/ratings";

    explicit ShortVideoRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void feed(zova::backend::BackendReply reply) { backend_.setReply("GET", FeedPath, std::move(reply)); }
    void feed(const std::string& json) { feed(zova::backend::BackendReply::json(json)); }
    void ratings(zova::backend::BackendReply reply) { backend_.setReply("GET", RatingsPath, std::move(reply)); }
    void ratings(const std::string& json) { ratings(zova::backend::BackendReply::json(json)); }
    // No ratings at all: the back end's 406.
    void noRatings() { ratings(zova::backend::BackendReply::json("{}", 406)); }

    // One feed asset as the back end sends it.
    static std::string asset(std::int64_t assetID, std::int64_t principalID, std::optional<std::int64_t> order) {
        std::string json = R"({"assetID":)" + std::to_string(assetID) + R"(,"principalAssetID":)" +
                           std::to_string(principalID) + R"(,"title":"Video )" + std::to_string(assetID) + "\"";
        if (order) json += R"(,"order":)" + std::to_string(*order);
        return json + "}";
    }
    static std::string feedOf(const std::vector<std::string>& assets) {
        std::string json = R"({"assets":[)";
        for (std::size_t i = 0; i < assets.size(); ++i) json += (i ? "," : "") + assets[i];
        return json + "]}";
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
