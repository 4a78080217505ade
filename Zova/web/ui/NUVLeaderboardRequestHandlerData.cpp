// The data routes: the server's leaderboard details, ranks and game-score leaderboard, answered
// as pretty JSON on the main queue.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVContentLogNetworkService.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVLeaderboardRequestHandler.hpp"

namespace zova {

namespace {

using LeaderboardDataHandler = NUVLeaderboardRequestHandler;

// Part numbers one details request takes at most.
constexpr std::size_t LeaderboardDataMaximumPartNumbers = 100;

// Who to answer, taken on main before a request goes out. Completions may run on the HTTP
// completion queue: the web view is held weakly and only touched on main.
struct LeaderboardDataAnswer {
    // Both names start as absent, so an answer whose payload left a callback out still builds a
    // script around the absent form.
    LeaderboardDataHandler::CallbackName success = LeaderboardDataHandler::CallbackName::absent();
    LeaderboardDataHandler::CallbackName failure = LeaderboardDataHandler::CallbackName::absent();
    std::optional<std::int64_t> identifier;
    std::weak_ptr<platform::WebView> webView;

    // The block takes its own copy of the weak pointer and the finished script, so it does not
    // depend on this answer still existing when main gets to it. If the page is gone by then, the
    // lock gives null and the script is dropped without a report.
    void evaluate(std::string script) const {
        platform::DispatchQueue::main()->async([webView = webView, script = std::move(script)] {
            if (auto page = webView.lock()) page->evaluate(script);
        });
    }
    // The JSON goes into the call as script, so the page receives an object and not a quoted
    // string. Bad Unicode is replaced after writing, because the written text becomes part of the
    // script. When writing gives nothing, the empty optional is still passed on, so a reply is
    // sent all the same.
    void succeed(const platform::Value& result) const {
        std::optional<std::string> json = platform::JSON::write(result, true);
        if (json) json = NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json);
        evaluate(LeaderboardDataHandler::reply(success, identifier, {LeaderboardDataHandler::ReplyValue::script(json)}));
    }
    // The error goes in as text, unlike the result of succeed, because it is a message and not
    // JSON to be read as an object.
    void fail(const std::string& errorText) const {
        evaluate(LeaderboardDataHandler::reply(failure, identifier, {LeaderboardDataHandler::ReplyValue::text(errorText)}));
    }
};

// The payload as an object; anything else gets the parse report.
std::optional<platform::Value> leaderboardDataPayload(const platform::URLRequest& request, std::string_view prefix,
                                                      platform::WebView& webView) {
    auto reading = LeaderboardDataHandler::readPayload(request.url, prefix);
    // A payload that parses but is no object is turned into a failed reading here, so both kinds
    // of failure share the one report below. For example [1] is valid JSON, yet it ends with this
    // message as its error.
    if (reading.payload && !reading.payload->isDictionary()) reading = {std::nullopt, "the payload is no JSON object"};
    if (!reading.payload) {
        NUVAdditions::reportZovaErrorWithMessage(webView, LeaderboardDataHandler::FetchParseErrorFormat, {reading.error});
        return std::nullopt;
    }
    return reading.payload;
}

// The callbacks the page may leave out (the answer then calls (null)); a bad name is reported.
std::optional<LeaderboardDataAnswer> leaderboardDataAnswer(const platform::Value& payload,
                                                           const std::shared_ptr<platform::WebView>& webView) {
    LeaderboardDataAnswer answer;
    // Each key is paired with a pointer to the field it fills, so one loop serves both names. The
    // first bad name ends the loop: with a bad successCallback, failureCallback is not looked at.
    for (auto [key, name] : {std::pair{"successCallback", &answer.success}, std::pair{"failureCallback", &answer.failure}}) {
        // An absent key is skipped before the name check, which leaves the field at its absent
        // default.
        if (!LeaderboardDataHandler::value(payload, key)) continue;
        auto checked = LeaderboardDataHandler::callbackName(payload, key, *webView);
        if (!checked) return std::nullopt;
        *name = *checked;
    }
    answer.identifier = LeaderboardDataHandler::identifier(payload);
    answer.webView = webView;
    return answer;
}

// The flag counts when it reads as the number 1 or as true, so both spellings of it work. A peer
// that is no object, or has no "me", is not the learner.
bool leaderboardDataIsMe(const platform::Value& peer) {
    const platform::Value* me = peer.isDictionary() ? peer.find("me") : nullptr;
    if (!me) return false;
    return me->wholeNumberValue() == 1 || me->boolValue() == true;
}

// The first leaderboard's details with its rankings: the peers, then "myRank" when no peer is
// the learner.
platform::Value leaderboardDataWithRankings(platform::Dictionary details, const std::optional<platform::Value>& reply) {
    // The list starts empty and is set at the end whatever the reply held, so the page finds a
    // "rankings" array even without ranks. With two peers of which one is the learner, the list
    // has those two and "myRank" is left out; with two others, "myRank" is added as the third and
    // last entry.
    platform::Array rankings;
    const platform::Dictionary* ranks = reply ? reply->dictionary() : nullptr;
    bool meListed = false;
    if (ranks)
        if (const platform::Value* peers = ranks->find("peers"); peers && peers->array()) {
            rankings = *peers->array();
            for (const platform::Value& peer : rankings) meListed = meListed || leaderboardDataIsMe(peer);
        }
    // A reply without a usable "peers" array leaves meListed false, so the learner's own rank can
    // still be the single entry. A null "myRank" is not added, which keeps empty rows out of the
    // list.
    if (ranks && !meListed)
        if (const platform::Value* myRank = ranks->find("myRank"); myRank && !myRank->isNull()) rankings.push_back(*myRank);
    details.set("rankings", std::move(rankings));
    return platform::Value(std::move(details));
}

// The first element of "leaderboardDetails" when it is an object with both IDs.
std::optional<platform::Dictionary> leaderboardDataFirstDetails(const std::optional<platform::Value>& reply) {
    const platform::Value* list = reply && reply->isDictionary() ? reply->find("leaderboardDetails") : nullptr;
    if (!list || !list->array() || list->array()->empty()) return std::nullopt;
    const platform::Dictionary* first = list->array()->front().dictionary();
    if (!first) return std::nullopt;
    // Returned as a copy, because the list belongs to the reply, while the details are needed
    // until the second request completes.
    return *first;
}

}  // namespace

