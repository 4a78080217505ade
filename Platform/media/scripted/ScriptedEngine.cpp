/*
 * Plays media without decoding: a playback works out where the playhead would be from the clock
 * and reports cues, marks, stalls, test cards and the end to its listener. The engine keeps
 * scripts by URL and gives each playback its own copy. start loads from the script, a probed file
 * or HLS playlists, then the playback prepares, becomes ready and waits on one clock entry for its
 * next event; firing that event schedules the one after. Methods ending in Locked need mutex_
 * held, and the listener is called under it, so calling back into the playback from inside a
 * report would deadlock.
 */
#include "Platform/media/scripted/ScriptedEngine.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/engine/MediaPlayback.hpp"
#include "Platform/media/hls/HLSMasterPlaylist.hpp"
#include "Platform/media/hls/HLSMediaPlaylist.hpp"
#include "Platform/media/internal/HLSOptions.hpp"
#include "Platform/media/internal/HLSSubtitleText.hpp"
#include "Platform/media/internal/LibavProbe.hpp"
#include "Platform/media/internal/ResourceFetch.hpp"
#include "Platform/media/scripted/ScriptedTestCard.hpp"
#include "Platform/media/text/WebVTTDocument.hpp"
#include "Platform/runtime/Clock.hpp"

namespace platform {

namespace {

// Nanoseconds, which still fit the 32-bit timescale.
constexpr std::int32_t ScriptedTimescale = 1000000000;
// A video asset shows a new test card at least every this many media seconds while it plays.
constexpr double TestCardInterval = 1;

// Script times go through here before they are compared, so the same seconds give the same ticks
// and fireLocked can test events with ==.
MediaTime scriptedTime(double seconds) { return MediaTime::fromSeconds(seconds, ScriptedTimescale); }

// A scheme the engine does not load itself is taken as HLS whatever its path. Otherwise the path
// has to end in ".m3u8", in lower case.
bool isHLSURL(const URL& url) {
    std::string scheme = url.scheme().value_or("");
    if (!MediaEngine::loadsSchemeItself(scheme)) return true;
    std::string path = url.path();
    return path.size() >= 5 && path.compare(path.size() - 5, 5, ".m3u8") == 0;
}

std::string textOf(const Data& data) { return std::string(data.begin(), data.end()); }

// One playback; all state under one lock. Clock entries and loader answers call back into it.
class ScriptedPlayback : public MediaPlayback, public std::enable_shared_from_this<ScriptedPlayback> {
public:
    ScriptedPlayback(MediaPlaybackSetup setup, std::optional<ScriptedEngine::Asset> script)
        : setup_(std::move(setup)), script_(std::move(script)) {}
    // Clock entries and fetch answers hold weak pointers, so they do not keep a playback alive;
    // stop then cancels what is still pending.
    ~ScriptedPlayback() override { stop(); }

    void start() override;
    void setRate(double rate) override;
    void seek(std::uint64_t seekID, const MediaTime& time, const MediaTime& toleranceBefore,
              const MediaTime& toleranceAfter) override;
    void selectLegible(const std::optional<std::string>& optionKey) override;
    void setMarks(std::vector<MediaTime> marks) override;
    void setLooping(bool looping) override;
    void setMuted(bool) override {}
    void setVolume(float) override {}
    MediaTime currentTime() const override;
    void stop() override;

private:
    // A load goes from Idle through Loading and Preparing to Ready. Failed can still become
    // Stopped, but nothing leaves Stopped.
    enum class Phase { Idle, Loading, Preparing, Ready, Failed, Stopped };
    using Lock = std::unique_lock<std::mutex>;

