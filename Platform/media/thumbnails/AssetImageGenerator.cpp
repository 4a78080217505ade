/*
 * Makes still pictures of an asset at a given time, on the caller's thread or on a background
 * queue. Both ways copy the settings under the lock and pass them to the static picture, which
 * draws a test card when the scripted engine has a script for the address and otherwise has
 * grabFrame decode the source. The setters demand the main thread while pictures may be made on
 * others, which is why mutex_ guards settings_. asset_ is set in the constructor and read without
 * the lock.
 */
#include "Platform/media/thumbnails/AssetImageGenerator.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/LibavFrameGrab.hpp"
#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/internal/FrameImage.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/media/scripted/ScriptedTestCard.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"

namespace platform {

namespace {

// A scripted asset's video is the scripted engine's own card, fitted to the maximum size.
constexpr double TestCardWidth = ScriptedTestCard::Width;
constexpr double TestCardHeight = ScriptedTestCard::Height;

// A fit of 1 or more returns the card at its own size, so it is never enlarged. Below that, each
// side is rounded to whole pixels and held at 1 or more, so that a tiny maximum size still gives a
// picture.
std::shared_ptr<Image> cardPicture(const MediaTime& time, double fit) {
    auto card = media_detail::imageOfFrame(*ScriptedTestCard::frame(time));
    if (!card || fit >= 1) return card;
    Size size{std::max(1.0, std::round(TestCardWidth * fit)), std::max(1.0, std::round(TestCardHeight * fit))};
    return ImageRenderer(size, 1, true).image([&](GraphicsContext& context) { context.drawImage(*card, {{0, 0}, size}); });
}

// Shared by all generators and made on first use. It is concurrent, so pictures may finish in
// another order than they were asked for.
std::shared_ptr<DispatchQueue> generatorQueue() {
    static auto queue = DispatchQueue::concurrent("platform.media.AssetImageGenerator");
    return queue;
}

}  // namespace

std::shared_ptr<AssetImageGenerator> AssetImageGenerator::make(std::shared_ptr<MediaAsset> asset) {
    // The constructor is private, which puts it out of reach of make_shared. Generators must be
    // owned by a shared_ptr, because generateImageAsynchronously calls shared_from_this.
    return std::shared_ptr<AssetImageGenerator>(new AssetImageGenerator(std::move(asset)));
}

AssetImageGenerator::AssetImageGenerator(std::shared_ptr<MediaAsset> asset) : asset_(std::move(asset)) {}

Size AssetImageGenerator::maximumSize() const { return settings().maximumSize; }
bool AssetImageGenerator::appliesPreferredTrackTransform() const { return settings().applyRotation; }
MediaTime AssetImageGenerator::requestedTimeToleranceBefore() const { return settings().before; }
MediaTime AssetImageGenerator::requestedTimeToleranceAfter() const { return settings().after; }

void AssetImageGenerator::setMaximumSize(Size pixels) {
    media_detail::requireMainThread("AssetImageGenerator::setMaximumSize");
    std::lock_guard lock(mutex_);
    // A negative side becomes 0, which means no limit. With 0.0 as the first argument, std::max
    // turns a NaN into 0 as well.
    settings_.maximumSize = Size{std::max(0.0, pixels.width), std::max(0.0, pixels.height)};
}

void AssetImageGenerator::setAppliesPreferredTrackTransform(bool applies) {
    media_detail::requireMainThread("AssetImageGenerator::setAppliesPreferredTrackTransform");
    std::lock_guard lock(mutex_);
    settings_.applyRotation = applies;
}

void AssetImageGenerator::setRequestedTimeTolerances(MediaTime before, MediaTime after) {
    media_detail::requireMainThread("AssetImageGenerator::setRequestedTimeTolerances");
    std::lock_guard lock(mutex_);
    // Anything not a time at or above zero stands for "any".
    auto checked = [](MediaTime t) { return t.isNumeric() && t >= MediaTime::zero() ? t : MediaTime::positiveInfinity(); };
    settings_.before = checked(before);
    settings_.after = checked(after);
}

// Returns a copy, so the lock is held only briefly and a picture under way keeps one consistent
// set of settings whatever the setters do meanwhile.
AssetImageGenerator::Settings AssetImageGenerator::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::shared_ptr<Image> AssetImageGenerator::copyImage(MediaTime time, MediaTime* actualTime, Error* error) const {
    return picture(*asset_, settings(), time, actualTime, error);
}

void AssetImageGenerator::generateImageAsynchronously(MediaTime time, Completion completion, std::shared_ptr<DispatchQueue> queue) {
    if (!queue) queue = DispatchQueue::main();
    // The settings are read here, on the calling thread, so later changes do not reach this
    // request. Holding self keeps the generator and its asset alive until the picture is done.
    generatorQueue()->async([self = shared_from_this(), settings = settings(), time, completion = std::move(completion),
                             queue = std::move(queue)]() mutable {
        MediaTime actual;
        Error error;
        auto image = picture(*self->asset_, settings, time, &actual, &error);
        // The lambda around this is mutable so that completion can be moved on instead of copied.
        // On failure the caller gets an invalid time, whatever actual holds.
        queue->async([image = std::move(image), actual, error = std::move(error), completion = std::move(completion)] {
            if (image) completion(image, actual, std::nullopt);
            else completion(nullptr, MediaTime::invalid(), error);
        });
    });
}

// Static, with all it needs passed in, so it can run on the generator queue without touching the
// members behind the lock. Both actual and error may be null.
std::shared_ptr<Image> AssetImageGenerator::picture(const MediaAsset& asset, const Settings& settings, MediaTime time,
                                                    MediaTime* actual, Error* error) {
    auto fail = [error](MediaError::Code code, const std::string& text) -> std::shared_ptr<Image> {
        if (error) *error = MediaError::make(code, text);
        return nullptr;
    };
    const URL& url = asset.url();
    // Infinite, indefinite and invalid times are refused here along with negative ones, so the
    // code below deals with numeric times only.
    if (!time.isNumeric() || time < MediaTime::zero()) return fail(MediaError::Unsupported, "No picture at " + time.description());
    // Never the one to start GStreamer: a picture needs libav only.
    if (auto scripted = std::dynamic_pointer_cast<ScriptedEngine>(MediaEngine::chosen())) {
        if (auto script = scripted->scriptFor(url.absoluteString())) {
            if (!script->hasVideo) return fail(MediaError::Unsupported, "No video in " + url.absoluteString());
            const MediaTime end = MediaTime::fromSeconds(script->duration, 600);
            // A time past the end shows the card of the end: in a script of 10 s, a request for 12
            // s draws and reports 10 s. The tolerances play no part for a card.
            const MediaTime shown = time > end ? end : time;
            // Starting at 1 rules out enlarging, and the tighter limit wins: half the card's width
            // and a quarter of its height give 0.25, which keeps the proportions.
            double fit = 1;
            if (settings.maximumSize.width > 0) fit = std::min(fit, settings.maximumSize.width / TestCardWidth);
            if (settings.maximumSize.height > 0) fit = std::min(fit, settings.maximumSize.height / TestCardHeight);
            auto card = cardPicture(shown, fit);
            if (actual) *actual = shown;
            return card;
        }
    }
    // A URL without a scheme is treated as an empty one and refused below.
    const auto scheme = url.scheme().value_or("");
    if (scheme != "file" && scheme != "http" && scheme != "https")
        return fail(MediaError::Unsupported, "No pictures of " + url.absoluteString());
    media_detail::FrameRequest request;
    // Files are handed over as a plain path, http(s) sources as the full address.
    request.source = url.isFileURL() ? url.path() : url.absoluteString();
    request.time = time;
    request.toleranceBefore = settings.before;
    request.toleranceAfter = settings.after;
    request.maximumSize = settings.maximumSize;
    request.applyRotation = settings.applyRotation;
    // error is passed straight through, so a failed grab adds no message here and leaves actual
    // untouched.
    auto grabbed = media_detail::grabFrame(request, error);
    if (!grabbed) return nullptr;
    if (actual) *actual = grabbed->actualTime;
    return grabbed->image;
}

}  // namespace platform
