/*
 * Builds a list row from accessories on both sides of the content, an indentation, thin separators
 * and a row background. setAccessories turns the accessory values into subviews held in a second
 * array, and layoutSubviews later walks both arrays by the same index to hide or place them.
 * contentFrame works out the room left for the content from the same sideWidth and widthOf sums,
 * so the two calculations have to change together. Separator, colour and corner settings arrive
 * through applyLayoutAttributes, which stores the insets for the next layout pass.
 */
#include "Platform/ui/lists/grid/GridListCell.hpp"

#include <algorithm>

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/ListLayoutAttributes.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

constexpr double accessoryGap = 8;

// A drawn accessory: the outline chevron (pointing down while expanded), the disclosure chevron
// or the checkmark, in its tint. A tap on the outline chevron toggles.
class AccessoryGlyph : public View {
public:
    // The other kinds have interaction switched off, so the outline disclosure is the one glyph
    // that reacts to a tap.
    AccessoryGlyph(CellAccessory::Kind kind, std::function<void()> tapped) : kind_(kind), tapped_(std::move(tapped)) {
        setBackgroundColor(Color::clear());
        setUserInteractionEnabled(kind == CellAccessory::Kind::OutlineDisclosure);
    }
    void setExpanded(bool expanded) { expanded_ = expanded; }
    void setTint(std::optional<Color> tint) { tint_ = tint; }
    void draw(GraphicsContext& g, const Rect& rect) override {
        // An explicit tint wins. Without one the checkmark and the outline chevron follow the
        // view's tintColor, and the disclosure chevron takes the grey label colour. The result is
        // resolved against the context's appearance at drawing time, so a dynamic colour gets its
        // value for that appearance.
        Color colour = (tint_ ? *tint_
                              : kind_ == CellAccessory::Kind::Checkmark ? tintColor()
                              : kind_ == CellAccessory::Kind::OutlineDisclosure ? tintColor()
                                                                                 : SystemColor::tertiaryLabel())
                           .resolved(g.appearance());
        // A clear tint ends here with nothing drawn. The glyph still keeps its slot, because
        // widthOf and shows never look at the tint.
        if (colour.a <= 0) return;
        g.setStrokeColor(colour);
        g.setLineWidth(2.2);
        g.setLineCap(LineCap::Round);
        g.setLineJoin(LineJoin::Round);
        double cx = rect.midX(), cy = rect.midY();
        Path p;
        // The marks are built around the centre of the rect, since layoutSubviews makes a glyph as
        // tall as the row. The checkmark spans 13 points, from cx - 7 to cx + 6, within its
        // default width of 16.
        if (kind_ == CellAccessory::Kind::Checkmark) {
            p.moveTo({cx - 7, cy});
            p.lineTo({cx - 2.5, cy + 5});
            p.lineTo({cx + 6, cy - 6});
        } else if (kind_ == CellAccessory::Kind::OutlineDisclosure && expanded_) {
            p.moveTo({cx - 6, cy - 3});
            p.lineTo({cx, cy + 3});
            p.lineTo({cx + 6, cy - 3});
        } else {
            // A collapsed outline and a disclosure indicator share this right-pointing chevron.
            p.moveTo({cx - 3, cy - 7});
            p.lineTo({cx + 4, cy});
            p.lineTo({cx - 3, cy + 7});
        }
        g.strokePath(p);
    }
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {
        // The callback can lead to the accessories being rebuilt, which drops the cell's
        // references to this glyph; the local reference keeps it alive until the call returns.
        auto self = shared_from_this();
        if (tapped_) tapped_();
    }

private:
    CellAccessory::Kind kind_;
    std::function<void()> tapped_;
    std::optional<Color> tint_;
    bool expanded_ = false;
};

}  // namespace

