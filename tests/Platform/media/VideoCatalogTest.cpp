/*
 * Runs lookups of one hosted video against a local backend whose replies are set case by case, and
 * checks which of video, document and error come back. A case sets the reply first, then starts
 * the lookup with a completion made by Answer, and waits on it before reading the result. The
 * mutex and condition variable in Answer carry the result from whichever thread the completion
 * runs on to the test's thread.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/media/VideoCatalog.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace videocatalogtest {
namespace {

using platform::VideoCatalog;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

// One lookup's answer, waited for.
struct Answer {
    // Guards the fields below; the test takes it again before it reads them.
    std::mutex mutex;
    std::condition_variable arrived;
    // wait() tests this count and not the video, which stays null when a lookup fails.
    int calls = 0;
    std::shared_ptr<const platform::HostedVideo> video;
    std::optional<platform::Dictionary> document;
    std::optional<platform::Error> error;

    // The closure holds a plain pointer to this Answer, so the Answer must outlive the lookup.
    VideoCatalog::Completion completion() {
        return [this](std::shared_ptr<const platform::HostedVideo> found, std::optional<platform::Dictionary> reply,
                      std::optional<platform::Error> failure) {
            std::lock_guard lock(mutex);
            video = std::move(found);
            document = std::move(reply);
            error = std::move(failure);
            ++calls;
            // Notifying with the mutex still held keeps the waiter from returning, and destroying
            // the condition variable, before the call is done.
            arrived.notify_all();
        };
    }
    bool wait() {
        std::unique_lock lock(mutex);
        // An answer that came before the wait satisfies the predicate at once; after ten seconds
        // without one the result is false.
        return arrived.wait_for(lock, std::chrono::seconds(10), [this] { return calls > 0; });
    }
};

TEST(VideoCatalogTest, ACatalogueNeedsAnHTTPHostAnAccountAndAKey) {
    EXPECT_TRUE(VideoCatalog::make("https://catalog.example", "1", "k"));
    EXPECT_TRUE(VideoCatalog::make("http://127.0.0.1:9/", "1", "k"));
    EXPECT_FALSE(VideoCatalog::make("ftp://catalog.example", "1", "k"));
    EXPECT_FALSE(VideoCatalog::make("catalog.example", "1", "k"));
    EXPECT_FALSE(VideoCatalog::make("https://catalog.example", "", "k"));
    EXPECT_FALSE(VideoCatalog::make("https://catalog.example", "1", ""));
}

// The document of the account's video, asked with the key; each other answer is one error.
TEST(VideoCatalogTest, ALookupAnswersOnceWithTheVideoOrWhyNot) {
    LocalBackend backend;
    // The added slash and the space in the account test how the path is built: the reply below is
    // set for /catalog/acc%201/videos/55, with single slashes and the space escaped.
    auto catalog = VideoCatalog::make(backend.baseURL() + "/", "acc 1", "secret");
    ASSERT_TRUE(catalog);
    struct Case {
        const char* name;
        BackendReply reply;
        bool video;
        std::optional<std::int64_t> code;  // in the catalogue's domain
        // A document can come along with an error: the 404, the 403 and the JSON without an id all
        // hand theirs over, and only the HTML reply has none.
        bool document;
    } cases[] = {
        {"video", BackendReply::json(R"({"id":"55","sources":[{"src":"https://m/a.mp4","delivery":"mp4"}]})"), true,
         std::nullopt, true},
        {"not found", BackendReply::json(R"({"error":"VIDEO_NOT_FOUND"})", 404), false, VideoCatalog::NotFound, true},
        {"refused", BackendReply::json("{}", 403), false, VideoCatalog::Refused, true},
        {"not JSON", BackendReply::text("<html></html>", "text/html"), false, VideoCatalog::BadDocument, false},
        {"no id", BackendReply::json(R"({"sources":[]})"), false, VideoCatalog::BadDocument, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the earlier cases' requests, so that the count of one below is this lookup's
        // alone and a repeated request would show.
        backend.clearRequests();
        backend.setReply("GET", "/catalog/acc%201/videos/55", c.reply);
        Answer answer;
        catalog->findVideoWithVideoID("55", answer.completion());
        ASSERT_TRUE(answer.wait());
        std::lock_guard lock(answer.mutex);
        EXPECT_EQ(answer.video != nullptr, c.video);
        if (answer.video) { EXPECT_EQ(answer.video->identifier, "55"); }
        EXPECT_EQ(answer.document.has_value(), c.document);
        if (c.code) {
            ASSERT_TRUE(answer.error);
            EXPECT_EQ(answer.error->domain, VideoCatalog::ErrorDomain);
            EXPECT_EQ(answer.error->code, *c.code);
        } else {
            EXPECT_FALSE(answer.error);
        }
        ASSERT_EQ(backend.requests().size(), 1u);
        EXPECT_EQ(backend.requests().front().header(VideoCatalog::KeyHeader), "secret");
    }

    // A refused connection is the transfer's own error.
    auto nowhere = VideoCatalog::make("http://127.0.0.1:9", "1", "k");
    Answer refused;
    nowhere->findVideoWithVideoID("55", refused.completion());
    ASSERT_TRUE(refused.wait());
    std::lock_guard lock(refused.mutex);
    ASSERT_TRUE(refused.error);
    EXPECT_NE(refused.error->domain, VideoCatalog::ErrorDomain);
}

}  // namespace
}  // namespace videocatalogtest
