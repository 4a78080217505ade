#pragma once
// The bottom notification banner on a tablet: the phone banner's card as a centred body, as wide
// as its longer text plus the image and 24 points. Its objects come from the layout file
// "NUVNotificationBannerTavix" (its first object), registered by registerLayout. Main thread only.

#include <memory>
#include <string_view>

#include "Zova/achievements/ui/NUVNotificationBanner.hpp"

namespace platform {
class LayoutConstraint;
}

namespace zova {

class NUVNotificationBannerTavix : public NUVNotificationBanner {
public:
    static constexpr const char* LayoutName = "NUVNotificationBannerTavix";
    // What the body adds to its longer text and its image: the image's inset, the gap after it
    // and the text's trailing inset.
    static constexpr double BodyExtraWidth = 24;

    NUVNotificationBannerTavix();
    std::string_view className() const override { return "NUVNotificationBannerTavix"; }

    static void registerLayout();

    std::shared_ptr<platform::View> centeredNotificationBanner() const { return centeredNotificationBanner_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> centeredBannerWidth() const { return centeredBannerWidth_.lock(); }

    void layoutSubviews() override;

private:
    std::weak_ptr<platform::View> centeredNotificationBanner_;
    std::weak_ptr<platform::LayoutConstraint> centeredBannerWidth_;
};

}  // namespace zova