// Both separators start hidden and stay so until list attributes ask for them, so a cell used
// outside a list section shows no lines.
GridListCell::GridListCell() {
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(SystemColor::separator());
    separator_->setUserInteractionEnabled(false);
    separator_->setHidden(true);
    addSubview(separator_);
    topSeparator_ = std::make_shared<View>();
    topSeparator_->setBackgroundColor(SystemColor::separator());
    topSeparator_->setUserInteractionEnabled(false);
    topSeparator_->setHidden(true);
    addSubview(topSeparator_);
    auto selected = std::make_shared<View>();
    selected->setBackgroundColor(SystemColor::systemGray4());
    setSelectedBackgroundView(selected);
}

void GridListCell::setAccessories(std::vector<CellAccessory> accessories) {
    accessories_ = std::move(accessories);
    rebuildAccessories();
}

// The old views are removed through accessoryViews_, which still matches the previous accessories
// at this point. A custom view present in both the old and the new list is taken out and then
// added again. Exactly one view is pushed per accessory, in order, because layoutSubviews and
// outlineDisclosureView pair the arrays by index.
void GridListCell::rebuildAccessories() {
    for (auto& view : accessoryViews_) view->removeFromSuperview();
    accessoryViews_.clear();
    for (auto& accessory : accessories_) {
        std::shared_ptr<View> view;
        if (accessory.kind == CellAccessory::Kind::CustomView && accessory.customView) {
            // A custom accessory without a view also gets a glyph, which keeps the arrays the same
            // length.
            view = accessory.customView;
        } else {
            // The glyph belongs to this cell.
            auto glyph = std::make_shared<AccessoryGlyph>(accessory.kind, [this] { toggleOutline(); });
            glyph->setTint(accessory.tintColor);
            glyph->setExpanded(expanded_);
            view = glyph;
        }
        addSubview(view);
        accessoryViews_.push_back(view);
    }
    setNeedsLayout();
}

// Negative levels count as 0, so the indent can't push content past the leading edge.
void GridListCell::setIndentationLevel(int level) {
    indentation_ = std::max(0, level);
    setNeedsLayout();
}

// The state is stored as well as passed on, because glyphs made by a later rebuildAccessories
// start from expanded_. The cast skips custom views.
void GridListCell::setOutlineExpanded(bool expanded) {
    expanded_ = expanded;
    for (auto& view : accessoryViews_)
        if (auto* glyph = dynamic_cast<AccessoryGlyph*>(view.get())) glyph->setExpanded(expanded);
}

bool GridListCell::hasHeaderOutline() const {
    return std::any_of(accessories_.begin(), accessories_.end(), [](auto& a) {
        return a.kind == CellAccessory::Kind::OutlineDisclosure && a.outlineStyle == CellAccessory::OutlineStyle::Header;
    });
}

// expanded_ is not changed here; the new state has to come back through setOutlineExpanded. The
// local reference keeps the cell alive if the toggle causes the grid to let go of it, and it
// requires the cell to be owned by a shared_ptr.
void GridListCell::toggleOutline() {
    auto self = shared_from_this();
    if (toggle_) toggle_();
}

std::shared_ptr<View> GridListCell::outlineDisclosureView() const {
    for (std::size_t i = 0; i < accessories_.size(); ++i)
        if (accessories_[i].kind == CellAccessory::Kind::OutlineDisclosure) return accessoryViews_[i];
    return nullptr;
}

// Switching can show or hide accessories on either side, which changes both their places and the
// content's width, hence the new layout.
void GridListCell::setEditing(bool editing) {
    editing_ = editing;
    setNeedsLayout();
}

void GridListCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // The toggle belongs to the item shown before. Left in place, a tap on the reused cell could
    // expand or collapse that earlier item.
    toggle_ = nullptr;
}

bool GridListCell::shows(const CellAccessory& accessory) const {
    switch (accessory.displayed) {
        case CellAccessory::DisplayMode::Always: return true;
        case CellAccessory::DisplayMode::WhenEditing: return editing_;
        case CellAccessory::DisplayMode::WhenNotEditing: return !editing_;
    }
    return true;
}

