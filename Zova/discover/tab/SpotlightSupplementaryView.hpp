#pragma once
// The footer of Discover's spotlight section: a hairline separator s below its top and the
// trailing "More from" button 2 × s below it (s is 24 in a regular width, else 10). Made by frame
// only; a layout file cannot make it. configure builds both on its first call, re-applies their
// constraints on every call and rebuilds the button title after a text-size change. A tap runs
// the host's showMoreSpotlightBlock. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class LayoutBuilder;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class MoreFromSpotlightButton;

class SpotlightSupplementaryView : public platform::ReusableView {
public:
    static constexpr const char* ElementKind = "section-footer-element-kind";
    static constexpr const char* ReuseIdentifier = "spotlight-supplementary-reuse-identifier";
    static constexpr double CompactSpacing = 10;
    static constexpr double RegularSpacing = 24;
    static constexpr double LineHeight = 0.5;
    // The button reaches this far past the view's trailing edge.
    static constexpr double ButtonTrailingOverhang = 2;

    SpotlightSupplementaryView();
    explicit SpotlightSupplementaryView(platform::Rect frame);
    ~SpotlightSupplementaryView() override;
    std::string_view className() const override { return "SpotlightSupplementaryView"; }
    // A layout file's view: unsupported, stops the program.
    [[noreturn]] static std::shared_ptr<SpotlightSupplementaryView> initWithCoder(platform::LayoutBuilder& builder);

    // The given traits, or the view's own when none.
    void configure(const std::optional<platform::TraitCollection>& traits = std::nullopt);
    void showMoreSpotlights();
    static double spacing(const platform::TraitCollection& traits);

    const std::function<void()>& showMoreSpotlightBlock() const { return showMoreSpotlightBlock_; }
    void setShowMoreSpotlightBlock(std::function<void()> block) { showMoreSpotlightBlock_ = std::move(block); }

    const std::shared_ptr<platform::View>& lineView() const { return lineView_; }
    const std::shared_ptr<MoreFromSpotlightButton>& button() const { return button_; }
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& lineViewConstraints() const { return lineViewConstraints_; }
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& buttonConstraints() const { return buttonConstraints_; }
    const std::optional<platform::ContentSizeCategory>& lastUsedSizeCategory() const { return lastUsedSizeCategory_; }

private:
    void activateButtonConstraints(double spacing);
    void activateLineConstraints(double spacing);

    std::function<void()> showMoreSpotlightBlock_;
    std::shared_ptr<platform::View> lineView_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> lineViewConstraints_;
    std::shared_ptr<MoreFromSpotlightButton> button_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> buttonConstraints_;
    std::optional<platform::ContentSizeCategory> lastUsedSizeCategory_;
};

}  // namespace zova
