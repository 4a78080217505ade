/*
 * Sets GStreamer up on first need and hands out playbacks that run on it. Each request for a
 * playback passes through that set-up first. If it failed, the caller still gets an object rather
 * than a null pointer, and learns of the failure through its listener once it starts the playback.
 */
#include "Platform/media/gstreamer/GStreamerEngine.hpp"

#include <gst/gst.h>

#include <mutex>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/engine/MediaPlayback.hpp"
#include "Platform/media/internal/GStreamerPlayback.hpp"
#include "Platform/media/internal/InertPlayback.hpp"
#include "Platform/media/internal/LoopbackBridge.hpp"
#include "Platform/runtime/Log.hpp"

namespace platform {

namespace {

bool initialiseGStreamer() {
    // A local static's initialiser runs once even when several threads arrive together; the others
    // wait for its result. A failure is kept too and not tried again.
    static bool ready = [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            Log::error("media", std::string("GStreamer could not start: ") + (error ? error->message : "?"));
            if (error) g_error_free(error);
            return false;
        }
        GstElementFactory* factory = gst_element_factory_find("playbin3");
        if (!factory) {
            Log::error("media", "GStreamer has no playbin3");
            return false;
        }
        // The lookup only proves that the element exists; the reference it returned is given back.
        gst_object_unref(factory);
        // The HTTP source of a played URL: curl's before libsoup's, whose source crashed on its own
        // thread when a reply (an error, a cancelled request) arrived as the pipeline stopped.
        if (GstElementFactory* curl = gst_element_factory_find("curlhttpsrc")) {
            // Autoplugging prefers higher ranks, so one step above PRIMARY puts curl ahead of
            // sources ranked PRIMARY or lower.
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(curl), GST_RANK_PRIMARY + 1);
            gst_object_unref(curl);
        }
        return true;
    }();
    return ready;
}

// What a playback is when GStreamer is missing: it fails at start, once.
class UnavailablePlayback : public media_detail::InertPlayback {
public:
    explicit UnavailablePlayback(std::weak_ptr<MediaPlaybackListener> listener) : listener_(std::move(listener)) {}
    void start() override {
        // The last argument is false because this playback never reported ready.
        if (auto l = listener_.lock()) l->playbackFailed(MediaError::make(MediaError::Unsupported, "GStreamer is not available"), false);
    }
    // With the listener gone the lock yields null, so a start after stop reports nothing.
    void stop() override { listener_.reset(); }

private:
    std::weak_ptr<MediaPlaybackListener> listener_;
};

}  // namespace

std::shared_ptr<GStreamerEngine> GStreamerEngine::shared() {
    static std::shared_ptr<GStreamerEngine> engine(new GStreamerEngine());
    return engine;
}

// Asking is enough to initialise GStreamer if nothing has done so yet.
bool GStreamerEngine::isAvailable() const { return initialiseGStreamer(); }

int GStreamerEngine::bridgePortForTests() { return media_detail::LoopbackBridge::shared().port(); }

int GStreamerEngine::livePlaybacks() { return media_detail::liveGStreamerPlaybacks(); }

std::shared_ptr<MediaPlayback> GStreamerEngine::makePlayback(MediaPlaybackSetup setup) {
    if (!initialiseGStreamer()) return std::make_shared<UnavailablePlayback>(setup.listener);
    return media_detail::makeGStreamerPlayback(std::move(setup), realTime_);
}

}  // namespace platform
