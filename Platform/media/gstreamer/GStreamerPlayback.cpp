#include "Platform/media/internal/GStreamerPlayback.hpp"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/engine/MediaPlayback.hpp"
#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/media/hls/HLSMasterPlaylist.hpp"
#include "Platform/media/internal/HLSOptions.hpp"
#include "Platform/media/internal/HLSRenditionCueLoad.hpp"
#include "Platform/media/internal/HLSSubtitleText.hpp"
#include "Platform/media/internal/LanguageCodes.hpp"
#include "Platform/media/internal/LibavProbe.hpp"
#include "Platform/media/internal/LoopbackBridge.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"

namespace platform::media_detail {

namespace {

constexpr std::int32_t Nanoseconds = 1000000000;

MediaTime fromClockTime(GstClockTime t) {
    return GST_CLOCK_TIME_IS_VALID(t) ? MediaTime::make(static_cast<std::int64_t>(t), Nanoseconds) : MediaTime::invalid();
}

GstClockTime toClockTime(const MediaTime& t) {
    if (!t.isNumeric() || t <= MediaTime::zero()) return 0;
    return static_cast<GstClockTime>(t.convertedTo(Nanoseconds).value);
}

bool needsBridge(const URL& url) {
    std::string scheme = url.scheme().value_or("");
    if (!MediaEngine::loadsSchemeItself(scheme)) return true;
    return scheme == "file" && url.path().ends_with(".m3u8");
}

// GStreamer's errors in our codes.
Error mediaErrorOf(const GError* error) {
    std::string text = error && error->message ? error->message : "playback failed";
    if (!error) return MediaError::make(MediaError::Decode, text);
    if (error->domain == GST_RESOURCE_ERROR) {
        if (error->code == GST_RESOURCE_ERROR_NOT_FOUND || error->code == GST_RESOURCE_ERROR_OPEN_READ)
            return MediaError::make(MediaError::NotFound, text);
        return MediaError::make(MediaError::Network, text);
    }
    if (error->domain == GST_STREAM_ERROR &&
        (error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND || error->code == GST_STREAM_ERROR_TYPE_NOT_FOUND ||
         error->code == GST_STREAM_ERROR_WRONG_TYPE || error->code == GST_STREAM_ERROR_NOT_IMPLEMENTED))
        return MediaError::make(MediaError::Unsupported, text);
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return MediaError::make(MediaError::Unsupported, text);
    return MediaError::make(MediaError::Decode, text);
}

std::string languageOfStream(GstStream* stream) {
    std::string language;
    if (GstTagList* tags = gst_stream_get_tags(stream)) {
        gchar* code = nullptr;
        if (gst_tag_list_get_string(tags, GST_TAG_LANGUAGE_CODE, &code) && code) language = code;
        g_free(code);
        gst_tag_list_unref(tags);
    }
    return localeForLanguageCode(language);
}

// The language part of a locale ("pt-BR" -> "pt").
std::string primaryLanguage(const std::optional<std::string>& locale) {
    if (!locale) return {};
    std::string l = *locale;
    std::size_t dash = l.find_first_of("-_");
    return localeForLanguageCode(dash == std::string::npos ? l : l.substr(0, dash));
}

void audioSinkNotice() {
    static std::once_flag once;
    std::call_once(once, [] { Log::info("media", "no audio device answered: audio plays into a synced fakesink"); });
}

std::atomic<int> liveCores{0};

// A local file's pipeline that has not prerolled within this many seconds, with nothing at its
// sinks, is taken as stuck (1.22's decodebin3 now and then drops streams that ended in the
// source bin's queues before it linked them) and built again, at most so many times.
constexpr double PrerollSeconds = 3;
constexpr int PrerollRebuilds = 4;

// A local file's pipeline told to play whose sinks then see no buffer for this many checks, a
// second apart, has stalled (1.22's decodebin3 now and then stops its other inputs when the
// sparse text stream ends before they are linked): it is built again and resumed where it
// stood, at most so many times.
constexpr double PlayCheckSeconds = 1;
constexpr int QuietChecksToStall = 2;
constexpr int PlayRebuilds = 4;

// Stuck pipelines, kept as they are for the life of the process: setting one to NULL crashed
// inside playbin3's sink bin. Nothing of ours is left attached to them.
void parkStuckPipeline(GstElement* pipeline) {
    static std::mutex mutex;
    static auto* parked = new std::vector<GstElement*>();
    std::lock_guard lock(mutex);
    parked->push_back(pipeline);
}

// Every element inside the bin, however deep; `restart` runs when the bin changed under the walk,
// which then starts again from the first element.
template <class Visit, class Restart>
void forEachElementInBin(GstElement* bin, Visit visit, Restart restart) {
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    for (bool done = false; !done;) {
        switch (gst_iterator_next(it, &item)) {
            case GST_ITERATOR_OK:
                visit(GST_ELEMENT(g_value_get_object(&item)));
                g_value_reset(&item);
                break;
            case GST_ITERATOR_RESYNC:
                restart();
                gst_iterator_resync(it);
                break;
            default:
                done = true;
                break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

// 1.22's decodebin3 passes parsed inputs through an identity each. When an input reaches its end
// before another input's first buffer has unblocked them all (a short clip read faster than its
// streams start, as under load), that pass drops the ended input's stream, leaving its identity
// unlinked; leaving PAUSED then dereferences the missing stream. Such a pipeline must not leave
// PAUSED: it is parked instead.
bool lostParsedInput(GstElement* pipeline) {
    GType decodebinType = g_type_from_name("GstDecodebin3");
    if (!decodebinType || !GST_IS_BIN(pipeline)) return false;
    bool lost = false;
    forEachElementInBin(
        pipeline,
        [&](GstElement* element) {
            GstElementFactory* factory = gst_element_get_factory(element);
            GstObject* parent = gst_object_get_parent(GST_OBJECT(element));
            if (parent && factory && g_type_is_a(G_OBJECT_TYPE(parent), decodebinType) &&
                std::strcmp(GST_OBJECT_NAME(factory), "identity") == 0) {
                if (GstPad* src = gst_element_get_static_pad(element, "src")) {
                    // Started (a stream-start outlives flushes) yet unlinked from its slot.
                    if (!gst_pad_is_linked(src))
                        if (GstEvent* start = gst_pad_get_sticky_event(src, GST_EVENT_STREAM_START, 0)) {
                            lost = true;
                            gst_event_unref(start);
                        }
                    gst_object_unref(src);
                }
            }
            if (parent) gst_object_unref(parent);
        },
        [&] { lost = false; });
    return lost;
}

// How long a stopping pipeline waits for an adaptive demuxer to finish reading its manifest.
constexpr double DemuxerSettleSeconds = 5;

GstPadProbeReturn dropInput(GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_DROP; }

// An adaptive demuxer reads its manifest on its input's thread, the media playlists' downloads
// included. When the stop comes before its scheduler thread has run, 1.22's demuxer does not
// wait for that read: it stops its downloads under it, and the read then aborts the process on
// a download that ended with neither bytes nor an error. So its input takes nothing more, and
// the stop waits, within a bound, for the read it already holds (its input's stream lock).
void settleDemuxers(GstElement* pipeline) {
    GType demuxType = g_type_from_name("GstAdaptiveDemux2");
    if (!demuxType || !GST_IS_BIN(pipeline)) return;
    std::vector<GstPad*> inputs;
    forEachElementInBin(
        pipeline,
        [&](GstElement* element) {
            if (g_type_is_a(G_OBJECT_TYPE(element), demuxType))
                if (GstPad* pad = gst_element_get_static_pad(element, "sink")) inputs.push_back(pad);
        },
        [&] {
            for (GstPad* pad : inputs) gst_object_unref(pad);
            inputs.clear();
        });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(DemuxerSettleSeconds);
    for (GstPad* pad : inputs) {
        // Probes run under the stream lock: once it was free, nothing reaches the demuxer.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM, dropInput, nullptr, nullptr);
        GRecMutex* streamLock = GST_PAD_GET_STREAM_LOCK(pad);
        bool held = g_rec_mutex_trylock(streamLock);
        while (!held && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            held = g_rec_mutex_trylock(streamLock);
        }
        if (held) g_rec_mutex_unlock(streamLock);
        else Log::error("media", "a demuxer still read its manifest as its pipeline stopped");
        gst_object_unref(pad);
    }
}

struct Core : std::enable_shared_from_this<Core> {
    Core() { ++liveCores; }
    ~Core() { --liveCores; }
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    MediaPlaybackSetup setup;
    bool realTime = true;
    std::shared_ptr<DispatchQueue> queue;

    // Guards everything below that the streaming threads touch, and the reports.
    mutable std::mutex mutex;
    bool stopped = false;
    std::vector<MediaTime> marks;
    GstClockTime lastPosition = 0;
    guint32 segmentSeqnum = GST_SEQNUM_INVALID;
    std::atomic<GstClockTime> current{0};
    std::atomic<bool> videoSeen{false};
    std::atomic<bool> sinkSawBuffer{false};
    std::atomic<std::uint64_t> sinkBuffers{0};
    // A pipeline built again after a stall prerolls at the start: what it shows before the seek
    // back to where playing stood is not the item's.
    std::atomic<bool> resuming{false};
    std::vector<MediaCue> pendingCues;
    std::vector<MediaCue> activeCues;
    // Cues shown by the picture's position that the pipeline does not read: a sidecar option's,
    // or an HLS subtitle rendition's (read by us: the demuxer gets the master without them, so a
    // choice needs no select-streams and no flush, which restarted the demuxer's tracks while
    // their downloads ran). The media's own are dropped meanwhile, and the streams stay as they
    // were: deselecting a file's text stream now and then stalled the pipeline.
    bool ownCuesSelected = false;
    std::vector<MediaCue> ownCues;
    std::string selectedTextStream;  // empty: captions off
    std::optional<Error> loadError;
    std::string masterText;

    // Queue only.
    std::string playedURI;
    GstElement* pipeline = nullptr;
    // Bumped with each pipeline built: messages of one before are dropped.
    unsigned pipelineGeneration = 0;
    int prerollRebuilds = 0;
    int playRebuilds = 0;
    std::uint64_t playWatch = 0;  // the latest watch armed; earlier ones end
    std::uint64_t watchedBuffers = 0;
    int quietChecks = 0;
    MediaTime resumeAt = MediaTime::zero();
    std::chrono::steady_clock::time_point builtAt;
    std::vector<std::pair<GstPad*, gulong>> probes;
    GstElement* videoSink = nullptr;
    GstElement* textSink = nullptr;
    GstStreamCollection* collection = nullptr;
    // The last select-streams and the collection it was for (compared, never dereferenced).
    std::vector<std::string> selectionSent;
    const GstStreamCollection* selectionSentFor = nullptr;
    std::string bridgeToken;
    std::optional<ProbedFile> probed;
    MediaDescription description;
    bool ready = false;
    bool failed = false;
    bool atEnd = false;
    bool stalled = false;
    bool looping = false;
    double rate = 0;
    double appliedRate = 1;
    std::optional<std::string> selectedKey;
    bool selectionGiven = false;
    // A text stream chosen while playing starts where the demuxer has read to, ahead of the
    // picture: once it is selected, a seek to the position reads it from there.
    std::string refillFor;
    // The latest caption re-read asked for: an earlier one still waiting is dropped.
    std::uint64_t captionReread = 0;
    bool captionWaiting = false;  // playing waits for it
    // The latest seek asked for, and whether it waits for the bridge to be idle (playing too).
    std::uint64_t seekDeferral = 0;
    bool seekWaiting = false;
    std::optional<std::pair<std::uint64_t, MediaTime>> pendingSeek;
    std::optional<std::pair<std::uint64_t, MediaTime>> seekInFlight;
    // HLS subtitle renditions by option key, their cues once read, and the read under way;
    // playing waits for the chosen one's cues.
    std::map<std::string, URL> renditionPlaylists;
    std::map<std::string, std::vector<MediaCue>> renditionCues;
    std::shared_ptr<HLSRenditionCueLoad> cueLoad;
    std::string cueLoadFor;
    std::uint64_t cueLoadSerial = 0;
    bool cuesLoading = false;
    bool muted = false;
    double volume = 1;

    template <class F>
    void report(F&& f) {
        std::lock_guard lock(mutex);
        if (stopped) return;
        if (auto l = setup.listener.lock()) f(*l);
    }

    // Queue.
    void start();
    void buildPipeline();
    void armPrerollWatchdog(bool grace);
    void checkPreroll(unsigned generation, bool grace);
    void rebuildUnready(const char* why);
    void detachPipeline();
    void watchPlay();
    void scheduleCheckPlay(std::uint64_t serial);
    void checkPlay(std::uint64_t serial);
    void rebuildStalled();
    bool watchesPlay() const { return probed && bridgeToken.empty(); }
    // Playing waits for a caption re-read, a rendition's cues or a deferred seek.
    bool pictureWaits() const { return captionWaiting || cuesLoading || seekWaiting; }
    // An HLS item's download runs through the bridge: flushes wait for it.
    bool bridgeBusy() const { return !bridgeToken.empty() && LoopbackBridge::shared().isServing(bridgeToken); }
    void handle(GstMessage* message, unsigned generation);
    void becomeReady();
    void describe();
    void sendSelection();
    void chooseOwnCues();
    void loadRenditionCues(const std::string& key, const URL& playlist);
    void endCueLoad();
    // Where a seek to `time` lands: within the media.
    GstClockTime seekTarget(const MediaTime& time) const;
    void performSeek(std::uint64_t id, const MediaTime& time, bool accurate, bool keepCues = false);
    void rereadCaptions(bool keepCues);
    void whenBridgeIdle(std::function<void(Core&)> work);
    void applyRate();
    void teardown();
    void fail(const Error& error);

    // Streaming threads.
    void sawBuffer(GstPad* pad, GstBuffer* buffer, bool fromVideo);
    void sawText(GstAppSink* sink, GstSample* sample);
    void sawFrame(GstAppSink* sink, GstSample* sample);
    void updateCuesLocked(GstClockTime at);
};

struct BusTarget {
    std::weak_ptr<Core> core;
    unsigned generation = 0;
};

GstBusSyncReply busHandler(GstBus*, GstMessage* message, gpointer data) {
    auto* target = static_cast<BusTarget*>(data);
    if (auto core = target->core.lock()) {
        gst_message_ref(message);
        unsigned generation = target->generation;
        core->queue->async([core, message, generation] {
            core->handle(message, generation);
            gst_message_unref(message);
        });
    }
    return GST_BUS_DROP;
}

// Tests: the next local file's pipeline holds its sinks' buffers from this stream time on, as
// the stalls seen with 1.22 do. Negative: none.
std::atomic<std::int64_t> stallNextAt{-1};

GstPadProbeReturn stallProbe(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstClockTime at = *static_cast<GstClockTime*>(data);
    return buffer && GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_PTS(buffer) >= at ? GST_PAD_PROBE_OK : GST_PAD_PROBE_PASS;
}

GstPadProbeReturn bufferProbe(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* entry = static_cast<std::pair<Core*, bool>*>(data);
    if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info)) entry->first->sawBuffer(pad, buffer, entry->second);
    return GST_PAD_PROBE_OK;
}

// An app sink's sample, to the core's reader of its kind: the one it holds while paused
// (preroll: the picture a paused seek lands on) and those it renders.
template <void (Core::*See)(GstAppSink*, GstSample*), GstSample* (*Pull)(GstAppSink*)>
GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
    if (GstSample* sample = Pull(sink)) {
        (static_cast<Core*>(data)->*See)(sink, sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

template <void (Core::*See)(GstAppSink*, GstSample*)>
GstAppSinkCallbacks sinkCallbacks() {
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample<See, gst_app_sink_pull_sample>;
    callbacks.new_preroll = onSample<See, gst_app_sink_pull_preroll>;
    return callbacks;
}

void Core::start() {
    std::string uri = setup.url.absoluteString();
    if (setup.url.isFileURL() && !needsBridge(setup.url)) {
        Error error;
        probed = probeMediaFile(setup.url.path(), &error);
        if (!probed) {
            fail(error);
            return;
        }
    }
    if (needsBridge(setup.url)) {
        std::weak_ptr<Core> weak = weak_from_this();
        URL master = setup.url;
        auto bridged = LoopbackBridge::shared().registerAsset(
            setup.url, setup.url.isFileURL() ? nullptr : setup.resourceLoader, [weak, master](const URL& url, const Data& body) {
                auto core = weak.lock();
                if (!core) return;
                std::lock_guard lock(core->mutex);
                if (core->masterText.empty() && (url == master || url.path() == master.path()))
                    core->masterText.assign(body.begin(), body.end());
            },
            [](std::string_view playlist) { return masterWithoutSubtitles(playlist); });
        if (!bridged) {
            fail(MediaError::make(MediaError::Unsupported, "No loopback bridge for " + uri));
            return;
        }
        bridgeToken = LoopbackBridge::tokenOf(*bridged);
        uri = bridged->absoluteString();
        // The loader's failures: the item fails with the delegate's own error.
        if (setup.resourceLoader && !setup.url.isFileURL()) {
            // Whatever the sources would make of it (a demuxer retries or skips a segment), the
            // delegate's error ends the item.
            LoopbackBridge::shared().onLoadFailure(bridgeToken, [weak](const Error& error) {
                auto core = weak.lock();
                if (!core) return;
                {
                    std::lock_guard lock(core->mutex);
                    if (core->stopped) return;
                    if (!core->loadError) core->loadError = error;
                }
                core->queue->async([weak, error] {
                    auto c = weak.lock();
                    if (!c) return;
                    {
                        std::lock_guard lock(c->mutex);
                        if (c->stopped) return;
                    }
                    c->fail(error);
                });
            });
        }
    }
    playedURI = uri;
    buildPipeline();
}

void Core::buildPipeline() {
    pipeline = gst_element_factory_make("playbin3", nullptr);
    if (!pipeline) {
        fail(MediaError::make(MediaError::Unsupported, "No playbin3"));
        return;
    }
    ++pipelineGeneration;
    builtAt = std::chrono::steady_clock::now();
    videoSeen = false;
    sinkSawBuffer = false;
    gst_object_ref_sink(pipeline);
    g_object_set(pipeline, "uri", playedURI.c_str(), nullptr);

    // Video: videoconvert into BGRx frames.
    GstElement* videoBin = gst_bin_new("video-output");
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    videoSink = gst_element_factory_make("appsink", "video-frames");
    GstCaps* bgrx = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    gst_app_sink_set_caps(GST_APP_SINK(videoSink), bgrx);
    gst_caps_unref(bgrx);
    g_object_set(videoSink, "sync", realTime ? TRUE : FALSE, "emit-signals", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(videoBin), convert, videoSink, nullptr);
    gst_element_link(convert, videoSink);
    GstPad* convertSink = gst_element_get_static_pad(convert, "sink");
    gst_element_add_pad(videoBin, gst_ghost_pad_new("sink", convertSink));
    gst_object_unref(convertSink);
    GstAppSinkCallbacks videoCallbacks = sinkCallbacks<&Core::sawFrame>();
    gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &videoCallbacks, this, nullptr);
    std::int64_t stallAt = watchesPlay() ? stallNextAt.exchange(-1) : -1;
    auto probe = [this, stallAt](GstPad* pad, bool fromVideo) {
        if (stallAt >= 0)
            gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER), stallProbe,
                              new GstClockTime(static_cast<GstClockTime>(stallAt)), [](gpointer p) { delete static_cast<GstClockTime*>(p); });
        gulong id = gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, bufferProbe, new std::pair<Core*, bool>(this, fromVideo),
                                      [](gpointer p) { delete static_cast<std::pair<Core*, bool>*>(p); });
        probes.emplace_back(pad, id);  // holds the pad's reference
    };
    probe(gst_element_get_static_pad(videoSink, "sink"), true);