    std::shared_ptr<MediaPlaybackListener> listener() const { return setup_.listener.lock(); }
    MediaTime positionLocked() const;
    // While this is false the position stands still at anchorMedia_ and no event is scheduled.
    bool movingLocked() const {
        return phase_ == Phase::Ready && rate_ > 0 && !stalled_ && !atEnd_;
    }
    // Sets both halves of the anchor together: the media time and the clock time at which it held.
    // Changing one without the other would make the playhead jump.
    void anchorLocked(const MediaTime& media) {
        anchorMedia_ = media;
        anchorClock_ = Clock::shared().now();
    }
    void rescheduleLocked();
    void fireLocked(const MediaTime& at);
    void prepareLocked();
    void becomeReadyLocked();
    void failLocked(const Error& error, bool whilePlaying);
    void reportCuesLocked(bool always);
    void showCardLocked();
    std::vector<MediaCue> activeCuesLocked(const MediaTime& at) const;
    void loadPlainLocked();
    void loadHLSLocked();
    void masterArrived(Data body, std::optional<Error> error);
    void playlistArrived(std::size_t index, Data body, std::optional<Error> error);
    void finishHLSLoadLocked();
    void loadSegmentsLocked(const std::string& key);
    void segmentArrived(const std::string& key, std::size_t index, Data body, std::optional<Error> error);
    void startLoadedRangeGrowthLocked();
    std::shared_ptr<media_detail::ResourceFetch> fetchLocked(const URL& url,
                                                             std::function<void(Data, std::optional<Error>)> done);

