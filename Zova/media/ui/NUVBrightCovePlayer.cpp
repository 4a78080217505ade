/*
 * Plays a learning asset's hosted video from the learner's last position, with captions limited to
 * what the app supports. Loading the view reads the asset's ids and asks for the saved position;
 * the reply starts either the presenter's address or a catalogue lookup. A found video has its
 * text tracks filtered, then its master playlist is scanned. Without subtitle renditions it goes
 * to the vendor controller; with them that controller is dropped and the screen's own player
 * streams through the caption filterer. Network replies come back on other queues, so each hops to
 * main and holds the screen weakly before touching state such as the start position or the
 * controller.
 */
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/media/VideoCatalog.hpp"
#include "Platform/media/hosted/HostedLifecycleEvent.hpp"
#include "Platform/media/hosted/HostedPlaybackController.hpp"
#include "Platform/media/hosted/HostedPlaybackSession.hpp"
#include "Platform/media/hosted/HostedPlayerManager.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/SystemLog.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Zova/kit/URLAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/media/data/NUVHostedVideoTracking.hpp"
#include "Zova/media/data/NUVVideoContinuationNetworkService.hpp"
#include "Zova/media/ui/BrightCovePlayerPresenting.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

// Built on first use and kept for the life of the process, so callers may hold the reference.
const platform::SystemLog& hostedPlayerLog() {
    static const platform::SystemLog log(NUVBrightCovePlayer::LogSubsystem, NUVBrightCovePlayer::LogCategory);
    return log;
}

// Whole seconds become a count of SeekTimescale units over the same timescale, so the division is
// exact: 90 gives 90 * SeekTimescale units, which is 90 s again.
platform::MediaTime hostedPlayerStart(std::int64_t seconds) {
    return platform::MediaTime::make(seconds * NUVBrightCovePlayer::SeekTimescale, NUVBrightCovePlayer::SeekTimescale);
}

// The first https source whose last path component ends in ".m3u8".
std::optional<platform::HostedVideo::Source> hostedPlayerMasterSource(const platform::HostedVideo& video) {
    // A returned source is certain to have an address that parses, and handleFoundVideo relies on
    // this when it dereferences both without a check.
    for (const auto& source : video.sources) {
        if (!source.url) continue;
        auto url = platform::URL::parse(*source.url);
        if (!url || url->scheme() != std::optional<std::string>("https")) continue;
        const std::string path = url->path();
        // For "/v1/master.m3u8" this leaves "master.m3u8". With no slash rfind gives npos, and
        // npos + 1 wraps to 0, so the whole path is taken.
        const std::string last = path.substr(path.rfind('/') + 1);
        if (last.ends_with(".m3u8")) return source;
    }
    return std::nullopt;
}

// Strips whole runs of either quote kind from both ends without asking that they match; text made
// of quotes alone ends up empty.
std::string hostedPlayerTrimmedQuotes(std::string text) {
    const auto quote = [](char c) { return c == '"' || c == '\''; };
    while (!text.empty() && quote(text.front())) text.erase(text.begin());
    while (!text.empty() && quote(text.back())) text.pop_back();
    return text;
}

// Depth first, each view's subviews in order.
std::shared_ptr<platform::Button> hostedPlayerSubtitleButton(const std::shared_ptr<platform::View>& view) {
    if (!view) return nullptr;
    // The button is recognised by the action it sends on touch-up, not by title or position. A
    // button that does not match still has its own subviews searched below.
    if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) {
        for (const auto& target : button->allTargets()) {
            for (const auto& action : button->actionsForTarget(target.get(), platform::ControlEvent::TouchUpInside))
                if (action == platform::PlayerViewController::MediaSelectionAction) return button;
        }
    }
    for (const auto& child : view->subviews())
        if (auto found = hostedPlayerSubtitleButton(child)) return found;
    return nullptr;
}

}  // namespace