    // Timed text into an app sink.
    textSink = gst_element_factory_make("appsink", "text-cues");
    GstCaps* text = gst_caps_new_empty_simple("text/x-raw");
    gst_app_sink_set_caps(GST_APP_SINK(textSink), text);
    gst_caps_unref(text);
    g_object_set(textSink, "sync", realTime ? TRUE : FALSE, "emit-signals", FALSE, "async", FALSE, nullptr);
    GstAppSinkCallbacks textCallbacks = sinkCallbacks<&Core::sawText>();
    gst_app_sink_set_callbacks(GST_APP_SINK(textSink), &textCallbacks, this, nullptr);

    // Audio: the device, else a synced fakesink; tests take a fakesink that does not wait.
    GstElement* audioSink = nullptr;
    if (realTime) {
        audioSink = gst_element_factory_make("autoaudiosink", nullptr);
        if (audioSink && gst_element_set_state(audioSink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(audioSink, GST_STATE_NULL);
            gst_object_unref(audioSink);
            audioSink = nullptr;
        }
        if (audioSink) gst_element_set_state(audioSink, GST_STATE_NULL);
    }
    if (!audioSink) {
        if (realTime) audioSinkNotice();
        audioSink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(audioSink, "sync", realTime ? TRUE : FALSE, nullptr);
    }
    if (GstPad* audioPad = gst_element_get_static_pad(audioSink, "sink")) probe(audioPad, false);
    g_object_set(pipeline, "video-sink", videoBin, "audio-sink", audioSink, "text-sink", textSink, nullptr);
    g_object_set(pipeline, "mute", muted ? TRUE : FALSE, "volume", volume, nullptr);

    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, busHandler, new BusTarget{weak_from_this(), pipelineGeneration},
                             [](gpointer p) { delete static_cast<BusTarget*>(p); });
    gst_object_unref(bus);
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        fail(MediaError::make(MediaError::Unsupported, "Cannot play " + setup.url.absoluteString()));
    else if (probed && bridgeToken.empty())
        armPrerollWatchdog(false);
}

// Only a local file's: an HLS item's preroll waits on the loader's delegate, which may hold it.
void Core::armPrerollWatchdog(bool grace) {
    std::weak_ptr<Core> weak = weak_from_this();
    unsigned generation = pipelineGeneration;
    queue->asyncAfter(PrerollSeconds, [weak, generation, grace] {
        if (auto core = weak.lock()) core->checkPreroll(generation, grace);
    });
}

void Core::checkPreroll(unsigned generation, bool grace) {
    if (generation != pipelineGeneration || ready || failed || !pipeline) return;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
    }
    // A pipeline whose sinks have seen buffers is slow, not stuck: one more bound.
    if (sinkSawBuffer && !grace) {
        armPrerollWatchdog(true);
        return;
    }
    rebuildUnready("a local file's pipeline did not preroll: built again");
}