    mutable std::mutex mutex_;
    MediaPlaybackSetup setup_;
    std::optional<ScriptedEngine::Asset> script_;
    // The values playback runs on: a copy of the script, or what the probe or the playlists gave.
    ScriptedEngine::Asset asset_;
    MediaDescription description_;
    // Cues by option key, filled from the script, the probe, sidecar cues or loaded segments.
    std::map<std::string, std::vector<MediaCue>> cues_;
    Phase phase_ = Phase::Idle;
    double rate_ = 0;
    bool looping_ = false;
    bool stalled_ = false;
    bool atEnd_ = false;
    // Index of the next stall to play. Later ones are not looked at until it moves on, so a script
    // has to list its stalls in ascending order.
    std::size_t nextStall_ = 0;
    // Kept sorted by setMarks, as the upper_bound searches need.
    std::vector<MediaTime> marks_;
    MediaTime anchorMedia_ = MediaTime::zero();
    Date anchorClock_;
    std::optional<std::string> selected_;
    bool selectionChosen_ = false;
    // The cues last reported, against which reportCuesLocked looks for a change.
    std::vector<MediaCue> active_;
    // A seek asked for before the playback is ready; a later one replaces it.
    std::optional<std::pair<std::uint64_t, MediaTime>> pendingSeek_;
    // Zero means that nothing is scheduled.
    Clock::Token eventToken_ = 0, readyToken_ = 0, stallToken_ = 0, growthToken_ = 0;
    double loaded_ = 0;
    // Kept so that stop or a failure can cancel them.
    std::vector<std::shared_ptr<media_detail::ResourceFetch>> fetches_;
    // HLS: the master, the playlists still to come, the renditions by option key.
    std::optional<HLSMasterPlaylist> master_;
    std::vector<URL> playlistURLs_;
    std::vector<std::optional<HLSMediaPlaylist>> playlists_;
    std::size_t playlistsPending_ = 0;
    std::map<std::string, std::size_t> renditionPlaylist_;  // option key -> index in playlists_
    // One slot per segment, empty until its answer is in.
    std::map<std::string, std::vector<std::optional<WebVTTDocument>>> segmentCues_;
    std::map<std::string, bool> segmentsRequested_;
};

// From an anchor at 10 s, 1.5 s on the clock at rate 2 gives 13 s, or 12 s if the asset ends
// there. A clock that has not moved on, or has gone back, gives the anchor itself.
MediaTime ScriptedPlayback::positionLocked() const {
    if (!movingLocked()) return anchorMedia_;
    double elapsed = Clock::shared().now().timeIntervalSince(anchorClock_);
    if (elapsed <= 0) return anchorMedia_;
    MediaTime t = anchorMedia_ + scriptedTime(elapsed * rate_);
    MediaTime end = scriptedTime(asset_.duration);
    return t > end ? end : t;
}

MediaTime ScriptedPlayback::currentTime() const {
    std::lock_guard lock(mutex_);
    return positionLocked();
}

void ScriptedPlayback::start() {
    std::lock_guard lock(mutex_);
    // A second start, or one after stop, does nothing.
    if (phase_ != Phase::Idle) return;
    phase_ = Phase::Loading;
    if (isHLSURL(setup_.url))
        loadHLSLocked();
    else
        loadPlainLocked();
}

// A script comes first, then a probe of a local file; a URL with neither fails as not found. The
// load ends in this same call, with no fetch to wait for.
void ScriptedPlayback::loadPlainLocked() {
    if (script_) {
        asset_ = *script_;
        description_.duration = scriptedTime(asset_.duration);
        description_.hasVideo = asset_.hasVideo;
        description_.hasAudio = asset_.hasAudio;
        description_.commonMetadata = asset_.commonMetadata;
        // IDs count up over the tracks that exist: with video and audio the first subtitle track
        // gets 3, without either it gets 1.
        int trackID = 1;
        if (asset_.hasVideo) description_.tracks.push_back({trackID++, "vide", std::nullopt, std::nullopt, true});
        if (asset_.hasAudio) description_.tracks.push_back({trackID++, "soun", std::nullopt, std::nullopt, true});
        for (std::size_t i = 0; i < asset_.legibleTracks.size(); ++i) {
            const auto& track = asset_.legibleTracks[i];
            MediaLegibleOptionDescription option;
            // Built from the place in the script's list, so the first subtitle track is "track:0"
            // whatever its track ID. The same key leads to its cues.
            option.key = "track:" + std::to_string(i);
            option.displayName = track.name;
            option.localeIdentifier = track.extendedLanguageTag ? track.extendedLanguageTag : track.language;
            option.extendedLanguageTag = track.extendedLanguageTag;
            option.title = track.name;
            option.isDefault = track.isDefault;
            option.forced = track.forced;
            option.transcribesSpokenDialog = track.transcribesSpokenDialog;
            option.describesMusicAndSound = track.describesMusicAndSound;
            description_.legibleOptions.push_back(option);
            description_.tracks.push_back({trackID++, "sbtl", track.language, track.extendedLanguageTag, true});
            cues_[option.key] = track.cues;
        }
    } else if (setup_.url.isFileURL()) {
        Error error;
        auto probed = media_detail::probeMediaFile(setup_.url.path(), &error);
        if (!probed) {
            failLocked(error, false);
            return;
        }
        description_ = probed->description;
        cues_ = probed->cuesByOption;
        // The playhead needs a number to stop at, so a duration that is not numeric becomes 0.
        asset_.duration = description_.duration.isNumeric() ? description_.duration.seconds() : 0;
        asset_.hasVideo = description_.hasVideo;
        asset_.hasAudio = description_.hasAudio;
    } else {
        failLocked(MediaError::make(MediaError::NotFound, "Nothing scripted for " + setup_.url.absoluteString()), false);
        return;
    }
    prepareLocked();
}

std::shared_ptr<media_detail::ResourceFetch> ScriptedPlayback::fetchLocked(
    const URL& url, std::function<void(Data, std::optional<Error>)> done) {
    auto fetch = media_detail::fetchResource(url, setup_.resourceLoader, std::move(done));
    fetches_.push_back(fetch);
    return fetch;
}

void ScriptedPlayback::loadHLSLocked() {
    if (script_) asset_ = *script_;
    // For HLS the options come from the master playlist, so the script's own subtitle tracks are
    // dropped.
    asset_.legibleTracks.clear();
    // Captured weakly, so a pending answer does not keep the playback alive.
    std::weak_ptr<ScriptedPlayback> weak = shared_from_this();
    fetchLocked(setup_.url, [weak](Data body, std::optional<Error> error) {
        if (auto strong = weak.lock()) strong->masterArrived(std::move(body), std::move(error));
    });
}

void ScriptedPlayback::masterArrived(Data body, std::optional<Error> error) {
    std::lock_guard lock(mutex_);
    // An answer that comes after stop or a failure finds another phase and is dropped.
    if (phase_ != Phase::Loading) return;
    if (error) {
        failLocked(*error, false);
        return;
    }
    std::string text = textOf(body);
    if (!HLSMasterPlaylist::isMaster(text)) {
        // A media playlist on its own: its duration, no options.
        playlistURLs_.push_back(setup_.url);
        playlists_.push_back(HLSMediaPlaylist::parse(text));
        if (!playlists_.back()) {
            failLocked(MediaError::make(MediaError::Decode, "Not a playlist: " + setup_.url.absoluteString()), false);
            return;
        }
        finishHLSLoadLocked();
        return;
    }
    master_ = HLSMasterPlaylist::parse(text);
    // Points into master_, which is a member and so outlives this use.
    const HLSVariant* variant = master_ ? master_->firstVariant() : nullptr;
    if (!variant) {
        failLocked(MediaError::make(MediaError::Decode, "No variant in " + setup_.url.absoluteString()), false);
        return;
    }
    auto resolve = [this](const std::string& uri) { return URL::parse(uri, setup_.url); };
    std::vector<URL> urls;
    // The variant goes in first: finishHLSLoadLocked takes the duration from index 0.
    if (auto url = resolve(variant->uri)) urls.push_back(*url);
    else {
        failLocked(MediaError::make(MediaError::Decode, "A bad variant URI in the master"), false);
        return;
    }
    for (const auto& [option, rendition] : media_detail::legibleOptionsOfMaster(*master_)) {
        description_.legibleOptions.push_back(option);
        // tracks is empty before this loop, so the IDs run 100, 101 and so on.
        description_.tracks.push_back({static_cast<int>(100 + description_.tracks.size()), "sbtl", rendition->language,
                                       rendition->language, true});
        // A rendition without a URI still becomes an option and a track, but has no playlist to
        // load segments from.
        if (rendition->uri) {
            if (auto url = resolve(*rendition->uri)) {
                renditionPlaylist_[option.key] = urls.size();
                urls.push_back(*url);
            }
        }
    }
    playlistURLs_ = urls;
    playlists_.assign(urls.size(), std::nullopt);
    // A variant and two renditions with URIs make 3; each playlist that parses takes one off.
    playlistsPending_ = urls.size();
    std::weak_ptr<ScriptedPlayback> weak = shared_from_this();
    for (std::size_t i = 0; i < urls.size(); ++i)
        fetchLocked(urls[i], [weak, i](Data playlist, std::optional<Error> failure) {
            if (auto strong = weak.lock()) strong->playlistArrived(i, std::move(playlist), std::move(failure));
        });
}

// Answers may come in any order, since each carries the index it was asked for. One that fails or
// does not parse fails the whole load.
void ScriptedPlayback::playlistArrived(std::size_t index, Data body, std::optional<Error> error) {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Loading || index >= playlists_.size()) return;
    if (error) {
        failLocked(*error, false);
        return;
    }
    playlists_[index] = HLSMediaPlaylist::parse(textOf(body));
    if (!playlists_[index]) {
        failLocked(MediaError::make(MediaError::Decode, "Not a media playlist: " + playlistURLs_[index].absoluteString()),
                   false);
        return;
    }
    if (--playlistsPending_ == 0) finishHLSLoadLocked();
}

void ScriptedPlayback::finishHLSLoadLocked() {
    const auto& variant = playlists_.front();
    asset_.duration = variant ? variant->duration() : 0;
    // A playlist that may still grow is described as indefinite, while asset_.duration keeps the
    // length of the segments listed so far, where the playhead stops.
    description_.duration = variant && variant->isComplete() ? scriptedTime(asset_.duration) : MediaTime::indefinite();
    if (!script_) asset_.hasVideo = true;
    description_.hasVideo = asset_.hasVideo;
    description_.hasAudio = asset_.hasAudio;
    description_.commonMetadata = asset_.commonMetadata;
    prepareLocked();
}

// Loads a rendition's segments once, and just for assets that ask for it. It runs when an option
// is selected while ready, or on becoming ready with one already selected.
void ScriptedPlayback::loadSegmentsLocked(const std::string& key) {
    if (!asset_.loadsSubtitleSegments || segmentsRequested_[key]) return;
    auto it = renditionPlaylist_.find(key);
    if (it == renditionPlaylist_.end() || !playlists_[it->second]) return;
    segmentsRequested_[key] = true;
    const auto& playlist = *playlists_[it->second];
    segmentCues_[key].assign(playlist.segments.size(), std::nullopt);
    std::weak_ptr<ScriptedPlayback> weak = shared_from_this();
    for (std::size_t i = 0; i < playlist.segments.size(); ++i) {
        // Segment URIs are relative to their own playlist, not to the master.
        auto url = URL::parse(playlist.segments[i].uri, playlistURLs_[it->second]);
        if (!url) continue;
        fetchLocked(*url, [weak, key, i](Data body, std::optional<Error> error) {
            if (auto strong = weak.lock()) strong->segmentArrived(key, i, std::move(body), std::move(error));
        });
    }
}

void ScriptedPlayback::segmentArrived(const std::string& key, std::size_t index, Data body, std::optional<Error> error) {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Stopped || phase_ == Phase::Failed) return;
    auto& slots = segmentCues_[key];
    if (index >= slots.size()) return;
    // A segment that failed or does not parse fills its slot with an empty document, so it costs
    // its own cues without holding up the rest.
    WebVTTDocument document;
    if (!error)
        if (auto read = WebVTTDocument::parse(textOf(body))) document = std::move(*read);
    slots[index] = std::move(document);
    // With three segments arriving as 2, 0, 1, the first two calls return here and the third
    // builds the cues, in playlist order.
    if (std::any_of(slots.begin(), slots.end(), [](const auto& s) { return !s; })) return;
    // Every segment is in.
    std::vector<WebVTTDocument> documents;
    for (const auto& slot : slots) documents.push_back(*slot);
    cues_[key] = media_detail::cuesOfSegments(documents);
    // The new cues may already be due, and their starts and ends are new events to schedule.
    reportCuesLocked(false);
    rescheduleLocked();
}

