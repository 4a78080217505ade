/*
 * Stands between a media player's resource loader and the network: it fetches each requested URL
 * under the real scheme, takes the subtitle entries of dropped languages out of playlists, and
 * passes the result on. A request enters through shouldWaitForLoadingOfRequestedResource, which
 * may refuse, fail, hold or delay it, and otherwise goes to answer(), whose completion handler
 * fills in the response and data. The test's settings and the lists of seen and held requests
 * share one mutex, while the running totals are kept apart from it. The object must be owned by a
 * shared_ptr, since pending work keeps it alive through shared_from_this().
 */
#include "tests/support/media/CaptionFilterDelegate.hpp"

#include <chrono>
#include <thread>

#include "Platform/media/loading/AssetResourceLoadingDataRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace mediatestsupport {

// With "de" dropped, a line holding TYPE=SUBTITLES and LANGUAGE="de" goes, while an audio line in
// the same language stays. The closing quote is part of the match, so "de-AT" is kept.
std::string CaptionFilterDelegate::filterPlaylist(const std::string& text, const std::set<std::string>& dropped) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        bool drop = false;
        if (line.rfind("#EXT-X-MEDIA:", 0) == 0 && line.find("TYPE=SUBTITLES") != std::string::npos)
            for (const auto& language : dropped)
                if (line.find("LANGUAGE=\"" + language + "\"") != std::string::npos) drop = true;
        // Every kept line is given a line break, so a text that lacked one at its end gains it.
        if (!drop) out += line + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool CaptionFilterDelegate::shouldWaitForLoadingOfRequestedResource(
    platform::AssetResourceLoader&, const std::shared_ptr<platform::AssetResourceLoadingRequest>& request) {
    {
        // Noted before any decision, so refused and failed requests appear in seen() too.
        std::lock_guard lock(mutex_);
        seen_.push_back({request->request().url.absoluteString(), platform::DispatchQueue::currentLabel(),
                         request->request().valueForHTTPHeaderField("Range")});
    }
    if (refuse_) return false;
    {
        std::lock_guard lock(mutex_);
        if (failure_) {
            request->finishLoadingWithError(*failure_);
            return true;
        }
        // Suffixes are matched against the percent-encoded path without the query. Holding is
        // checked before delaying, so a path that fits both is held.
        const std::string& path = request->request().url.percentEncodedPath();
        for (const auto& suffix : holdSuffixes_) {
            if (path.ends_with(suffix)) {
                held_.push_back(request);
                return true;
            }
        }
        for (const auto& [suffix, seconds] : delays_) {
            if (path.ends_with(suffix)) {
                platform::DispatchQueue::global()->asyncAfter(
                    seconds, [self = shared_from_this(), request] { self->answer(request); });
                return true;
            }
        }
    }
    // Called after the lock is gone, because answer() takes the mutex itself.
    answer(request);
    return true;
}