// Runs two requests in a row: the details for one part number give the leaderboard and audience
// IDs, which the rank request needs. The answer is copied into both completions, so either one can
// end the exchange. Problems with the payload are reported at once through the web view; problems
// after that go to the page's failure callback.
void NUVLeaderboardRequestHandler::handleFetchLeaderboardWithRankDetailsRequest(
    const platform::URLRequest& request, const std::shared_ptr<platform::WebView>& webView) {
    if (!webView) return;
    auto payload = leaderboardDataPayload(request, FetchLeaderboardWithRankPrefix, *webView);
    if (!payload) return;
    // The part number is checked before the callback names, so a payload that lacks it gets this
    // one report and nothing about its callbacks.
    auto partNumber = text(*payload, "partNumber");
    if (!partNumber || partNumber->empty())
        return NUVAdditions::reportZovaErrorWithMessage(*webView, MissingPartNumberMessage);
    auto answer = leaderboardDataAnswer(*payload, webView);
    if (!answer) return;
    NUVLeaderboardNetworkService::fetchLeaderboardDetailsForPartNumbers(
        {*partNumber}, [answer = *answer](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            if (error) return answer.fail(error->localizedDescription());
            auto details = leaderboardDataFirstDetails(reply);
            const platform::Value* leaderBoardID = details ? details->find("leaderboardID") : nullptr;
            const platform::Value* audienceID = details ? details->find("audienceID") : nullptr;
            // The IDs are read out as numbers before the details are moved into the next
            // completion; the two pointers above point into the details and must not be used after
            // that move. A missing ID and one that is no integer both end up as none.
            auto board = leaderBoardID ? integerValue(*leaderBoardID) : std::nullopt;
            auto audience = audienceID ? integerValue(*audienceID) : std::nullopt;
            // No leaderboard to rank: the page hears so instead of a rank list of nothing.
            if (!board || !audience) return answer.fail(NoDetailsMessage);
            NUVLeaderboardNetworkService::fetchRankListForLeaderboard(
                *board, *audience, std::nullopt,
                [answer, details = std::move(*details)](const std::optional<platform::Value>& ranks,
                                                        const std::optional<platform::Error>& rankError) {
                    // A failed rank request fails the whole answer, although the details have
                    // already arrived: the page gets both or an error.
                    if (rankError) return answer.fail(rankError->localizedDescription());
                    answer.succeed(leaderboardDataWithRankings(details, ranks));
                });
        });
}