void Core::rebuildUnready(const char* why) {
    detachPipeline();
    if (++prerollRebuilds > PrerollRebuilds) {
        fail(MediaError::make(MediaError::Decode, "The file never became ready: " + setup.url.absoluteString()));
        return;
    }
    Log::info("media", why);
    buildPipeline();
}

// Leaves the stuck pipeline parked with nothing of ours attached: no probe, no sink callback,
// no bus handler.
void Core::detachPipeline() {
    for (auto& [pad, id] : probes) {
        gst_pad_remove_probe(pad, id);
        gst_object_unref(pad);
    }
    probes.clear();
    GstAppSinkCallbacks none{};
    for (GstElement* sink : {videoSink, textSink})
        if (sink) gst_app_sink_set_callbacks(GST_APP_SINK(sink), &none, nullptr, nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    parkStuckPipeline(std::exchange(pipeline, nullptr));
    videoSink = textSink = nullptr;
    if (collection) gst_object_unref(collection);
    collection = nullptr;
    selectionSent.clear();
    selectionSentFor = nullptr;
}

void Core::fail(const Error& error) {
    if (failed) return;
    failed = true;
    Error reported = error;
    {
        std::lock_guard lock(mutex);
        if (loadError) reported = *loadError;
    }
    bool whilePlaying = ready;
    endCueLoad();
    report([&](MediaPlaybackListener& l) { l.playbackFailed(reported, whilePlaying); });
    if (!bridgeToken.empty()) LoopbackBridge::shared().cancelDependentRequests(bridgeToken);
    if (pipeline && lostParsedInput(pipeline)) {
        Log::info("media", "a pipeline that dropped an ended input is parked, not stopped");
        detachPipeline();
    }
    if (pipeline) {
        settleDemuxers(pipeline);
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }
}

void Core::handle(GstMessage* message, unsigned generation) {
    if (failed || !pipeline || generation != pipelineGeneration) return;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
    }
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            fail(mediaErrorOf(error));
            if (error) g_error_free(error);
            break;
        }
        case GST_MESSAGE_ASYNC_DONE:
            if (!ready && watchesPlay() && lostParsedInput(pipeline)) {
                // Prerolled without one of its inputs: no flush would preroll it again, so a
                // seek from here would never land.
                rebuildUnready("a local file's pipeline dropped an ended input while prerolling: built again");
            } else if (!ready) {
                becomeReady();
            } else if (resuming) {
                // Built again after a stall: back to where it stood, and on as it was.
                sendSelection();
                performSeek(0, resumeAt, true, true);
                resuming = false;
                applyRate();
            } else if (seekInFlight) {
                auto [id, time] = *seekInFlight;
                seekInFlight.reset();
                report([&](MediaPlaybackListener& l) { l.playbackSeeked(id, time); });
            }
            break;
        case GST_MESSAGE_STREAMS_SELECTED: {
            if (refillFor.empty()) break;
            bool selected = false;
            for (guint i = 0; i < gst_message_streams_selected_get_size(message); ++i) {
                if (GstStream* stream = gst_message_streams_selected_get_stream(message, i)) {
                    const gchar* id = gst_stream_get_stream_id(stream);
                    selected = selected || (id && refillFor == id);
                    gst_object_unref(stream);
                }
            }
            if (!selected) break;
            refillFor.clear();
            // Where it is, with the cues it shows: the ones read again are the same.
            rereadCaptions(true);
            break;
        }
        case GST_MESSAGE_STREAM_COLLECTION: {
            GstStreamCollection* received = nullptr;
            gst_message_parse_stream_collection(message, &received);
            if (received) {
                if (collection) gst_object_unref(collection);
                collection = received;
                // A pipeline built again waits for its preroll: a selection sent while decodebin3
                // still links its outputs blocked for good.
                if (ready && !resuming) sendSelection();
            }
            break;
        }
        case GST_MESSAGE_EOS: {
            if (!ready) break;
            MediaTime end = description.duration.isNumeric() ? description.duration : fromClockTime(current.load());
            {
                std::lock_guard lock(mutex);
                MediaTime from = fromClockTime(lastPosition);
                auto mark = std::upper_bound(marks.begin(), marks.end(), from);
                if (!stopped && mark != marks.end() && *mark <= end)
                    if (auto l = setup.listener.lock()) l->playbackCrossed(from, end);
                lastPosition = toClockTime(end);
                current = toClockTime(end);
                pendingCues.clear();
                updateCuesLocked(toClockTime(end));
            }
            if (looping) {
                report([](MediaPlaybackListener& l) { l.playbackEnded(true); });
                performSeek(0, MediaTime::zero(), true);
            } else {
                // Paused at the end, as the contract has it: a seek from here does not play on.
                atEnd = true;
                rate = 0;
                gst_element_set_state(pipeline, GST_STATE_PAUSED);
                report([](MediaPlaybackListener& l) { l.playbackEnded(false); });
            }
            break;
        }
        case GST_MESSAGE_BUFFERING: {
            gint percent = 100;
            gst_message_parse_buffering(message, &percent);
            if (!ready || rate == 0) break;
            if (percent < 100 && !stalled) {
                stalled = true;
                gst_element_set_state(pipeline, GST_STATE_PAUSED);
                report([](MediaPlaybackListener& l) { l.playbackStalled(true); });
            } else if (percent >= 100 && stalled) {
                stalled = false;
                if (!pictureWaits()) gst_element_set_state(pipeline, GST_STATE_PLAYING);
                report([](MediaPlaybackListener& l) { l.playbackStalled(false); });
            }
            break;
        }
        case GST_MESSAGE_DURATION_CHANGED:
            if (ready && !probed) {
                gint64 duration = 0;
                if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
                    description.duration = fromClockTime(static_cast<GstClockTime>(duration));
                    report([&](MediaPlaybackListener& l) { l.playbackDescribed(description); });
                }
            }
            break;
        default:
            break;
    }
}

