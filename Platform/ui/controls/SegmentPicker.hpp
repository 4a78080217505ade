#pragma once
// A segmented control: segments with titles (or images) and widths, the selected index (-1 for
// none), value-changed only when the selection changes. A subclass that wants to re-send on a
// tap of the selected segment overrides touchesEnded. Main thread only.
//
// Its touch end reaches the capture point SegmentPicker::touchEndedCapture() before the control
// handles it (an observer may add the control itself as a target, as at a touch began).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Control.hpp"

namespace platform {

class Image;

class SegmentPicker : public Control {
public:
    static constexpr int NoSegment = -1;

    SegmentPicker() = default;
    explicit SegmentPicker(const std::vector<std::string>& titles);
    std::string_view className() const override { return "SegmentPicker"; }

    std::size_t numberOfSegments() const { return segments_.size(); }
    // Past the end appends.
    void insertSegment(std::string title, std::size_t index, bool animated = false);
    void insertSegment(std::shared_ptr<Image> image, std::size_t index, bool animated = false);
    void removeSegment(std::size_t index, bool animated = false);
    void removeAllSegments();
    std::optional<std::string> titleForSegment(std::size_t index) const;
    void setTitle(std::string title, std::size_t index);
    std::shared_ptr<Image> imageForSegment(std::size_t index) const;
    // 0: shares the width left over with the other automatic segments.
    void setWidth(double width, std::size_t index);
    double widthForSegment(std::size_t index) const;
    void setEnabled(bool enabled, std::size_t index);
    bool isEnabledForSegment(std::size_t index) const;

    int selectedSegmentIndex() const { return selected_; }
    // Sends nothing. Out of range selects none.
    void setSelectedSegmentIndex(int index);
    // The segment under a point of this control's bounds; NoSegment outside.
    int segmentAt(Point point) const;

    void touchesEnded(const TouchSet& touches, const Event& event) override;
    static CapturePoint<const Touch&>& touchEndedCapture();

    static constexpr double Height = 32;
    static constexpr double TitleSize = 13;
    Size intrinsicContentSize() const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    // Each segment's rectangle in the bounds.
    Rect segmentRect(std::size_t index) const;
    std::optional<std::string> accessibilityValue() const override;
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    struct Segment {
        std::optional<std::string> title;
        std::shared_ptr<Image> image;
        double width = 0;
        bool enabled = true;
    };
    std::vector<Segment> segments_;
    int selected_ = NoSegment;
};

}  // namespace platform
