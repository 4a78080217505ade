/*
 * Sends the view-as requests through the shared HTTP service and reports their results in two
 * ways. The learner search runs as a chain of page requests and reports each page, or its failure,
 * by notification. The country and audience lists go through fetchList, which turns the reply into
 * a record and calls a success or failure callback. The two mapping operations call a single
 * completion, where an empty error means success.
 */
#include "Zova/admin/data/NUVViewAsLearnerNetworkService.hpp"

#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/admin/data/NUVViewAsAppUsers.hpp"
#include "Zova/admin/data/NUVViewAsCountries.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVViewAsAudiences.hpp"

namespace zova {

namespace {

using ViewAsService = NUVViewAsLearnerNetworkService;

// The filters of one search. They stay the same for the whole chain and are copied into each
// page's completion, while only the range moves on.
struct SearchQuery {
    std::optional<std::int64_t> audienceID;
    std::optional<std::string> country;
    std::optional<std::string> text;
};

// Filters that select nothing are left out, while offset and limit are sent with each request. An
// audience of 0, country "US" and an empty text at the first page give {country: "US", offset: 0,
// limit: 50}.
platform::Dictionary searchParameters(const SearchQuery& query, ViewAsService::Range range) {
    platform::Dictionary parameters;
    if (query.audienceID && *query.audienceID != 0) parameters.set("audienceID", *query.audienceID);
    if (query.country && !query.country->empty()) parameters.set("country", *query.country);
    if (query.text && !query.text->empty()) parameters.set("text", *query.text);
    parameters.set("offset", range.location);
    parameters.set("limit", range.length);
    return parameters;
}

void postSearchFailed() {
    platform::NotificationCenter::defaultCenter().post(ViewAsService::UserFetchFailedNotification);
}

// One page; the next is asked for from this page's completion, so pages never overlap.
void fetchSearchPage(SearchQuery query, ViewAsService::Range range) {
    // Kept in a variable because the same parameters are posted back with the page, which lets a
    // listener tell which query and offset the page answers.
    platform::Dictionary parameters = searchParameters(query, range);
    NUVNetworkService::sharedService()->GET(
        NUVNetworkService::appendBaseName(ViewAsService::SearchPath), platform::Value(parameters),
        [query, range, parameters](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* fields = reply ? reply->dictionary() : nullptr;
            // A reply that is no dictionary ends the chain here with the failure notification;
            // pages posted earlier are not withdrawn.
            if (!fields) return postSearchFailed();
            auto page = NUVViewAsAppUsers::initWithData(*fields);
            // The end is recognised by a page with fewer than 50 learners, as no total is read
            // from the reply. 120 matches arrive as 50, 50 and 20; exactly 100 matches need a
            // third request, whose empty page carries the end flag.
            bool last = static_cast<std::int64_t>(page->learners().size()) < ViewAsService::PageSize;
            platform::NotificationCenter::defaultCenter().post(
                ViewAsService::UserFetchedNotification, nullptr,
                platform::Dictionary{{ViewAsService::AppUsersKey, page->toValue()},
                                     {ViewAsService::EndOfResultsKey, last},
                                     {ViewAsService::SearchParamsKey, parameters}});
            // Requested after the current page is posted, so listeners are notified of the pages
            // in offset order: 0, 50, 100. The follow-up limit is the page size, whatever length
            // the first range had.
            if (!last) fetchSearchPage(query, {range.location + ViewAsService::PageSize, ViewAsService::PageSize});
        },
        [](const NUVNetworkService::TaskPointer&, const platform::Error& error) {
            if (NUVNetworkService::isCancellation(error)) return;
            postSearchFailed();
        });
}

// A list reply: the record made from the object, or the 9000 failure when there is none.
template <class Record, class Make>
void fetchList(const std::string& endPoint, platform::Value parameters,
               std::function<void(std::shared_ptr<Record>)> success, ViewAsService::Failure failure, Make make) {
    // Both callbacks move into one outcome, which the reply handler and the request's failure
    // handler then share.
    NUVOutcome<std::shared_ptr<Record>> outcome(std::move(success), std::move(failure));
    ViewAsService::getNetworkResponseForEndPoint(
        endPoint, parameters,
        [outcome, make](const std::optional<platform::Value>& reply) {
            // Two cases end as a null record and so as the same 9000 failure: a reply that is no
            // dictionary, and one from which make could build nothing.
            const platform::Dictionary* fields = reply ? reply->dictionary() : nullptr;
            std::shared_ptr<Record> record = fields ? make(*fields) : nullptr;
            if (!record)
                return outcome.fail(NUVErrorAdditions::errorWithCode(9000, ViewAsService::UnreadableListMessage));
            outcome.succeed(std::move(record));
        },
        outcome.failure());
}

}  // namespace

// Returns once the first request is handed over; pages and failures reach the caller only through
// the notifications, so observers should be registered before the call.
void NUVViewAsLearnerNetworkService::fetchViewAsLearnersWithAudienceID(std::optional<std::int64_t> audienceID,
                                                                      Range range,
                                                                      const std::optional<std::string>& country,
                                                                      const std::optional<std::string>& searchString) {
    fetchSearchPage({audienceID, country, searchString}, range);
}

// Needs no check of its own, since initWithData already gives null for a reply without the list.
void NUVViewAsLearnerNetworkService::fetchCountriesSuccess(
    std::function<void(std::shared_ptr<NUVViewAsCountries>)> success, Failure failure) {
    fetchList<NUVViewAsCountries>(CountriesPath, platform::Value(), std::move(success), std::move(failure),
                                  &NUVViewAsCountries::initWithData);
}

void NUVViewAsLearnerNetworkService::fetchAudiences(const std::optional<std::string>& country,
                                                    std::function<void(std::shared_ptr<NUVViewAsAudiences>)> success,
                                                    Failure failure) {
    platform::Dictionary parameters;
    if (country && !country->empty()) parameters.set("country", *country);
    // fetchList rejects only a null record, so the lambda tests for the list itself and returns
    // null when it is missing.
    fetchList<NUVViewAsAudiences>(AudiencesPath, platform::Value(std::move(parameters)), std::move(success),
                                  std::move(failure), [](const platform::Dictionary& reply) {
                                      // A reply without the list is no audience list.
                                      if (!reply["audiences"].array()) return std::shared_ptr<NUVViewAsAudiences>();
                                      return NUVViewAsAudiences::initWithData(reply);
                                  });
}

// Passes the reply on unexamined, even when it is empty or no dictionary; interpreting it is up to
// the success callback, as in fetchList.
void NUVViewAsLearnerNetworkService::getNetworkResponseForEndPoint(
    const std::string& endPoint, const platform::Value& parameters,
    std::function<void(const std::optional<platform::Value>&)> success, Failure failure) {
    NUVOutcome<const std::optional<platform::Value>&> outcome(std::move(success), std::move(failure));
    NUVNetworkService::sharedService()->GET(NUVNetworkService::appendBaseName(endPoint), parameters,
                                            outcome.onSuccess(), outcome.onFailure());
}

void NUVViewAsLearnerNetworkService::secureViewAsForLearner(std::int64_t learnerID, Completion completion) {
    // Folds success and failure into the one completion: succeed calls it with no error, fail
    // passes the error on.
    NUVOutcomeOf<const std::optional<platform::Error>&> outcome(
        [completion] { callIfGiven(completion, std::nullopt); }, completion);
    // The learner goes into the query string of the end point and not into the parameters, which
    // stay empty: learner 42 gives "manual/secure/viewas?viewAsLearner=42".
    std::string endPoint = std::string(SecureViewAsPath) + "?viewAsLearner=" + std::to_string(learnerID);
    NUVNetworkService::sharedService()->GET(
        NUVNetworkService::appendBaseName(endPoint), platform::Value(),
        [outcome](const NUVNetworkService::TaskPointer& task, const std::optional<platform::Value>&) {
            // The HTTP layer's success is not enough here, so the status is read from the task. A
            // missing task or response fails just like a status of 204.
            auto response = task ? task->response() : nullptr;
            if (response && response->statusCode == 200) return outcome.succeed();
            outcome.fail(NUVErrorAdditions::errorWithCode(9000, InvalidResponseMessage));
        },
        [outcome](const NUVNetworkService::TaskPointer&, const platform::Error& error) { outcome.fail(error); });
}

// Uses the same path as secureViewAsForLearner, but with PUT and without a learner ID, so the
// caller need not know which learner was mapped. Unlike there, the status is not looked at.
void NUVViewAsLearnerNetworkService::deleteSecureMappingWithCompletion(Completion completion) {
    NUVOutcomeOf<const std::optional<platform::Error>&> outcome(
        [completion] { callIfGiven(completion, std::nullopt); }, completion);
    NUVNetworkService::sharedService()->PUT(
        NUVNetworkService::appendBaseName(SecureViewAsPath), platform::Value(),
        [outcome](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>&) { outcome.succeed(); },
        [outcome](const NUVNetworkService::TaskPointer&, const platform::Error& error) { outcome.fail(error); });
}

}  // namespace zova
