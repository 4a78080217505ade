/*
 * Stacks up to four views inside a cell and keeps their look and frames in step with its state.
 * From back to front they are the configured colour, the background, the selected background and
 * the content. Changes of selection, highlight and colour end in updateSelectionAppearance, which
 * repaints at once. Changes of views, shift and indent ask for layout, and layoutSubviews then
 * works the frames out anew from the bounds.
 */
#include "Platform/ui/lists/core/GridCell.hpp"

#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

// A selected or highlighted configured background: the colour a fifth of the way to black.
Color darkened(const Color& c) { return c.interpolated(Color{0, 0, 0, c.a}, 0.2); }

}  // namespace

GridCell::GridCell() { setupCell(); }
GridCell::GridCell(Rect frame) : ReusableView(frame) { setupCell(); }

void GridCell::setupCell() {
    content_ = std::make_shared<View>(bounds());
    addSubview(content_);
}

void GridCell::setBackgroundView(std::shared_ptr<View> view) {
    if (background_) background_->removeFromSuperview();
    background_ = std::move(view);
    // Index 1 leaves the configured colour at the very back: [configured, content] becomes
    // [configured, background, content].
    if (background_) insertSubview(background_, configured_ ? 1 : 0);
    setNeedsLayout();
}

void GridCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(view);
    if (selectedBackground_) {
        // Above the backgrounds, below the content.
        auto& subviews = this->subviews();
        // The content's index is looked up because zero, one or two backgrounds may lie below it.
        // With [configured, background, content] the loop stops at 2.
        std::size_t at = 0;
        while (at < subviews.size() && subviews[at] != content_) ++at;
        insertSubview(selectedBackground_, at);
    }
    // A view set while the cell is already selected must show at once, and one set while it is not
    // must start hidden.
    updateSelectionAppearance();
    setNeedsLayout();
}

void GridCell::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    updateSelectionAppearance();
}

void GridCell::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    updateSelectionAppearance();
}

void GridCell::setBackgroundConfigurationColor(std::optional<Color> color) {
    configuredBackground_ = color;
    if (color && !configured_) {
        configured_ = std::make_shared<View>(bounds());
        insertSubview(configured_, 0);
    } else if (!color && configured_) {
        configured_->removeFromSuperview();
        configured_.reset();
    }
    updateSelectionAppearance();
    setNeedsLayout();
}

void GridCell::updateSelectionAppearance() {
    // Either state is enough, so ending a highlight on a selected cell changes nothing on screen.
    bool on = selected_ || highlighted_;
    if (selectedBackground_) selectedBackground_->setHidden(!on);
    if (configured_ && configuredBackground_)
        configured_->setBackgroundColor(on ? darkened(*configuredBackground_) : *configuredBackground_);
}

void GridCell::setContentShift(double shift) {
    if (shift_ == shift) return;
    shift_ = shift;
    setNeedsLayout();
}

void GridCell::setContentIndent(double indent) {
    if (indent_ == indent) return;
    indent_ = indent;
    setNeedsLayout();
}

void GridCell::layoutSubviews() {
    Rect b = bounds();
    if (configured_) configured_->setFrame(b.offsetBy(shift_, 0));
    if (background_) background_->setFrame(b.offsetBy(shift_, 0));
    if (selectedBackground_) selectedBackground_->setFrame(b.offsetBy(shift_, 0));
    Rect content = contentFrame();
    // The indent narrows the content so its right edge stays; the shift moves it whole. With a
    // content frame 320 wide at x 0, indent 40 and shift -80 give x -40 and width 280.
    content_->setFrame({content.minX() + indent_ + shift_, content.minY(), content.width() - indent_, content.height()});
}

void GridCell::describeInto(DescribeNode& node) const {
    if (auto& path = representedIndexPath()) node.addWord(path->description());
    if (selected_) node.addWord("selected");
    if (highlighted_) node.addWord("highlighted");
}

}  // namespace platform
