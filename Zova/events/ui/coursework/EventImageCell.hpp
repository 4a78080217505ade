#pragma once
// The event's picture across the detail screen in compact width, built in code and registered by
// class under "event-image-reuse-identifier". The stored picture shows at once; without one the
// fetcher downloads the event's picture, and an answer for another event (the cell reused
// meanwhile) is dropped. Without a stored picture or an address the image view keeps what it
// showed. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
}

namespace zova {

class NUVTrainingEvent;

class EventImageCell : public platform::GridCell {
public:
    static constexpr const char* ReuseIdentifier = "event-image-reuse-identifier";
    // The picture's side; the layout's image section is as high.
    static constexpr double ImageSide = 393;

    EventImageCell();
    explicit EventImageCell(platform::Rect frame);
    std::string_view className() const override { return "EventImageCell"; }

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<NUVTrainingEvent>& event() const { return event_; }

    void configure(const std::shared_ptr<NUVTrainingEvent>& event);
    // Measured by the content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setupImageView();
    // Downloaded for `eventID`: shown when the cell still shows that event and the file reads.
    void showDownloadedPicture(std::int64_t eventID, const std::string& path);

    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<NUVTrainingEvent> event_;
    // The id configure last read, so that late answers are judged without touching the record.
    std::optional<std::int64_t> eventID_;
};

}  // namespace zova
