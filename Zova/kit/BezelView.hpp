#pragma once
// A short-lived square that confirms an action on a piece of content: the kind's symbol above its
// word on a blurred square, centred on the view it was added to. It fades in, stays until
// displayTime seconds after the show began, fades out and removes itself, while the screen
// reader announces the word. Its steps cannot be cancelled and keep it alive until they have
// run; every confirmation makes a new bezel. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Zova/kit/OptionTypes.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class BezelView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "BezelView";
    static constexpr const char* TintColorName = "Bezel view image and label color";
    static constexpr double CornerRadius = 16;
    static constexpr double FadeDuration = 0.25;
    static constexpr double RemovalDelay = 0.3;

    BezelView();
    explicit BezelView(platform::Rect frame);
    std::string_view className() const override { return "BezelView"; }

    static void registerLayout();
    // A new bezel from the layout file; none when the layout is not registered.
    static std::shared_ptr<BezelView> load();
    // The square's side for a text size.
    static double sideForCategory(platform::ContentSizeCategory category);

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> label() const { return label_.lock(); }

    // Whole seconds from the start of the show (fade-in included) to the start of the fade-out.
    int displayTime = 2;
    std::optional<OptionTypes> optionType;

    // Fills, sizes, centres and backs the bezel, then shows it on the next turn of the main queue.
    // Set the kind and add the bezel to a view first.
    void configureBezel();

    void awakeFromNib() override;
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void show();
    void hide();

    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> label_;
};

}  // namespace zova
