/*
 * Declares a menu row whose subviews come from a layout and whose selected highlight is its own.
 * The subviews are reached through weak outlets, so their accessors can return null and callers
 * check them. Selection, press and tint changes all end in a repaint of the same highlight view.
 */
#pragma once
// An ordinary menu row: a symbol, a hyphenating title and a badge, over a rounded highlight in
// the app's tint while selected. From its layout resource, reuse identifier
// "PrimaryMenuTableViewCell". Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class PrimaryMenuTableViewCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "PrimaryMenuTableViewCell";
    // Half of a 25 point height, so a highlight that tall would have fully round ends.
    static constexpr double HighlightCornerRadius = 12.5;
    static constexpr double HighlightInset = 12;
    // The width at the default text size; layoutSubviews scales it for the current one.
    static constexpr double SymbolWidth = 32;

    PrimaryMenuTableViewCell();
    std::string_view className() const override { return "PrimaryMenuTableViewCell"; }
    static void registerLayout();

    std::shared_ptr<platform::ImageView> symbolImageView() const { return symbolImageView_.lock(); }
    std::shared_ptr<platform::Label> title() const { return title_.lock(); }
    std::shared_ptr<platform::Label> badgeLabel() const { return badgeLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> symbolWidthConstraint() const { return symbolWidthConstraint_.lock(); }
    const std::shared_ptr<platform::View>& highlightView() const { return highlightView_; }

    void awakeFromNib() override;
    // Puts the highlight view into a new background view each time it is called.
    void installSelectedBackground();
    void updateColors();
    using ListCell::setHighlighted;
    using ListCell::setSelected;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    void tintColorDidChange() override;
    void layoutSubviews() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

    std::optional<std::string> accessibilityLabel() const override;
    std::optional<std::string> accessibilityValue() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;

private:
    // Picks grey while dimmed, light grey while pressed, and the app's tint otherwise.
    void applyHighlightColor();

    // Weak because the content view owns its subviews; the cell would otherwise hold them a second
    // time.
    std::weak_ptr<platform::ImageView> symbolImageView_;
    std::weak_ptr<platform::Label> title_;
    std::weak_ptr<platform::Label> badgeLabel_;
    std::weak_ptr<platform::LayoutConstraint> symbolWidthConstraint_;
    // Owned strongly, since it must survive while it is moved from one background view to the
    // next.
    std::shared_ptr<platform::View> highlightView_;
};

}  // namespace zova
