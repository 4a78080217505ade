#pragma once
// The in-process back end's short-video feed: GET "/NUVService/zovaplus" and its ratings, the bad
// replies either route can give, and the demo feed's videos (91-96) in the hosted-video catalogue.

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

    // The bad answers either route can give: a refusal, a proxy's HTML page, an empty object, a list
    // where an object belongs (both 200), and a connection closed before any reply.
    enum class BadReply { ServerError, HTML, EmptyObject, List, Dropped };
    static constexpr BadReply BadReplies[] = {BadReply::ServerError, BadReply::HTML, BadReply::EmptyObject, BadReply::List,
                                              BadReply::Dropped};
    static const char* name(BadReply kind) {
        switch (kind) {
        case BadReply::ServerError: return "500";
        case BadReply::HTML: return "HTML";
        case BadReply::EmptyObject: return "{}";
        case BadReply::List: return "a list";
        case BadReply::Dropped: return "dropped";
        }
        return "";
    }
    static zova::backend::BackendReply badReply(BadReply kind) {
        using zova::backend::BackendReply;
        switch (kind) {
        case BadReply::ServerError: return BackendReply::json(R"({"errorCode":"INTERNAL_SERVER_ERROR"})", 500);
        case BadReply::HTML: return BackendReply::text("<html><body>Service unavailable</body></html>", "text/html");
        case BadReply::EmptyObject: return BackendReply::json("{}");
        case BadReply::List: return BackendReply::json(R"([{"assetID":1}])");
        case BadReply::Dropped: break;
        }
        BackendReply dropped;
        dropped.ending = BackendReply::Ending::Drop;
        return dropped;
    }
    void feedBadly(BadReply kind) { feed(badReply(kind)); }
    void ratingsBadly(BadReply kind) { ratings(badReply(kind)); }

    // The demo feed's hosted videos: 91 to 96, 91 with its one subtitle rendition "en-US".
    static constexpr std::int64_t FirstDemoVideo = 91;
    static constexpr std::int64_t LastDemoVideo = 96;
    static constexpr const char* CaptionedVideo = "91";
    static constexpr const char* CaptionedVideoLanguage = "en-US";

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