// The filterer and its queue are made up front, because playFilteredStream hands both to the
// asset's resource loader; the vendor controller, by contrast, waits for its first use.
NUVBrightCovePlayer::NUVBrightCovePlayer()
    : closedCaptionFilterer_(std::make_shared<HLSClosedCaptionFilterer>()),
      assetResourceLoaderQueue_(HLSClosedCaptionFilterer::makeQueue()) {}

NUVBrightCovePlayer::~NUVBrightCovePlayer() = default;

// Needs the screen to be owned by a shared_ptr already, since shared_from_this throws otherwise;
// so it cannot be used from the constructor.
std::weak_ptr<NUVBrightCovePlayer> NUVBrightCovePlayer::weakHosted() {
    return std::static_pointer_cast<NUVBrightCovePlayer>(shared_from_this());
}

// Copies the ids out of the stored asset into plain values, so later steps need not go back to its
// context. The result is empty when the asset, its metadata, its asset id or its video id is
// missing; a missing part number is allowed.
std::optional<NUVBrightCovePlayer::HostedFacts> NUVBrightCovePlayer::hostedFacts() const {
    const auto& asset = learnAsset();
    if (!asset) return std::nullopt;
    std::optional<HostedFacts> facts;
    const auto read = [&] {
        auto metaData = asset->metaData();
        auto assetID = asset->assetID();
        if (!metaData || !assetID || !metaData->videoID()) return;
        facts = HostedFacts{*assetID, *metaData->videoID(), metaData->partNumber()};
    };
    // The read must run on the context's own queue. performAndWait returns only after the block
    // has run, which is why the block may capture the local result by reference.
    if (auto context = asset->managedObjectContext())
        context->performAndWait(read);
    else
        read();
    return facts;
}

// Lifecycle

void NUVBrightCovePlayer::viewDidLoad() {
    // The base sets up its screen and observers first; the player chosen later replaces whatever
    // it installed.
    NUVAVPlayerController::viewDidLoad();
    auto host = NUVBCOVVideo::catalogHost();
    auto account = NUVBCOVVideo::accountId();
    auto key = NUVBCOVVideo::policyKey();
    // All three settings are needed. With one absent there is no catalogue, and playHostedVideo
    // returns at once, while an address given by the presenter can still play.
    if (host && account && key) playbackService_ = platform::VideoCatalog::make(*host, *account, *key);
    // This first call makes the controller. The delegate is in place before any video is handed
    // over, so the first session's advance and Ready events reach this screen.
    if (auto controller = playbackController()) {
        controller->setDelegate(std::static_pointer_cast<NUVBrightCovePlayer>(shared_from_this()));
        controller->setAutoAdvance(true);
        controller->setAutoPlay(true);
    }
    brightcoveUserID_ = makeAnalyticsUserID();
    facts_ = hostedFacts();
    // Without ids neither the position request nor playback starts, even when the presenter has
    // set an address.
    if (!facts_) {
        hostedPlayerLog().error("🎬 No learning asset with a video to play");
        return;
    }
    // 0 stands for nobody signed in; the request is made all the same.
    auto learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    auto weak = weakHosted();
    NUVVideoContinuationNetworkService::fetchVideoContinuationProgressWithLearnerId(
        learnerID, facts_->assetID, {std::to_string(facts_->videoID)},
        [weak](const std::optional<platform::Array>& offsets, const std::optional<platform::Error>& error) {
            // Parsing touches no member of the screen, so it can run on the reply's queue; just
            // the resulting number crosses to main.
            std::int64_t seconds = playheadFromReply(offsets, error);
            // The HTTP completion queue: the screen is only touched on main.
            platform::DispatchQueue::main()->async([weak, seconds] {
                if (auto self = weak.lock()) self->startPlayback(seconds);
            });
        });
}

void NUVBrightCovePlayer::viewWillDisappear(bool animated) {
    // The base closes its session first, so the presenter is told after the base's own work for
    // the disappearance is done.
    NUVAVPlayerController::viewWillDisappear(animated);
    if (auto presenter = presentingDelegate()) presenter->brightCovePlayerWillDisappear(*this, animated);
}

