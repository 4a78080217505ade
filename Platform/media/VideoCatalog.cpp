/*
 * Looks up one video per call over HTTP and turns the answer into a video or an error. The factory
 * checks its arguments and fixes the host, account, key and session, which a lookup then only
 * reads. The answer is tested in a set order (transfer error, status, document, video), so the
 * first failure found decides which error is reported.
 */
#include "Platform/media/VideoCatalog.hpp"

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"

namespace platform {
namespace {

Error catalogError(VideoCatalog::Code code, const std::string& description) {
    return Error(VideoCatalog::ErrorDomain, code, Dictionary{{Error::LocalizedDescriptionKey, description}});
}

}  // namespace

std::shared_ptr<VideoCatalog> VideoCatalog::make(const std::string& host, std::string accountID, std::string policyKey,
                                                 URLSessionConfiguration configuration) {
    auto url = URL::parse(host);
    if (!url || !url->host() || (url->scheme() != std::optional<std::string>("https") &&
                                 url->scheme() != std::optional<std::string>("http")))
        return nullptr;
    if (accountID.empty() || policyKey.empty()) return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<VideoCatalog> catalog(new VideoCatalog());
    // The lookup appends a path that begins with a slash, so one trailing slash is dropped here to
    // avoid a double one.
    catalog->host_ = host.ends_with("/") ? host.substr(0, host.size() - 1) : host;
    catalog->accountID_ = std::move(accountID);
    catalog->policyKey_ = std::move(policyKey);
    catalog->session_ = URLSession::sessionWithConfiguration(std::move(configuration));
    return catalog;
}

void VideoCatalog::findVideoWithVideoID(const std::string& videoID, Completion completion) {
    // Account and identifier are encoded one by one as path segments, while the slashes between
    // them stay literal.
    auto url = URL::parse(host_ + "/catalog/" + percentEncode(accountID_, URLCharacterSet::PathSegment) + "/videos/" +
                          percentEncode(videoID, URLCharacterSet::PathSegment));
    if (!url) {
        if (completion) completion(nullptr, std::nullopt, catalogError(BadDocument, "No catalogue address for " + videoID));
        return;
    }
    URLRequest request(*url);
    request.setValue(policyKey_, KeyHeader);
    request.setValue("application/json", "Accept");
    // The task holds its session until it has reported.
    auto task = session_->dataTaskWithRequest(
        std::move(request), [completion = std::move(completion), videoID](
                                const Data& data, const std::shared_ptr<const HTTPURLResponse>& response,
                                const std::optional<Error>& error) {
            if (!completion) return;
            if (error) return completion(nullptr, std::nullopt, error);
            auto parsed = JSON::parse(data);
            std::optional<Dictionary> document;
            if (parsed && parsed->dictionary()) document = *parsed->dictionary();
            // No response counts as status 0, which lies outside 200 to 299 and so ends as
            // Refused.
            int status = response ? response->statusCode : 0;
            // Tested before the range check, which would otherwise report a 404 as Refused. The
            // parsed body goes along with either error, so the caller can read what the catalogue
            // said.
            if (status == 404) return completion(nullptr, document, catalogError(NotFound, "The catalogue has no video " + videoID));
            if (status < 200 || status > 299)
                return completion(nullptr, document,
                                  catalogError(Refused, "The catalogue answered " + std::to_string(status) + " for " + videoID));
            // Reached only with a success status: the body did not parse, or its top level is no
            // dictionary.
            if (!document) return completion(nullptr, std::nullopt, catalogError(BadDocument, "The catalogue's answer is no document"));
            auto video = HostedVideo::fromDocument(*document);
            if (!video) return completion(nullptr, document, catalogError(BadDocument, "The catalogue's document names no video"));
            completion(std::make_shared<const HostedVideo>(std::move(*video)), document, std::nullopt);
        });
    task->resume();
}

}  // namespace platform
