#pragma once
// The event picture of a cell or header (image kind 15, "Event-<id>.png"): the stored file at
// once, else a download of the event's displayImageURL through the shared image fetcher, shown
// when it lands. The answer is applied only while the owner still shows the event it was asked
// for: a reused cell configured with another event, or reset, drops it. Nothing is loaded in
// compact width (loadsImages). Main thread; the fetch completion may arrive on any queue and
// hops to the main queue holding only weak references.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {
class ImageView;
}

namespace zova {

class NUVTrainingEvent;

class EventImageLoader {
public:
    // The in-memory image cache the pictures go through (measuring copies of a cell reuse it).
    static constexpr std::size_t ImageCache = 1;

    EventImageLoader();
    ~EventImageLoader();
    EventImageLoader(const EventImageLoader&) = delete;
    EventImageLoader& operator=(const EventImageLoader&) = delete;

    // Pictures load in regular width only; compact (or unknown) width never fetches.
    static bool loadsImages(platform::SizeClass horizontal) { return horizontal == platform::SizeClass::Regular; }

    // Makes `event` the shown one and puts its picture into the view. When neither a stored file
    // nor a URL exists (or the event has no ID) the view keeps what it had; `clearFirst` empties
    // it first, for an owner that is reused for other events.
    void show(const std::shared_ptr<platform::ImageView>& imageView, const NUVTrainingEvent& event, bool clearFirst);
    // Nothing shown any more: answers still on their way are dropped.
    void reset();
    // The event whose picture the loader stands for; none after reset or before the first show.
    std::optional<std::int64_t> shownEventID() const;

    // The stored file of the event's picture; none without an ID or a signed-in cache folder.
    static std::optional<std::string> imagePath(const NUVTrainingEvent& event);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zova