// The vendor controller

std::shared_ptr<platform::HostedPlaybackController> NUVBrightCovePlayer::playbackController() {
    // Made lazily and at most once. The state becomes Gone before the attempt and Present only on
    // success, so a failed attempt is not repeated and later calls return null. playFilteredStream
    // also sets Gone, to keep a dropped controller from coming back here.
    if (controllerState_ == ControllerState::NotMade) {
        controllerState_ = ControllerState::Gone;
        if (auto manager = platform::HostedPlayerManager::make({})) {
            if (auto controller = manager->makeSidecarSubtitlesPlaybackController()) {
                controller->setOptions(platform::Dictionary{{PlayerViewControllerCompatibilityOption, true}});
                playbackController_ = std::move(controller);
                controllerState_ = ControllerState::Present;
            }
        }
    }
    return playbackController_;
}

void NUVBrightCovePlayer::usePlayer(std::shared_ptr<platform::Player> next) {
    auto previous = player();
    // The same player is left alone, so a repeated advance to one session does not interrupt
    // playback.
    if (previous == next) return;
    // The view load's player must not go on playing behind the one that replaces it.
    if (previous) previous->pause();
    // Time observers belong to a particular player, so callers run addPlayerTimeObservers after
    // this.
    setPlayer(std::move(next));
}

void NUVBrightCovePlayer::handOverToController(const platform::HostedVideo& video) {
    // Does nothing once the controller is gone. The list holds a single video, which replaces any
    // earlier one.
    if (auto controller = playbackController()) controller->setVideos({video});
}

// Start position

std::int64_t NUVBrightCovePlayer::playheadFromReply(const std::optional<platform::Array>& reply,
                                                    const std::optional<platform::Error>& error) {
    // An error wins over whatever reply came with it, and playback then starts from the beginning.
    if (error) {
        std::printf("%s%s\n", PositionErrorPrefix, error->localizedDescription().c_str());
        std::fflush(stdout);
        return 0;
    }
    if (!reply || reply->empty()) return 0;
    // One video id was asked for, so the first entry is the one that counts: a playhead_seconds of
    // 95 gives 95, while a missing or non-whole value gives 0.
    return reply->front()["playhead_seconds"].wholeNumberValue().value_or(0);
}

void NUVBrightCovePlayer::startPlayback(std::int64_t seconds) {
    // Stored before the branch because neither path seeks yet: the controller path reads it at the
    // Ready event, the filtered path right after making its player.
    currentPlayTime_ = seconds;
    if (url())
        playGivenURL(*url());
    else
        playHostedVideo();
}

void NUVBrightCovePlayer::playGivenURL(const platform::URL& url) {
    // The video id travels as a property of the source, 0 when the asset gave no ids. This path
    // goes straight to the controller, without track filtering or a playlist scan.
    platform::Dictionary properties{{platform::HostedVideo::VideoIDKey, facts_ ? facts_->videoID : 0}};
    auto source = platform::HostedVideo::Source::make(url.absoluteString(), platform::HostedVideo::MP4DeliveryMethod,
                                                      std::move(properties));
    handOverToController(platform::HostedVideo::withSource(std::move(source)));
}

void NUVBrightCovePlayer::playHostedVideo() {
    // Both are needed: the catalogue to ask and the video id to ask for.
    if (!playbackService_ || !facts_) return;
    const std::string videoID = std::to_string(facts_->videoID);
    auto weak = weakHosted();
    auto reported = reportVideoLookup(videoID, [weak](const Video& video, const std::optional<platform::Dictionary>&,
                                                      const std::optional<platform::Error>&) {
        if (auto self = weak.lock()) self->handleFoundVideo(video);
    });
    // The callback owns the wrapped handler, not the screen, so closing the screen during the
    // lookup lets it go and the handler's step is skipped.
    playbackService_->findVideoWithVideoID(videoID, [reported](std::shared_ptr<const platform::HostedVideo> video,
                                                               std::optional<platform::Dictionary> reply,
                                                               std::optional<platform::Error> error) {
        // The catalogue's queue: the report and the screen's step run on main.
        platform::DispatchQueue::main()->async(
            [reported, video = std::move(video), reply = std::move(reply), error = std::move(error)] {
                reported(video, reply, error);
            });
    });
}