// A reserved width overrides the natural one for every kind. Otherwise a custom view counts with
// its current frame width, so it must be sized before the cell is laid out.
double GridListCell::widthOf(const CellAccessory& accessory) {
    if (accessory.reservedWidth > 0) return accessory.reservedWidth;
    if (accessory.kind == CellAccessory::Kind::CustomView)
        return accessory.customView ? accessory.customView->frame().width() : 0;
    return accessory.kind == CellAccessory::Kind::Checkmark ? 16 : 14;
}

// Adds a gap after each shown accessory, the last included, so callers take one gap off again. A
// checkmark and a disclosure indicator give 16 + 8 + 14 + 8 = 46. A side with nothing shown gives
// 0, which callers use as their test for an empty side.
double GridListCell::sideWidth(CellAccessory::Placement placement) const {
    double width = 0;
    for (auto& accessory : accessories_)
        if (accessory.placement == placement && shows(accessory)) width += widthOf(accessory) + accessoryGap;
    return width;
}

// An occupied side takes its margin plus its accessories, without the last gap. In a row 320 wide
// at level 1, with an outline chevron leading and the 46 from above trailing, leading is 22 + 8 =
// 30 and trailing 46 + 8 = 54, so the content starts at 16 + 30 = 46 and is 320 - 16 - 30 - 54 =
// 220 wide. The width is held at 0 when the accessories need more than the row has.
Rect GridListCell::contentFrame() const {
    Rect b = bounds();
    double indent = double(indentation_) * IndentationWidth;
    double leading = sideWidth(CellAccessory::Placement::Leading);
    double trailing = sideWidth(CellAccessory::Placement::Trailing);
    if (leading > 0) leading += SideMargin - accessoryGap;
    if (trailing > 0) trailing += SideMargin - accessoryGap;
    return {b.minX() + indent + leading, b.minY(), std::max(0.0, b.width() - indent - leading - trailing), b.height()};
}

// Sets the colours, radii and separator visibility afresh for each list row, since the cell may
// have served a different row before. Attributes of another type mean the cell is not in a list,
// and then the lines are just hidden.
void GridListCell::applyLayoutAttributes(const LayoutAttributes& attributes) {
    auto* list = dynamic_cast<const ListLayoutAttributes*>(&attributes);
    listRow_ = list != nullptr;
    if (!list) {
        separator_->setHidden(true);
        topSeparator_->setHidden(true);
        return;
    }
    separator_->setHidden(!list->separator.bottomVisible);
    topSeparator_->setHidden(!list->separator.topVisible);
    // A row without a colour of its own takes the default again (the cell may have served one).
    Color line = list->separator.color.value_or(SystemColor::separator());
    separator_->setBackgroundColor(line);
    topSeparator_->setBackgroundColor(line);
    separatorInsets_ = list->separator.insets;
    // Made on the first list attributes and kept for later rows, so a cell that never meets a list
    // does not lose its own background view to it.
    if (!rowBackground_) {
        rowBackground_ = std::make_shared<View>();
        setBackgroundView(rowBackground_);
    }
    bool plain = list->appearance == ListConfiguration::Appearance::Plain;
    Color colour = list->rowBackground ? *list->rowBackground
                   : plain             ? SystemColor::systemBackground()
                                       : SystemColor::secondarySystemGroupedBackground();
    rowBackground_->setBackgroundColor(colour);
    // Only the first and last rows of an inset grouped section are rounded. A middle row gets
    // radius 0, which clears the rounding from an earlier use.
    bool rounded = list->appearance == ListConfiguration::Appearance::InsetGrouped && (list->first || list->last);
    double radius = rounded ? CompositionalLayout::ListCardCornerRadius : 0;
    rowBackground_->layer()->setCornerRadius(radius);
    if (auto selected = selectedBackgroundView()) selected->layer()->setCornerRadius(radius);
    // A colour set on the cell itself follows the card's corners too (its content is not clipped);
    // a reused cell in a square row gives back only the rounding the list gave it.
    if (rounded) layer()->setCornerRadius(radius);
    else if (layer()->cornerRadius() == CompositionalLayout::ListCardCornerRadius) layer()->setCornerRadius(0);
    setNeedsLayout();
}

