/*
 * Shows a column of index titles and turns touches on it into title indexes. setTitles rebuilds
 * one label per title, so titles and labels share order and count. Drawing, rectForTitle and touch
 * handling all measure from top() in steps of LineHeight, so a touch picks the title drawn under
 * it. The last index is remembered during a touch, so a drag calls the handler only when the title
 * changes.
 */
#include "Platform/ui/lists/table/SectionIndexView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

SectionIndexView::SectionIndexView() {
    setBackgroundColor(Color::clear());
}

void SectionIndexView::setTitles(std::vector<std::string> titles) {
    if (titles == titles_) return;
    titles_ = std::move(titles);
    for (auto& label : labels_) label->removeFromSuperview();
    labels_.clear();
    for (auto& title : titles_) {
        auto label = std::make_shared<Label>();
        label->setText(title);
        label->setFont(Font::systemFont(11, FontWeight::Semibold));
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(tintColor());
        label->setUserInteractionEnabled(false);
        addSubview(label);
        labels_.push_back(label);
    }
    setNeedsLayout();
}

double SectionIndexView::top() const {
    // Centres the column: 3 titles in a height of 105 start at 30. Titles too tall for the strip
    // start at 0 and run past its bottom.
    return std::max(0.0, (bounds().height() - LineHeight * double(titles_.size())) / 2);
}

std::optional<Rect> SectionIndexView::rectForTitle(std::size_t index) const {
    if (index >= titles_.size()) return std::nullopt;
    return Rect{0, top() + LineHeight * double(index), bounds().width(), LineHeight};
}

void SectionIndexView::layoutSubviews() {
    for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i]->setFrame(*rectForTitle(i));
}

void SectionIndexView::tintColorDidChange() {
    for (auto& label : labels_) label->setTextColor(tintColor());
}

void SectionIndexView::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    tintColorDidChange();
}

void SectionIndexView::touched(const TouchSet& touches) {
    if (touches.empty() || titles_.empty()) return;
    Point p = touches.front()->locationInView(this);
    double at = std::floor((p.y - top()) / LineHeight);
    // With top() at 30, a touch at y 62 gives floor(32 / 15) = 2. Touches above or below the
    // column count as the first or last title.
    auto index = std::size_t(std::clamp(at, 0.0, double(titles_.size() - 1)));
    if (last_ == index) return;
    last_ = index;
    // Keeps the strip alive while the handler runs, should the handler drop the last other
    // reference to it.
    auto self = shared_from_this();
    if (handler_) handler_(index);
}

void SectionIndexView::touchesBegan(const TouchSet& touches, const Event&) {
    // Lets a new touch report the same title again.
    last_.reset();
    touched(touches);
}
void SectionIndexView::touchesMoved(const TouchSet& touches, const Event&) { touched(touches); }
void SectionIndexView::touchesEnded(const TouchSet&, const Event&) { last_.reset(); }
void SectionIndexView::touchesCancelled(const TouchSet&, const Event&) { last_.reset(); }

void SectionIndexView::describeInto(DescribeNode& node) const {
    std::string titles;
    for (auto& title : titles_) titles += (titles.empty() ? "" : ",") + DescribeNode::quoted(title);
    node.addWord("[" + titles + "]");
    node.coversSubviews = true;
}

}  // namespace platform