void NUVBrightCovePlayer::handleFoundVideo(const Video& video) {
    if (!video) {
        // Nothing plays without a video. The event is sent only for an asset that has a part
        // number, as that number is part of its data.
        if (facts_ && facts_->partNumber)
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType,
                                          platform::Dictionary{{"AssetID", facts_->assetID}, {"partNumber", *facts_->partNumber}});
        return;
    }
    bool removedEveryTrack = false;
    // The found video is shared and const, so the tracks are changed in an updated copy, which is
    // what every later step uses.
    auto updated = video->updated([&removedEveryTrack](platform::HostedVideo& copy) {
        const platform::Array* tracks = copy.properties[platform::HostedVideo::TextTracksKey].array();
        // A video without a track list is left as it is and does not count as having lost its
        // tracks, so its subtitle button stays.
        if (!tracks) return;
        auto kept = textTracksForAppLocales(*tracks);
        removedEveryTrack = kept.empty();
        copy.properties.set(platform::HostedVideo::TextTracksKey, std::move(kept));
    });
    // This only notes the wish; the button is hidden later, when the controller reports a change
    // of external playback.
    if (removedEveryTrack) needSubtitleButtonRemoved_ = true;
    auto source = hostedPlayerMasterSource(updated);
    // With no https master playlist there is nothing to scan or filter, so the controller plays
    // the video directly.
    if (!source) {
        handOverToController(updated);
        return;
    }
    auto weak = weakHosted();
    // The video and source are copied into the callback, as this method has returned long before
    // the count arrives.
    countSubtitleTracks(*platform::URL::parse(*source->url), [weak, updated, source = *source](int count) {
        if (auto self = weak.lock()) self->playFilteredStream(count, updated, source);
    });
}

// The master playlist's subtitle renditions

