/*
 * Shows one event's picture, preferring the file already stored over a download. Configuring
 * records the event's id, tries the file, and otherwise starts a fetch whose answer returns
 * through the main queue. The picture is then read from the same file path, not taken from the
 * answer. The recorded id ties the two halves together: it decides whether a late answer still
 * belongs to the cell.
 */
#include "Zova/events/ui/coursework/EventImageCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"

namespace zova {

EventImageCell::EventImageCell() : EventImageCell(platform::Rect{}) {}

EventImageCell::EventImageCell(platform::Rect frame) : GridCell(frame) { setupImageView(); }

void EventImageCell::setupImageView() {
    imageView_ = std::make_shared<platform::ImageView>();
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Filling the cell through its content view, which spans the cell: constraints need their
    // views owned already, and the cell is not while it is being made.
    auto content = contentView();
    content->addSubview(imageView_);
    // The square's side gives way to the cell's edges wherever the section is not 393 wide.
    auto width = imageView_->widthAnchor().constraintEqualToConstant(ImageSide);
    auto height = imageView_->heightAnchor().constraintEqualToConstant(ImageSide);
    // At 750 both sides yield to the required edge constraints: in a section 430 wide the picture
    // becomes 430 wide instead of 393.
    width->setPriority(750);
    height->setPriority(750);
    platform::LayoutConstraint::activate({
        imageView_->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        imageView_->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        imageView_->topAnchor().constraintEqualTo(content->topAnchor()),
        imageView_->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        width,
        height,
    });
}

void EventImageCell::configure(const std::shared_ptr<NUVTrainingEvent>& event) {
    event_ = event;
    // Cleared before the null check, so a cell configured with no event also drops answers still
    // on their way.
    eventID_.reset();
    if (!event) return;
    // An event without an id is looked up, fetched and compared as id 0.
    const std::int64_t eventID = event->eventID().value_or(0);
    eventID_ = eventID;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // No path becomes an empty string, which skips the stored file here and makes
    // `showDownloadedPicture` return early later.
    const std::string path = fetcher.imagePathForType(NUVTrainingEvent::ImageType, eventID).value_or(std::string());
    if (!path.empty())
        if (auto image = platform::Image::imageWithContentsOfFile(path)) {
            imageView_->setImage(std::move(image));
            return;
        }
    auto address = event->displayImageURL();
    if (!address) return;
    // Weak, so a slow download doesn't keep a discarded cell alive.
    std::weak_ptr<EventImageCell> weak = std::static_pointer_cast<EventImageCell>(shared_from_this());
    fetcher.fetchImageURL(address, NUVTrainingEvent::ImageType, eventID,
                          [weak, eventID, path](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              if (!itemID || *itemID != eventID) return;
                              // The id is checked again on the main queue, since the cell can be
                              // reused between the answer and this block.
                              platform::DispatchQueue::main()->async([weak, eventID, path] {
                                  if (auto cell = weak.lock()) cell->showDownloadedPicture(eventID, path);
                              });
                          });
}

void EventImageCell::showDownloadedPicture(std::int64_t eventID, const std::string& path) {
    // Reused for another event while the download ran: not ours to show.
    if (!eventID_ || *eventID_ != eventID || path.empty()) return;
    // A file that can't be read leaves the current picture in place.
    if (auto image = platform::Image::imageWithContentsOfFile(path)) imageView_->setImage(std::move(image));
}

platform::Size EventImageCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void EventImageCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // The word tells only whether some picture is set, which can be one from an earlier event.
    node.addWord(std::string("picture=") + (imageView_->image() ? "shown" : "none"));
    if (eventID_) node.addWord("eventID=" + std::to_string(*eventID_));
}

}  // namespace zova
