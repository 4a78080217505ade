#pragma once
// A list's section header or footer ("ListHeaderFooterView"): a content view the app may fill and
// a text label the list fills from the data source's title. Registered and dequeued like cells,
// or made by the list for a title. Prints as `header [1] "Archive"` (or footer). Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {

class Label;

class ListHeaderFooterView : public ReusableView {
public:
    // How the list styles a title: a plain list's pinned bar, a grouped list's caption above or
    // below a card.
    enum class Appearance { Plain, Grouped };

    ListHeaderFooterView();
    std::string_view className() const override { return "ListHeaderFooterView"; }

    std::shared_ptr<View> contentView() const { return content_; }
    // Made on first use.
    std::shared_ptr<Label> textLabel();
    bool isFooter() const { return footer_; }
    // The list sets these before the view shows.
    void setAppearance(Appearance appearance, bool footer);

    Size systemLayoutSizeFitting(Size target, float horizontalPriority, float verticalPriority) override;
    void layoutSubviews() override;
    void describeInto(DescribeNode& node) const override;

    // Side margin of the title (the list's inset-grouped cards add theirs).
    double horizontalMargin() const { return margin_; }
    void setHorizontalMargin(double margin);

private:
    bool hasOwnContent() const;
    void applyAppearance();

    std::shared_ptr<View> content_;
    std::shared_ptr<Label> text_;
    Appearance appearance_ = Appearance::Plain;
    bool footer_ = false;
    double margin_ = 16;
};

}  // namespace platform