int NUVBrightCovePlayer::countSubtitleRenditions(std::string_view playlist) {
    static constexpr std::string_view prefix = "#EXT-X-MEDIA:";
    int count = 0;
    std::size_t start = 0;
    // Start may equal the size, as after a final line end; the search then finds nothing, the
    // empty line is skipped and the loop breaks.
    while (start <= playlist.size()) {
        std::size_t end = playlist.find_first_of("\r\n", start);
        std::string_view line = playlist.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // For #EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID="subs" the attributes split at the comma into
        // two pieces. The first starts with "TYPE=" and yields SUBTITLES, so the count rises by
        // one; a TYPE=AUDIO line adds nothing.
        if (line.starts_with(prefix)) {
            std::string_view attributes = line.substr(prefix.size());
            std::size_t from = 0;
            // The same bound as for lines: a trailing comma gives one last empty piece, which
            // matches nothing.
            while (from <= attributes.size()) {
                std::size_t comma = attributes.find(',', from);
                std::string_view piece =
                    attributes.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
                if (piece.starts_with("TYPE=")) {
                    // The last non-empty part after "TYPE=", its quotes stripped.
                    std::string last;
                    std::size_t at = 0;
                    // In "TYPE=SUBTITLES" the first find is at 0, so the first part is empty and
                    // ignored; the search goes on at 5 and takes the rest. A bare "TYPE=" leaves
                    // the result empty and is not counted.
                    while (at <= piece.size()) {
                        std::size_t next = piece.find("TYPE=", at);
                        std::string_view part = piece.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
                        if (!part.empty()) last = std::string(part);
                        if (next == std::string_view::npos) break;
                        // 5 is the length of "TYPE=".
                        at = next + 5;
                    }
                    if (hostedPlayerTrimmedQuotes(last) == "SUBTITLES") ++count;
                }
                if (comma == std::string_view::npos) break;
                from = comma + 1;
            }
        }
        // The last line need not end in a line break: it has been examined by now, so the scan can
        // stop.
        if (end == std::string_view::npos) break;
        // "\r\n" is one line end.
        start = end + (playlist.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return count;
}

void NUVBrightCovePlayer::countSubtitleTracks(const platform::URL& url, std::function<void(int count)> completion) {
    platform::URLRequest request(url);
    auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
        std::move(request), [url, completion = std::move(completion)](const platform::Data& data,
                                                                    const std::shared_ptr<const platform::HTTPURLResponse>&,
                                                                    const std::optional<platform::Error>& error) {
            // Stays 0 on a failed request or a body that is not valid UTF-8. Both therefore lead
            // to unfiltered playback through the controller rather than to none.
            int count = 0;
            std::optional<std::string> failure;
            if (error) {
                failure = error->localizedDescription();
            } else {
                // The body is copied and scanned here, off the main thread; only the count and any
                // failure text go on.
                std::string text(data.begin(), data.end());
                if (platform::Text::isValidUTF8(text)) count = countSubtitleRenditions(text);
            }
            // The session's queue: the event and the screen's step run on main.
            platform::DispatchQueue::main()->async([url, completion, count, failure] {
                if (failure)
                    NUVMetricsEvent::captureEvent(NUVMetricsEvent::GenericErrorEvent,
                                                  platform::Dictionary{{"error", PlaylistErrorText},
                                                                       {"url", url.absoluteString()},
                                                                       {"localizedDescription", *failure}});
                if (completion) completion(count);
            });
        });
    // A data task is created suspended and sends nothing until resumed.
    if (task) task->resume();
}

void NUVBrightCovePlayer::playFilteredStream(int count, const platform::HostedVideo& video,
                                             const platform::HostedVideo::Source& source) {
    // No renditions, or none that could be counted, means nothing to filter, so the vendor
    // controller keeps the video.
    if (count <= 0) {
        handOverToController(video);
        return;
    }
    // The changed scheme routes the playlist requests to the filterer set as the loader's delegate
    // below. When the address cannot be rewritten, the method logs and stops with the controller
    // still in place.
    auto filtered = source.url ? URLAdditions::ensuringScheme(*source.url, HLSClosedCaptionFilterer::Scheme) : std::nullopt;
    if (!filtered) {
        hostedPlayerLog().error("🎬 Error creating zovavideo:// URL from: " + source.url.value_or(""));
        return;
    }
    // The controller goes for good: its sessions would fight the filtered player.
    playbackController_.reset();
    // Gone, not NotMade: otherwise the next playbackController() call would build a new
    // controller.
    controllerState_ = ControllerState::Gone;
    auto asset = platform::MediaAsset::make(*filtered);
    // Set before an item is made from the asset, so that loading cannot begin without the
    // filterer.
    asset->resourceLoader()->setDelegate(closedCaptionFilterer_, assetResourceLoaderQueue_);
    auto item = platform::PlayerItem::make(asset);
    usePlayer(platform::Player::make(item));
    // Seeking comes before play so that playback is asked to start at the saved position instead
    // of at 0.
    player()->seek(hostedPlayerStart(currentPlayTime_));
    player()->play();
    // The base's observers still belong to the player just replaced; without this, progress and
    // the end would go unnoticed on the new one.
    addPlayerTimeObservers();
}

// The vendor controller's calls

void NUVBrightCovePlayer::playbackControllerDidReceiveLifecycleEvent(platform::HostedPlaybackController&,
                                                                     const std::shared_ptr<platform::HostedPlaybackSession>& session,
                                                                     const platform::HostedLifecycleEvent& event) {
    if (event.eventType != platform::HostedLifecycleEvent::Ready) return;
    // A session is remembered here only when its subtitles could not be settled on advance. The
    // mark is cleared before the second try, so there is no third.
    if (session && session == preferenceSession_) {
        preferenceSession_.reset();
        if (auto item = session->player() ? session->player()->currentItem() : nullptr) (void)applySubtitlePreference(*item);
    }
    // Reads the member, not playbackController(), so a late event after the controller was dropped
    // neither makes one nor seeks. The seek waits for Ready because the session's item has not
    // loaded before that.
    if (playbackController_) playbackController_->seekCurrentSession(hostedPlayerStart(currentPlayTime_));
}

void NUVBrightCovePlayer::playbackControllerDidAdvanceToSession(platform::HostedPlaybackController&,
                                                                const std::shared_ptr<platform::HostedPlaybackSession>& session) {
    if (!session) return;
    // The session brings its own player, which takes over from the current one before its item is
    // read.
    usePlayer(session->player());
    auto item = player() ? player()->currentItem() : nullptr;
    if (!item) return;
    addPlayerTimeObservers();
    // A new session's item is still loading: its legible group is known once it is ready.
    preferenceSession_ = applySubtitlePreference(*item) ? nullptr : session;
}

bool NUVBrightCovePlayer::applySubtitlePreference(platform::PlayerItem& item) {
    auto group = item.asset() ? item.asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible) : nullptr;
    // Returns whether the matter is settled. Without a legible group, an item of unknown status
    // may still gain one, so the answer is false and the caller tries again at Ready; with any
    // other status there is nothing to choose and the answer is true.
    if (!group) return item.status() != platform::PlayerItem::Status::Unknown;
    auto preference = preferredSubtitleLocale();
    // Subtitles that are on but have no stored locale fall to the other branch and are deselected.
    // The result of selecting is ignored, so a locale without a matching option still counts as
    // settled.
    if (preference.subtitlesOn && preference.storedLocale)
        (void)selectSubtitle(*preference.storedLocale, *group, item);
    else
        item.selectMediaOption(nullptr, *group);
    return true;
}

