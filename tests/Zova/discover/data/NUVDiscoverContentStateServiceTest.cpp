/*
 * Drives the discover service's favourites, sublevel time, tokenizing and video download against a
 * local back end, then checks the request that arrived or what was left in user defaults and on
 * disk. A test sets a canned reply on a route, calls a static service method with the completion
 * of an Answers recorder, and reads the recorded values only after answeredOnce has confirmed the
 * answer. A later reply on a route replaces the earlier one, so table-driven tests reuse one route
 * case by case.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/discover/data/DiscoverServiceTestSupport.hpp"

namespace discoverservicetest {
namespace {

using StateRoutes = zovatest::DiscoverRoutes;
using zova::AssetType;
using zova::SavedAsset;
using VideoAnswers = Answers<const std::optional<std::string>&, const std::optional<platform::Error>&>;
using TokenAnswers = Answers<const std::vector<std::string>&>;

class NUVDiscoverContentStateServiceTest : public DiscoverServiceTest {
protected:
    // The sublevel time sits in the shared user defaults. Left there, it would be the starting
    // value of a later run, where a first reply of 1000 counts as a move only if 1000 is not
    // stored already.
    void TearDown() override {
        (void)platform::UserDefaults::standard().remove(NUVDiscoverNetworkService::sublevelTimeKey(Learner));
        DiscoverServiceTest::TearDown();
    }
    std::vector<std::string> tokens(const std::string& text) {
        TokenAnswers answers;
        NUVDiscoverNetworkService::tokenizeTexts(text, answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        return answers.calls ? answers.get<0>() : std::vector<std::string>{"(none)"};
    }
    std::string videoURL(const std::string& name) { return backend().baseURL() + StateRoutes::VideoFolder + name; }
    // With no videos root this gives "/" plus the name instead of dereferencing an empty optional.
    static std::string videoFile(const std::string& name) { return zova::NUVPersistentService::videosRootPath().value_or("") + "/" + name; }
};

TEST_F(NUVDiscoverContentStateServiceTest, FavouritePairsAreSentFromTheSavedAssets) {
    struct Case {
        const char* name;
        // An absent list and an empty list are separate inputs, yet both leave their key out of
        // the body: two empty lists send "{}".
        std::optional<std::vector<SavedAsset>> favorites, unfavorites;
        const char* body;
    };
    // The saved asset's fields are type, asset ID, principal asset ID and timestamp, so {Resource,
    // 5, 50, 1700000000123} becomes assetId 5 and principalAssetId 50 with source type "ASSET".
    // Only favourites carry a timestamp: the 77 of the unsaved video appears nowhere in its body.
    // Some source types differ from the enumerator, such as "SECTION" for CollectionSection and
    // "RECOMMENDATION" for Collection.
    const Case cases[] = {
        {"saving a resource", std::vector<SavedAsset>{{AssetType::Resource, 5, 50, 1700000000123}}, std::nullopt,
         R"({"favoritePairs":[{"assetId":5,"principalAssetId":50,"sourceType":"ASSET","timestamp":1700000000123}]})"},
        {"unsaving a short video", std::nullopt, std::vector<SavedAsset>{{AssetType::ZovaPlus, 9, 90, 77}},
         R"({"unfavoritePairs":[{"assetId":9,"principalAssetId":90,"sourceType":"ZOVAPLUS"}]})"},
        {"both, in list order",
         std::vector<SavedAsset>{{AssetType::Course, 1, 10, 3}, {AssetType::CollectionSection, 2, 20, 4}},
         std::vector<SavedAsset>{{AssetType::Collection, 3, 30, 5}},
         R"({"favoritePairs":[{"assetId":1,"principalAssetId":10,"sourceType":"COURSE","timestamp":3},)"
         R"({"assetId":2,"principalAssetId":20,"sourceType":"SECTION","timestamp":4}],)"
         R"("unfavoritePairs":[{"assetId":3,"principalAssetId":30,"sourceType":"RECOMMENDATION"}]})"},
        {"both empty", std::vector<SavedAsset>{}, std::vector<SavedAsset>{}, "{}"},
    };
    routes.reply("PUT", StateRoutes::Favorite, BackendReply::json("{}"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorAnswers answers;
        NUVDiscoverNetworkService::updateFavoriteStatus(c.favorites, c.unfavorites, answers.completion());
        ASSERT_TRUE(answeredOnce(answers));
        EXPECT_FALSE(answers.get<0>());
        // Requests pile up over the loop, so the last one belongs to the current case. Bodies are
        // compared as parsed JSON, which leaves key order and spacing out of the comparison.
        auto sent = requestsTo(StateRoutes::Favorite);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().method, "PUT");
        EXPECT_EQ(platform::JSON::parse(sent.back().body), platform::JSON::parse(c.body));
    }
    // Both lists are absent here, so the error has to come from the reply and not from the content
    // sent.
    for (auto& [name, reply] : transportFailures()) {
        SCOPED_TRACE(name);
        routes.reply("PUT", StateRoutes::Favorite, reply);
        ErrorAnswers failed;
        NUVDiscoverNetworkService::updateFavoriteStatus(std::nullopt, std::nullopt, failed.completion());
        ASSERT_TRUE(answeredOnce(failed));
        EXPECT_TRUE(failed.get<0>());
    }
}

TEST_F(NUVDiscoverContentStateServiceTest, TheSublevelTimeMovesOnlyToANewPositiveValue) {
    const std::string key = NUVDiscoverNetworkService::sublevelTimeKey(Learner);
    EXPECT_EQ(key, "sublevelLastChangedTimeStamp-501");
    struct Case {
        const char* name;
        BackendReply reply;
        bool moved;
        std::int64_t storedAfter;
    };
    // The cases form a sequence and cannot be reordered: the first stores 1000 and the next six
    // must leave it alone. A move means a different positive number, not a larger one, which is
    // why 900 after 1000 still counts. The text "2000" is not converted to a number, and a list is
    // not searched for the key.
    const Case cases[] = {
        {"first time", BackendReply::json(R"({"sublevelChangeTime":1000})"), true, 1000},
        {"the same", BackendReply::json(R"({"sublevelChangeTime":1000})"), false, 1000},
        {"zero", BackendReply::json(R"({"sublevelChangeTime":0})"), false, 1000},
        {"missing", BackendReply::json("{}"), false, 1000},
        {"text", BackendReply::json(R"({"sublevelChangeTime":"2000"})"), false, 1000},
        {"a list", BackendReply::json(R"([{"sublevelChangeTime":2000}])"), false, 1000},
        {"HTML 500", BackendReply::text("<html>", "text/html", 500), false, 1000},
        {"earlier but new", BackendReply::json(R"({"sublevelChangeTime":900})"), true, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.reply("GET", StateRoutes::SublevelTime, c.reply);
        FlagAnswers answers;
        NUVDiscoverNetworkService::updateSublevelChangeTime(answers.completion());
        ASSERT_TRUE(answeredOnce(answers));
        EXPECT_EQ(answers.get<0>(), c.moved);
        EXPECT_EQ(platform::UserDefaults::standard().integer(key), c.storedAfter);
        // The main thread is required only when the value moved; the other cases leave the thread
        // open.
        if (c.moved) { EXPECT_TRUE(answers.onMain); }
    }
    // Written out at once: a fresh read of the file sees it.
    platform::UserDefaults::standard().reload();
    EXPECT_EQ(platform::UserDefaults::standard().integer(key), 900);
}

// A JSON list made up of strings is taken as it is, even when empty. An empty list is therefore an
// answer and not a failure: "red shoe" gives no tokens for [], but "red" and "shoe" when the reply
// cannot be used.
TEST_F(NUVDiscoverContentStateServiceTest, TokensComeFromTheBackEndOrFromTheTextsOwnWords) {
    routes.reply("POST", StateRoutes::Tokenize, BackendReply::json(R"(["red","shoes"])"));
    EXPECT_EQ(tokens("red shoes"), (std::vector<std::string>{"red", "shoes"}));
    EXPECT_EQ(platform::JSON::parse(requestsTo(StateRoutes::Tokenize).back().body), platform::JSON::parse(R"({"searchText":"red shoes"})"));
    routes.reply("POST", StateRoutes::Tokenize, BackendReply::json("[]"));
    EXPECT_TRUE(tokens("red shoe").empty());
    // One element of another type discards the whole list: ["red",1] does not yield "red" alone
    // but falls back to both words of the text.
    const std::pair<const char*, BackendReply> fallbacks[] = {
        {"an object", BackendReply::json(R"({"tokens":["x"]})")},
        {"not texts", BackendReply::json(R"(["red",1])")},
        {"HTML 500", BackendReply::text("<html>", "text/html", 500)},
    };
    for (const auto& [name, reply] : fallbacks) {
        SCOPED_TRACE(name);
        routes.reply("POST", StateRoutes::Tokenize, reply);
        EXPECT_EQ(tokens("red shoe"), (std::vector<std::string>{"red", "shoe"}));
    }
    // The local split drops punctuation and runs of spaces without leaving empty words, breaks at
    // the hyphen, and keeps case and digits.
    EXPECT_EQ(platform::Text::words("  Blue, running-shoes! 42 "), (std::vector<std::string>{"Blue", "running", "shoes", "42"}));
}

// The videos folder is removed first, so a file from an earlier run cannot satisfy the checks and
// the write has to cope with a missing folder.
TEST_F(NUVDiscoverContentStateServiceTest, AVideoIsWrittenOnlyFromABodyOf200) {
    (void)platform::FileManager::defaultManager().removeItem(zova::NUVPersistentService::videosRootPath().value_or(""));
    routes.video("clip.mp4", BackendReply::text("MP4-BYTES", "video/mp4"));
    VideoAnswers written;
    // The file name is built from the last number and the URL's extension: 7 with clip.mp4 gives
    // Spotlight-7.mp4, and 8 with other.mov gives Spotlight-8.mov.
    NUVDiscoverNetworkService::downloadVideos(videoURL("clip.mp4"), 1, 7, written.completion());
    ASSERT_TRUE(answeredOnce(written));
    EXPECT_FALSE(written.get<1>());
    ASSERT_TRUE(written.get<0>());
    EXPECT_EQ(*written.get<0>(), videoFile("Spotlight-7.mp4"));
    auto bytes = platform::readFile(*written.get<0>());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "MP4-BYTES");

    struct Case {
        const char* name;
        BackendReply reply;
    };
    // A 200 with an empty body fails just as a 404 does: an error, no path, and no file under the
    // target name.
    const Case cases[] = {
        {"404", BackendReply::text("missing", "text/plain", 404)},
        {"200 without a body", BackendReply::text("", "video/mp4")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.video("other.mov", c.reply);
        VideoAnswers answers;
        NUVDiscoverNetworkService::downloadVideos(videoURL("other.mov"), 1, 8, answers.completion());
        ASSERT_TRUE(answeredOnce(answers));
        EXPECT_FALSE(answers.get<0>());
        EXPECT_TRUE(answers.get<1>());
        EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(videoFile("Spotlight-8.mov")));
    }
}

// The learner's credentials go only to the environment's own hosts.
TEST_F(NUVDiscoverContentStateServiceTest, TheSharedHeadersGoOnlyToTheEnvironmentsHosts) {
    routes.video("clip.mp4", BackendReply::text("MP4", "video/mp4"));
    VideoAnswers own;
    NUVDiscoverNetworkService::downloadVideos(videoURL("clip.mp4"), 0, 7, own.completion());
    ASSERT_TRUE(answeredOnce(own));
    auto mine = backend().requests();
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.back().header("Auth-Token"), "auth-501");

    // The second back end serves the same file name, so the base URL is what sets the two
    // downloads apart. The foreign download must still succeed: the headers are withheld, not the
    // request.
    apitest::LocalBackend foreign;
    foreign.setReply("GET", "/clip.mp4", BackendReply::text("MP4", "video/mp4"));
    VideoAnswers other;
    NUVDiscoverNetworkService::downloadVideos(foreign.baseURL() + "/clip.mp4", 0, 7, other.completion());
    ASSERT_TRUE(answeredOnce(other));
    EXPECT_TRUE(other.get<0>());
    ASSERT_EQ(foreign.requests().size(), 1u);
    for (const char* header : {"Auth-Token", "Learner-ID", "Admin-ID", "Tracking-Session"})
        EXPECT_FALSE(foreign.requests()[0].header(header)) << header;

    // A path without scheme or host counts as the environment's own.
    EXPECT_TRUE(NUVDiscoverNetworkService::isEnvironmentHost("videos/clip.mp4"));
    EXPECT_FALSE(NUVDiscoverNetworkService::isEnvironmentHost("https://cdn.example.invalid/clip.mp4"));
}

}  // namespace
}  // namespace discoverservicetest
