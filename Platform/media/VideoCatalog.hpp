#pragma once
// The hosted-video catalogue: a video is looked up by its identifier as one JSON document,
// GET <host>/catalog/<account>/videos/<identifier>, the catalogue key in the "Catalog-Key" header.
// A service is made for one account and key; it answers each lookup exactly once, on its session's
// delegate queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/HostedVideo.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"

namespace platform {

class URLSession;

class VideoCatalog {
public:
    static constexpr const char* KeyHeader = "Catalog-Key";
    // The error domain of a lookup the catalogue answered without a video.
    static constexpr const char* ErrorDomain = "platform.media.catalog";
    enum Code : std::int64_t { NotFound = 404, BadDocument = 1, Refused = 2 };

    // The video (none when the catalogue has none), the document as it came (none when it was not
    // a JSON object) and the error (the transfer's, or NotFound, Refused for another status,
    // BadDocument).
    using Completion = std::function<void(std::shared_ptr<const HostedVideo> video, std::optional<Dictionary> document,
                                          std::optional<Error> error)>;

    // Nothing when the host is no http(s) address or the account or key is empty.
    [[nodiscard]] static std::shared_ptr<VideoCatalog> make(const std::string& host, std::string accountID,
                                                            std::string policyKey,
                                                            URLSessionConfiguration configuration = {});

    void findVideoWithVideoID(const std::string& videoID, Completion completion);

private:
    VideoCatalog() = default;
    std::string host_;
    std::string accountID_;
    std::string policyKey_;
    std::shared_ptr<URLSession> session_;
};

}  // namespace platform
