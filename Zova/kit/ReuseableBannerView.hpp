#pragma once
// A coloured banner with an image, a title and a description from the layout file
// "ReuseableBannerView". Its texts stack and centre at accessibility text sizes. One made in code
// keeps the layout's title font until its first trait change; one a screen's layout makes takes
// the scaled subheadline when it wakes. Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class ReuseableBannerView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "ReuseableBannerView";

    // Made with its layout loaded; a banner a layout file makes loads its own when it wakes.
    static std::shared_ptr<ReuseableBannerView> make(platform::Rect frame = {});
    ReuseableBannerView();
    explicit ReuseableBannerView(platform::Rect frame);
    std::string_view className() const override { return "ReuseableBannerView"; }

    static void registerLayout();

    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::Label> bannerTitle() const { return bannerTitle_.lock(); }
    std::shared_ptr<platform::Label> bannerDescription() const { return bannerDescription_.lock(); }
    std::shared_ptr<platform::StackView> bannerStackView() const { return bannerStackView_.lock(); }
    std::shared_ptr<platform::ImageView> bannerImage() const { return bannerImage_.lock(); }

    // Nothing until the layout is loaded.
    void configure(std::shared_ptr<platform::Image> image, const std::string& title, const std::string& description,
                   platform::Color textColor, platform::Color backgroundColor);

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    void loadContent();
    void applyAdaptiveLayout();

    std::shared_ptr<platform::View> contentView_;
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::Label> bannerTitle_;
    std::weak_ptr<platform::Label> bannerDescription_;
    std::weak_ptr<platform::StackView> bannerStackView_;
    std::weak_ptr<platform::ImageView> bannerImage_;
    bool loaded_ = false;
};

}  // namespace zova
