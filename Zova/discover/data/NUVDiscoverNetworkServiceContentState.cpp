/*
 * Sends favourite changes, compares the learner's sublevel change time, splits search text into
 * tokens and downloads videos to files. The back-end calls go through the shared service, and
 * their success and failure callbacks both lead to the caller's completion. A download builds its
 * request first, with the shared service's headers only for hosts of the environment, and then
 * runs on a session created for that call. What outlasts a call is the change time in the user
 * defaults, kept per learner, and the video file on disk.
 */
#include <algorithm>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVCommonMedia.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using ContentStateREST = NUVDiscoverNetworkService;

// An absent list gives an empty array, so the caller can pass on both lists without testing them.
// Only the pairs made with `withTimestamp` tell when the asset was saved.
platform::Array favoritePairs(const std::optional<std::vector<SavedAsset>>& items, bool withTimestamp) {
    platform::Array pairs;
    if (!items) return pairs;
    for (const SavedAsset& item : *items) {
        platform::Dictionary pair{{"assetId", item.assetID},
                                  {"principalAssetId", item.principalAssetID},
                                  {"sourceType", item.sourceTypeText()}};
        if (withTimestamp) pair.set("timestamp", item.savedTimestamp);
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

// Host and port of an address; a bare "host:port" of the environments counts as http.
std::optional<std::pair<std::string, int>> hostAndPort(const std::string& text) {
    auto url = platform::URL::parse(text.find("://") == std::string::npos ? "http://" + text : text);
    if (!url || !url->host()) return std::nullopt;
    // The default port makes addresses with and without a written port comparable: https without a
    // port gives 443, the same as https with ":443", while a bare "cdn:8080" gives 8080.
    int port = url->port().value_or(platform::Text::lowercased(url->scheme().value_or("")) == "https" ? 443 : 80);
    // Host names ignore case, so both sides of a comparison have to be lowercased here.
    return std::pair{platform::Text::lowercased(*url->host()), port};
}

// Gives the refusals decided in this code the shared code 9000, so only the message tells them
// apart. Transport and write errors are passed on as they came.
platform::Error videoError(const char* message) {
    return NUVErrorAdditions::errorWithCode(ContentStateREST::InvalidResponseErrorCode, message);
}

}  // namespace

void NUVDiscoverNetworkService::updateFavoriteStatus(const std::optional<std::vector<SavedAsset>>& favorites,
                                                     const std::optional<std::vector<SavedAsset>>& unfavorites,
                                                     Completion completion) {
    // The two callbacks become one completion: no error means that the change was accepted. Only
    // the favourites carry a timestamp.
    NUVLearnNetworkService::updateFavoriteStatus(
        favoritePairs(favorites, true), favoritePairs(unfavorites, false),
        [completion] { callIfGiven(completion, std::nullopt); },
        [completion](const platform::Error& error) { callIfGiven(completion, error); });
}

std::string NUVDiscoverNetworkService::sublevelTimeKey(std::int64_t learnerID) {
    // Has to match SublevelTimeKeyFormat with the ID filled in: learner 42 gives
    // "sublevelLastChangedTimeStamp-42". A key per learner keeps one learner's time from being
    // compared with another's.
    return "sublevelLastChangedTimeStamp-" + std::to_string(learnerID);
}

void NUVDiscoverNetworkService::updateSublevelChangeTime(FlagCompletion completion) {
    sharedService()->GET(
        appendBaseName("/program/sublevel/update/time"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return callIfGiven(completion, false);
            // A time that cannot be read becomes 0, which the test for at least 1 below rejects.
            std::int64_t changeTime = NUVJSONFields::integerOf((*object)["sublevelChangeTime"]).value_or(0);
            // On main: two replies arriving together are compared one after the other.
            platform::DispatchQueue::main()->async([changeTime, completion] {
                auto learnerID = NUVAppSession::sharedSession().learnerID();
                platform::UserDefaults& defaults = platform::UserDefaults::standard();
                std::int64_t stored = learnerID ? defaults.integer(sublevelTimeKey(*learnerID)) : 0;
                // Any difference counts, not only a later time: with 500 stored, 700 and 300 both
                // answer true and 500 answers false. Without a learner the comparison is against
                // 0, so a time from 1 up counts as moved but is not stored.
                bool moved = changeTime >= 1 && changeTime != stored;
                if (moved) {
                    if (learnerID) {
                        (void)defaults.set(sublevelTimeKey(*learnerID), changeTime);
                        (void)defaults.synchronize();
                    }
                    NUVMetricsEvent::captureEvent(AppSyncEventType, platform::Dictionary{});
                }
                // Comes after the store, so a caller that reads the key in its completion finds
                // the new time.
                callIfGiven(completion, moved);
            });
        },
        [completion](const TaskPointer&, const platform::Error&) { callIfGiven(completion, false); });
}

void NUVDiscoverNetworkService::tokenizeTexts(const std::string& text, TokensCompletion completion) {
    sharedService()->POST(
        appendBaseName("misc/tokenize/texts"), platform::Dictionary{{"searchText", text}},
        [text, completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Array* list = reply ? reply->array() : nullptr;
            // One entry that is not text rejects the whole list, and the text's own words are used
            // instead. An empty list passes the test and answers with no tokens.
            if (list && std::all_of(list->begin(), list->end(), [](const platform::Value& v) { return v.isText(); })) {
                std::vector<std::string> tokens;
                // The check above makes it valid to dereference text() here.
                for (const platform::Value& token : *list) tokens.push_back(*token.text());
                return callIfGiven(completion, tokens);
            }
            callIfGiven(completion, platform::Text::words(text));
        },
        [text, completion](const TaskPointer&, const platform::Error&) { callIfGiven(completion, platform::Text::words(text)); });
}

bool NUVDiscoverNetworkService::isEnvironmentHost(const std::string& url) {
    auto base = serviceBaseURL();
    // A relative URL takes the host of the base URL. Without a base URL it has to parse by itself,
    // else the answer is false.
    auto resolved = base ? platform::URL::parse(url, *base) : platform::URL::parse(url);
    if (!resolved) return false;
    auto target = hostAndPort(resolved->absoluteString());
    auto environment = NUVCommon::environmentDetails();
    if (!target || !environment) return false;
    for (const char* key : {"host", "host-corp", "hostStaging", "hostStaging-corp", "contentHost", "contentHostSecure"}) {
        const std::string* value = (*environment)[key].text();
        // Host and port both have to match. An entry that cannot be parsed gives an empty
        // optional, which never equals `target`, known to be set by now.
        if (value && !value->empty() && hostAndPort(*value) == target) return true;
    }
    return false;
}

void NUVDiscoverNetworkService::downloadVideos(const std::string& videoURL, std::uint64_t videoType,
                                               std::int64_t assetID, VideoCompletion completion) {
    auto service = sharedService();
    std::optional<platform::URLRequest> request;
    if (isEnvironmentHost(videoURL)) {
        request = service->requestWithMethod("GET", videoURL, platform::Value());
    } else if (auto url = platform::URL::parse(videoURL)) {
        // Another server gets none of the learner's credentials.
        request = platform::URLRequest(*url);
        request->httpMethod = "GET";
    }
    auto path = NUVCommonMedia::videoPathForType(static_cast<std::int64_t>(videoType), assetID, videoURL);
    // Without a request or a target file nothing is sent, and the completion runs before this
    // method returns.
    if (!request || !path) return callIfGiven(completion, std::nullopt, videoError(InvalidResponseMessage));
    auto session = platform::URLSession::sessionWithConfiguration(platform::URLSessionConfiguration::defaultSessionConfiguration());
    auto task = session->dataTaskWithRequest(
        std::move(*request), [path = *path, completion](const platform::Data& data,
                                                         const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                         const std::optional<platform::Error>& error) {
            // The tests go from the outside in: transport, status, body, disk. The first that
            // fails decides the error, so nothing is written for a reply with another status than
            // 200.
            if (error) return callIfGiven(completion, std::nullopt, error);
            if (!response || response->statusCode != 200)
                return callIfGiven(completion, std::nullopt, videoError(InvalidResponseMessage));
            // A path to a file that is not there would start a video that cannot play.
            platform::Error writeError;
            if (data.empty()) return callIfGiven(completion, std::nullopt, videoError(VideoNotWrittenMessage));
            // The folder is the path up to its last slash: "/media/7/a.mp4" gives "/media/7". It
            // has to exist before the file can be written.
            std::string folder = path.substr(0, path.rfind('/'));
            // The write is not tried when the folder fails, so `writeError` belongs to the step
            // that stopped.
            if (!platform::FileManager::defaultManager().createDirectory(folder, true, &writeError) ||
                !platform::writeFileAtomically(path, data, &writeError)) return callIfGiven(completion, std::nullopt, writeError);
            callIfGiven(completion, path, std::nullopt);
        });
    // A data task does nothing until it is resumed.
    task->resume();
}

}  // namespace zova