// With an interval of 0.5, a step of 4 and a duration of 10, the range is reported as 4, 8 and 10
// seconds, half a second apart, and then the repeating entry is cancelled. It starts before the
// playback is ready, so ranges may be reported during preparation.
void ScriptedPlayback::startLoadedRangeGrowthLocked() {
    if (asset_.loadedRangeInterval <= 0 || asset_.loadedRangeStep <= 0) return;
    std::weak_ptr<ScriptedPlayback> weak = shared_from_this();
    Date first = Clock::shared().now().addingTimeInterval(asset_.loadedRangeInterval);
    growthToken_ = Clock::shared().scheduleRepeating(first, asset_.loadedRangeInterval, [weak] {
        auto strong = weak.lock();
        if (!strong) return;
        std::lock_guard lock(strong->mutex_);
        if (strong->phase_ == Phase::Stopped || strong->phase_ == Phase::Failed) return;
        strong->loaded_ = std::min(strong->asset_.duration, strong->loaded_ + strong->asset_.loadedRangeStep);
        if (auto l = strong->listener()) l->playbackLoadedRanges({TimeRange{MediaTime::zero(), scriptedTime(strong->loaded_)}});
        if (strong->loaded_ >= strong->asset_.duration) {
            Clock::shared().cancel(strong->growthToken_);
            strong->growthToken_ = 0;
        }
    });
}