void Core::describe() {
    if (probed) {
        description = probed->description;
        return;
    }
    gint64 duration = 0;
    description.duration = gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0
                               ? fromClockTime(static_cast<GstClockTime>(duration))
                               : MediaTime::indefinite();
    std::string master;
    {
        std::lock_guard lock(mutex);
        master = masterText;
    }
    int trackID = 1;
    if (collection) {
        for (guint i = 0; i < gst_stream_collection_get_size(collection); ++i) {
            GstStream* stream = gst_stream_collection_get_stream(collection, i);
            GstStreamType type = gst_stream_get_stream_type(stream);
            if (type & GST_STREAM_TYPE_VIDEO) {
                description.hasVideo = true;
                description.tracks.push_back({trackID++, "vide", std::nullopt, std::nullopt, true});
            } else if (type & GST_STREAM_TYPE_AUDIO) {
                description.hasAudio = true;
                description.tracks.push_back({trackID++, "soun", std::nullopt, std::nullopt, true});
            } else if ((type & GST_STREAM_TYPE_TEXT) && master.empty()) {
                std::string language = languageOfStream(stream);
                MediaLegibleOptionDescription option;
                option.key = "stream:" + std::to_string(i);
                option.localeIdentifier = language.empty() ? std::nullopt : std::optional(language);
                option.extendedLanguageTag = option.localeIdentifier;
                option.displayName = language.empty() ? "Subtitles " + std::to_string(i) : languageDisplayName(language);
                option.title = option.displayName;
                description.legibleOptions.push_back(option);
                description.tracks.push_back({trackID++, "sbtl", option.localeIdentifier, option.localeIdentifier, true});
            }
        }
    }
    if (!master.empty())
        if (auto playlist = HLSMasterPlaylist::parse(master))
            for (const auto& [option, rendition] : legibleOptionsOfMaster(*playlist)) {
                if (rendition->uri)
                    if (auto at = URL::parse(*rendition->uri, setup.url)) renditionPlaylists[option.key] = *at;
                description.legibleOptions.push_back(option);
                description.tracks.push_back({trackID++, "sbtl", rendition->language, rendition->language, true});
            }
}

