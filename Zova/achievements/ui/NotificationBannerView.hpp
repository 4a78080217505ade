#pragma once
// The in-app banner that announces an award at the top of the screen, loaded from the layout
// "NotificationBanner" with the root controller as its owner. This is its least form: the layout
// with its outlets (the title, the description, the award image, the round points badge and the
// inner paddings) and the text-size rule; filling it from an award and the dismissal gestures come
// later in this class. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class PaddingLabel;

class NotificationBannerView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "NotificationBanner";
    static constexpr double CornerRadius = 10;
    static constexpr double Padding = 15;
    static constexpr double ImageSide = 56;
    static constexpr double AccessibilityPadding = 4;

    NotificationBannerView();
    explicit NotificationBannerView(platform::Rect frame);
    std::string_view className() const override { return "NotificationBannerView"; }

    static constexpr double ShadowRadius = 14;
    static constexpr double ShadowDrop = 4;
    static constexpr float ShadowOpacity = 0.2F;

    static void registerLayout();
    // Each pass gives the banner its shadow, so it stands off the screen under it.
    void layoutSubviews() override;
    // A new banner from the layout; none when the layout is not registered.
    static std::shared_ptr<NotificationBannerView> load();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::ImageView> bannerImage() const { return bannerImage_.lock(); }
    std::shared_ptr<PaddingLabel> bannerLabel() const { return bannerLabel_.lock(); }
    // The banner's inner paddings, which the text size changes (the layout fills the list; the
    // toolkit has no outlet collections).
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& paddingConstraints() const { return paddingConstraints_; }
    void setPaddingConstraints(std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints) {
        paddingConstraints_ = std::move(constraints);
    }

    // At the accessibility text sizes the texts wrap to more lines (2 and 3, the description 4 from
    // the accessibility-large size) inside smaller paddings; otherwise 1 and 2 lines, paddings 15.
    void updateLayoutForTextSize();

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> descriptionLabel_;
    std::weak_ptr<platform::ImageView> bannerImage_;
    std::weak_ptr<PaddingLabel> bannerLabel_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> paddingConstraints_;
};

}  // namespace zova
