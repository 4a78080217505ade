/*
 * Static builders make one item each with fixed IDs, and the setters wrap such items in the JSON
 * object their route answers with, then pass them to four route helpers that share one back end.
 * Building an item installs nothing; it is served only after a test hands it to a setter. An event
 * takes two calls, since its list and its details are separate routes. The failing setters put the
 * same 500 on one route and leave the others as they were.
 */
#pragma once
// What links open that the demo tenant does not hold, served by the in-process back end: an event
// with two sessions in the events list and in its own details, a program in the program list, a
// leaderboard in the leaderboard list and a short video in the feed, and a 500 for each of those
// routes. Each setter replaces that route's earlier answer (the tenant's, until the test's next
// set-up installs it again).

#include <cstdint>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "tests/support/backend/EventRoutes.hpp"
#include "tests/support/backend/LeaderboardRoutes.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"
#include "tests/support/backend/ShortVideoRoutes.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class DeepLinkTargetRoutes {
public:
    using BackendReply = zova::backend::BackendReply;

    // The IDs are public so that a test can build a link from the same value the builders put in
    // the reply.
    static constexpr std::int64_t EventID = 5199;
    static constexpr std::int64_t PreworkSessionID = 6198;
    static constexpr std::int64_t PostworkSessionID = 6199;
    static constexpr std::int64_t ProgramID = 77;
    static constexpr std::int64_t ProgramStoreID = 301;
    static constexpr const char* LeaderboardPartNumber = "LB-LINK-2";
    static constexpr std::int64_t LeaderboardAudienceID = 500;
    static constexpr std::int64_t ShortVideoAssetID = 3199;
    static constexpr const char* ShortVideoPartNumber = "SV-7";

    // The event helper keeps a reference to the back end, so the back end must outlive this
    // object.
    explicit DeepLinkTargetRoutes(zova::backend::LocalBackend& backend)
        : events_(backend), leaderboards_(backend), programs_(backend), shortVideos_(backend) {}

    // A value that cannot be written becomes "{}", so the reply body is still valid JSON but lacks
    // the expected list.
    static std::string json(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }
    static BackendReply serverError() { return BackendReply::json(R"({"errorCode":"SERVER_ERROR"})", 500); }

    // Starts a day after `now` (milliseconds), three hours long; the sessions split it.
    static platform::Dictionary event(std::int64_t now) {
        // With now = 0, start is 86,400,000 and the event ends at 97,200,000. The sessions take
        // the first and the last hour, 86,400,000 to 90,000,000 and 93,600,000 to 97,200,000,
        // which leaves the middle hour without a session.
        const std::int64_t hour = 3'600'000, start = now + 24 * hour;
        auto session = [&](std::int64_t ID, const char* title, std::int64_t from) {
            return platform::Dictionary{{"id", ID}, {"title", title}, {"startDateTime", from}, {"endDateTime", from + hour}};
        };
        return platform::Dictionary{{"id", EventID},
                                    {"title", "Linked Launch Day"},
                                    {"type", "Classroom"},
                                    {"status", "Registered"},
                                    {"eventStatus", "OPEN"},
                                    {"timeZone", "Europe/Paris"},
                                    {"startDateTime", start},
                                    {"endDateTime", start + 3 * hour},
                                    {"sessions", platform::Array{session(PreworkSessionID, "Before the day", start),
                                                                 session(PostworkSessionID, "After the day", start + 2 * hour)}}};
    }
    // Three different numbers identify this entry: 770 as the recommendation, 77 as the program
    // and 301 in the store field. A lookup that uses the wrong one therefore finds nothing.
    static platform::Dictionary program() {
        return platform::Dictionary{{"recommendationType", "PROGRAM"}, {"recommendationID", 770},
                                    {"ulmarProgramID", ProgramID},       {"storeTrelbyId", ProgramStoreID},
                                    {"title", "Linked Program"},         {"partNumber", "PP-770"},
                                    {"status", "ACTIVE"},                {"sections", platform::Array{}}};
    }
    static platform::Dictionary leaderboard() {
        return platform::Dictionary{{"leaderboardID", 2},         {"audienceID", LeaderboardAudienceID},
                                    {"displayTitle", "Linked board"}, {"isActive", true},
                                    {"partNumber", LeaderboardPartNumber}, {"rank", 1},
                                    {"rankSize", 3},              {"audienceSize", 3}};
    }
    static platform::Dictionary shortVideo() {
        return platform::Dictionary{{"assetID", ShortVideoAssetID},
                                    {"principalAssetID", ShortVideoAssetID},
                                    {"title", "Linked short video"},
                                    {"partNumber", ShortVideoPartNumber},
                                    {"order", 1}};
    }

    // The list answers only the query "eventScope=DETAILS&"; another query gets a 400, also after
    // eventsListFails.
    void eventsList(const platform::Array& events) { events_.listEvents(events); }
    void eventsListFails() { events_.list(serverError()); }
    // The path comes from the event's own "id", so 5199 is served at "/NUVService/events/5199". An
    // event without an integer ID lands on ".../events/0".
    void eventDetails(const platform::Dictionary& event) {
        events_.event(event["id"].integerValue().value_or(0), BackendReply::json(json(event)));
    }
    void eventDetailsFail(std::int64_t eventID) { events_.event(eventID, serverError()); }

    // An empty array is still a successful reply with an empty list, unlike programListFails.
    void programList(const platform::Array& items) {
        programs_.list(BackendReply::json(json(platform::Dictionary{{"recommendations", items}})));
    }
    void programListFails() { programs_.list(serverError()); }

    void leaderboards(const platform::Array& boards) {
        leaderboards_.list(BackendReply::json(json(platform::Dictionary{{"leaderboardDetails", boards}})));
    }
    void leaderboardsFail() { leaderboards_.list(serverError()); }

    // The feed with its ratings: the videos' ratings, none of them watched.
    void shortVideoFeed(const platform::Array& assets) {
        shortVideos_.feed(json(platform::Dictionary{{"assets", assets}}));
        platform::Dictionary ratings;
        // Ratings are keyed by the principal asset ID as text, "3199" for shortVideo(). An asset
        // without an integer one stays in the feed but gets no rating.
        for (const platform::Value& asset : assets)
            if (auto principal = asset["principalAssetID"].integerValue())
                ratings.set(std::to_string(*principal), platform::Dictionary{{"principalId", *principal}, {"likes", 2}, {"views", 5}});
        // The empty "userRatings" is what leaves every video unwatched.
        shortVideos_.ratings(json(platform::Dictionary{{"zovaPlusRatings", ratings}, {"userRatings", platform::Dictionary{}}}));
    }
    // Only the feed fails; ratings set earlier stay in place.
    void shortVideoFeedFails() { shortVideos_.feed(serverError()); }

private:
    EventRoutes events_;
    LeaderboardRoutes leaderboards_;
    ProgramRoutes programs_;
    ShortVideoRoutes shortVideos_;
};

}  // namespace zovatest