void Core::becomeReady() {
    ready = true;
    describe();
    // A text sink's sync is forced on while playsink builds its chain: set it back.
    if (!realTime) g_object_set(textSink, "sync", FALSE, nullptr);
    MediaTime duration = description.duration;
    // A seek asked while loading lands as the item becomes ready: the time stands at it before
    // ready is reported, as a periodic observer runs at ready and reads the time then.
    if (pendingSeek) {
        GstClockTime target = seekTarget(pendingSeek->second);
        std::lock_guard lock(mutex);
        lastPosition = target;
        current = target;
    }
    report([&](MediaPlaybackListener& l) {
        l.playbackDescribed(description);
        if (duration.isNumeric()) l.playbackLoadedRanges({TimeRange{MediaTime::zero(), duration}});
        l.playbackReady();
    });
    if (!selectionGiven) {
        for (const auto& option : description.legibleOptions)
            if (option.isDefault) {
                selectedKey = option.key;
                break;
            }
    }
    chooseOwnCues();
    sendSelection();
    if (pendingSeek) {
        auto [id, time] = *pendingSeek;
        pendingSeek.reset();
        // A fresh pipeline stands prerolled at its start: a seek there lands without a flush. The
        // flush could deadlock the HLS demuxer, which joins its task, against the decoder still
        // activating its streams on that task.
        if (seekTarget(time) == 0) {
            if (id) report([&](MediaPlaybackListener& l) { l.playbackSeeked(id, MediaTime::zero()); });
        } else {
            performSeek(id, time, true);
        }
    }
    applyRate();
}

// The text stream of the selected option: by language, then by order among the text streams.
void Core::sendSelection() {
    if (!ready || !pipeline || !collection) return;
    std::vector<std::string> textStreams, textLanguages;
    std::string videoID, audioID;
    for (guint i = 0; i < gst_stream_collection_get_size(collection); ++i) {
        GstStream* stream = gst_stream_collection_get_stream(collection, i);
        const gchar* id = gst_stream_get_stream_id(stream);
        if (!id) continue;
        GstStreamType type = gst_stream_get_stream_type(stream);
        if ((type & GST_STREAM_TYPE_VIDEO) && videoID.empty()) videoID = id;
        if ((type & GST_STREAM_TYPE_AUDIO) && audioID.empty()) audioID = id;
        if (type & GST_STREAM_TYPE_TEXT) {
            textStreams.push_back(id);
            textLanguages.push_back(languageOfStream(stream));
        }
    }
    std::string chosen;
    // A sidecar option leaves the streams as they are.
    bool sidecar = false;
    {
        std::lock_guard lock(mutex);
        sidecar = ownCuesSelected;
    }
    if (sidecar) return;
    if (selectedKey) {
        std::vector<bool> used(textStreams.size(), false);
        for (const auto& option : description.legibleOptions) {
            std::string language = primaryLanguage(option.localeIdentifier);
            std::size_t match = textStreams.size();
            for (std::size_t t = 0; t < textStreams.size() && match == textStreams.size(); ++t)
                if (!used[t] && !language.empty() && primaryLanguage(textLanguages[t]) == language) match = t;
            for (std::size_t t = 0; t < textStreams.size() && match == textStreams.size(); ++t)
                if (!used[t]) match = t;
            if (match == textStreams.size()) continue;
            used[match] = true;
            if (option.key == *selectedKey) chosen = textStreams[match];
        }
    }
    // The same streams again for the same collection are not sent: the HLS demuxer restarts its
    // tracks on each selection, and a restart while a download runs aborted inside it.
    // Captions off keep the text stream read as it was, its cues dropped: deselecting one (a
    // file's, or an HLS clip's at its end) now and then stalled the next play.
    std::string text = chosen;
    for (const auto& id : selectionSent)
        if (text.empty() && std::find(textStreams.begin(), textStreams.end(), id) != textStreams.end()) text = id;
    std::vector<std::string> wanted;
    for (const std::string* id : {&videoID, &audioID, &text})
        if (!id->empty()) wanted.push_back(*id);
    // Without a text stream there is nothing to choose: the streams stay as the demuxer picked
    // them (an HLS item's subtitles are read by us, so its demuxer has none).
    if (!textStreams.empty() && !wanted.empty() && (collection != selectionSentFor || wanted != selectionSent)) {
        GList* ids = nullptr;
        for (const auto& id : wanted) ids = g_list_append(ids, g_strdup(id.c_str()));
        gst_element_send_event(pipeline, gst_event_new_select_streams(ids));
        g_list_free_full(ids, g_free);
        selectionSent = wanted;
        selectionSentFor = collection;
    }
    std::lock_guard lock(mutex);
    if (chosen != selectedTextStream) {
        selectedTextStream = chosen;
        pendingCues.clear();
        updateCuesLocked(current.load());
    }
}

