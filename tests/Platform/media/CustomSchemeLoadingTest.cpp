/*
 * Plays an HLS stream whose URL has a scheme of its own, so that its playlists and segments are
 * loaded through a resource loader delegate instead of directly. A local backend serves the texts,
 * the delegate filters the master playlist on a concurrent queue, and a scripted engine stands in
 * for playback. The tests follow this path from the requests the delegate saw to the options,
 * captions, errors and cancellations that reach the item. The last test works on a loading request
 * alone, without a player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/loading/AssetResourceLoadingDataRequest.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "tests/support/media/CaptionFilterDelegate.hpp"
#include "tests/Platform/media/HLSTextSet.hpp"
#include "tests/Platform/media/ScriptedMediaTest.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace customschemeloadingtest {
namespace {

using mediatestsupport::CaptionFilterDelegate;
using platform::MediaAsset;
using platform::MediaTime;
using platform::Player;
using platform::PlayerItem;
using platform::URL;

// Used both to make the queue and to check on which queue the delegate was called.
constexpr const char* FiltererQueue = "ZOVA-HLSClosedCaptionFilterer";

// What a legible output delivered: the strings' texts and the item time, in order.
struct CaptionRecorder : platform::PlayerItemLegibleOutputDelegate {
    std::vector<std::string> lines;
    // Once set it stays set, so a single delivery off the main thread is enough to fail the check
    // at the end.
    bool offMain = false;
    void legibleOutputDidOutputAttributedStrings(platform::PlayerItemLegibleOutput&,
                                                 const std::vector<platform::AttributedString>& strings,
                                                 const MediaTime& itemTime) override {
        offMain = offMain || !platform::isMainThread();
        // A delivery without strings leaves just the time, as in "0.8:", which is how the end of a
        // cue shows up in the expected lines.
        std::string line = itemTime.description() + ":";
        for (const auto& s : strings) line += " " + s.string();
        lines.push_back(line);
    }
};

class CustomSchemeLoadingTest : public ScriptedMediaTest {
protected:
    void SetUp() override {
        ScriptedMediaTest::SetUp();
        mediatestsupport::serveHLSTextSet(backend);
        // Host, port and path are those of the backend; only the scheme differs, and that is what
        // brings the delegate in. The port is part of the URL, so the URL has to be built at run
        // time.
        url = *URL::parse("zovavideo://127.0.0.1:" + std::to_string(backend.port()) + mediatestsupport::MasterPath);
    }

    // The delegate is set before the asset is handed to an item, so that it is in place for the
    // first request. Each call makes a new queue and replaces `filterer`, so a test that needs the
    // queue must use it before asking for another asset.
    std::shared_ptr<MediaAsset> filteredAsset(const std::shared_ptr<CaptionFilterDelegate>& delegate) {
        auto asset = MediaAsset::make(url);
        filterer = platform::DispatchQueue::concurrent(FiltererQueue);
        asset->resourceLoader()->setDelegate(delegate, filterer);
        return asset;
    }
    static bool waitFor(const std::function<bool()>& condition) {
        // Runs the main run loop while it waits, so work queued for the main thread can go on; a
        // plain sleep would block it. The limit turns a condition that never comes true into a
        // failed assertion.
        return platform::RunLoop::main().runUntil(condition, 10);
    }

    zova::backend::LocalBackend backend;
    URL url;
    std::shared_ptr<platform::DispatchQueue> filterer;  // the last asset's delegate queue
};

// The master and the playlists go through the delegate on its concurrent queue; the options are
// the master's renditions less the one the filter dropped, with names and locales; French cues
// come at their stream times in order, and selecting none stops them with one change notice.
TEST_F(CustomSchemeLoadingTest, AFilteredMasterGivesItsOptionsAndTheSelectedCues) {
    platform::ScriptedEngine::Asset script;
    script.loadsSubtitleSegments = true;
    // The script is stored under the URL and has to be there before the item is made from the same
    // URL.
    engine->script(url.absoluteString(), script);
    auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{"de"});
    auto item = PlayerItem::make(filteredAsset(delegate));
    auto player = Player::make(item);
    // Waits for any outcome rather than for success, so a failed load is reported by the next line
    // at once instead of after the time limit.
    ASSERT_TRUE(waitFor([&] { return item->status() != PlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
    EXPECT_DOUBLE_EQ(item->duration().seconds(), 3.0);

    auto seen = delegate->seen();
    std::vector<std::string> paths;
    for (const auto& s : seen) {
        EXPECT_EQ(s.queueLabel, FiltererQueue);
        std::string path = URL::parse(s.url)->path();
        // Segments may be requested as well, so only playlists are kept for the comparison.
        if (path.ends_with(".m3u8")) paths.push_back(path);
    }
    // The queue is concurrent and the requests have no fixed order, so the paths are sorted first.
    // The German playlist is missing because its entry was taken out of the master before anything
    // could ask for it.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/media/stream/demo.m3u8", "/media/stream/subs/en.m3u8",
                                               "/media/stream/subs/fr.m3u8", "/media/stream/video.m3u8"}));
    EXPECT_GE(delegate->mostAtOnce(), 1);

    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->options().size(), 2u);
    const auto& english = group->options()[0];
    const auto& french = group->options()[1];
    EXPECT_EQ(english->displayName, "English");
    EXPECT_EQ(english->localeIdentifier, "en");
    EXPECT_EQ(french->displayName, "Français");
    EXPECT_EQ(french->localeIdentifier, "fr");
    EXPECT_TRUE(french->hasCommonMetadata());
    EXPECT_TRUE(french->hasMediaCharacteristic(platform::MediaCharacteristic::TranscribesSpokenDialogForAccessibility));
    EXPECT_EQ(group->defaultOption(), english);
    // Nothing has been selected yet, so the selection is the group's default.
    EXPECT_EQ(item->currentMediaSelection().selectedMediaOption(*group), english);

    int changes = 0;
    auto changed = platform::NotificationCenter::defaultCenter().observe(
        PlayerItem::MediaSelectionDidChangeNotification, item.get(), nullptr,
        [&](const platform::Notification&) { ++changes; });
    auto recorder = std::make_shared<CaptionRecorder>();
    auto output = platform::PlayerItemLegibleOutput::make();
    // No queue is given here; the deliveries are then expected on the main thread, which `offMain`
    // records.
    output->setDelegate(recorder, nullptr);
    output->setSuppressesPlayerRendering(true);
    item->addOutput(output);
    EXPECT_TRUE(item->suppressesPlayerRendering());

    item->selectMediaOption(french, *group);
    item->selectMediaOption(french, *group);  // already selected: no second notice
    // 200 / 1000 is 0.2 s, inside the first French cue. The player is still paused, so the first
    // line comes from the seek and not from playing.
    player->seek(MediaTime::make(200, 1000));
    ASSERT_TRUE(waitFor([&] { return !recorder->lines.empty(); }));
    EXPECT_EQ(changes, 1);
    player->play();
    advance(2.7);  // to 2.9 s
    // One line comes when a cue starts and an empty one when it ends. The first has the time of
    // the seek, 0.2, and the last end, 2.8, lies just before the 2.9 s reached.
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"0.2: Bonjour", "0.8:", "1.2: Ça va", "1.8:",
                                                         "2.2: Au revoir", "2.8:"}));
    EXPECT_FALSE(recorder->offMain);
    // Off during a cue: one change, one empty delivery, nothing after.
    player->seek(MediaTime::make(1500, 1000));
    drain();
    recorder->lines.clear();
    item->selectMediaOption(nullptr, *group);
    drain();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(item->currentMediaSelection().selectedMediaOption(*group), nullptr);
    // This passes 1.8 and 2.2, where the French cues would have given further lines.
    advance(1);
    EXPECT_EQ(recorder->lines, std::vector<std::string>{"1.5:"});
    EXPECT_TRUE(delegate->seen().size() > paths.size());  // the French segments came through it too
}

// Replacing the item while the delegate holds a request gives the cancellation notice; the late
// finish changes nothing.
TEST_F(CustomSchemeLoadingTest, ReplacingTheItemMidLoadCancelsAndALateFinishDoesNothing) {
    auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{"de"});
    // Set before the item is made, since loading may start as soon as the player has it.
    delegate->holdBack("video.m3u8");
    auto item = PlayerItem::make(filteredAsset(delegate));
    auto player = Player::make(item);
    ASSERT_TRUE(waitFor([&] { return !delegate->held().empty(); }));
    // Keeps its own reference, so the request can still be asked about its state after the item
    // has been replaced.
    auto held = delegate->held().front();
    player->replaceCurrentItem(nullptr);
    // The held playlist, and any other still loading, is cancelled: the delegate hears of each.
    ASSERT_TRUE(waitFor([&] { return delegate->cancellations() >= 1; }));
    EXPECT_TRUE(held->isCancelled());
    // A barrier on a concurrent queue runs only after the blocks queued before it have ended.
    // Without it a late notice could raise the count after it was read and make the last check
    // fail by chance.
    filterer->syncBarrier([] {});  // every notice of the replacement delivered
    int cancelled = delegate->cancellations();
    delegate->releaseHeld();
    backend.waitForRequests(4, 5);
    drain();
    // The request was cancelled first, and that is final: the delegate's finish does not turn it
    // into a finished one.
    EXPECT_FALSE(held->isFinished());
    EXPECT_EQ(item->status(), PlayerItem::Status::Unknown);
    EXPECT_EQ(delegate->cancellations(), cancelled);
}

// A delegate that refuses fails the item with the loader's error; one that finishes with an
// error of its own fails it with that error.
TEST_F(CustomSchemeLoadingTest, ARefusingDelegateFailsTheItemWithItsError) {
    // The same error is given to the delegate and expected from the item.
    auto own = platform::makeError("test.filter", 42, "no subtitles for you");
    struct Case {
        const char* name;
        bool refuse;
        platform::Error expected;
    } cases[] = {
        {"refuses", true, platform::MediaError::make(platform::MediaError::LoaderRefused, "")},
        {"fails", false, own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Delegate, asset and item are made anew for each case, so the failure of one cannot be
        // taken for that of the next.
        auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
        if (c.refuse)
            delegate->refuse();
        else
            delegate->failWith(own);
        auto item = PlayerItem::make(filteredAsset(delegate));
        auto player = Player::make(item);
        ASSERT_TRUE(waitFor([&] { return item->status() == PlayerItem::Status::Failed; }));
        ASSERT_TRUE(item->error());
        // Domain and code are compared for both cases. The expected refusal was made with an empty
        // message, so only the delegate's own error is compared as a whole.
        EXPECT_EQ(item->error()->domain, c.expected.domain);
        EXPECT_EQ(item->error()->code, c.expected.code);
        if (!c.refuse) {
            EXPECT_EQ(*item->error(), own);
        }
        // The failure of its item shows in the player as well.
        EXPECT_EQ(player->status(), Player::Status::Failed);
    }
}

// The data request follows the Range header; bytes reach the engine in order, also in pieces,
// and nothing after the finish; a response made in code keeps its version.
TEST_F(CustomSchemeLoadingTest, ADataRequestFollowsTheRangeAndTheFinishIsFinal) {
    // Both ends of a range count, so 100-199 is 100 bytes. INT64_MAX stands for an open end.
    // "bytes=-20" asks for the last 20 bytes, whose offset cannot be known before the length is,
    // so the request covers the whole resource from 0.
    struct Case {
        std::optional<std::string> range;
        std::int64_t offset;
        std::int64_t length;
        bool toEnd;
    } cases[] = {{std::nullopt, 0, INT64_MAX, true},
                 {"bytes=100-199", 100, 100, false},
                 {"bytes=5-", 5, INT64_MAX, true},
                 {"bytes=-20", 0, INT64_MAX, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range.value_or("none"));
        platform::URLRequest request(url);
        if (c.range) request.setValue(*c.range, "Range");
        std::string received;
        int finishes = 0;
        std::shared_ptr<const platform::HTTPURLResponse> response;
        platform::AssetResourceLoadingRequest::Sink sink;
        sink.onResponse = [&](const std::shared_ptr<const platform::HTTPURLResponse>& r) { response = r; };
        sink.onData = [&](const platform::Data& bytes) { received.append(bytes.begin(), bytes.end()); };
        // A finish with an error counts 100 and one without counts 1, so a total of 1 proves a
        // single finish without an error; a late error let through would make it 101.
        sink.onFinish = [&](const std::optional<platform::Error>& error) { finishes += error ? 100 : 1; };
        auto loading = platform::AssetResourceLoadingRequest::make(request, sink);
        auto data = loading->dataRequest();
        EXPECT_EQ(data->requestedOffset(), c.offset);
        EXPECT_EQ(data->requestedLength(), c.length);
        EXPECT_EQ(data->requestsAllDataToEndOfResource(), c.toEnd);
        loading->setResponse(std::make_shared<platform::HTTPURLResponse>(url, 206, "HTTP/1.0", platform::HTTPHeaderFields{}));
        data->respondWithData({'a', 'b'});
        data->respondWithData({'c'});
        // The offset moves by the bytes given so far, 2 + 1: for the range from 100 it is now 103.
        EXPECT_EQ(data->currentOffset(), c.offset + 3);
        loading->finishLoading();
        // Neither these bytes nor the error below may reach the sink, or "abc" and the count of 1
        // would no longer hold.
        data->respondWithData({'d'});
        loading->finishLoadingWithError(platform::makeError("x", 1, "late"));
        EXPECT_EQ(received, "abc");
        EXPECT_EQ(finishes, 1);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->statusCode, 206);
        EXPECT_EQ(response->httpVersion, "HTTP/1.0");
        EXPECT_TRUE(loading->isFinished());
        // A finished request cannot be cancelled any more, and the result says so.
        EXPECT_FALSE(loading->cancel());
    }
}

}  // namespace
}  // namespace customschemeloadingtest