void NUVBrightCovePlayer::playbackControllerDidChangeExternalPlayback(platform::HostedPlaybackController&, bool) {
    // The new external-playback state does not matter; the change merely serves as the moment to
    // look for the button.
    hideSubtitleButtonIfNeeded();
}

void NUVBrightCovePlayer::hideSubtitleButtonIfNeeded() {
    if (!needSubtitleButtonRemoved_ || isSubtitleButtonRemoved_) return;
    // Set before the work is queued, so further calls in the meantime do not queue it again.
    isSubtitleButtonRemoved_ = true;
    auto weak = weakHosted();
    platform::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        // Checking first keeps a screen whose view is not loaded from loading it just to search
        // it.
        if (!self || !self->isViewLoaded()) return;
        if (auto button = hostedPlayerSubtitleButton(self->view())) {
            // Both are set, so the button stays invisible even if one of the two is later put
            // back.
            button->setAlpha(0);
            button->setHidden(true);
        }
    });
}

// Engagement

std::optional<std::string> NUVBrightCovePlayer::makeAnalyticsUserID() { return NUVHostedVideoTracking::makeAnalyticsUserID(); }

void NUVBrightCovePlayer::sendBrightcoveTrackerRequestWithDuration(const std::string& duration, const std::string& range) {
    // The user id is made once per view load, so the requests of one showing carry the same id.
    // Without it or a video id nothing is sent.
    if (!brightcoveUserID_ || !facts_) return;
    NUVHostedVideoTracking::sendTrackerRequest(std::to_string(facts_->videoID), duration, range, *brightcoveUserID_);
}

std::string NUVBrightCovePlayer::describeLine() const {
    std::string line = NUVAVPlayerController::describeLine();
    // Video id 42 and position 90 append " video=42 start=90"; without ids the video part is left
    // out.
    if (facts_) line += " video=" + std::to_string(facts_->videoID);
    line += " start=" + std::to_string(currentPlayTime_);
    return line;
}

}  // namespace zova