// The chosen option's cues when we show them: a sidecar's at once, an HLS rendition's once read
// (the picture waits for them meanwhile, or it would pass their first cues).
void Core::chooseOwnCues() {
    std::string key = selectedKey.value_or("");
    bool ours = false;
    std::optional<std::vector<MediaCue>> cues;
    std::optional<URL> toRead;
    if (auto sidecar = setup.sidecarCues.find(key); selectedKey && sidecar != setup.sidecarCues.end()) {
        ours = true;
        cues = sidecar->second;
    } else if (auto rendition = renditionPlaylists.find(key); selectedKey && rendition != renditionPlaylists.end()) {
        ours = true;
        if (auto read = renditionCues.find(key); read != renditionCues.end()) cues = read->second;
        else toRead = rendition->second;
    }
    if (cueLoad && (!toRead || cueLoadFor != key)) endCueLoad();
    {
        std::lock_guard lock(mutex);
        ownCuesSelected = ours;
        ownCues = cues.value_or(std::vector<MediaCue>{});
        if (ours) pendingCues.clear();
        updateCuesLocked(current.load());
    }
    if (toRead && !cueLoad) loadRenditionCues(key, *toRead);
    bool waiting = toRead.has_value();
    if (waiting == cuesLoading) return;
    cuesLoading = waiting;
    if (!waiting) applyRate();
    else if (ready && rate > 0 && pipeline) gst_element_set_state(pipeline, GST_STATE_PAUSED);
}

void Core::loadRenditionCues(const std::string& key, const URL& playlist) {
    std::uint64_t serial = ++cueLoadSerial;
    cueLoadFor = key;
    std::weak_ptr<Core> weak = weak_from_this();
    cueLoad = HLSRenditionCueLoad::start(
        playlist, setup.url.isFileURL() ? nullptr : setup.resourceLoader,
        [weak, key, serial](std::vector<MediaCue> cues, std::optional<Error> error) {
            auto core = weak.lock();
            if (!core) return;
            core->queue->async([core, key, serial, cues = std::move(cues), error = std::move(error)] {
                {
                    std::lock_guard lock(core->mutex);
                    if (core->stopped) return;
                }
                if (serial != core->cueLoadSerial || core->failed) return;
                core->cueLoad.reset();
                core->cueLoadFor.clear();
                // As when the demuxer read them: the delegate's failure ends the item.
                if (error) {
                    core->fail(*error);
                    return;
                }
                core->renditionCues[key] = cues;
                core->chooseOwnCues();
            });
        });
}

void Core::endCueLoad() {
    ++cueLoadSerial;
    if (auto load = std::exchange(cueLoad, nullptr)) load->cancel();
    cueLoadFor.clear();
}

GstClockTime Core::seekTarget(const MediaTime& time) const {
    GstClockTime target = toClockTime(time);
    if (description.duration.isNumeric()) target = std::min(target, toClockTime(description.duration));
    return target;
}

void Core::performSeek(std::uint64_t id, const MediaTime& time, bool accurate, bool keepCues) {
    atEnd = false;
    GstSeekFlags flags = static_cast<GstSeekFlags>(
        GST_SEEK_FLAG_FLUSH | (accurate ? GST_SEEK_FLAG_ACCURATE : (GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_NEAREST)));
    GstClockTime target = seekTarget(time);
    double playRate = rate > 0 ? rate : appliedRate;
    {
        std::lock_guard lock(mutex);
        lastPosition = target;
        current = target;
        if (!keepCues) {
            pendingCues.clear();
            updateCuesLocked(target);
        }
    }
    appliedRate = playRate;
    if (id) seekInFlight = std::make_pair(id, fromClockTime(target));
    auto send = [target, playRate, flags](Core& c) {
        gst_element_send_event(c.pipeline, gst_event_new_seek(playRate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                                                              static_cast<gint64>(target), GST_SEEK_TYPE_NONE, -1));
    };
    std::uint64_t serial = ++seekDeferral;
    if (!bridgeBusy()) {
        bool waited = std::exchange(seekWaiting, false);
        send(*this);
        if (waited) applyRate();
        return;
    }
    // The HLS demuxer aborted on a flush that restarted a track whose download ran: the seek
    // waits until the bridge serves none of the item's requests, and the picture waits with it.
    if (!std::exchange(seekWaiting, true) && rate > 0) gst_element_set_state(pipeline, GST_STATE_PAUSED);
    unsigned generation = pipelineGeneration;
    whenBridgeIdle([serial, generation, send](Core& c) {
        if (serial != c.seekDeferral || generation != c.pipelineGeneration) return;  // a later seek sends its own
        c.seekWaiting = false;
        if (c.failed || !c.pipeline) return;
        send(c);
        c.applyRate();
    });
}

// A flush to where the picture stands, once no download of the item runs through the bridge:
// the HLS demuxer aborted on a flush that restarted a track while its download ran.
void Core::rereadCaptions(bool keepCues) {
    std::uint64_t serial = ++captionReread;
    unsigned generation = pipelineGeneration;
    auto reread = [serial, generation, keepCues](Core& c) {
        if (serial != c.captionReread || generation != c.pipelineGeneration) return;
        bool waited = std::exchange(c.captionWaiting, false);
        if (!c.ready || c.failed || !c.pipeline) return;
        // A seek of the app's reads the selected stream from where it lands.
        if (!c.seekInFlight && !c.atEnd) c.performSeek(0, fromClockTime(c.current.load()), true, keepCues);
        if (waited) c.applyRate();
    };
    if (!bridgeBusy()) {
        reread(*this);
        return;
    }
    // Playing on meanwhile would pass the new stream's cues: the picture waits with it.
    captionWaiting = true;
    if (rate > 0) gst_element_set_state(pipeline, GST_STATE_PAUSED);
    whenBridgeIdle(reread);
}