// Loaded: a scripted failure at load, else ready after the scripted time.
void ScriptedPlayback::prepareLocked() {
    if (asset_.loadFailure) {
        failLocked(*asset_.loadFailure, false);
        return;
    }
    // Sidecar cues replace those loaded under the same key.
    for (const auto& [key, cues] : setup_.sidecarCues) cues_[key] = cues;
    startLoadedRangeGrowthLocked();
    phase_ = Phase::Preparing;
    if (asset_.secondsToReady > 0) {
        std::weak_ptr<ScriptedPlayback> weak = shared_from_this();
        readyToken_ = Clock::shared().schedule(Clock::shared().now().addingTimeInterval(asset_.secondsToReady), [weak] {
            auto strong = weak.lock();
            if (!strong) return;
            std::lock_guard inner(strong->mutex_);
            strong->becomeReadyLocked();
        });
    } else {
        becomeReadyLocked();
    }
}

void ScriptedPlayback::becomeReadyLocked() {
    // Ignores a clock entry that was already waiting for the lock when the playback failed or was
    // stopped.
    if (phase_ != Phase::Preparing) return;
    phase_ = Phase::Ready;
    readyToken_ = 0;
    // The rate may have been set while loading. Anchoring again keeps that waiting time from
    // counting as played.
    anchorLocked(MediaTime::zero());
    auto l = listener();
    // The listener gets the description first, then the loaded range when it does not grow by
    // script, then ready, and after that the answer to a seek made earlier.
    if (l) l->playbackDescribed(description_);
    if (!growthToken_ && asset_.loadedRangeInterval <= 0 && l)
        l->playbackLoadedRanges({TimeRange{MediaTime::zero(), scriptedTime(asset_.duration)}});
    if (l) l->playbackReady();
    if (selected_ && asset_.loadsSubtitleSegments) loadSegmentsLocked(*selected_);
    if (pendingSeek_) {
        auto [id, time] = *pendingSeek_;
        pendingSeek_.reset();
        MediaTime end = scriptedTime(asset_.duration);
        // Kept within the asset: in one of 60 s, a seek to 70 lands on 60 and one to -5 on 0.
        anchorLocked(time < MediaTime::zero() ? MediaTime::zero() : time > end ? end : time);
        if (l) l->playbackSeeked(id, anchorMedia_);
    }
    showCardLocked();
    reportCuesLocked(false);
    rescheduleLocked();
}

