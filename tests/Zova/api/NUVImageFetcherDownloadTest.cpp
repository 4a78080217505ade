/*
 * Tests the shared NUVNetworkImageFetcher against a local backend, then the transformer that keeps
 * images in a store, and last the images the demo tenant's assets name. A fetch becomes a queue
 * entry named after kind and item ID, then a running download, and at the end a file in the cache
 * folder and a completion call. To look at one of these stages the tests hold replies back with a
 * HoldGate, inspect the queue and the running count, and then release. Completions records what
 * was called. The fetcher, the device and the session are shared, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/store/ManagedObject.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/store/ValueTransformer.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/api/NUVImageTransformer.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Platform/ui/GifTestData.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace imagefetchertest {

using apitest::BackendReply;
using apitest::RecordedRequest;
using zova::NUVNetworkImageFetcher;

// Every completion a test's requests received, in arrival order.
struct Completions {
    struct Call {
        // Empty when the download was cancelled or the learner had signed out before it ended; a
        // download that merely brought no usable image still reports its ID.
        std::optional<std::int64_t> itemID;
        std::shared_ptr<platform::Image> image;
    };
    mutable std::mutex mutex;
    std::vector<Call> calls;
    std::atomic<int> count{0};

    // The returned function keeps a pointer to this object, so a Completions has to live until its
    // downloads have ended or were dropped from the queue.
    zova::NUVImageFetchCompletion completion() {
        return [this](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
            {
                std::lock_guard lock(mutex);
                calls.push_back({itemID, image});
            }
            // Raised after the call is stored and the lock is released: who sees count above 0
            // finds that call in all().
            ++count;
        };
    }
    // Returns a copy made under the lock, so a test can walk through it while further completions
    // arrive.
    std::vector<Call> all() const {
        std::lock_guard lock(mutex);
        return calls;
    }
};

BackendReply png(std::uint8_t seed) {
    auto bytes = zovatest::testPNG(seed);
    return BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
}

class ImageFetcherTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        apitest::ApiTest::SetUp();
        // The learner comes first, because without a locale there is no cache folder and
        // imagesRootPath() would have nothing to return.
        signIn();
        auto images = zova::NUVPersistentService::imagesRootPath();
        ASSERT_TRUE(images);
        imagesFolder = *images;
        (void)platform::FileManager::defaultManager().removeItem(imagesFolder);
        images = zova::NUVPersistentService::imagesRootPath();  // made again, empty
        // Every image path answers with a PNG of its own.
        backend().setHandler("GET", "/img/*", gate.holding([](const RecordedRequest& request) {
            return png(static_cast<std::uint8_t>(request.path.size()));
        }));
        // The fixture's own handler does not hold anything back; a test that wants to stop
        // downloads installs a handler with a gate of its own.
        gate.releaseAll();
    }
    void TearDown() override {
        // Replies still held are let go first, so that no handler is left waiting on the gate
        // while the rest is taken down.
        gate.releaseAll();
        fetcher().cancelAllRunningTasks();
        // The hook is shared state that the cancellation test installs; left in place,
        // cancelAllRunningServices in a later test would reach the fetcher too.
        zova::NUVNetworkService::imageFetcherCancelHook().reset();
        // Tests change the idiom and the screen scale of the shared device, and both decide which
        // image size is asked for.
        platform::Device::current().reset();
        apitest::ApiTest::TearDown();
    }

    static NUVNetworkImageFetcher& fetcher() { return NUVNetworkImageFetcher::sharedInstance(); }
    void signIn() {
        auto details = apitest::learner(4711, "token-4711");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    // Requests of the image route, in arrival order.
    std::vector<RecordedRequest> imageRequests() {
        std::vector<RecordedRequest> found;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) found.push_back(request);
        return found;
    }
    // Until the completion came and the back end has seen that many image requests.
    void settle(const Completions& done, std::size_t requests) {
        // The back end's list grows through the whole test, so requests is a running total and not
        // the number for one fetch.
        ASSERT_TRUE(apitest::waitFor([&] { return imageRequests().size() >= requests && done.count > 0; }));
    }
    static bool fileExists(const std::optional<std::string>& path) {
        return path && platform::FileManager::defaultManager().fileExists(*path);
    }
    // A folder that cannot be listed counts as empty.
    std::size_t filesInCache() { return platform::FileManager::defaultManager().contentsOfDirectory(imagesFolder).value_or(std::vector<std::string>{}).size(); }

    zovatest::HoldGate gate;
    std::string imagesFolder;
};

TEST_F(ImageFetcherTest, TheContentHostIsAskedForTheKindsSizeForThisScreen) {
    using Idiom = platform::Device::Idiom;
    struct Case {
        std::int64_t kind;
        Idiom idiom;
        double scale;
        const char* query;  // as the back end received it
    };
    // The size asked for is a width in points times the screen scale: the spotlight's 1122 at
    // scale 3 and the 748 further down at scale 2 both come from 374. Resizing writes the width
    // with six decimals and leaves the height open, cropping writes whole numbers for both sides.
    // A collection category is converted without resizing, and the last four kinds are asked for
    // without a query.
    const Case cases[] = {
        {zova::NUVImageTypeCollection, Idiom::Tablet, 2, "resize=828.000000px:*&output-format=png"},
        {zova::NUVImageTypeCollectionCrop, Idiom::Tablet, 2, "crop=828:828;*,*&output-format=png"},
        {zova::NUVImageTypeSpotlight, Idiom::Phone, 3, "resize=1122.000000px:*&output-format=png"},
        {zova::NUVImageTypeCollectionCropDark, Idiom::Phone, 1, "crop=374:374;*,*&output-format=png"},
        {zova::NUVImageTypeProgramBadge, Idiom::Tablet, 2, "resize=216.000000px:*&output-format=png"},
        {zova::NUVImageTypeAchievementBadgeGray, Idiom::Phone, 3, "resize=780.000000px:*&output-format=png"},
        {zova::NUVImageTypeCollectionCategory, Idiom::Phone, 2, "output-format=png"},
        {zova::NUVImageTypeEvent, Idiom::Phone, 2, ""},
        {zova::NUVImageTypeMediaUpload, Idiom::Tablet, 3, ""},
        {zova::NUVImageTypeZovaPlus, Idiom::Phone, 1, ""},
        {zova::NUVImageTypeZovaPlusStatic, Idiom::Phone, 1, ""},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at scale " + std::to_string(c.scale));
        platform::Device::current().setIdiom(c.idiom);
        platform::Device::current().setMainScreenScale(c.scale);
        Completions done;
        // The item ID depends on the kind, 70 + kind, so the ID in the completion and the file
        // path belong to this case.
        fetcher().fetchImageURL(url("/img/kind"), c.kind, 70 + c.kind, done.completion());
        settle(done, ++sent);
        EXPECT_EQ(imageRequests().back().query, c.query);
        ASSERT_EQ(done.count, 1);
        EXPECT_EQ(done.all()[0].itemID, 70 + c.kind);
        EXPECT_TRUE(done.all()[0].image);
        EXPECT_TRUE(fileExists(fetcher().imagePathForType(c.kind, 70 + c.kind)));
    }

    // With staging on the URL goes as given.
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    // The staging selection lies in the shared session and has to be taken out again below, or the
    // spotlight fetches after it would lose their query as well.
    staging->isStagingOn = true;
    staging->locale = platform::Dictionary{{"localeCode", "en_US"}};
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(staging);
    Completions done;
    fetcher().fetchImageURL(url("/img/staged"), zova::NUVImageTypeSpotlight, 2, done.completion());
    settle(done, ++sent);
    EXPECT_EQ(imageRequests().back().path, "/img/staged");
    EXPECT_EQ(imageRequests().back().query, "");
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);

    // A URL with a query of its own gets a second "?". The local back end refuses such a request,
    // so it waits behind a held download and the log line shows it.
    zovatest::HoldGate held;
    backend().setHandler("GET", "/img/*", held.holding([](const RecordedRequest&) { return png(1); }));
    platform::Device::current().setMainScreenScale(2);
    Completions dropped;
    fetcher().fetchImageURL(url("/img/held"), zova::NUVImageTypeSpotlight, 3, dropped.completion());
    // Once this download is running, the next request has to wait in the queue, and that is where
    // the test wants it.
    ASSERT_TRUE(held.waitForArrivals(1));
    fetcher().fetchImageURL(url("/img/q?v=1"), zova::NUVImageTypeSpotlight, 4, dropped.completion());
    // The phone set by the last case is still in effect, so at scale 2 the spotlight's 374 points
    // become 748. The log is the place to see the doubled "?" because the request itself is not
    // sent.
    EXPECT_EQ(console.countContaining("image request added " + url("/img/q?v=1") +
                                      "?resize=748.000000px:*&output-format=png"),
              1u);
    // Cancelled before the release: the other way round, the end of the held download would start
    // the waiting one and send it.
    fetcher().cancelAllRunningTasks();
    held.releaseAll();

    // A resized and a cropped collection image of one item share one file.
    EXPECT_EQ(fetcher().imagePathForType(zova::NUVImageTypeCollection, 5),
              fetcher().imagePathForType(zova::NUVImageTypeCollectionCrop, 5));
    EXPECT_EQ(fetcher().imagePathForType(zova::NUVImageTypeCollectionDark, 5),
              fetcher().imagePathForType(zova::NUVImageTypeCollectionCropDark, 5));
}

TEST_F(ImageFetcherTest, WhatCannotBeFetchedCompletesAtOnceAndQueuesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
        std::int64_t kind;
        bool locale;
    };
    const std::string good = url("/img/x");
    const Case cases[] = {
        {"no URL", std::nullopt, zova::NUVImageTypeResources, true},
        {"empty URL", "", zova::NUVImageTypeResources, true},
        {"a path, not a URL", "/img/x", zova::NUVImageTypeResources, true},
        {"a kind past the table", good, 24, true},
        {"a negative kind", good, -1, true},
        {"no cache folder without a locale", good, zova::NUVImageTypeResources, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.locale) {
            // A learner built without preferredLocaleCode, which leaves the fetcher without a
            // folder to write to. signIn() at the end of the round puts the usual learner back.
            auto details = apitest::learner(4711, "token-4711");
            zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        }
        Completions done;
        fetcher().fetchImageURL(c.url, c.kind, 31, done.completion());
        // Read without a wait, since these requests must be answered inside the call itself. The
        // ID is still reported, unlike after a cancellation.
        ASSERT_EQ(done.count, 1) << "on the caller's thread, before fetchImageURL returns";
        EXPECT_EQ(done.all()[0].itemID, 31);
        EXPECT_FALSE(done.all()[0].image);
        EXPECT_TRUE(fetcher().waitingIdentifiers().empty());
        EXPECT_EQ(fetcher().runningTaskCount(), 0u);
        signIn();
    }
    (void)apitest::waitFor([] { return false; }, 0.05);
    // The condition above is never true, so that call is a plain pause of 0.05 seconds in which a
    // request sent by mistake would still reach the back end.
    EXPECT_TRUE(imageRequests().empty());
}

// 25 requests while nothing runs: the first starts at once, 24 wait in the queue's order; its end
// starts 20, and each later end one more.
TEST_F(ImageFetcherTest, AtMostTwentyRunAndEachEndStartsTheNextInQueueOrder) {
    backend().setHandler("GET", "/img/*", gate.holding([](const RecordedRequest& request) {
        return png(static_cast<std::uint8_t>(request.path.size()));
    }));
    zovatest::HoldGate fresh;
    backend().setHandler("GET", "/img/*", fresh.holding([](const RecordedRequest& request) {
        return png(static_cast<std::uint8_t>(request.path.size()));
    }));
    Completions done;
    for (int id = 1; id <= 25; ++id)
        fetcher().fetchImageURL(url("/img/" + std::to_string(id)), zova::NUVImageTypeResources, id, done.completion());
    ASSERT_TRUE(fresh.waitForArrivals(1));
    // The other 24 must not start while the first is held, although the limit of twenty would
    // leave room for them: what starts waiting requests is the end of a running one.
    EXPECT_FALSE(fresh.waitForArrivals(2, 0.1));

    // Equal priorities: a request joining n waiting ones goes to index (n - 1) / 2 + 1.
    std::vector<std::string> expected;
    // Builds the queue by the same rule. Request 2 finds it empty; 3 joins one waiting request at
    // index 1, giving 2, 3; 4 joins two, again at index 1, giving 2, 4, 3; 5 joins three at index
    // 2, giving 2, 4, 5, 3.
    for (int id = 2; id <= 25; ++id) {
        std::string name = "Resources-" + std::to_string(id) + ".png";
        if (expected.empty())
            expected.push_back(name);
        else
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>((expected.size() - 1) / 2 + 1), name);
    }
    EXPECT_EQ(fetcher().waitingIdentifiers(), expected);

    fresh.releaseOne();
    // 21 arrivals are the first request and the twenty started by its end; a 22nd would break the
    // limit.
    ASSERT_TRUE(fresh.waitForArrivals(21));
    EXPECT_FALSE(fresh.waitForArrivals(22, 0.1));
    EXPECT_EQ(fetcher().runningTaskCount(), 20u);
    std::set<std::string> started, first20;
    auto requests = imageRequests();
    // Index 0 is the request that ran first and was never in the expected queue. substr(5) cuts
    // "/img/" off, so "/img/7" becomes "Resources-7.png". The twenty may arrive in any order, so
    // they are compared as sets.
    for (std::size_t i = 1; i < requests.size(); ++i) started.insert("Resources-" + requests[i].path.substr(5) + ".png");
    first20.insert(expected.begin(), expected.begin() + 20);
    EXPECT_EQ(started, first20);
    // Four of the 24 are left, still in the order they had in the queue.
    EXPECT_EQ(fetcher().waitingIdentifiers(), std::vector<std::string>(expected.begin() + 20, expected.end()));

    // One more end frees one place: the 22nd request arrives and the 23rd does not.
    fresh.releaseOne();
    ASSERT_TRUE(fresh.waitForArrivals(22));
    EXPECT_FALSE(fresh.waitForArrivals(23, 0.1));
    fresh.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return done.count == 25; }));
    std::set<std::int64_t> ids;
    for (const auto& call : done.all()) {
        ASSERT_TRUE(call.itemID);
        ids.insert(*call.itemID);
        EXPECT_TRUE(call.image);
    }
    // 25 calls with 25 different IDs mean that each item was reported once.
    EXPECT_EQ(ids.size(), 25u);
    EXPECT_EQ(filesInCache(), 25u);
}

// Callers on several threads while downloads finish on the delegate queue: a request leaves the
// queue once, so each image is downloaded once, each completion runs once, and the back end never
// sees more than twenty at a time.
TEST_F(ImageFetcherTest, RequestsFromManyThreadsStartOnceAndNeverMoreThanTwentyRun) {
    struct Load {
        std::atomic<int> now{0};
        std::atomic<int> most{0};
    };
    // Shared with the handler, which the back end keeps and which can therefore outlive this
    // test's local variables.
    auto load = std::make_shared<Load>();
    backend().setHandler("GET", "/img/*", [load](const RecordedRequest& request) {
        int running = ++load->now;
        // Raises the highest count without a lock. A failed exchange loads the current value into
        // the local most, and the loop ends as soon as that value is no longer below running,
        // because another thread has then stored an equal or higher one.
        for (int most = load->most; running > most && !load->most.compare_exchange_weak(most, running);) {
        }
        // Keeps each request open for a moment, so that downloads really overlap and a broken
        // limit would show in the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Lowered before the reply goes out. The fetcher may start the next download as soon as
        // this one ends, so a count lowered later could read 21 with the limit kept.
        --load->now;
        return png(static_cast<std::uint8_t>(request.path.size()));
    });
    constexpr int Threads = 4;
    constexpr int PerThread = 50;
    std::mutex mutex;
    std::map<std::int64_t, int> calls;
    std::atomic<int> total{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < Threads; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                // Each thread has a range of its own, 1 to 50, 51 to 100 and so on up to 200. An
                // ID used twice could replace a waiting request, whose completion would then not
                // be called, and the totals below would not be reached.
                std::int64_t id = t * PerThread + i + 1;
                fetcher().fetchImageURL(url("/img/" + std::to_string(id)), zova::NUVImageTypeResources, id,
                                        [&](const std::optional<std::int64_t>& itemID,
                                            const std::shared_ptr<platform::Image>&) {
                                            {
                                                std::lock_guard lock(mutex);
                                                ++calls[itemID.value_or(-1)];
                                            }
                                            ++total;
                                        });
            }
        });
    }
    for (auto& caller : callers) caller.join();
    ASSERT_TRUE(apitest::waitFor([&] { return total == Threads * PerThread; }));
    (void)apitest::waitFor([] { return false; }, 0.05);
    // Checked again after a short pause: the wait above ends at 200, and a completion called twice
    // would push the total past it.
    EXPECT_EQ(total, Threads * PerThread);
    std::lock_guard lock(mutex);
    EXPECT_EQ(calls.size(), static_cast<std::size_t>(Threads * PerThread));
    for (const auto& [id, count] : calls) EXPECT_EQ(count, 1) << id;
    EXPECT_EQ(imageRequests().size(), static_cast<std::size_t>(Threads * PerThread));
    EXPECT_LE(load->most, 20);
    EXPECT_EQ(fetcher().runningTaskCount(), 0u);
}

TEST_F(ImageFetcherTest, AWaitingDuplicateIsReplacedAndARunningOneIsNot) {
    zovatest::HoldGate held;
    backend().setHandler("GET", "/img/*", held.holding([](const RecordedRequest& request) {
        return png(static_cast<std::uint8_t>(request.path.size()));
    }));
    Completions running, older, newer, again;
    fetcher().fetchImageURL(url("/img/running"), zova::NUVImageTypeCourse, 1, running.completion());
    ASSERT_TRUE(held.waitForArrivals(1));
    // This one waits behind the held download. The next line asks for the same kind and item with
    // another URL, and since both have the name "Course-2.png", the newer takes the older one's
    // place.
    fetcher().fetchImageURL(url("/img/older"), zova::NUVImageTypeCourse, 2, older.completion());
    fetcher().fetchImageURL(url("/img/newer"), zova::NUVImageTypeCourse, 2, newer.completion());
    fetcher().fetchImageURL(url("/img/running-again"), zova::NUVImageTypeCourse, 1, again.completion());
    // "Course-1.png" is waiting although a download of that name is running: just waiting entries
    // are compared, so the image is fetched a second time.
    EXPECT_EQ(fetcher().waitingIdentifiers(), (std::vector<std::string>{"Course-2.png", "Course-1.png"}));
    held.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return newer.count == 1 && running.count == 1 && again.count == 1; }));
    EXPECT_EQ(older.count, 0) << "the replaced completion is never called";
    // The two waiting ones start together when the first ends, in either order.
    std::multiset<std::string> paths;
    // A multiset keeps repeats, so the comparison also fails if one of the paths was asked for
    // twice; "/img/older" must be missing altogether.
    for (const auto& request : imageRequests()) paths.insert(request.path);
    EXPECT_EQ(paths, (std::multiset<std::string>{"/img/running", "/img/newer", "/img/running-again"}));
    EXPECT_EQ(imageRequests().front().path, "/img/running");
}

TEST_F(ImageFetcherTest, FailedDownloadsWriteNothingAndOnlyImagesAreKept) {
    int refusedPort = 0;
    {
        // The backend exists just long enough to get a port number; after this block nothing
        // listens there and a connection is refused.
        apitest::LocalBackend closed;
        refusedPort = closed.port();
    }
    auto jpeg = zovatest::testJPEG(9);
    const std::string jpegBody(jpeg.begin(), jpeg.end());
    backend().setReply("GET", "/bad/404", BackendReply::text("missing", "text/plain", 404));
    backend().setReply("GET", "/bad/500", BackendReply::text("oops", "text/plain", 500));
    backend().setReply("GET", "/bad/empty", BackendReply::text("", "image/png"));
    backend().setReply("GET", "/bad/html", BackendReply::text("<html>no image</html>", "image/png"));
    backend().setReply("GET", "/bad/jpeg", BackendReply::text(jpegBody, "image/jpeg"));
    // Two frames of 2 × 2: a spotlight's animated picture, which staging sends unconverted.
    const auto gif = gifdata::gif(2, 2, {{0, 0, 2, 2, {1, 1, 1, 1}, 10, 1}, {0, 0, 2, 2, {2, 2, 2, 2}, 10, 1}});
    backend().setReply("GET", "/bad/gif", BackendReply::text(std::string(gif.begin(), gif.end()), "image/gif"));
    backend().setReply("GET", "/bad/fake-gif", BackendReply::text("GIF89a but nothing more", "image/gif"));
    struct Case {
        const char* name;
        std::string url;
        std::int64_t kind;
        bool called;    // the completion runs (with the ID)
        bool imageKept; // an image is given and the file written
    };
    // Three outcomes. Failed transfers and empty bodies do not call the completion at all. Bytes
    // that arrive but do not suit the kind call it with the ID and no image. Kept are a JPEG where
    // the kind is asked for without conversion, and a GIF of the two spotlight kinds if it
    // decodes; a JPEG of a spotlight is refused.
    const Case cases[] = {
        {"404", url("/bad/404"), zova::NUVImageTypeResources, false, false},
        {"500", url("/bad/500"), zova::NUVImageTypeResources, false, false},
        {"refused", "http://127.0.0.1:" + std::to_string(refusedPort) + "/img/x", zova::NUVImageTypeResources, false,
         false},
        {"empty body", url("/bad/empty"), zova::NUVImageTypeResources, false, false},
        {"200 that is no image", url("/bad/html"), zova::NUVImageTypeResources, true, false},
        {"JPEG where PNG was asked for", url("/bad/jpeg"), zova::NUVImageTypeResources, true, false},
        {"JPEG of a kind sent as stored", url("/bad/jpeg"), zova::NUVImageTypeEvent, true, true},
        {"GIF of a spotlight", url("/bad/gif"), zova::NUVImageTypeSpotlight, true, true},
        {"GIF of a dark spotlight", url("/bad/gif"), zova::NUVImageTypeSpotlightDark, true, true},
        {"GIF of another kind", url("/bad/gif"), zova::NUVImageTypeResources, true, false},
        {"JPEG of a spotlight", url("/bad/jpeg"), zova::NUVImageTypeSpotlight, true, false},
        {"a GIF signature that does not decode", url("/bad/fake-gif"), zova::NUVImageTypeSpotlight, true, false},
    };
    // Raised before use, so the first case gets 101. The checks after the loop rely on the
    // position of two cases, the seventh (107, the event's JPEG) and the ninth (109, the dark
    // spotlight's GIF); a case added before them shifts these IDs.
    std::int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Completions done;
        fetcher().fetchImageURL(c.url, c.kind, ++id, done.completion());
        // Failures without a completion can be recognised just by the running count falling to 0.
        // As that may happen before the completion is called, the next line allows another 0.2
        // seconds for it.
        ASSERT_TRUE(apitest::waitFor([&] { return done.count > 0 || fetcher().runningTaskCount() == 0; }));
        (void)apitest::waitFor([&] { return done.count > 0; }, 0.2);
        ASSERT_EQ(done.count, c.called ? 1 : 0);
        if (c.called) {
            EXPECT_EQ(done.all()[0].itemID, id);
            EXPECT_EQ(static_cast<bool>(done.all()[0].image), c.imageKept);
        }
        EXPECT_EQ(fileExists(fetcher().imagePathForType(c.kind, id)), c.imageKept);
    }
    auto stored = platform::readFile(*fetcher().imagePathForType(zova::NUVImageTypeEvent, 107));
    EXPECT_EQ(stored, jpeg) << "the bytes as sent";
    auto storedGIF = platform::readFile(*fetcher().imagePathForType(zova::NUVImageTypeSpotlightDark, 109));
    EXPECT_EQ(storedGIF, gif) << "the GIF as sent, under its .png name";
    EXPECT_TRUE(fetcher().imagePathForType(zova::NUVImageTypeSpotlightDark, 109)->ends_with(".png"));
}

TEST_F(ImageFetcherTest, CancellingEndsRunningDownloadsWithoutAnIDAndDropsTheWaitingOnes) {
    // Connects the fetcher to cancelAllRunningServices, which the second round uses; TearDown
    // removes the hook.
    zova::NUVNetworkImageFetcher::installCancelHook();
    for (bool throughTheHTTPLayer : {false, true}) {
        SCOPED_TRACE(throughTheHTTPLayer ? "cancelAllRunningServices" : "cancelAllRunningTasks");
        zovatest::HoldGate held;
        backend().setHandler("GET", "/img/*", held.holding([](const RecordedRequest& request) {
            return png(static_cast<std::uint8_t>(request.path.size()));
        }));
        Completions running, waiting;
        fetcher().fetchImageURL(url("/img/a"), zova::NUVImageTypeProgram, 1, running.completion());
        // With the first download held at the back end, the second stays in the queue, so one
        // cancellation meets both states.
        ASSERT_TRUE(held.waitForArrivals(1));
        fetcher().fetchImageURL(url("/img/b"), zova::NUVImageTypeProgram, 2, waiting.completion());
        if (throughTheHTTPLayer)
            zova::NUVNetworkService::cancelAllRunningServices();
        else
            fetcher().cancelAllRunningTasks();
        // Read without a wait: a running download must have reported by the time the cancelling
        // call returns. It reports neither ID nor image, while the waiting one is dropped without
        // a call.
        ASSERT_EQ(running.count, 1) << "reported while the cancellation ran";
        EXPECT_FALSE(running.all()[0].itemID);
        EXPECT_FALSE(running.all()[0].image);
        EXPECT_TRUE(fetcher().waitingIdentifiers().empty());
        EXPECT_EQ(fetcher().runningTaskCount(), 0u);
        // The back end's handler is still waiting at the gate, which goes out of scope with this
        // round; it is let go although nobody wants its answer any more.
        held.releaseAll();

        // Afterwards new requests work; the dropped one never reports.
        backend().setHandler("GET", "/img/*", [](const RecordedRequest& request) {
            return png(static_cast<std::uint8_t>(request.path.size()));
        });
        Completions later;
        fetcher().fetchImageURL(url("/img/c"), zova::NUVImageTypeProgram, 3, later.completion());
        ASSERT_TRUE(apitest::waitFor([&] { return later.count > 0; }));
        EXPECT_EQ(later.all()[0].itemID, 3);
        EXPECT_TRUE(later.all()[0].image);
        // Checked after a later download has come through, so the dropped request has had its
        // chance to run.
        EXPECT_EQ(waiting.count, 0);
        EXPECT_FALSE(fileExists(fetcher().imagePathForType(zova::NUVImageTypeProgram, 1)));
        EXPECT_FALSE(fileExists(fetcher().imagePathForType(zova::NUVImageTypeProgram, 2)));
    }
}

TEST_F(ImageFetcherTest, ADownloadEndingAfterSignOutWritesNoFile) {
    zovatest::HoldGate held;
    backend().setHandler("GET", "/img/*", held.holding([](const RecordedRequest&) { return png(1); }));
    Completions done;
    // Taken while the learner is still signed in, because the cache folder depends on the
    // learner's locale and the path could not be asked for after the sign-out.
    auto path = fetcher().imagePathForType(zova::NUVImageTypeSpotlight, 8);
    fetcher().fetchImageURL(url("/img/late"), zova::NUVImageTypeSpotlight, 8, done.completion());
    ASSERT_TRUE(held.waitForArrivals(1));
    // Signs the learner out while the download is held, so its end finds a session without a
    // learner.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    held.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return done.count > 0; }));
    EXPECT_FALSE(done.all()[0].itemID);
    EXPECT_FALSE(done.all()[0].image);
    EXPECT_FALSE(fileExists(path));
}

TEST_F(ImageFetcherTest, AListIsFetchedInOrderOrNotAtAll) {
    backend().setReply("GET", "/list/missing", BackendReply::text("", "text/plain", 404));
    struct Result {
        std::atomic<int> count{0};
        std::optional<platform::Array> results;
    };
    // index is the position to start from and before holds the results gathered so far; the new
    // ones are appended to it. The callback refers to result, which therefore has to outlive the
    // fetch.
    auto fetchList = [&](std::vector<std::string> paths, std::size_t index, platform::Array before, Result& result) {
        std::vector<std::string> urls;
        for (const auto& path : paths) urls.push_back(url(path));
        fetcher().fetchImagesFromImageList(urls, index, fetcher().backgroundTasksSessionManager(), std::move(before),
                                           [&result](const std::optional<platform::Array>& results) {
                                               result.results = results;
                                               ++result.count;
                                           });
    };
    Result whole;
    // One entry handed in and three images fetched make four results, with the given entry still
    // in front; hence the i + 1 below.
    fetchList({"/img/one", "/img/three", "/img/seven"}, 0, platform::Array{platform::Dictionary{{"url", "before"}}}, whole);
    ASSERT_TRUE(apitest::waitFor([&] { return whole.count > 0; }));
    ASSERT_TRUE(whole.results);
    ASSERT_EQ(whole.results->size(), 4u);
    EXPECT_EQ((*whole.results)[0]["url"], platform::Value("before"));
    const char* paths[] = {"/img/one", "/img/three", "/img/seven"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*whole.results)[i + 1]["url"], platform::Value(url(paths[i])));
        // The seeds are the path lengths 8, 10 and 10, so the second and third image have the same
        // bytes and are told apart by their "url".
        EXPECT_EQ((*whole.results)[i + 1]["image"], platform::Value(zovatest::testPNG(
                                                        static_cast<std::uint8_t>(std::string(paths[i]).size()))));
    }

    Result broken;
    // The 404 sits in the middle on purpose: the image fetched before it must be given up too, and
    // the callback gets no array instead of a shorter one.
    fetchList({"/img/one", "/list/missing", "/img/seven"}, 0, {}, broken);
    ASSERT_TRUE(apitest::waitFor([&] { return broken.count > 0; }));
    EXPECT_FALSE(broken.results);
    std::size_t sent = backend().requests().size();

    Result outside;
    // Index 1 lies past a list of one. Such a call sends nothing and does not call back, so a
    // caller that waits for an answer must check the index itself.
    fetchList({"/img/one"}, 1, {}, outside);
    (void)apitest::waitFor([] { return false; }, 0.1);
    EXPECT_EQ(outside.count, 0);
    EXPECT_EQ(backend().requests().size(), sent);
    EXPECT_EQ(filesInCache(), 0u) << "a list writes no file";
}

}  // namespace imagefetchertest

namespace imagetransformertest {

// A small entity whose picture is stored through the transformer registered as
// "NUVImageTransformer"; the name in the macro has to match the registered one.
class TestBadge : public platform::ManagedObject {
    STORE_ENTITY(TestBadge, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, badgeID, setBadgeID)
    STORE_TRANSFORMABLE(picture, setPicture, "NUVImageTransformer")
};

// An image attribute goes into the store's file as PNG data and comes back, in another context,
// with the same pixels.
TEST(NUVImageTransformerTest, AnImageAttributeReadsBackWithTheSamePixels) {
    platform::TemporaryContainer container;
    // Registered before the model and the store are used, because the attribute finds its
    // transformer by name.
    zova::NUVImageTransformer::registerTransformer();
    auto transformer = platform::ValueTransformer::valueTransformerForName("NUVImageTransformer");
    ASSERT_TRUE(std::dynamic_pointer_cast<const zova::NUVImageTransformer>(transformer));
    EXPECT_EQ(zova::NUVImageTransformer::transformedValueClass(), platform::Value::Type::Data);
    EXPECT_TRUE(zova::NUVImageTransformer::allowsReverseTransformation());

    platform::Error error;
    auto model = platform::ManagedObjectModel::make({{"Badges", {platform::entity<TestBadge>()}}}, &error);
    ASSERT_TRUE(model) << error.localizedDescription();
    auto store = std::make_shared<platform::PersistentContainer>("Badges", model);
    store->persistentStoreDescriptions = {{"Badges", container.path() + "/badges.sqlite"}};
    store->loadPersistentStores({});
    auto image = zovatest::testImage(5, 2, 40);
    auto context = store->newBackgroundContext();
    context->performAndWait([&] {
        auto badge = context->insert<TestBadge>();
        badge->setBadgeID(3);
        badge->setPicture(zova::NUVImageTransformer::valueWithImage(*image));
        EXPECT_TRUE(context->save());
    });
    // A second context has none of the first one's objects, so the picture has to be rebuilt from
    // the stored PNG data.
    auto fresh = store->newBackgroundContext();
    fresh->performAndWait([&] {
        auto badges = fresh->fetch<TestBadge>(platform::FetchRequest::of<TestBadge>());
        // A failed ASSERT in here leaves just the lambda, and the checks after performAndWait
        // still run.
        ASSERT_TRUE(badges && badges->size() == 1);
        const auto& picture = (*badges)[0]->picture();
        ASSERT_TRUE(picture);
        auto read = zova::NUVImageTransformer::imageFromValue(*picture);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->width(), 5u);
        EXPECT_EQ(read->height(), 2u);
        EXPECT_EQ(read->rgba(), image->rgba());
    });

    // What is no image is refused both ways: the save fails, the bytes read as no value.
    EXPECT_FALSE(transformer->transformedValue(platform::Value("text")));
    // 2 × 2 pixels of four bytes each need 16 bytes, and 3 are given, so the dictionary has the
    // right keys but describes no image.
    EXPECT_FALSE(transformer->transformedValue(platform::Dictionary{{"width", 2}, {"height", 2}, {"rgba", platform::Data(3)}}));
    EXPECT_FALSE(transformer->reverseTransformedValue(platform::Data{1, 2, 3}));
    auto stored = transformer->transformedValue(zova::NUVImageTransformer::valueWithImage(*image));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(platform::Image::imageWithData(*stored)) << "the stored bytes are an image file";
}

}  // namespace imagetransformertest

#include "tools/backend/DemoTenant.hpp"

namespace imagefetchertest {
namespace {

// The image addresses of the tenant's assets name its own content host, which serves them.
TEST_F(ImageFetcherTest, TheDemoTenantServesTheImagesItsAssetsName) {
    zova::backend::DemoTenant tenant;
    tenant.install(backend());
    // The learner is put together by hand with the tenant's token, which spares the sign-in
    // request and still lets "/assets" accept the call.
    auto details = apitest::learner(1001, tenant.authToken());
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    apitest::Outcome assets;
    zova::NUVNetworkService::sharedService()->GET(zova::NUVNetworkService::appendBaseName("/assets"), platform::Value(),
                                                  assets.success(), assets.failure());
    ASSERT_TRUE(apitest::waitFor([&] { return assets.arrived(); }));
    // Asserted before the reply is read, since after a failure there would be no reply to look
    // into.
    ASSERT_EQ(assets.successes, 1);
    const platform::Array* list = (*assets.reply)["assets"].array();
    ASSERT_TRUE(list && !list->empty());
    const platform::Value& first = list->front();
    auto imageURL = first["densalImageURL"].textValue();
    auto assetID = first["assetID"].integerValue();
    ASSERT_TRUE(imageURL && assetID);
    EXPECT_EQ(imageURL->rfind(url("/images/"), 0), 0u) << *imageURL;

    Completions done;
    fetcher().fetchImageURL(imageURL, zova::NUVImageTypeResources, *assetID, done.completion());
    ASSERT_TRUE(apitest::waitFor([&] { return done.count > 0; }));
    EXPECT_EQ(done.all()[0].itemID, *assetID);
    ASSERT_TRUE(done.all()[0].image);
    EXPECT_EQ(done.all()[0].image->width(), 8u);
    EXPECT_TRUE(fileExists(fetcher().imagePathForType(zova::NUVImageTypeResources, *assetID)));
}

}  // namespace
}  // namespace imagefetchertest