// Answers for several part numbers with one request. The reply is passed on whole, without picking
// the first leaderboard or adding ranks.
void NUVLeaderboardRequestHandler::handleFetchLeaderboardDetailsRequest(const platform::URLRequest& request,
                                                                        const std::shared_ptr<platform::WebView>& webView) {
    if (!webView) return;
    auto payload = leaderboardDataPayload(request, FetchLeaderboardDetailsPrefix, *webView);
    if (!payload) return;
    std::vector<std::string> partNumbers;
    if (const platform::Value* list = value(*payload, "partNumbers"); list && list->array())
        for (const platform::Value& entry : *list->array()) {
            // The limit counts accepted part numbers, not entries looked at. Of 150 entries with
            // 60 empty ones all 90 others are sent; of 120 good ones the first 100 are.
            if (partNumbers.size() == LeaderboardDataMaximumPartNumbers) break;
            if (const std::string* partNumber = entry.text(); partNumber && !partNumber->empty())
                partNumbers.push_back(*partNumber);
        }
    // A missing list, one that is no array and one without a usable entry all end here, so no
    // request goes out with nothing to ask for.
    if (partNumbers.empty()) return NUVAdditions::reportZovaErrorWithMessage(*webView, MissingPartNumberMessage);
    auto answer = leaderboardDataAnswer(*payload, webView);
    if (!answer) return;
    NUVLeaderboardNetworkService::fetchLeaderboardDetailsForPartNumbers(
        partNumbers, [answer = *answer](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            if (error) return answer.fail(error->localizedDescription());
            answer.succeed(reply.value_or(platform::Value()));
        });
}

// The part number comes from the caller and not from the payload. Both callback names are checked
// directly, without the absent default of the other two routes, and no request goes out unless
// both checks give a name.
void NUVLeaderboardRequestHandler::handleFetchGameScoreLeaderboardDetailsRequest(
    const platform::URLRequest& request, const std::optional<std::string>& partNumber,
    const std::shared_ptr<platform::WebView>& webView) {
    if (!webView) return;
    auto payload = leaderboardDataPayload(request, FetchGameScoreLeaderboardPrefix, *webView);
    if (!payload) return;
    auto success = callbackName(*payload, "successCallback", *webView);
    if (!success) return;
    auto failure = callbackName(*payload, "failureCallback", *webView);
    if (!failure) return;
    // The values follow the order of the struct's fields. The two callbacks have the same type, so
    // swapping those fields would still compile and send results to the wrong one. The shared web
    // view becomes a weak pointer here.
    LeaderboardDataAnswer answer{*success, *failure, identifier(*payload), webView};
    NUVLeaderboardNetworkService::fetchGameScoreLeaderboardDetailsForPartNumber(
        partNumber.value_or(""), [answer](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            // This route describes the error through the content log service, where the other two
            // use its localized description.
            if (error) return answer.fail(NUVContentLogNetworkService::debugDescription(*error));
            answer.succeed(reply.value_or(platform::Value()));
        });
}

}  // namespace zova
