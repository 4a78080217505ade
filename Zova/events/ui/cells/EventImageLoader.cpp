/*
 * Puts an event's picture into an image view, from the stored file or, failing that, through a
 * download whose result is read back from that same file. The ID of the event on show lives in a
 * shared State; the download's callback holds only weak references to it and to the view, and
 * compares IDs on the main queue before it changes the view. A later show for another event or a
 * reset does not stop the download, it only makes the late answer fail that comparison.
 */
#include "Zova/events/ui/cells/EventImageLoader.hpp"

#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"

namespace zova {

struct EventImageLoader::State {
    std::optional<std::int64_t> shown;  // main thread only
};

namespace {

std::shared_ptr<platform::Image> storedImage(const std::string& path) {
    auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, EventImageLoader::ImageCache);
    return image ? std::make_shared<platform::Image>(*image) : nullptr;
}

}  // namespace

EventImageLoader::EventImageLoader() : state_(std::make_shared<State>()) {}
EventImageLoader::~EventImageLoader() = default;

std::optional<std::string> EventImageLoader::imagePath(const NUVTrainingEvent& event) {
    auto id = event.eventID();
    if (!id) return std::nullopt;
    return NUVNetworkImageFetcher::sharedInstance().imagePathForType(NUVTrainingEvent::ImageType, *id);
}

void EventImageLoader::show(const std::shared_ptr<platform::ImageView>& imageView, const NUVTrainingEvent& event, bool clearFirst) {
    // Recorded ahead of the early returns, so an answer for the previous event is dropped even
    // when this one has no view, no ID or no picture.
    state_->shown = event.eventID();
    if (!imageView) return;
    if (clearFirst) imageView->setImage(nullptr);
    if (!state_->shown) return;
    const std::int64_t eventID = *state_->shown;
    auto path = imagePath(event);
    if (!path) return;
    if (auto image = storedImage(*path)) {
        imageView->setImage(std::move(image));
        return;
    }
    auto url = event.displayImageURL();
    if (!url || url->empty()) return;
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<platform::ImageView> weakView = imageView;
    NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
        url, NUVTrainingEvent::ImageType, eventID,
        [weakState, weakView, eventID, path = *path](const std::optional<std::int64_t>& reported, const std::shared_ptr<platform::Image>&) {
            // With eventID 7 only a reported 7 goes on; an answer without an ID is ignored too.
            if (!reported || *reported != eventID) return;
            platform::DispatchQueue::main()->async([weakState, weakView, eventID, path] {
                auto state = weakState.lock();
                auto view = weakView.lock();
                // The owner may have moved on to another event since the request was made.
                if (!state || !view || state->shown != eventID) return;
                // A fresh download replaces whatever the cache held for that file.
                NUVImageAdditions::invalidateImageAtPath(path, ImageCache);
                // The picture is read from the path, as the image handed to the callback is not
                // used. If nothing can be read, the view stays as it is.
                if (auto image = storedImage(path)) view->setImage(std::move(image));
            });
        });
}

void EventImageLoader::reset() { state_->shown.reset(); }

std::optional<std::int64_t> EventImageLoader::shownEventID() const { return state_->shown; }

}  // namespace zova
