/*
 * Drives the app's Discover, short-video, favourites and metrics code against the demo tenant and
 * compares the stored rows with the tenant's data. The fixture's helpers turn each asynchronous
 * client call into a plain return value and check that it answered exactly once. Where the reply
 * itself matters, such as picture addresses or malformed bodies, get() and send() bypass the
 * clients and talk to the server directly. Tests change the tenant as they go, by saving items,
 * moving the sublevel time or replacing replies, and install() puts its own data back. Most
 * refusals are provoked by signing in again with a token the tenant does not know.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "tests/support/backend/ShortVideoRoutes.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "tests/Zova/discover/data/DiscoverServiceTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace discoverservicetest {
namespace {

using SpotlightAnswers = Answers<const std::optional<NUVDiscoverNetworkService::Spotlights>&, const std::optional<platform::Error>&>;
using ReplyAnswers = Answers<const std::optional<Dictionary>&, const std::optional<platform::Error>&>;
using TokenAnswers = Answers<const std::vector<std::string>&>;
using VideoAnswers = Answers<const std::optional<std::string>&, const std::optional<platform::Error>&>;
using Feed = zova::NUVZovaPlusNetworkService;

// The Discover, short-video and content-state routes the demo command serves, through the app's
// own clients and into the store.
class DemoTenantDiscoverTest : public DiscoverServiceTest {
protected:
    // The base fixture comes first, as it provides the backend the tenant is installed on. The
    // sign-in uses the tenant's token, so requests are accepted from the start.
    void SetUp() override {
        DiscoverServiceTest::SetUp();
        tenant_.install(backend());
        signInAs(tenant_.authToken());
    }
    // The sublevel time is removed from the user defaults so that a later test starts without one
    // and sees its first answer as a change.
    void TearDown() override {
        (void)platform::UserDefaults::standard().remove(NUVDiscoverNetworkService::sublevelTimeKey(Learner));
        DiscoverServiceTest::TearDown();
    }
    // Replaces the session's learner with one who differs only in the auth token. Tests call it
    // again with an unknown token to have the next requests refused.
    void signInAs(const std::string& authToken) {
        auto details = apitest::learner(Learner, authToken);
        details->pdToken = tenant_.accountToken();
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Takes the operation as a function pointer, so fetches of the same shape share this wait. An
    // empty result means success. It is also empty when no answer came, but then the expectation
    // above has already failed the test.
    std::optional<platform::Error> fetch(void (*operation)(NUVDiscoverNetworkService::Completion)) {
        ErrorAnswers answers;
        operation(answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        return answers.calls ? answers.get<0>() : std::optional<platform::Error>();
    }
    template <class Row>
    std::set<std::int64_t> storedIDs() {
        // A row without an asset ID shows up as -1 and so breaks the comparison. A set hides
        // duplicates, so a test that cares about them has to count the rows themselves.
        std::set<std::int64_t> IDs;
        for (const auto& row : all<Row>()) IDs.insert(row->assetID().value_or(-1));
        return IDs;
    }
    std::set<std::int64_t> storedSpotlights() {
        std::set<std::int64_t> IDs;
        // As in storedIDs(), a row without an ID is kept as -1 rather than skipped.
        for (const auto& row : all<zova::NUVSpotlight>()) IDs.insert(row->spotlightID().value_or(-1));
        return IDs;
    }
    // The short-video screens' chain; the asset IDs in display order, or nothing on an error.
    std::optional<std::vector<std::int64_t>> orderedFeed() {
        Answers<const std::optional<Feed::Items>&, const std::optional<platform::Error>&> answers;
        auto completion = answers.completion();
        // The assets are fetched first, then handed with any error to the ratings step, which
        // calls the completion. The completion is captured by value because this lambda can run
        // after the call that was given it has returned.
        Feed::fetchZovaPlusResponseWithCompletion(
            [completion](const std::optional<Feed::Assets>& assets, const std::optional<platform::Error>& error) {
                Feed::fetchRatingsAfterAssets(assets, error, completion);
            });
        EXPECT_TRUE(answeredOnce(answers));
        // No answer and an error both give nothing, which differs from an empty feed: that gives
        // an empty list.
        if (!answers.calls || answers.get<1>()) return std::nullopt;
        std::vector<std::int64_t> IDs;
        auto items = answers.get<0>().value_or(Feed::Items{});
        // The items refer to stored objects, which have to be read on their context's own queue.
        // performAndWait returns only after the block has run, so IDs is complete when it is
        // returned.
        auto read = [&] {
            // An item without an asset still takes its place in the list, as -1, so the positions
            // of the others stay true.
            for (const auto& item : items)
                IDs.push_back(item.zovaPlusAsset ? item.zovaPlusAsset->assetID().value_or(-1) : -1);
        };
        if (auto context = ShortVideos::backgroundContext()) context->performAndWait(read);
        else read();
        return IDs;
    }
    // Returns the reply's dictionary, or nothing when the request was refused.
    std::optional<Dictionary> entityData(const Dictionary& body) {
        ReplyAnswers answers;
        NUVDiscoverNetworkService::fetchUserInfoForEntites(body, answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        return answers.calls ? answers.get<0>() : std::nullopt;
    }
    // True when the client reports that the time differs from the one it had stored. Asking has an
    // effect: the new time is stored, so a second call gives false until the tenant's time changes
    // again.
    bool sublevelTimeMoved() {
        FlagAnswers answers;
        NUVDiscoverNetworkService::updateSublevelChangeTime(answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        return answers.calls && answers.get<0>();
    }
    std::vector<std::string> tokens(const std::string& text) {
        TokenAnswers answers;
        NUVDiscoverNetworkService::tokenizeTexts(text, answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        // The marker keeps a missing answer apart from an answer with no tokens.
        return answers.calls ? answers.get<0>() : std::vector<std::string>{"(none)"};
    }
    // Gives the local path, if there is one, and whether an error was reported. The two are kept
    // apart so that a test can check both sides of a failure.
    std::pair<std::optional<std::string>, bool> downloadVideo(const std::string& name, std::int64_t assetID) {
        VideoAnswers answers;
        NUVDiscoverNetworkService::downloadVideos(backend().baseURL() + zova::backend::DiscoverEndpoints::VideoFolder + name, 1,
                                                  assetID, answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        if (!answers.calls) return {std::nullopt, false};
        return {answers.get<0>(), answers.get<1>().has_value()};
    }
    // A plain GET (with the learner's token when asked): the status and the body.
    std::pair<int, std::string> get(const std::string& url, bool signedIn = false) { return send("GET", url, "", signedIn); }
    // Sends one request outside the app's clients, so any method and any body can be tried. The
    // learner's token is added only when asked for, and an empty body is not set at all. The
    // result is the status and the body text, with status 0 when no response came.
    std::pair<int, std::string> send(const std::string& method, const std::string& url, const std::string& body, bool signedIn) {
        platform::URLRequest request(*platform::URL::parse(url));
        request.httpMethod = method;
        if (!body.empty()) request.httpBody = platform::Data(body.begin(), body.end());
        if (signedIn) request.setValue(tenant_.authToken(), "Auth-Token");
        // The completion may run on another thread, so got is written and read under this lock.
        std::mutex mutex;
        std::optional<std::pair<int, std::string>> got;
        auto session = platform::URLSession::sessionWithConfiguration(platform::URLSessionConfiguration::defaultSessionConfiguration());
        session->dataTaskWithRequest(std::move(request), [&](const platform::Data& data,
                                                             const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                             const std::optional<platform::Error>&) {
                   std::lock_guard lock(mutex);
                   got.emplace(response ? response->statusCode : 0, std::string(data.begin(), data.end()));
               })
            ->resume();
        // The lock is taken anew for each check and released in between, which leaves room for the
        // completion to take it.
        EXPECT_TRUE(apitest::waitFor([&] {
            std::lock_guard lock(mutex);
            return got.has_value();
        }));
        std::lock_guard lock(mutex);
        return got.value_or(std::pair<int, std::string>{0, ""});
    }
    // The size of the picture at the address ("0 x 0" when it is none).
    std::string pictureSize(const std::string& url) {
        // The body is really decoded, so a 200 with bytes that are no picture also counts as "0 x
        // 0".
        auto [status, body] = get(url);
        auto image = status == 200 ? platform::Image::imageWithData(platform::Data(body.begin(), body.end())) : nullptr;
        if (!image) return "0 x 0";
        return std::to_string(image->width()) + " x " + std::to_string(image->height());
    }
    std::string images(const std::string& path) { return backend().baseURL() + "/images/" + path; }
    // Where a downloaded video is expected on disk: directly under the videos folder, with the
    // name it has in its address.
    static std::string videoFile(const std::string& name) {
        return zova::NUVPersistentService::videosRootPath().value_or("") + "/" + name;
    }

    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantDiscoverTest, TheDemoLearnersDiscoverContentIsStored) {
    SpotlightAnswers spotlights;
    NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(spotlights.completion());
    ASSERT_TRUE(answeredOnce(spotlights));
    EXPECT_FALSE(spotlights.get<1>());
    // Spotlight 11, the one that shows a video, is stored alongside the picture spotlights.
    EXPECT_EQ(storedSpotlights(), (std::set<std::int64_t>{7, 8, 9, 10, 11, 12}));

    EXPECT_FALSE(fetch(&NUVDiscoverNetworkService::fetchCategoriesWithCompletion));
    settle();
    std::vector<std::string> titles;
    // The categories are read from the session's learner rather than from the store.
    auto details = zova::NUVAppSession::sharedSession().learnerDetails();
    for (const auto& category : details->categories)
        titles.push_back(category->categoryTitle.value_or(""));
    // A vector, so the order of the categories is checked as well as their titles.
    EXPECT_EQ(titles, (std::vector<std::string>{"New This Week", "Collection", "Watch", "Photos", "Screen Recordings", "Photo Uploads",
                                                "Document Uploads", "Store Life", "Customer Care", "Store Tours"}));

    EXPECT_FALSE(fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion));
    EXPECT_EQ(storedIDs<zova::NUVSavedContent>(), (std::set<std::int64_t>{2001, 2006, 2007, 3101, 3102, 9101}));
    EXPECT_FALSE(fetch(&NUVDiscoverNetworkService::fetchLikedContentWithCompletion));
    EXPECT_EQ(storedIDs<zova::NUVLikedContent>(), (std::set<std::int64_t>{2001, 3101}));
    EXPECT_FALSE(fetch(&NUVDiscoverNetworkService::fetchRecentlyViewedWithCompletion));
    EXPECT_EQ(storedIDs<zova::NUVRecentlyViewed>(), (std::set<std::int64_t>{2003, 2010}));

    // A page asks what the learner did with two items.
    auto reply = entityData(Dictionary{{"entities", Array{Dictionary{{"entityId", 2006}, {"entityType", "ASSET"}},
                                                          Dictionary{{"entityId", 2001}, {"entityType", "ASSET"}}}}});
    // The reply is read by position below: entry 0 answers for 2006 and entry 1 for 2001, the
    // order in which they were asked.
    ASSERT_TRUE(reply);
    const Array* entities = (*reply)["entities"].array();
    ASSERT_TRUE(entities && entities->size() == 2);
    // The flags agree with the lists stored above: 2006 is saved but not liked, while 2001 is
    // liked.
    EXPECT_EQ((*entities)[0]["isSaved"], Value(true));
    EXPECT_EQ((*entities)[0]["isLiked"], Value(false));
    EXPECT_EQ((*entities)[1]["isLiked"], Value(true));
}

// The spotlights, the short videos and the wrappers name their pictures on this server, which
// answers the tenant's own drawings whatever resize the fetcher asks, and a PNG of its own for a
// picture it has no file of.
TEST_F(DemoTenantDiscoverTest, ThePicturesTheRepliesNameAreTheTenantsOwnFiles) {
    SpotlightAnswers spotlights;
    NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(spotlights.completion());
    ASSERT_TRUE(answeredOnce(spotlights));
    // Maps a spotlight's ID to its light and dark picture addresses. Looking up an ID that was not
    // stored gives two empty strings, which then fail the comparison with the expected address.
    std::map<std::int64_t, std::pair<std::string, std::string>> addresses;
    for (const auto& row : all<zova::NUVSpotlight>())
        addresses[row->spotlightID().value_or(-1)] = {row->imageURL().value_or(""), row->darkImageURL().value_or("")};
    struct Case {
        std::int64_t spotlight;
        std::string image, dark;
    };
    // Spotlight 11 is left out because its address names a video and is checked after the loop.
    // Spotlight 8 has no dark picture, so its dark address must be empty.
    for (const Case& c : {Case{7, "spotlights/7.png", "spotlights/7-dark.png"}, Case{8, "spotlights/8.png", ""},
                          Case{9, "spotlights/9.png", "spotlights/9-dark.png"}, Case{10, "spotlights/10.png", "spotlights/10-dark.png"},
                          Case{12, "spotlights/12.png", "spotlights/12-dark.png"}}) {
        SCOPED_TRACE(c.spotlight);
        EXPECT_EQ(addresses[c.spotlight].first, images(c.image));
        // The query asks for 1122, yet the picture keeps its own 1100 x 620: the server ignores
        // the resize.
        EXPECT_EQ(pictureSize(addresses[c.spotlight].first + "?resize=1122"), "1100 x 620");
        EXPECT_EQ(addresses[c.spotlight].second, c.dark.empty() ? "" : images(c.dark));
        if (!c.dark.empty()) {
            EXPECT_EQ(pictureSize(addresses[c.spotlight].second), "1100 x 620");
        }
    }
    // The video spotlight's video is on the video route; its still is its asset's picture.
    EXPECT_EQ(addresses[11].first, backend().baseURL() + zova::backend::DiscoverEndpoints::VideoFolder + "Spotlight-11.mp4");
    EXPECT_EQ(pictureSize(images("assets/2003.png")), "1100 x 620");
    EXPECT_EQ(pictureSize(images("assets/2003-dark.png")), "1100 x 620");
    EXPECT_EQ(pictureSize(images("spotlights/99.png")), "8 x 8");

    // The feed is read straight from the server, so the addresses are checked as sent, before the
    // app has stored anything.
    auto [status, feed] = get(backend().baseURL() + "/NUVService/zovaplus", true);
    ASSERT_EQ(status, 200);
    auto shorts = platform::JSON::parse(feed);
    ASSERT_TRUE(shorts && (*shorts)["assets"].array());
    std::vector<std::string> thumbnails;
    for (const Value& asset : *(*shorts)["assets"].array()) {
        thumbnails.push_back(asset["imageURL"].textValue().value_or(""));
        EXPECT_EQ(pictureSize(thumbnails.back()), "270 x 480") << thumbnails.back();
        // Both addresses name the same file, so a cell's still needs no picture of its own.
        EXPECT_EQ(asset["staticImageURL"].textValue(), thumbnails.back()) << "the cell's still";
    }
    EXPECT_EQ(thumbnails, (std::vector<std::string>{images("shorts/3101.png"), images("shorts/3102.png"), images("shorts/3103.png"),
                                                    images("shorts/3104.png"), images("shorts/3105.png"), images("shorts/3106.png")}));

    auto [listed, list] = get(backend().baseURL() + "/NUVService/recommendation/list", true);
    ASSERT_EQ(listed, 200);
    auto collections = platform::JSON::parse(list);
    ASSERT_TRUE(collections && (*collections)["recommendations"].array());
    std::vector<std::string> wrappers;
    for (const Value& collection : *(*collections)["recommendations"].array()) {
        // The list holds other recommendation types too, and only the wrappers carry the portrait
        // picture checked here.
        if (collection["recommendationType"] != Value("WRAPPER")) continue;
        auto ID = collection["recommendationID"].integerValue().value_or(0);
        // One line per wrapper, such as "9201 in 51 at 2": the recommendation, its category and
        // its place in that category.
        wrappers.push_back(std::to_string(ID) + " in " + std::to_string(collection["wrapperCategoryId"].integerValue().value_or(0)) +
                           " at " + std::to_string(collection["wrapperOrder"].integerValue().value_or(0)));
        EXPECT_EQ(collection["portraitImageURL"].textValue(), images("wrappers/" + std::to_string(ID) + ".png"));
        EXPECT_EQ(pictureSize(collection["portraitImageURL"].textValue().value_or("")), "360 x 480");
    }
    // Checked in the order of the reply, which is not the display order: 9201 at place 2 comes
    // before 9204 at place 1 of the same category 51.
    EXPECT_EQ(wrappers, (std::vector<std::string>{"9201 in 51 at 2", "9202 in 52 at 1", "9203 in 53 at 1", "9204 in 51 at 1"}));
}

TEST_F(DemoTenantDiscoverTest, RefusedDiscoverRequestsStoreNothing) {
    // A body the tenant cannot read.
    EXPECT_FALSE(entityData(Dictionary{{"entities", "all"}}));
    // One recorded request shows that the body did reach the tenant, so the refusal is the
    // server's answer and not a check made before sending.
    EXPECT_EQ(requestsTo(zovatest::DiscoverRoutes::UserEntityData).size(), 1u);

    signInAs("someone-elses-auth-token");
    SpotlightAnswers spotlights;
    NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(spotlights.completion());
    ASSERT_TRUE(answeredOnce(spotlights));
    ASSERT_TRUE(spotlights.get<1>());
    // A different code shows that the failure is the refused request itself and not a reply that
    // could not be understood.
    EXPECT_NE(spotlights.get<1>()->code, NUVDiscoverNetworkService::InvalidResponseErrorCode);
    EXPECT_TRUE(storedSpotlights().empty());
    // Here the fetch has to return an error, unlike the EXPECT_FALSE on the same call in the other
    // tests.
    EXPECT_TRUE(fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion));
    EXPECT_TRUE(storedIDs<zova::NUVSavedContent>().empty());
}

TEST_F(DemoTenantDiscoverTest, TheShortVideoFeedIsOrderedUnwatchedFirstAndA406LeavesEveryVideoUnwatched) {
    // 3101 is the one the learner has watched; 3104 has no order, which counts as 0.
    EXPECT_EQ(orderedFeed(), (std::vector<std::int64_t>{3104, 3102, 3103, 3106, 3105, 3101}));
    // An empty value takes the ratings away, so nothing counts as watched. 3101 then leaves the
    // last place and moves between 3102 and 3103, while the other five keep their order.
    tenant_.discover().setShortVideoRatings(Value());
    EXPECT_EQ(orderedFeed(), (std::vector<std::int64_t>{3104, 3102, 3101, 3103, 3106, 3105}));

    signInAs("someone-elses-auth-token");
    // A refused feed gives nothing at all, not an empty list.
    EXPECT_EQ(orderedFeed(), std::nullopt);
}

// The demo feed's videos carry a topic each, two of them a link to related content, and survive
// every bad reply of either route as they were stored.
TEST_F(DemoTenantDiscoverTest, TheDemoFeedsTopicsAndLinksSurviveBadReplies) {
    // Fills the store with the good feed, which the bad replies below must leave alone.
    ASSERT_TRUE(orderedFeed());
    // Renders each stored asset as topic ID, link type, link ID and video ID. A missing link reads
    // as "- 0", so 3103 becomes "301 - 0 93", while 3101 with its link becomes "302 RECOMMENDATION
    // 9102 91".
    auto stored = [this] {
        std::map<std::int64_t, std::string> rows;
        for (const auto& asset : all<zova::NUVZovaPlusAsset>()) {
            auto topic = asset->primaryProducts().value_or(Value());
            auto link = asset->linkedEntity().value_or(Value());
            rows[asset->assetID().value_or(-1)] = std::to_string(topic["entityId"].integerValue().value_or(0)) + " " +
                                                  link["entityType"].textValue().value_or("-") + " " +
                                                  std::to_string(link["entityId"].integerValue().value_or(0)) + " " +
                                                  std::to_string(asset->videoID().value_or(0));
        }
        return rows;
    };
    const std::map<std::int64_t, std::string> expected{
        {3101, "302 RECOMMENDATION 9102 91"}, {3102, "301 ASSET 2001 92"}, {3103, "301 - 0 93"},
        {3104, "301 - 0 94"},                 {3105, "302 - 0 95"},       {3106, "301 - 0 96"},
    };
    EXPECT_EQ(stored(), expected);
    using Routes = zovatest::ShortVideoRoutes;
    // Each bad reply is tried on the feed and on the ratings in turn, with the other route still
    // answering properly.
    for (const char* path : {Routes::FeedPath, Routes::RatingsPath})
        for (auto kind : Routes::BadReplies) {
            SCOPED_TRACE(std::string(path) + " " + Routes::name(kind));
            backend().setReply("GET", path, Routes::badReply(kind));
            (void)orderedFeed();
            // Compared after each reply, so a row lost, emptied or half overwritten is reported
            // with the route and reply that caused it.
            EXPECT_EQ(stored(), expected);
            // Installing again restores the good reply, so the next pass has only one bad route.
            tenant_.install(backend());
        }
}

TEST_F(DemoTenantDiscoverTest, FavouritesSublevelTimeTokensAndVideos) {
    ErrorAnswers favourite;
    // Saves 2005 and unsaves 2007 in a single call. The next sync has to show both changes, so the
    // list still holds six items.
    NUVDiscoverNetworkService::updateFavoriteStatus(
        std::vector<zova::SavedAsset>{zova::SavedAsset{zova::AssetType::Resource, 2005, 2005, 1766999000000}},
        std::vector<zova::SavedAsset>{zova::SavedAsset{zova::AssetType::Course, 2007, 2007, 0}}, favourite.completion());
    ASSERT_TRUE(answeredOnce(favourite));
    EXPECT_FALSE(favourite.get<0>());
    // The tenant keeps what was saved and unsaved: the next sync finds it so.
    EXPECT_FALSE(fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion));
    EXPECT_EQ(storedIDs<zova::NUVSavedContent>(), (std::set<std::int64_t>{2001, 2005, 2006, 3101, 3102, 9101}));
    // Saving an item again replaces it rather than listing it twice.
    ErrorAnswers again;
    // The same asset with a later time. Nothing is unsaved this time, which is passed as nullopt.
    NUVDiscoverNetworkService::updateFavoriteStatus(
        std::vector<zova::SavedAsset>{zova::SavedAsset{zova::AssetType::Resource, 2005, 2005, 1766999100000}}, std::nullopt,
        again.completion());
    ASSERT_TRUE(answeredOnce(again));
    EXPECT_FALSE(again.get<0>());
    EXPECT_FALSE(fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion));
    // Rows are counted here because the set from storedIDs() would hide a second row for 2005.
    EXPECT_EQ(all<zova::NUVSavedContent>().size(), 6u);
    // Installed again, the tenant answers its data's list: what the run saved and unsaved is undone.
    tenant_.install(backend());
    EXPECT_FALSE(fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion));
    const auto afresh = storedIDs<zova::NUVSavedContent>();
    // 2005 was saved by this test alone, and 2007 was in the tenant's data from the start.
    EXPECT_FALSE(afresh.contains(2005));
    EXPECT_TRUE(afresh.contains(2007));

    // No time is stored yet, so the first answer counts as a change.
    EXPECT_TRUE(sublevelTimeMoved());
    EXPECT_EQ(platform::UserDefaults::standard().integer(NUVDiscoverNetworkService::sublevelTimeKey(Learner)), 1766990000000);
    EXPECT_FALSE(sublevelTimeMoved()) << "the same time again";

    // The tenant's own tokens are in lower case and without the comma. The refused call at the end
    // of this test keeps the capitals, which tells the two sources apart.
    EXPECT_EQ(tokens("Red Shoe, laces"), (std::vector<std::string>{"red", "shoe", "laces"}));

    (void)platform::FileManager::defaultManager().removeItem(zova::NUVPersistentService::videosRootPath().value_or(""));
    // The videos folder was removed just before, so a file found there can only come from this
    // download.
    auto [path, failed] = downloadVideo("Spotlight-7.mp4", 7);
    ASSERT_TRUE(path);
    EXPECT_FALSE(failed);
    EXPECT_EQ(*path, videoFile("Spotlight-7.mp4"));
    auto bytes = platform::readFile(*path);
    ASSERT_TRUE(bytes);
    // The beginning of the file is compared, which shows that the video's own bytes were stored
    // and not an error page.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()).rfind("ZOVA-DEMO-VIDEO", 0), 0u);
    // A video the tenant has no bytes of, and one it does not know.
    for (const char* name : {"Spotlight-8.mp4", "Spotlight-9.mp4"}) {
        SCOPED_TRACE(name);
        // "Spotlight-" is ten characters long, so index 10 is the digit: for "Spotlight-8.mp4" it
        // gives '8' - '0', which is 8. This works for one-digit IDs only.
        auto [none, error] = downloadVideo(name, name[10] - '0');
        EXPECT_FALSE(none);
        EXPECT_TRUE(error);
        // A failed download must not leave an empty or partial file behind, as it could later pass
        // for the video.
        EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(videoFile(name)));
    }

    // Refused: the favourite fails, the time stays, the tokens are the text's own words.
    signInAs("someone-elses-auth-token");
    // The tenant's time is moved on purpose. If it had stayed the same, an unchanged stored value
    // would not show that the request was refused.
    tenant_.discover().setSublevelChangeTime(1766995000000);
    ErrorAnswers refused;
    NUVDiscoverNetworkService::updateFavoriteStatus(std::nullopt, std::nullopt, refused.completion());
    ASSERT_TRUE(answeredOnce(refused));
    EXPECT_TRUE(refused.get<0>());
    EXPECT_FALSE(sublevelTimeMoved());
    // Still the time stored earlier in this test, not the tenant's new one.
    EXPECT_EQ(platform::UserDefaults::standard().integer(NUVDiscoverNetworkService::sublevelTimeKey(Learner)), 1766990000000);
    // The client falls back to splitting the text itself, which keeps the capitals but also drops
    // the comma.
    EXPECT_EQ(tokens("Red Shoe, laces"), (std::vector<std::string>{"Red", "Shoe", "laces"}));
}

// A favourites call of the wrong shape is refused whole: the saved list stays as it was.
TEST_F(DemoTenantDiscoverTest, AFavouritesCallOfTheWrongShapeChangesNothing) {
    // These calls go out through send(), because the app's client builds its body from typed
    // values and would not produce such shapes.
    const std::string saved = backend().baseURL() + "/NUVService/misc/saved/content";
    const std::string favourite = backend().baseURL() + "/NUVService/assets/favorite";
    // Status and body text are kept together, so the later comparisons notice any change in the
    // list, its order included.
    const auto before = get(saved, true);
    ASSERT_EQ(before.first, 200);
    // In turn: a list instead of an object, text that is no JSON, a pair not wrapped in a list, a
    // pair without its assetId, and an assetId given as text. The last body puts a good pair
    // before a 7, so the good one must not be applied before the bad one is found.
    for (const char* body : {"[]", "not json", R"({"favoritePairs":{"assetId":2005}})",
                             R"({"favoritePairs":[{"principalAssetId":2005,"sourceType":"ASSET"}]})",
                             R"({"unfavoritePairs":[{"assetId":"2006"}],"favoritePairs":[]})",
                             R"({"favoritePairs":[{"assetId":2005,"principalAssetId":2005,"sourceType":"ASSET","timestamp":1},7]})"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(send("PUT", favourite, body, true).first, 400);
        // Checked after each body, so a partial change is reported with the body that caused it.
        EXPECT_EQ(get(saved, true), before);
    }
    // The body has a right shape this time, so the missing token is the reason for the refusal.
    EXPECT_EQ(send("PUT", favourite, R"({"unfavoritePairs":[]})", false).first, 401);

    // The IDs alone, as the asset detail's toolbar sends them: an asset saved now; unsaved the same way.
    EXPECT_EQ(send("PUT", favourite, R"({"favoritePairs":[{"assetId":2008}]})", true).first, 200);
    auto [status, body] = get(saved, true);
    ASSERT_EQ(status, 200);
    auto reply = platform::JSON::parse(body);
    ASSERT_TRUE(reply);
    // Stays false if 2008 is missing from the list or if one of its filled-in fields is wrong.
    bool listed = false;
    // Only the assetId was sent, so the tenant has to supply the rest: the asset itself as its
    // principal, "ASSET" as the source type and a time above zero.
    for (const auto& item : *(*reply)["savedContent"].array())
        if (item["assetId"].integerValue() == 2008)
            listed = item["principalAssetId"].integerValue() == 2008 && item["sourceType"].textValue() == "ASSET" &&
                     item["timestamp"].integerValue() > 0;
    EXPECT_TRUE(listed) << body;
    EXPECT_EQ(send("PUT", favourite, R"({"unfavoritePairs":[{"assetId":2008,"principalAssetId":2008}]})", true).first, 200);
    // The whole reply is equal to the first one again, so saving and unsaving 2008 left the other
    // entries and their order alone.
    EXPECT_EQ(get(saved, true), before);
}

// A sublevel time that moved is told to the metrics as the app-sync event, once per change.
TEST_F(DemoTenantDiscoverTest, ANewSublevelTimeIsCapturedAsTheAppSyncEvent) {
    // The manager is shared by the process, so the context set below has to be taken away again at
    // the end of the test.
    auto& manager = zova::NUVMetricsEventManager::sharedInstance();
    manager.stopMonitoringEventCreation();
    // The events get a background context of their own, which the test also uses to read them
    // back.
    auto events = store().persistentContainer()->newBackgroundContext();
    manager.setMetricsEventObjectContext(events);
    // Atomic because the notification may arrive on a different thread from the one that waits on
    // the count.
    std::atomic<int> created{0};
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++created; });
    // Fetches the names on the context's own queue and waits, so the vector is full when it is
    // returned. A failed fetch reads as no events.
    auto storedNames = [&] {
        std::vector<std::string> names;
        events->performAndWait([&] {
            for (const auto& event : events->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>())
                                         .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{}))
                names.push_back(event->name().value_or(""));
        });
        return names;
    };

    EXPECT_TRUE(sublevelTimeMoved());
    // The answer to the time request does not show that the event is stored yet, so the test waits
    // for the notification before it reads the names.
    ASSERT_TRUE(apitest::waitFor([&] { return created >= 1; }));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"AppSyncEvent"}));
    // The same time again is no change and must add no event. The exact list of two names further
    // down would show an extra one.
    EXPECT_FALSE(sublevelTimeMoved());
    tenant_.discover().setSublevelChangeTime(1766995000000);
    EXPECT_TRUE(sublevelTimeMoved());
    ASSERT_TRUE(apitest::waitFor([&] { return created >= 2; }));
    // A short pause lets a surplus event turn up. Without it, a third one could arrive after the
    // check and go unnoticed.
    settle(0.2);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"AppSyncEvent", "AppSyncEvent"}));

    // The observer's block refers to the local count, so observing ends before the test's locals
    // go away.
    observation.reset();
    // An empty block that is waited for: the context has run it before the manager lets go of the
    // context.
    events->performAndWait([] {});
    manager.setMetricsEventObjectContext(nullptr);
}

}  // namespace
}  // namespace discoverservicetest