void ScriptedPlayback::failLocked(const Error& error, bool whilePlaying) {
    if (phase_ == Phase::Failed || phase_ == Phase::Stopped) return;
    // Taken before the phase changes, because positionLocked counts elapsed time only in Ready.
    // The playhead so freezes where it was.
    anchorMedia_ = positionLocked();
    phase_ = Phase::Failed;
    for (auto* token : {&eventToken_, &readyToken_, &stallToken_, &growthToken_}) {
        if (*token) Clock::shared().cancel(*token);
        *token = 0;
    }
    for (auto& fetch : fetches_) fetch->cancel();
    fetches_.clear();
    if (auto l = listener()) l->playbackFailed(error, whilePlaying);
}

std::vector<MediaCue> ScriptedPlayback::activeCuesLocked(const MediaTime& at) const {
    std::vector<MediaCue> out;
    if (!selected_) return out;
    auto it = cues_.find(*selected_);
    if (it == cues_.end()) return out;
    for (const auto& cue : it->second)
        if (cue.isActiveAt(at)) out.push_back(cue);
    return out;
}

void ScriptedPlayback::reportCuesLocked(bool always) {
    if (phase_ != Phase::Ready) return;
    MediaTime at = positionLocked();
    auto now = activeCuesLocked(at);
    // Stays silent while the same cues are active. When the last one ends the list differs and an
    // empty one is reported, which lets the listener clear its text.
    if (!always && now == active_) return;
    active_ = now;
    if (auto l = listener()) l->playbackCues(active_, at);
}

void ScriptedPlayback::showCardLocked() {
    if (phase_ != Phase::Ready || !asset_.hasVideo) return;
    if (auto l = listener()) l->playbackFrame(ScriptedTestCard::frame(positionLocked()));
}