void Core::whenBridgeIdle(std::function<void(Core&)> work) {
    if (!bridgeBusy()) {
        work(*this);
        return;
    }
    std::weak_ptr<Core> weak = weak_from_this();
    LoopbackBridge::shared().whenIdle(bridgeToken, [weak, work = std::move(work)] {
        auto core = weak.lock();
        if (!core) return;
        core->queue->async([core, work] {
            {
                std::lock_guard lock(core->mutex);
                if (core->stopped) return;
            }
            core->whenBridgeIdle(work);  // a download may have begun since
        });
    });
}

void Core::applyRate() {
    if (!ready || failed || !pipeline) return;
    if (rate == 0) {
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        return;
    }
    if (atEnd) performSeek(0, MediaTime::zero(), true);
    else if (rate != appliedRate) performSeek(0, fromClockTime(current.load()), true);
    if (!stalled && !pictureWaits() && !resuming) {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        watchPlay();
    }
}

void Core::watchPlay() {
    if (!watchesPlay()) return;
    std::uint64_t serial = ++playWatch;
    watchedBuffers = sinkBuffers.load();
    quietChecks = 0;
    scheduleCheckPlay(serial);
}

void Core::scheduleCheckPlay(std::uint64_t serial) {
    std::weak_ptr<Core> weak = weak_from_this();
    queue->asyncAfter(PlayCheckSeconds, [weak, serial] {
        if (auto core = weak.lock()) core->checkPlay(serial);
    });
}

void Core::checkPlay(std::uint64_t serial) {
    if (serial != playWatch || failed || !pipeline || !ready) return;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
    }
    // Paused, at the end or waiting for captions: the next play arms a new watch.
    if (rate <= 0 || atEnd || stalled || captionWaiting || cuesLoading) return;
    std::uint64_t seen = sinkBuffers.load();
    quietChecks = seen == watchedBuffers ? quietChecks + 1 : 0;
    watchedBuffers = seen;
    if (quietChecks >= QuietChecksToStall) {
        rebuildStalled();
        if (failed) return;
    }
    scheduleCheckPlay(serial);
}

void Core::rebuildStalled() {
    quietChecks = 0;
    if (++playRebuilds > PlayRebuilds) {
        fail(MediaError::make(MediaError::Decode, "The file stopped playing: " + setup.url.absoluteString()));
        return;
    }
    Log::info("media", "a local file's pipeline stalled while playing: built again");
    if (!resuming) resumeAt = fromClockTime(current.load());
    resuming = true;
    detachPipeline();
    buildPipeline();
    watchedBuffers = sinkBuffers.load();
}

void Core::teardown() {
    endCueLoad();
    // The demuxer's downloads wait for an answer as the pipeline stops, so the bridge drops them
    // first; the source of the asset's own URL cancels its request as it stops, and answering it
    // while it does is what this order avoids. The token ends once the pipeline is gone.
    std::string token = std::exchange(bridgeToken, std::string());
    if (!token.empty()) LoopbackBridge::shared().cancelDependentRequests(token);
    bool stuckInPreroll = !ready && !sinkSawBuffer &&
                          std::chrono::steady_clock::now() - builtAt >= std::chrono::duration<double>(PrerollSeconds);
    bool stalledPlaying = ready && rate > 0 && quietChecks > 0;
    if (pipeline && probed && token.empty() && (stuckInPreroll || stalledPlaying))
        detachPipeline();  // stuck: NULL would crash it
    if (pipeline && lostParsedInput(pipeline)) {
        Log::info("media", "a pipeline that dropped an ended input is parked, not stopped");
        detachPipeline();
    }
    if (pipeline) {
        settleDemuxers(pipeline);
        // On the queue that owns the pipeline; the sinks' callbacks see `stopped` and drop their
        // samples. NULL is reached before the pipeline is released, within a bound.
        if (gst_element_set_state(pipeline, GST_STATE_NULL) == GST_STATE_CHANGE_ASYNC &&
            gst_element_get_state(pipeline, nullptr, nullptr, 5 * GST_SECOND) != GST_STATE_CHANGE_SUCCESS)
            Log::error("media", "a stopping pipeline did not reach NULL in 5 s");
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        for (auto& probe : probes) gst_object_unref(probe.first);
        probes.clear();
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }
    if (collection) gst_object_unref(collection);
    collection = nullptr;
    if (!token.empty()) LoopbackBridge::shared().unregister(token);
}

void Core::sawBuffer(GstPad* pad, GstBuffer* buffer, bool fromVideo) {
    sinkSawBuffer = true;
    ++sinkBuffers;
    if (resuming) return;
    if (fromVideo) videoSeen = true;
    else if (videoSeen) return;
    GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(pts)) return;
    GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!event) return;
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    guint32 seqnum = gst_event_get_seqnum(event);
    GstClockTime position = segment && segment->format == GST_FORMAT_TIME
                                ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts)
                                : GST_CLOCK_TIME_NONE;
    gst_event_unref(event);
    if (!GST_CLOCK_TIME_IS_VALID(position)) return;
    std::lock_guard lock(mutex);
    if (stopped) return;
    if (seqnum != segmentSeqnum) {
        // A new segment (a seek, a loop): no crossing into it.
        segmentSeqnum = seqnum;
        lastPosition = position;
    } else if (position > lastPosition) {
        MediaTime from = fromClockTime(lastPosition), to = fromClockTime(position);
        auto mark = std::upper_bound(marks.begin(), marks.end(), from);
        if (mark != marks.end() && *mark <= to)
            if (auto l = setup.listener.lock()) l->playbackCrossed(from, to);
        lastPosition = position;
    }
    current = position;
    updateCuesLocked(position);
}

void Core::updateCuesLocked(GstClockTime at) {
    MediaTime now = fromClockTime(at);
    std::vector<MediaCue> active;
    for (const auto* cues : {&pendingCues, &ownCues})
        for (const auto& cue : *cues)
            if (cue.isActiveAt(now)) active.push_back(cue);
    if (active == activeCues) return;
    activeCues = active;
    if (stopped) return;
    if (auto l = setup.listener.lock()) l->playbackCues(activeCues, now);
}

