#pragma once
// The notification banner at the bottom of the screen: an image beside a title and a description
// on a rounded card. Its objects come from the layout file "NUVNotificationBanner" (its first
// object), registered by registerLayout; the root controller loads it when its view loads. The
// three outlets are weak: the banner's subviews hold the views. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutBuilder;
}  // namespace platform

namespace zova {

class NUVNotificationBanner : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "NUVNotificationBanner";
    static constexpr double BannerHeight = 72;
    static constexpr double ImageSide = 40;
    // The image's inset, the gap after it and the texts' trailing inset.
    static constexpr double Margin = 8;

    NUVNotificationBanner();
    std::string_view className() const override { return "NUVNotificationBanner"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> titleDescription() const { return titleDescription_.lock(); }
    std::shared_ptr<platform::ImageView> bannerImageView() const { return bannerImageView_.lock(); }

    // The card's contents inside `card` (the banner itself on a phone, the centred body on a
    // tablet), each connected to the banner's outlets.
    static void buildCard(platform::LayoutBuilder& build, const std::shared_ptr<NUVNotificationBanner>& banner,
                          const std::shared_ptr<platform::View>& card);

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> titleDescription_;
    std::weak_ptr<platform::ImageView> bannerImageView_;
};

}  // namespace zova