// Keeps one clock entry at most, for the earliest event strictly after the anchor. From 2.3 s with
// a cue at 2.8, a mark at 4 and a stall at 5, that is 2.8; at rate 2 it fires 0.25 s after the
// anchor's clock time. Whatever changes rate, position, marks, cues or selection has to call this
// again.
void ScriptedPlayback::rescheduleLocked() {
    if (eventToken_) Clock::shared().cancel(eventToken_);
    eventToken_ = 0;
    if (!movingLocked()) return;
    MediaTime now = anchorMedia_;
    MediaTime end = scriptedTime(asset_.duration);
    // The end is the latest event, so something is due even without cues or marks.
    MediaTime next = end;
    auto consider = [&](const MediaTime& t) {
        if (t > now && t < next) next = t;
    };
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), now);
    if (mark != marks_.end()) consider(*mark);
    if (selected_) {
        auto it = cues_.find(*selected_);
        if (it != cues_.end())
            for (const auto& cue : it->second) {
                consider(cue.start);
                consider(cue.end);
            }
    }
    // This does not loop: at a stall, fireLocked either fails the playback or takes the stall, and
    // returns before it would schedule again.
    if (nextStall_ < asset_.stalls.size()) {
        MediaTime at = scriptedTime(asset_.stalls[nextStall_].at);
        if (at == now) {
            // Due now: at once, not through a clock entry that would fire on the clock's thread.
            fireLocked(now);
            return;
        }
        consider(at);
    }
    if (asset_.playFailure) consider(scriptedTime(asset_.playFailure->at));
    // The next whole interval after now: 2.3 gives 3, and exactly 3 gives 4.
    if (asset_.hasVideo) consider(scriptedTime((std::floor(now.seconds() / TestCardInterval) + 1) * TestCardInterval));
    // movingLocked has made sure that rate_ is above zero.
    double seconds = (next - now).seconds() / rate_;
    std::weak_ptr<ScriptedPlayback> weak = shared_from_this();
    // Counted from the anchor's clock time rather than from now, so time already played since then
    // is not waited for again.
    eventToken_ = Clock::shared().schedule(anchorClock_.addingTimeInterval(std::max(0.0, seconds)), [weak, next] {
        // Declared before the lock and so released after it: if this is the last reference, the
        // destructor's stop can take the mutex.
        auto strong = weak.lock();
        if (!strong) return;
        std::lock_guard lock(strong->mutex_);
        strong->eventToken_ = 0;
        // A pause, stop or failure may have come in while this entry waited for the lock.
        if (!strong->movingLocked()) return;
        strong->fireLocked(next);
    });
}

void ScriptedPlayback::fireLocked(const MediaTime& at) {
    MediaTime from = anchorMedia_;
    // Anchors at the event's own time, not at the slightly later time the clock woke up, so the ==
    // tests below hold and nearby events are not skipped.
    anchorLocked(at);
    auto l = listener();
    // Looks for a mark after from and up to at: moving from 3 to 4 crosses a mark at 4 but not one
    // at 3.
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), from);
    if (mark != marks_.end() && *mark <= at && l) l->playbackCrossed(from, at);
    showCardLocked();
    reportCuesLocked(false);
    // Tested before the stall, so a failure scripted for the same moment wins.
    if (asset_.playFailure && scriptedTime(asset_.playFailure->at) == at) {
        failLocked(asset_.playFailure->error, true);
        return;
    }
    if (nextStall_ < asset_.stalls.size() && scriptedTime(asset_.stalls[nextStall_].at) == at) {
        double seconds = asset_.stalls[nextStall_].seconds;
        ++nextStall_;
        stalled_ = true;
        if (l) l->playbackStalled(true);
        std::weak_ptr<ScriptedPlayback> weak = shared_from_this();
        stallToken_ = Clock::shared().schedule(Clock::shared().now().addingTimeInterval(seconds), [weak] {
            auto strong = weak.lock();
            if (!strong) return;
            std::lock_guard lock(strong->mutex_);
            strong->stallToken_ = 0;
            if (!strong->stalled_) return;
            strong->stalled_ = false;
            // The media time stays and the clock half moves to now, so the stalled seconds do not
            // count as played.
            strong->anchorLocked(strong->anchorMedia_);
            if (auto inner = strong->listener()) inner->playbackStalled(false);
            strong->rescheduleLocked();
        });
        // Nothing is scheduled during a stall; the entry above does that once it is over.
        return;
    }
    if (at == scriptedTime(asset_.duration)) {
        if (looping_) {
            anchorLocked(MediaTime::zero());
            // The scripted stalls happen again in each round.
            nextStall_ = 0;
            if (l) l->playbackEnded(true);
            reportCuesLocked(false);
        } else {
            // Stops the playhead until a seek or a positive rate clears it.
            atEnd_ = true;
            if (l) l->playbackEnded(false);
            return;
        }
    }
    rescheduleLocked();
}

void ScriptedPlayback::setRate(double rate) {
    std::lock_guard lock(mutex_);
    // The position is fixed at the old rate before the new one applies. After 4 s at rate 1, a
    // change to 2 goes on from 4 s; without this it would jump to 8.
    anchorMedia_ = positionLocked();
    anchorClock_ = Clock::shared().now();
    // A negative rate becomes 0, a pause.
    rate_ = std::max(0.0, rate);
    // Playing again after the end starts from the start.
    if (rate_ > 0 && atEnd_) {
        atEnd_ = false;
        anchorLocked(MediaTime::zero());
        nextStall_ = 0;
        reportCuesLocked(false);
    }
    showCardLocked();
    rescheduleLocked();
}