void Core::sawText(GstAppSink* sink, GstSample* sample) {
    if (resuming) return;
    const GstSegment* segment = gst_sample_get_segment(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    // Cue buffers carry running times; a segment not in time (seen during a switch) is dropped.
    if (!segment || segment->format != GST_FORMAT_TIME || !buffer || !GST_BUFFER_PTS_IS_VALID(buffer)) return;
    GstClockTime start = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (!GST_CLOCK_TIME_IS_VALID(start)) return;
    GstClockTime duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 2 * GST_SECOND;
    std::string format = "utf8";
    if (GstCaps* caps = gst_sample_get_caps(sample))
        if (const gchar* f = gst_structure_get_string(gst_caps_get_structure(caps, 0), "format")) format = f;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    std::string text(reinterpret_cast<const char*>(map.data), map.size);
    gst_buffer_unmap(buffer, &map);
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    if (text.empty()) return;
    MediaCue cue;
    if (format == "pango-markup") {
        cue = MediaCue::fromMarkup(fromClockTime(start), fromClockTime(start + duration), text);
    } else {
        cue.start = fromClockTime(start);
        cue.end = fromClockTime(start + duration);
        cue.text = text;
    }
    // Only the selected stream's cues: those still queued from the one before are dropped.
    std::string streamID;
    if (GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(sink), "sink")) {
        if (GstStream* stream = gst_pad_get_stream(pad)) {
            if (const gchar* id = gst_stream_get_stream_id(stream)) streamID = id;
            gst_object_unref(stream);
        }
        gst_object_unref(pad);
    }
    std::lock_guard lock(mutex);
    if (stopped || ownCuesSelected || selectedTextStream.empty() || (!streamID.empty() && streamID != selectedTextStream))
        return;
    if (std::any_of(pendingCues.begin(), pendingCues.end(), [&](const MediaCue& c) { return c == cue; })) return;
    auto at = std::upper_bound(pendingCues.begin(), pendingCues.end(), cue,
                               [](const MediaCue& a, const MediaCue& b) { return a.start < b.start; });
    pendingCues.insert(at, cue);
    // Bounded: cues far behind the position are dropped.
    MediaTime now = fromClockTime(current.load());
    std::erase_if(pendingCues, [&](const MediaCue& c) { return c.end + MediaTime::make(10, 1) < now; });
    updateCuesLocked(current.load());
}

void Core::sawFrame(GstAppSink*, GstSample* sample) {
    if (resuming) return;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    GstVideoInfo info;
    if (!buffer || !caps || !gst_video_info_from_caps(&info, caps)) return;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    auto frame = std::make_shared<VideoFrame>();
    frame->width = GST_VIDEO_INFO_WIDTH(&info);
    frame->height = GST_VIDEO_INFO_HEIGHT(&info);
    frame->stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    std::size_t bytes = static_cast<std::size_t>(frame->stride) * static_cast<std::size_t>(frame->height);
    frame->pixels.assign(map.data, map.data + std::min<std::size_t>(bytes, map.size));
    gst_buffer_unmap(buffer, &map);
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (segment && segment->format == GST_FORMAT_TIME && GST_BUFFER_PTS_IS_VALID(buffer))
        frame->time = fromClockTime(gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer)));
    std::lock_guard lock(mutex);
    if (stopped) return;
    if (auto l = setup.listener.lock()) l->playbackFrame(frame);
}

// The playback the player holds: commands go to the core's serial queue.
class GStreamerPlayback : public MediaPlayback {
public:
    explicit GStreamerPlayback(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    ~GStreamerPlayback() override { stop(); }

    void start() override {
        post([](Core& c) { c.start(); });
    }
    void setRate(double rate) override {
        post([rate](Core& c) {
            c.rate = std::max(0.0, rate);
            c.applyRate();
        });
    }
    void seek(std::uint64_t seekID, const MediaTime& time, const MediaTime& toleranceBefore,
              const MediaTime& toleranceAfter) override {
        bool accurate = toleranceBefore == MediaTime::zero() && toleranceAfter == MediaTime::zero();
        post([seekID, time, accurate](Core& c) {
            if (c.failed) return;
            if (!c.ready) {
                c.pendingSeek = std::make_pair(seekID, time);
                return;
            }
            if (c.resuming) {
                // The rebuilt pipeline lands there instead, and the seek is answered as it does.
                c.resumeAt = time;
                c.current = toClockTime(time);
                if (seekID) c.seekInFlight = std::make_pair(seekID, time);
                return;
            }
            c.performSeek(seekID, time, accurate);
        });
    }
    void selectLegible(const std::optional<std::string>& optionKey) override {
        post([optionKey](Core& c) {
            c.selectedKey = optionKey;
            c.selectionGiven = true;
            c.chooseOwnCues();
            std::string before = c.selectedTextStream;
            c.sendSelection();
            if (!c.ready || c.failed || c.selectedTextStream.empty() || c.selectedTextStream == before) return;
            if (c.rate > 0) {
                c.refillFor = c.selectedTextStream;
            } else if (!c.atEnd) {
                // Paused, the demuxer applies a selection only once data flows again: a flush
                // to where it stands applies it now, and the new stream is read from there.
                c.refillFor.clear();
                c.rereadCaptions(false);
            }
        });
    }
    void setMarks(std::vector<MediaTime> marks) override {
        std::sort(marks.begin(), marks.end());
        std::lock_guard lock(core_->mutex);
        core_->marks = std::move(marks);
    }
    void setLooping(bool looping) override {
        post([looping](Core& c) { c.looping = looping; });
    }
    void setMuted(bool muted) override {
        post([muted](Core& c) {
            c.muted = muted;
            if (c.pipeline) g_object_set(c.pipeline, "mute", muted ? TRUE : FALSE, nullptr);
        });
    }
    void setVolume(float volume) override {
        post([volume](Core& c) {
            c.volume = volume;
            if (c.pipeline) g_object_set(c.pipeline, "volume", static_cast<double>(volume), nullptr);
        });
    }
    MediaTime currentTime() const override { return fromClockTime(core_->current.load()); }
    void stop() override {
        {
            std::lock_guard lock(core_->mutex);
            if (core_->stopped) return;
            core_->stopped = true;
            core_->setup.listener.reset();
        }
        auto core = core_;
        core_->queue->async([core] { core->teardown(); });
    }

private:
    template <class F>
    void post(F&& work) {
        auto core = core_;
        core_->queue->async([core, work = std::forward<F>(work)]() mutable {
            {
                std::lock_guard lock(core->mutex);
                if (core->stopped) return;
            }
            work(*core);
        });
    }
    std::shared_ptr<Core> core_;
};

std::atomic<int> playbackCount{0};

}  // namespace

int liveGStreamerPlaybacks() { return liveCores.load(); }

void stallNextLocalPipelineForTesting(double seconds) {
    stallNextAt = static_cast<std::int64_t>(seconds * GST_SECOND);
}

std::shared_ptr<MediaPlayback> makeGStreamerPlayback(MediaPlaybackSetup setup, bool realTimeSinks) {
    auto core = std::make_shared<Core>();
    core->setup = std::move(setup);
    core->realTime = realTimeSinks;
    core->queue = DispatchQueue::serial("platform.media.gstreamer." + std::to_string(++playbackCount));
    return std::make_shared<GStreamerPlayback>(std::move(core));
}

}  // namespace platform::media_detail
