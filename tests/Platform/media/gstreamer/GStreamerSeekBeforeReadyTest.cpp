#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaPlayback.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "tests/Platform/media/gstreamer/GStreamerMediaTest.hpp"
#include "tests/support/media/CaptionFilterDelegate.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace gstreamerseekbeforereadytest {
namespace {

using mediatestsupport::CaptionFilterDelegate;
using platform::MediaTime;
using platform::Player;
using platform::PlayerItem;
using platform::URL;

// What the engine reported, in order, with the playback's time as each report came. Reports come
// on the engine's queue; the test reads them on main.
class RecordingListener : public platform::MediaPlaybackListener {
public:
    struct Report {
        std::string what;
        double timeThen = -1;
        double reportedTime = -1;
    };

    void watch(std::shared_ptr<platform::MediaPlayback> playback) {
        {
            std::lock_guard lock(mutex_);
            std::swap(playback_, playback);
        }
        // The one let go may stop here: not under the lock a report takes.
        playback.reset();
    }
    std::vector<Report> reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    bool has(const std::string& what) const {
        std::lock_guard lock(mutex_);
        for (const auto& report : reports_)
            if (report.what == what) return true;
        return false;
    }

    void playbackDescribed(const platform::MediaDescription&) override {}
    void playbackReady() override { record("ready", -1); }
    void playbackFailed(const platform::Error& error, bool) override { record("failed: " + error.localizedDescription(), -1); }
    void playbackLoadedRanges(const std::vector<platform::TimeRange>&) override {}
    void playbackStalled(bool) override {}
    void playbackCrossed(const MediaTime&, const MediaTime&) override {}
    void playbackSeeked(std::uint64_t seekID, const MediaTime& time) override {
        record("seeked " + std::to_string(seekID), time.seconds());
    }
    void playbackCues(const std::vector<platform::MediaCue>&, const MediaTime&) override {}
    void playbackFrame(const std::shared_ptr<const platform::VideoFrame>&) override {}
    void playbackEnded(bool) override { record("ended", -1); }

private:
    void record(std::string what, double reportedTime) {
        std::lock_guard lock(mutex_);
        double now = playback_ ? playback_->currentTime().seconds() : -1;
        reports_.push_back({std::move(what), now, reportedTime});
    }

    mutable std::mutex mutex_;
    std::shared_ptr<platform::MediaPlayback> playback_;
    std::vector<Report> reports_;
};

class GStreamerSeekBeforeReadyTest : public GStreamerMediaTest {
protected:
    void SetUp() override {
        GStreamerMediaTest::SetUp();
        media = std::make_unique<zova::backend::MediaEndpoints>(fixturePath("hls"));
        media->install(backend);
    }

    // The local clip as it is, or the HLS master through a delegate on the app's own scheme (as
    // the hosted player's filtered stream plays).
    std::shared_ptr<platform::MediaAsset> asset(bool filteredStream) {
        if (!filteredStream) return platform::MediaAsset::make(URL::fileURL(fixturePath("clip.mp4")));
        auto made = platform::MediaAsset::make(
            *URL::parse("zovavideo://127.0.0.1:" + std::to_string(backend.port()) + "/media/stream/demo.m3u8"));
        made->resourceLoader()->setDelegate(delegate, platform::DispatchQueue::concurrent("seek-before-ready-filter"));
        return made;
    }

    zova::backend::LocalBackend backend;
    std::unique_ptr<zova::backend::MediaEndpoints> media;
    std::shared_ptr<CaptionFilterDelegate> delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
};

struct StartCase {
    const char* name;
    bool filteredStream;
};
const StartCase startCases[] = {{"local clip", false}, {"HLS through the app's scheme", true}};

// A seek asked while the pipeline still loads: the time already stands at it when ready is
// reported (a listener reading it then, on the engine's queue, finds no start at 0), and its
// landing is reported after, at the same time.
TEST_F(GStreamerSeekBeforeReadyTest, TheReadyReportAlreadyStandsAtTheSeekAsked) {
    for (const auto& c : startCases) {
        SCOPED_TRACE(c.name);
        auto made = asset(c.filteredStream);
        auto listener = std::make_shared<RecordingListener>();
        auto playback = engine->makePlayback({made->url(), made->resourceLoader(), listener});
        ASSERT_TRUE(playback);
        listener->watch(playback);
        playback->seek(7, MediaTime::make(3, 2), MediaTime::zero(), MediaTime::zero());
        playback->start();
        const auto told = [&] {
            std::string text;
            for (const auto& report : listener->reports()) text += report.what + "; ";
            return text;
        };
        ASSERT_TRUE(runUntil([&] { return listener->has("seeked 7") || listener->has("ended"); })) << told();
        auto reports = listener->reports();
        ASSERT_GE(reports.size(), 2u);
        EXPECT_EQ(reports[0].what, "ready");
        EXPECT_DOUBLE_EQ(reports[0].timeThen, 1.5);
        EXPECT_EQ(reports[1].what, "seeked 7");
        EXPECT_DOUBLE_EQ(reports[1].reportedTime, 1.5);
        playback->stop();
        listener->watch(nullptr);
    }
}

// On the player: seek then play before the item is ready, as a resumed video starts. The first
// periodic observation (the one at ready) reads the player's time at the seek's, not at 0.
TEST_F(GStreamerSeekBeforeReadyTest, TheFirstPeriodicObservationReadsTheSeekAsked) {
    for (const auto& c : startCases) {
        SCOPED_TRACE(c.name);
        auto item = PlayerItem::make(asset(c.filteredStream));
        auto player = Player::make(item);
        bool landed = false;
        player->seek(MediaTime::make(3, 2), [&](bool finished) { landed = finished; });
        player->play();
        std::vector<double> observed;
        // Longer than the media: only the observations at ready and at the landing come.
        auto token = player->addPeriodicTimeObserver(MediaTime::make(10, 1), nullptr, [&](const MediaTime&) {
            observed.push_back(player->currentTime().seconds());
        });
        ASSERT_TRUE(runUntil([&] { return landed; }));
        ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << (item->error() ? item->error()->localizedDescription() : "");
        ASSERT_FALSE(observed.empty());
        EXPECT_GE(observed.front(), 1.5);
        player->removeTimeObserver(token);
        player->pause();
        player->replaceCurrentItem(nullptr);
    }
}

}  // namespace
}  // namespace gstreamerseekbeforereadytest
