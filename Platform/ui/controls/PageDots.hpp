#pragma once
// A page control: the number of pages and the current one; a touch on the right half moves to
// the next page, on the left half to the previous (value changed). Main thread only.

#include "Platform/ui/controls/Control.hpp"

namespace platform {

class PageDots : public Control {
public:
    PageDots() = default;
    std::string_view className() const override { return "PageDots"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Clamped to the pages; sends nothing.
    void setCurrentPage(int page);

    static constexpr double DotSize = 7, DotSpacing = 9, Height = 26;
    Size intrinsicContentSize() const override;
    std::optional<Color> pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<Color> color) { pageTint_ = color; setNeedsDisplay(); }
    std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentTint_ = color; setNeedsDisplay(); }
    void draw(GraphicsContext& context, const Rect& rect) override;
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;
    bool accessibilityActivate() override { return false; }
    std::optional<std::string> accessibilityValue() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    void move(int delta, const Event* event);
    int pages_ = 0;
    std::optional<Color> pageTint_;
    std::optional<Color> currentTint_;
    int current_ = 0;
};

}  // namespace platform
