#pragma once
// A learning resource's thumbnail with a completed tick, a saved bookmark and a dimming overlay
// for viewed items; its content comes from the layout file "ResourceImageView" (registered by
// registerKitLayouts). Main thread only.

#include <memory>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Image;
class ImageView;
}  // namespace platform

namespace zova {

class ResourceImageView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "ResourceImageView";
    static constexpr double OverlayAlpha = 0.6;
    static constexpr double ThumbnailCornerRadius = 6;

    // Made and set up; a view a layout file makes sets itself up when it wakes.
    static std::shared_ptr<ResourceImageView> make(platform::Rect frame = {});
    ResourceImageView();
    explicit ResourceImageView(platform::Rect frame);
    ~ResourceImageView() override;
    std::string_view className() const override { return "ResourceImageView"; }

    // Builds the layout file's views for an owner (the layout file's builder).
    static void registerLayout();

    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    std::shared_ptr<platform::ImageView> resourceImageView() const { return resourceImageView_.lock(); }
    std::shared_ptr<platform::ImageView> completionImageView() const { return completionImageView_.lock(); }
    std::shared_ptr<platform::ImageView> bookmarkedImageView() const { return bookmarkedImageView_.lock(); }
    const std::shared_ptr<platform::View>& viewedOverlayView() const { return viewedOverlayView_; }

    const std::shared_ptr<platform::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<platform::Image> image);
    bool completed() const { return completed_; }
    void setCompleted(bool completed);
    bool isSaved() const { return isSaved_; }
    void setIsSaved(bool saved);
    bool darkOverlayIsVisible() const { return darkOverlayIsVisible_; }
    void setDarkOverlayIsVisible(bool visible);

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setUp();
    void applyBorderColor();

    std::shared_ptr<platform::View> contentView_;
    std::weak_ptr<platform::ImageView> resourceImageView_;
    std::weak_ptr<platform::ImageView> completionImageView_;
    std::weak_ptr<platform::ImageView> bookmarkedImageView_;
    std::shared_ptr<platform::View> viewedOverlayView_;
    std::shared_ptr<platform::Image> image_;
    bool darkOverlayIsVisible_ = false;
    bool completed_ = false;
    bool isSaved_ = false;
    bool setUp_ = false;
};

}  // namespace zova