// The tolerances are ignored: a seek lands exactly on its target, kept within the asset.
void ScriptedPlayback::seek(std::uint64_t seekID, const MediaTime& time, const MediaTime&, const MediaTime&) {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Failed || phase_ == Phase::Stopped) return;
    if (phase_ != Phase::Ready) {
        pendingSeek_ = {seekID, time};
        return;
    }
    MediaTime end = scriptedTime(asset_.duration);
    MediaTime target = time < MediaTime::zero() ? MediaTime::zero() : time > end ? end : time;
    anchorLocked(target);
    atEnd_ = false;
    // With stalls at 2, 5 and 8, a seek to 5 passes over the first and leaves the one at 5 due, so
    // it happens at once if the playback is moving.
    nextStall_ = 0;
    while (nextStall_ < asset_.stalls.size() && scriptedTime(asset_.stalls[nextStall_].at) < target) ++nextStall_;
    if (auto l = listener()) l->playbackSeeked(seekID, target);
    showCardLocked();
    reportCuesLocked(false);
    rescheduleLocked();
}

void ScriptedPlayback::selectLegible(const std::optional<std::string>& optionKey) {
    std::lock_guard lock(mutex_);
    selected_ = optionKey;
    selectionChosen_ = true;
    // Before ready the choice is just stored, and becomeReadyLocked loads its segments.
    if (selected_ && phase_ == Phase::Ready) loadSegmentsLocked(*selected_);
    // Selecting nothing reports an empty list if cues were showing.
    reportCuesLocked(false);
    rescheduleLocked();
}

void ScriptedPlayback::setMarks(std::vector<MediaTime> marks) {
    std::lock_guard lock(mutex_);
    std::sort(marks.begin(), marks.end());
    marks_ = std::move(marks);
    // Anchoring at the present position keeps new marks behind it from being reported as crossed.
    anchorMedia_ = positionLocked();
    anchorClock_ = Clock::shared().now();
    rescheduleLocked();
}

void ScriptedPlayback::setLooping(bool looping) {
    std::lock_guard lock(mutex_);
    // Read when the end is reached, so nothing needs scheduling again here.
    looping_ = looping;
}

// Later calls return at once, so the destructor may follow an explicit stop.
void ScriptedPlayback::stop() {
    std::vector<std::shared_ptr<media_detail::ResourceFetch>> fetches;
    {
        std::lock_guard lock(mutex_);
        if (phase_ == Phase::Stopped) return;
        anchorMedia_ = positionLocked();
        phase_ = Phase::Stopped;
        for (auto* token : {&eventToken_, &readyToken_, &stallToken_, &growthToken_}) {
            if (*token) Clock::shared().cancel(*token);
            *token = 0;
        }
        // Moved out so that they are cancelled after the lock is released.
        fetches = std::move(fetches_);
        fetches_.clear();
        // No report can reach the listener from here on.
        setup_.listener.reset();
    }
    for (auto& fetch : fetches) fetch->cancel();
}

}  // namespace

std::shared_ptr<ScriptedEngine> ScriptedEngine::make() { return std::shared_ptr<ScriptedEngine>(new ScriptedEngine()); }

// Replaces an earlier script for the same URL. Playbacks already made keep the copy they were
// given.
void ScriptedEngine::script(const std::string& url, Asset asset) {
    std::lock_guard lock(mutex_);
    scripts_[url] = std::move(asset);
}

std::optional<ScriptedEngine::Asset> ScriptedEngine::scriptFor(const std::string& url) const {
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(url);
    if (it == scripts_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<MediaPlayback> ScriptedEngine::makePlayback(MediaPlaybackSetup setup) {
    // Looked up before setup is moved from, by the exact absolute string. Without a match the
    // playback gets no script and start turns to the URL itself.
    auto script = scriptFor(setup.url.absoluteString());
    return std::make_shared<ScriptedPlayback>(std::move(setup), std::move(script));
}

}  // namespace platform
