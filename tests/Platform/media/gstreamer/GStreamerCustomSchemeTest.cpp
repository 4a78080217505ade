/*
 * Plays an HLS stream under a custom URL scheme, so that its playlists and segments are loaded
 * through a resource loader delegate while a local backend serves the fixture files. The engine's
 * requests reach the delegate through a bridge that listens on a local port. CaptionFilterDelegate
 * records each request it sees and can hold, delay, split or fail its answers, which is how the
 * tests bring about cancellation, errors and stalls. Loading and playback go on asynchronously, so
 * each test moves forward with runUntil, which returns when its condition holds or its time is up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "tests/Platform/media/gstreamer/GStreamerMediaTest.hpp"
#include "tests/support/media/CaptionFilterDelegate.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"

namespace gstreamercustomschemetest {
namespace {

using mediatestsupport::CaptionFilterDelegate;
using platform::MediaTime;
using platform::Player;
using platform::PlayerItem;
using platform::URL;
namespace fixtures = zova::mediafixtures;

// Label of the queue given to the resource loader; the first test compares it with the queue on
// which each request was seen.
constexpr const char* FiltererQueue = "ZOVA-HLSClosedCaptionFilterer";

class GStreamerCustomSchemeTest : public GStreamerMediaTest {
protected:
    void SetUp() override {
        GStreamerMediaTest::SetUp();
        media = std::make_unique<zova::backend::MediaEndpoints>(fixturePath("hls"));
        media->install(backend);
        // The scheme sends the loads to the delegate, while host and port still name the backend,
        // whose port is known only at run time.
        url = *URL::parse("zovavideo://127.0.0.1:" + std::to_string(backend.port()) + "/media/stream/demo.m3u8");
    }
    // Each call makes a new asset with its own loader, but the delegate may be shared by several
    // items. It is set before the item is made, so that even the first load finds it.
    std::shared_ptr<PlayerItem> filteredItem(const std::shared_ptr<CaptionFilterDelegate>& delegate) {
        auto asset = platform::MediaAsset::make(url);
        asset->resourceLoader()->setDelegate(delegate, platform::DispatchQueue::concurrent(FiltererQueue));
        return PlayerItem::make(asset);
    }

    zova::backend::LocalBackend backend;
    std::unique_ptr<zova::backend::MediaEndpoints> media;
    URL url;
};

// Master and playlists through the delegate on its queue; en and fr offered; French cues in
// order; none selected, no cues.
TEST_F(GStreamerCustomSchemeTest, TheFilteredMasterPlaysWithTheSelectedCaptions) {
    // The set names the languages to take out of the master playlist, which is why two options are
    // left below.
    auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{"de"});
    auto item = filteredItem(delegate);
    auto player = Player::make(item);
    ASSERT_TRUE(runUntil([&] { return item->status() != PlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << (item->error() ? item->error()->localizedDescription() : "");
    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->options().size(), 2u);
    EXPECT_EQ(group->options()[0]->displayName, "English");
    EXPECT_EQ(group->options()[0]->localeIdentifier, "en");
    EXPECT_EQ(group->options()[1]->displayName, "Français");
    EXPECT_EQ(group->options()[1]->localeIdentifier, "fr");
    std::set<std::string> playlists;
    for (const auto& seen : delegate->seen()) {
        EXPECT_EQ(seen.queueLabel, FiltererQueue);
        std::string path = URL::parse(seen.url)->path();
        if (path.ends_with(".m3u8")) playlists.insert(path);
    }
    EXPECT_TRUE(playlists.count("/media/stream/demo.m3u8"));
    EXPECT_TRUE(playlists.count("/media/stream/video.m3u8"));
    // With German gone from the master, nothing should lead the engine to ask for its playlist.
    EXPECT_FALSE(playlists.count("/media/stream/subs/de.m3u8"));

    auto captions = std::make_shared<CueTexts>();
    auto output = platform::PlayerItemLegibleOutput::make();
    output->setDelegate(captions, nullptr);
    item->addOutput(output);
    int ends = 0, changes = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto ended = center.observe(PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr,
                                [&](const platform::Notification&) { ++ends; });
    auto changed = center.observe(PlayerItem::MediaSelectionDidChangeNotification, item.get(), nullptr,
                                  [&](const platform::Notification&) { ++changes; });
    // Option 1 is the French one, as checked above. It is selected before play, so that the cues
    // are complete from the first on.
    item->selectMediaOption(group->options()[1], *group);
    player->play();
    ASSERT_TRUE(runUntil([&] { return ends == 1; }));
    EXPECT_EQ(changes, 1);
    std::vector<std::string> french(std::begin(fixtures::FrenchCues), std::end(fixtures::FrenchCues));
    EXPECT_EQ(captions->texts, french);

    // A null option switches the group off and counts as a change of its own, the second one
    // checked below.
    item->selectMediaOption(nullptr, *group);
    // Cleared after captions are off, so that whatever is found at the end came from the second
    // pass.
    captions->texts.clear();
    bool sought = false;
    // The item stands at its end, so the second pass needs a seek to the start, with no tolerance
    // on either side. Play waits until the seek has reported back.
    player->seek(MediaTime::zero(), MediaTime::zero(), MediaTime::zero(), [&](bool f) { sought = f; });
    ASSERT_TRUE(runUntil([&] { return sought; }));
    player->play();
    ASSERT_TRUE(runUntil([&] { return ends == 2; }));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(captions->texts.empty());

    // The engine reads the subtitle segments itself, each once: the demuxer is given none.
    std::map<std::string, int> segmentReads;
    // The delegate's record covers both passes, so a count of one also shows that neither the seek
    // back nor the change of captions led to a second read.
    for (const auto& seen : delegate->seen())
        if (std::string path = URL::parse(seen.url)->path(); path.ends_with(".vtt")) ++segmentReads[path];
    // The loop below would pass on an empty map; this line makes sure that a French segment was
    // read at all.
    EXPECT_EQ(segmentReads["/media/stream/subs/fr0.vtt"], 1);
    for (const auto& [path, reads] : segmentReads) EXPECT_EQ(reads, 1) << path;
}

// A token the bridge never gave out gets 404 and reaches no delegate; replacing the item while
// the delegate holds a playlist cancels it, and its late finish does nothing.
TEST_F(GStreamerCustomSchemeTest, TheBridgeCancelsOnReplaceAndRefusesUnknownTokens) {
    auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{"de"});
    // The request for the video playlist is accepted but left unanswered, which keeps the item
    // from becoming ready.
    delegate->holdBack("video.m3u8");
    auto item = filteredItem(delegate);
    auto player = Player::make(item);
    ASSERT_TRUE(runUntil([&] { return !delegate->held().empty(); }));
    std::size_t seenBefore = delegate->seen().size();

    // The bridge's port, from the request the delegate holds is not visible; ask for a token of
    // the right length that was never given out.
    int status = 0;
    auto bridgeURL = *URL::parse("http://127.0.0.1:" + std::to_string(platform::GStreamerEngine::bridgePortForTests()) +
                                 "/0123456789abcdef0123456789abcdef01234567/127.0.0.1/media/stream/demo.m3u8");
    auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
        platform::URLRequest(bridgeURL),
        [&](const platform::Data&, const std::shared_ptr<const platform::HTTPURLResponse>& response,
            const std::optional<platform::Error>&) { status = response ? response->statusCode : -1; });
    task->resume();
    ASSERT_TRUE(runUntil([&] { return status != 0; }));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(delegate->seen().size(), seenBefore);

    // Kept from before the replacement, so that the same request can be examined after its
    // cancellation and its late release.
    auto held = delegate->held().front();
    player->replaceCurrentItem(nullptr);
    ASSERT_TRUE(runUntil([&] { return delegate->cancellations() >= 1; }));
    EXPECT_TRUE(held->isCancelled());
    delegate->releaseHeld();
    // The condition is never true, so this just lets 0.2 s pass, in which a wrongly accepted
    // finish could show itself.
    runUntil([&] { return false; }, 0.2);
    EXPECT_FALSE(held->isFinished());
    // Cancelling is not failing: the item removed from the player stays as it was before it
    // loaded.
    EXPECT_EQ(item->status(), PlayerItem::Status::Unknown);
}

// Items replaced while their masters are held leave nothing waiting in the bridge: more of them
// than it has workers, and the next item still loads at once.
TEST_F(GStreamerCustomSchemeTest, ReplacedItemsLeaveTheBridgeFree) {
    auto holding = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
    holding->holdBack("demo.m3u8");
    for (int i = 1; i <= 10; ++i) {  // more than the bridge has workers
        SCOPED_TRACE("item " + std::to_string(i));
        auto held = Player::make(filteredItem(holding));
        // Held requests stay in the list after they are cancelled, so the count grows with the
        // items: the third is being held once there are three. An item whose master never reaches
        // the delegate fails here after 5 s.
        ASSERT_TRUE(runUntil([&] { return holding->held().size() == static_cast<std::size_t>(i); }, 5));
        held->replaceCurrentItem(nullptr);
        // Waiting for the cancellation before the next item starts ties each one to its own
        // replacement: exactly i after i items.
        ASSERT_TRUE(runUntil([&] { return holding->cancellations() == i; }, 5));
    }

    // A new delegate that holds nothing back, so that a bridge still busy with the ten earlier
    // requests would be what keeps this item from loading in time.
    auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
    auto item = filteredItem(delegate);
    auto player = Player::make(item);
    ASSERT_TRUE(runUntil([&] { return item->status() != PlayerItem::Status::Unknown; }, 5));
    EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
}

// A delegate that fails the master, or a segment after its first half while playing, fails the
// item with its own error; a broken segment is never played to the end.
TEST_F(GStreamerCustomSchemeTest, AFailingDelegateFailsTheItemWithItsError) {
    auto own = platform::makeError("test.filter", 42, "no captions today");
    for (bool midSegment : {false, true}) {
        SCOPED_TRACE(midSegment ? "a segment's second half" : "the master");
        auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
        // The error passed here takes the place of the second half: the segment begins normally
        // and breaks off 0.2 s later.
        if (midSegment) delegate->splitAnswers("v1.ts", 0.2, own);
        else delegate->failWith(own);
        auto item = filteredItem(delegate);
        auto player = Player::make(item);
        int ends = 0;
        auto ended = platform::NotificationCenter::defaultCenter().observe(
            PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr, [&](const platform::Notification&) { ++ends; });
        player->play();
        ASSERT_TRUE(runUntil([&] { return item->status() == PlayerItem::Status::Failed; }));
        ASSERT_TRUE(item->error());
        // The delegate's error must arrive unchanged, not wrapped in or replaced by one from the
        // engine.
        EXPECT_EQ(*item->error(), own);
        EXPECT_EQ(player->status(), Player::Status::Failed);
        // Returns early if an end is reported, otherwise gives a late one 0.3 s to turn up.
        runUntil([&] { return ends > 0; }, 0.3);
        EXPECT_EQ(ends, 0);
    }
}

// A segment answered a second late, whole or its second half: the player waits to minimise
// stalls, then plays on.
TEST_F(GStreamerCustomSchemeTest, ALateSegmentGivesWaitingThenPlaying) {
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "the second half late" : "the whole segment late");
        auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{"de"});
        // With no error passed, the second half does arrive, one second after the first.
        if (split) delegate->splitAnswers("v1.ts", 1.0);
        else delegate->delayAnswers("v1.ts", 1.0);
        auto item = filteredItem(delegate);
        auto player = Player::make(item);
        std::vector<Player::TimeControlStatus> seen;
        std::vector<Player::WaitingReason> reasons;
        auto subscription = player->timeControlStatusObservable().subscribe([&](const Player::TimeControlStatus& s) {
            // The status and the reason are stored in the same callback, so equal indexes in the
            // two lists belong to one moment.
            seen.push_back(s);
            reasons.push_back(player->reasonForWaitingToPlay());
        });
        // Every picture of the set reaches the item, the late half's too.
        std::set<std::int64_t> frames;
        auto frameSubscription = item->videoFrame().subscribe([&](const std::shared_ptr<const platform::VideoFrame>& f) {
            // Turns a picture's time into its number: k / FramesPerSecond gives k, with rounding
            // to absorb small errors in the division. The set counts a picture once even if it is
            // shown again.
            if (f) frames.insert(std::llround(f->time.seconds() * fixtures::FramesPerSecond));
        });
        int ends = 0;
        auto ended = platform::NotificationCenter::defaultCenter().observe(
            PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr, [&](const platform::Notification&) { ++ends; });
        player->play();
        ASSERT_TRUE(runUntil([&] { return ends == 1; }));
        // Earlier entries may have other reasons, so the search is for the first wait caused by a
        // stall.
        auto stall = std::find(reasons.begin(), reasons.end(), Player::WaitingReason::ToMinimizeStalls);
        ASSERT_NE(stall, reasons.end());
        auto index = static_cast<std::size_t>(stall - reasons.begin());
        EXPECT_EQ(seen[index], Player::TimeControlStatus::WaitingToPlayAtSpecifiedRate);
        // Stops the test before the next line would read past the end, when no status followed the
        // stall.
        ASSERT_GT(seen.size(), index + 1);
        EXPECT_EQ(seen[index + 1], Player::TimeControlStatus::Playing);
        // One number for each picture of the whole stream: a stall that dropped pictures, or went
        // on beyond the late half, would leave the set short.
        EXPECT_EQ(frames.size(), static_cast<std::size_t>(fixtures::Seconds * fixtures::FramesPerSecond));
    }
}

}  // namespace
}  // namespace gstreamercustomschemetest