void CaptionFilterDelegate::answer(const std::shared_ptr<platform::AssetResourceLoadingRequest>& request) {
    int now = ++running_;
    int most = mostAtOnce_.load();
    // Raises the peak without a lock. If now is 3 and most was 1 but another thread has just
    // stored 4, the exchange fails, most becomes 4 and the loop ends.
    while (now > most && !mostAtOnce_.compare_exchange_weak(most, now)) {
    }
    platform::URLComponents components(request->request().url);
    components.setScheme(realScheme_);
    auto url = components.url();
    if (!url) {
        // This way out never reaches the completion handler, so the count is taken back here.
        --running_;
        request->finishLoadingWithError(platform::makeError("test.filter", 1, "no URL"));
        return;
    }
    platform::URLRequest real(*url);
    // Passed on so that the server answers the same part the player asked for.
    if (auto range = request->request().valueForHTTPHeaderField("Range")) real.setValue(*range, "Range");
    auto dropped = dropped_;
    std::optional<Split> split;
    {
        std::lock_guard lock(mutex_);
        // There is no early exit, so the last matching split wins.
        for (const auto& s : splits_)
            if (request->request().url.percentEncodedPath().ends_with(s.suffix)) split = s;
    }
    auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
        real, [self = shared_from_this(), request, dropped, split](const platform::Data& data,
                                       const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                       const std::optional<platform::Error>& error) {
            // Only the fetch counts as running; the wait before a split answer's second half does
            // not.
            --self->running_;
            if (error) {
                request->finishLoadingWithError(*error);
                return;
            }
            std::string body(data.begin(), data.end());
            // Only a body that opens with the playlist tag is filtered; media data and later parts
            // of a playlist pass unchanged.
            if (body.rfind("#EXTM3U", 0) == 0) body = filterPlaylist(body, dropped);
            if (response) {
                auto headers = response->allHeaderFields;
                // Filtering can shorten the body, and the server's own length would then promise
                // bytes that never come.
                platform::setHeaderValue(headers, "Content-Length", std::to_string(body.size()));
                request->setResponse(std::make_shared<platform::HTTPURLResponse>(response->url, response->statusCode,
                                                                                  "HTTP/1.1", headers));
            }
            auto dataRequest = request->dataRequest();
            if (split && dataRequest) {
                // An odd size leaves the larger part for later: 5 bytes go out as 2 and then 3.
                std::size_t half = body.size() / 2;
                dataRequest->respondWithData(platform::Data(body.begin(), body.begin() + half));
                platform::Data rest(body.begin() + half, body.end());
                auto fails = split->restFails;
                platform::DispatchQueue::global()->asyncAfter(split->seconds, [request, dataRequest, rest, fails] {
                    // The first half has already been delivered, so the player sees a load that
                    // breaks off part-way.
                    if (fails) {
                        request->finishLoadingWithError(*fails);
                        return;
                    }
                    dataRequest->respondWithData(rest);
                    request->finishLoading();
                });
                return;
            }
            if (dataRequest) dataRequest->respondWithData(platform::Data(body.begin(), body.end()));
            request->finishLoading();
        });
    task->resume();
}

void CaptionFilterDelegate::didCancelLoadingRequest(platform::AssetResourceLoader&,
                                                    const std::shared_ptr<platform::AssetResourceLoadingRequest>&) {
    // Only counted: a fetch under way goes on, and a held request stays held and is still answered
    // on release.
    ++cancellations_;
}

void CaptionFilterDelegate::holdBack(std::string suffix) {
    std::lock_guard lock(mutex_);
    holdSuffixes_.push_back(std::move(suffix));
}

void CaptionFilterDelegate::releaseHeld() {
    std::vector<std::shared_ptr<platform::AssetResourceLoadingRequest>> held;
    {
        std::lock_guard lock(mutex_);
        // Cleared in the same step as the held list is taken, so a request arriving now is not
        // held with nobody left to release it.
        holdSuffixes_.clear();
        held = std::move(held_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        held_.clear();
    }
    // Answered outside the lock, which answer() needs for the splits.
    for (auto& request : held) answer(request);
}

void CaptionFilterDelegate::delayAnswers(std::string suffix, double seconds) {
    std::lock_guard lock(mutex_);
    delays_.emplace_back(std::move(suffix), seconds);
}

// Splits are looked up when the answer starts, so one set while a request is held or delayed still
// applies to it.
void CaptionFilterDelegate::splitAnswers(std::string suffix, double seconds, std::optional<platform::Error> restFails) {
    std::lock_guard lock(mutex_);
    splits_.push_back({std::move(suffix), seconds, std::move(restFails)});
}

// Applies to requests that arrive from now on; those already held or delayed are fetched as usual.
void CaptionFilterDelegate::failWith(platform::Error error) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(error);
}

std::vector<CaptionFilterDelegate::Seen> CaptionFilterDelegate::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::vector<std::shared_ptr<platform::AssetResourceLoadingRequest>> CaptionFilterDelegate::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

}  // namespace mediatestsupport
