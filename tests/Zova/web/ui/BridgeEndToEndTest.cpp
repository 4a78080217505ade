// The bridge tour on the real web engine, end to end: the local back end serves the demo tenant,
// the app's downloader unpacks asset 2007's package, and a host screen shows its page in a bridged
// web view with the engine script and the "asset" channel. The page's own buttons go through the
// bridge into the real store and metrics store and call the page back in the same document.
//
// The real engine needs a display: the case runs in a child process under scripts/with-display.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/Zova/web/ui/RealEngineTestSupport.hpp"

extern char** environ;

namespace {

constexpr std::int64_t BridgeEndToEndAsset = realenginetest::TourAsset;

class BridgeEndToEndTest : public realenginetest::RealEngineTest {
protected:
    // The package's index page, once the package is complete.
    std::string downloadTour() {
        downloadPackage("js/course.js");
        return package + "/index.html";
    }
    void showHost(const std::string& index) {
        pageURL = platform::URL::fileURL(index);
        loadInHost(pageURL);
        if (HasFatalFailure()) return;
        bool finished = false;
        ASSERT_TRUE(waitFor([&] {
            auto ready = evaluate("document.body && document.body.dataset.ready === '1'");
            finished = ready && *ready == platform::Value(true);
            return finished;
        })) << "the tour did not load";
    }

    // The page's value as it is (not made a string first).
    std::string text(const std::string& script) {
        auto value = evaluate(script);
        return value ? value->textValue().value_or("") : "";
    }
    bool pageShows(const std::string& script, const std::string& expected) {
        return waitFor([&] { return text(script) == expected; });
    }

    platform::URL pageURL;
};

TEST_F(BridgeEndToEndTest, DISABLED_TheTourCompletesThroughTheBridge) {
    storeDemoAssets();
    const std::string index = downloadTour();
    showHost(index);

    // A learner who has not finished sees it at once: the page asks on load.
    EXPECT_TRUE(pageShows("document.getElementById('done').textContent", "Not yet"));

    // The page's own button, through the bridge into the store and the metrics store.
    ASSERT_TRUE(evaluate("document.getElementById('finish-course').click(); true"));
    EXPECT_TRUE(pageShows("document.body.dataset.courseFinished || ''", "yes")) << text("document.getElementById('zova-log').textContent");
    EXPECT_TRUE(waitFor([&] { return completedInTheStore(); })) << "the learner's record is not completed";
    bool captured = false;
    EXPECT_TRUE(waitFor([&] {
        for (const auto& event : storedeventstest::storedEventsIn(events))
            if (event.name == "ContentCompletedEvent" &&
                event.attributes["assetID"].integerValue() == BridgeEndToEndAsset)
                captured = true;
        return captured;
    })) << "no completion event stored";

    ASSERT_TRUE(evaluate("document.getElementById('ask-done').click(); true"));
    EXPECT_TRUE(pageShows("document.getElementById('done').textContent", "Completed"));

    // A chapter ID holding a quote and a line break comes back as it was sent.
    ASSERT_TRUE(evaluate("tour.finishChapter(\"it's the \\\"last\\\"\\nchapter\"); true"));
    EXPECT_TRUE(pageShows("document.body.dataset.chapterIntact || ''", "yes"))
        << text("document.getElementById('zova-log').textContent");
    EXPECT_EQ(text("tour.received.chapter"), "it's the \"last\"\nchapter");

    // The "asset" channel answers with some stored asset of the "ZV" part numbers.
    ASSERT_TRUE(evaluate("tour.lookUp('ZV-9'); true"));
    EXPECT_TRUE(waitFor([&] { return !text("(tour.received.lookup && tour.received.lookup.title) || ''").empty(); }));
    std::set<std::string> titles;
    auto& main = store->mainObjectContext();
    main->performAndWait([&] {
        for (const auto& asset : main->fetch<zova::NUVLearnAssetMetaData>(platform::Fetch<zova::NUVLearnAssetMetaData>())
                                     .value_or(std::vector<std::shared_ptr<zova::NUVLearnAssetMetaData>>{}))
            if (asset->partNumber().value_or("").starts_with("ZV-")) titles.insert(asset->title().value_or(""));
    });
    EXPECT_TRUE(titles.contains(text("tour.received.lookup.title"))) << text("tour.received.lookup.title");

    // Nothing was refused, and the page that made the calls is still the one shown.
    EXPECT_TRUE(policy->refused.empty()) << policy->refused.front();
    EXPECT_GE(policy->dispatched, 4);
    EXPECT_EQ(web->url(), pageURL);
    EXPECT_EQ(text("document.body.dataset.ready"), "1");
}

// The case above in a child process with a private X server of its own.
TEST(BridgeEndToEndLauncherTest, RunsTheTourUnderADisplay) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string launcher = zovatest::sourcePath("scripts/with-display");
    std::string filter = "--gtest_filter=BridgeEndToEndTest.DISABLED_TheTourCompletesThroughTheBridge";
    char* argv[] = {launcher.data(), self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, launcher.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the tour's process ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the tour failed on the real engine (its output is above)";
}

}  // namespace
