#pragma once
// View operations the screens share: pinning to a superview or a container, the frosted
// background of round buttons, the pop-in rotation, the rounded mask, a cell's highlight shrink
// and the nearest enclosing view of a kind. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {
class View;
class GridCell;
class LayoutConstraint;
}  // namespace platform

namespace zova {

struct ViewHelpers {
    static constexpr double HighlightScale = 0.975;
    static constexpr double HighlightDuration = 0.2;
    static constexpr double BlurCoverAlpha = 0.26;

    // Top, bottom, leading, trailing equal to the superview's, activated in that order; nothing
    // without a superview. The view's frame translation is left as it is.
    static std::vector<std::shared_ptr<platform::LayoutConstraint>> pinToSuperview(const std::shared_ptr<platform::View>& view);
    // Adds `view` to `container` filling it: leading, trailing, top, bottom constraints.
    static std::vector<std::shared_ptr<platform::LayoutConstraint>> addSubviewPinned(const std::shared_ptr<platform::View>& view,
                                                                                     const std::shared_ptr<platform::View>& container);
    // A regular blur under a black cover, once, after the view has a width; the corners round to
    // the radius (half the width when none is given).
    static void addBlurBackground(const std::shared_ptr<platform::View>& view, std::optional<double> cornerRadius = std::nullopt);
    // "CounterClockwiseAnimation" then "ClockwiseAnimation": a twist and swell that settles.
    static void addRotationAnimation(const std::shared_ptr<platform::View>& view);
    // Masks the view to its bounds with 12-point rounded corners.
    static void roundCorners(const std::shared_ptr<platform::View>& view);
    // Shrinks the target (the cell itself when none) while the cell is highlighted, animated.
    static void animateHighlightScale(const std::shared_ptr<platform::GridCell>& cell,
                                      const std::shared_ptr<platform::View>& target = nullptr);
    static void applyHighlightScale(const platform::GridCell& cell, platform::View& target);
    // The view's text size; one being measured is in no window and takes the key window's.
    static platform::ContentSizeCategory contentSizeCategory(const platform::View& view);

    // The view itself or the nearest of its superviews that is a T; nothing when none is.
    template <class T>
    static std::shared_ptr<T> firstSuperview(const std::shared_ptr<platform::View>& view) {
        for (auto current = view; current; current = superviewOf(*current)) {
            if (auto typed = std::dynamic_pointer_cast<T>(current)) return typed;
        }
        return nullptr;
    }

private:
    static std::shared_ptr<platform::View> superviewOf(const platform::View& view);
};

}  // namespace zova