// Runs after the base class so that its choice for the selected background can be overridden. The
// row background is also hidden under a configured colour and comes back when that colour is
// removed.
void GridListCell::updateSelectionAppearance() {
    GridCell::updateSelectionAppearance();
    // A configured background darkens by itself; the grey one stays away.
    if (backgroundConfigurationColor())
        if (auto selected = selectedBackgroundView()) selected->setHidden(true);
    if (rowBackground_) rowBackground_->setHidden(backgroundConfigurationColor().has_value());
}

void GridListCell::layoutSubviews() {
    GridCell::layoutSubviews();
    Rect b = bounds();
    double shift = contentShift();
    double indent = double(indentation_) * IndentationWidth;
    double left = b.minX() + SideMargin + indent + shift;
    double right = b.maxX() - SideMargin + shift;
    // Trailing ones end at the trailing margin in their order.
    double trailing = sideWidth(CellAccessory::Placement::Trailing);
    // Trailing accessories run left to right but must end at the margin, so the start is found by
    // stepping back over their total. In a row 320 wide, right is 304 and x is 304 - (46 - 8) =
    // 266: the checkmark takes 266 to 282 and the indicator 290 to 304.
    double x = right - (trailing > 0 ? trailing - accessoryGap : 0);
    for (std::size_t i = 0; i < accessories_.size(); ++i) {
        auto& accessory = accessories_[i];
        auto& view = accessoryViews_[i];
        bool visible = shows(accessory);
        view->setHidden(!visible);
        if (!visible) continue;
        double w = widthOf(accessory);
        // A glyph fills the row's height, which makes the outline chevron's touch area as tall as
        // the row. A custom view keeps its height and is centred: 20 high in a row of 44 puts its
        // top at 12.
        double h = accessory.kind == CellAccessory::Kind::CustomView ? view->frame().height() : b.height();
        if (accessory.placement == CellAccessory::Placement::Leading) {
            view->setFrame({left, b.midY() - h / 2, w, h});
            left += w + accessoryGap;
        } else {
            view->setFrame({x, b.midY() - h / 2, w, h});
            x += w + accessoryGap;
        }
    }
    // The lines follow the indentation and the content shift. With a left inset of 16 at level 1
    // in a row 320 wide, a line starts at 32 and is 288 wide, reaching the right edge.
    double lineLeft = separatorInsets_.left + indent + shift;
    double lineWidth = std::max(0.0, b.width() - separatorInsets_.left - separatorInsets_.right - indent);
    separator_->setFrame({lineLeft, b.maxY() - 0.5, lineWidth, 0.5});
    topSeparator_->setFrame({lineLeft, b.minY(), lineWidth, 0.5});
    // Layout can hide the bottom line but never shows it; showing is left to
    // applyLayoutAttributes.
    separator_->setHidden(separator_->isHidden() || !listRow_);
}

// Reports just the accessories shown in the current editing state. A custom view adds no word.
void GridListCell::describeInto(DescribeNode& node) const {
    GridCell::describeInto(node);
    for (auto& accessory : accessories_) {
        if (!shows(accessory)) continue;
        switch (accessory.kind) {
            case CellAccessory::Kind::OutlineDisclosure: node.addWord(expanded_ ? "outline=expanded" : "outline=collapsed"); break;
            case CellAccessory::Kind::DisclosureIndicator: node.addWord("accessory=disclosure"); break;
            case CellAccessory::Kind::Checkmark: node.addWord("accessory=checkmark"); break;
            case CellAccessory::Kind::CustomView: break;
        }
    }
    if (indentation_ > 0) node.addWord("level=" + std::to_string(indentation_));
}

}  // namespace platform
