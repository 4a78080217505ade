#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

ListHeaderFooterView::ListHeaderFooterView() {
    content_ = std::make_shared<View>(bounds());
    addSubview(content_);
    applyAppearance();
}

std::shared_ptr<Label> ListHeaderFooterView::textLabel() {
    if (!text_) {
        text_ = std::make_shared<Label>();
        text_->setAdjustsFontForContentSizeCategory(true);
        text_->setNumberOfLines(0);
        content_->addSubview(text_);
        applyAppearance();
        setNeedsLayout();
    }
    return text_;
}

void ListHeaderFooterView::setAppearance(Appearance appearance, bool footer) {
    if (appearance_ == appearance && footer_ == footer) return;
    appearance_ = appearance;
    footer_ = footer;
    applyAppearance();
    setNeedsLayout();
}

void ListHeaderFooterView::setHorizontalMargin(double margin) {
    margin_ = margin;
    setNeedsLayout();
}

void ListHeaderFooterView::applyAppearance() {
    bool plain = appearance_ == Appearance::Plain;
    setBackgroundColor(plain ? std::optional<Color>(SystemColor::secondarySystemBackground()) : std::optional<Color>(Color::clear()));
    if (!text_) return;
    if (plain) {
        text_->setFont(Font::preferredFont(footer_ ? TextStyle::Footnote : TextStyle::Headline));
        text_->setTextColor(footer_ ? SystemColor::secondaryLabel() : SystemColor::label());
    } else {
        text_->setFont(Font::preferredFont(TextStyle::Footnote));
        text_->setTextColor(SystemColor::secondaryLabel());
    }
}

bool ListHeaderFooterView::hasOwnContent() const {
    for (auto& v : content_->subviews())
        if (v != text_) return true;
    return false;
}

Size ListHeaderFooterView::systemLayoutSizeFitting(Size target, float horizontalPriority, float verticalPriority) {
    if (hasOwnContent()) return ReusableView::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    double width = target.width > 0 ? target.width : bounds().width();
    double text = text_ && text_->text() ? text_->sizeThatFits({std::max(1.0, width - 2 * margin_), 0}).height : 0;
    if (text <= 0) return {width, appearance_ == Appearance::Plain ? 0.0 : 18.0};
    // A grouped caption sits near its card: more room on the side away from it.
    double padding = appearance_ == Appearance::Plain ? 12 : 14;
    return {width, std::ceil(text + padding)};
}

void ListHeaderFooterView::layoutSubviews() {
    Rect b = bounds();
    content_->setFrame(b);
    if (!text_) return;
    double width = std::max(0.0, b.width() - 2 * margin_);
    Size s = text_->text() ? text_->sizeThatFits({width, 0}) : Size{};
    double y;
    if (appearance_ == Appearance::Plain) y = (b.height() - s.height) / 2;
    else y = footer_ ? 6 : b.height() - s.height - 6;
    text_->setFrame({margin_, std::max(0.0, y), width, s.height});
}

void ListHeaderFooterView::describeInto(DescribeNode& node) const {
    node.addWord(footer_ ? "footer" : "header");
    if (auto& path = representedIndexPath()) node.addWord("[" + std::to_string(path->section) + "]");
    if (text_ && text_->text()) node.addWord(DescribeNode::quoted(*text_->text()));
    node.coversSubviews = !hasOwnContent();
}

}  // namespace platform
