/*
 * Draws and lays out a table row: the style's labels and image in the content view, and the
 * accessory, editing control and separator on the cell itself. Setters store their value and ask
 * for layout; layoutSubviews then places everything. styleFrames computes the label frames for
 * both layoutSubviews and systemLayoutSizeFitting, so the width worked out in the two must agree
 * or rows get the wrong height. Editing hides the accessory and gives its room to the content, and
 * accessory touches travel up the superviews to the list.
 */
#include "Platform/ui/lists/table/ListCell.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

constexpr double sideMargin = 16;
constexpr double verticalPadding = 11;
constexpr double accessoryGap = 8;

// The drawn accessory: chevron, checkmark, info button or both. Prints nothing of its own. The
// info button takes its own touches (the rest of the row's stay the row's): a touch that ends on
// it tells the list's delegate, and selects nothing.
class CellAccessoryDrawing : public View {
public:
    explicit CellAccessoryDrawing(ListCell::AccessoryType type) : type_(type) {
        // Types without a button take no touches, so a tap on a chevron or checkmark stays with
        // the row.
        setUserInteractionEnabled(hasButton());
        setBackgroundColor(Color::clear());
    }
    std::string_view className() const override { return "View"; }
    // The range is the 22 point button with 6 on either side. In the type with both, the chevron
    // starts at 22 + 8 + 1 = 31, past 28, so a touch on it is the row's.
    bool pointInside(Point point, const Event*) const override {
        // The info circle with a little room around it.
        return hasButton() && point.x >= -6 && point.x <= 28 && point.y >= bounds().minY() && point.y <= bounds().maxY();
    }
    // Empty overrides that do not call the base class, so a touch that starts on the button goes
    // no further.
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet& touches, const Event& event) override {
        // A finger that slides off the button before lifting does nothing.
        if (touches.empty() || !pointInside(touches.front()->locationInView(this), &event)) return;
        ListCell* cell = nullptr;
        // Takes the innermost cell and the first list above it; a list met before any cell is
        // passed over. Outside a list the tap has no effect.
        for (auto v = superview(); v; v = v->superview()) {
            if (!cell) cell = dynamic_cast<ListCell*>(v.get());
            if (auto* list = dynamic_cast<ListView*>(v.get()); list && cell) {
                // The list's delegate may let go of the list during the call, so a reference is
                // held across it.
                auto keep = list->shared_from_this();
                list->accessoryButtonTapped(*cell);
                return;
            }
        }
    }
    // These widths must hold what draw paints: the type with both is 22 + 8 + 9 = 39 wide and its
    // chevron ends at 38. A new type needs a case here, in draw and in accessoryWord.
    static double widthOf(ListCell::AccessoryType type) {
        switch (type) {
            case ListCell::AccessoryType::None: return 0;
            case ListCell::AccessoryType::DisclosureIndicator: return 9;
            case ListCell::AccessoryType::Checkmark: return 15;
            case ListCell::AccessoryType::DetailButton: return 22;
            case ListCell::AccessoryType::DetailDisclosureButton: return 22 + accessoryGap + 9;
        }
        return 0;
    }
    void draw(GraphicsContext& g, const Rect& rect) override {
        double mid = rect.midY();
        auto chevron = [&](double x) {
            Path p;
            p.moveTo({x, mid - 7});
            p.lineTo({x + 7, mid});
            p.lineTo({x, mid + 7});
            g.setStrokeColor(SystemColor::tertiaryLabel().resolved(g.appearance()));
            g.setLineWidth(2.2);
            g.setLineCap(LineCap::Round);
            g.setLineJoin(LineJoin::Round);
            g.strokePath(p);
        };
        // Circle, dot and stem share the centre line x + 11: the circle spans x + 1 to x + 21, the
        // dot x + 9.8 to x + 12.2 and the stem x + 10 to x + 12.
        auto info = [&](double x) {
            Color tint = tintColor().resolved(g.appearance());
            g.setStrokeColor(tint);
            g.setLineWidth(1.5);
            g.strokeEllipse({x + 1, mid - 10, 20, 20});
            g.setFillColor(tint);
            g.fillEllipse({x + 9.8, mid - 6, 2.4, 2.4});
            g.fillRect({x + 10, mid - 2, 2, 8});
        };
        switch (type_) {
            case ListCell::AccessoryType::None: break;
            case ListCell::AccessoryType::DisclosureIndicator: chevron(rect.minX() + 1); break;
            case ListCell::AccessoryType::Checkmark: {
                Path p;
                p.moveTo({rect.minX() + 1, mid});
                p.lineTo({rect.minX() + 5.5, mid + 5});
                p.lineTo({rect.minX() + 14, mid - 6});
                g.setStrokeColor(tintColor().resolved(g.appearance()));
                g.setLineWidth(2.4);
                g.setLineCap(LineCap::Round);
                g.setLineJoin(LineJoin::Round);
                g.strokePath(p);
                break;
            }
            case ListCell::AccessoryType::DetailButton: info(rect.minX()); break;
            case ListCell::AccessoryType::DetailDisclosureButton:
                info(rect.minX());
                chevron(rect.minX() + 22 + accessoryGap + 1);
                break;
        }
    }

private:
    bool hasButton() const {
        return type_ == ListCell::AccessoryType::DetailButton || type_ == ListCell::AccessoryType::DetailDisclosureButton;
    }
    ListCell::AccessoryType type_;
};

// The editing control at a row's leading edge: a red delete circle, a green insert circle, or the
// selection circle of multiple selection.
class ListEditingControl : public View {
public:
    ListEditingControl() {
        setBackgroundColor(Color::clear());
    }
    std::string_view className() const override { return "ListEditingControl"; }
    // The selection circle takes precedence: with circle set, style is stored but neither drawn
    // nor described.
    void set(EditingStyle style, bool circle, bool selected) {
        style_ = style, circle_ = circle, selected_ = selected;
        setNeedsLayout();
    }
    void draw(GraphicsContext& g, const Rect& rect) override {
        Rect disc{rect.midX() - 11, rect.midY() - 11, 22, 22};
        if (circle_) {
            if (selected_) {
                g.setFillColor(tintColor().resolved(g.appearance()));
                g.fillEllipse(disc);
                Path p;
                p.moveTo({disc.minX() + 6, disc.midY()});
                p.lineTo({disc.minX() + 9.5, disc.midY() + 4});
                p.lineTo({disc.minX() + 16, disc.midY() - 4});
                g.setStrokeColor(Color::white());
                g.setLineWidth(2);
                g.strokePath(p);
            } else {
                g.setStrokeColor(SystemColor::systemGray3().resolved(g.appearance()));
                g.setLineWidth(1.5);
                // Inset by half the line width, so the outer edge of the 1.5 stroke falls on the
                // edge of the 22 point disc and the empty circle is as large as the filled one.
                g.strokeEllipse(disc.insetBy(0.75, 0.75));
            }
            return;
        }
        if (style_ == EditingStyle::None) return;
        g.setFillColor((style_ == EditingStyle::Delete ? SystemColor::systemRed() : SystemColor::systemGreen()).resolved(g.appearance()));
        g.fillEllipse(disc);
        g.setFillColor(Color::white());
        // A bar 12 by 2 centred in the disc (5 + 12 + 5 = 22) is the minus; insert crosses it with
        // an upright one to make a plus.
        g.fillRect({disc.minX() + 5, disc.midY() - 1, 12, 2});
        if (style_ == EditingStyle::Insert) g.fillRect({disc.midX() - 1, disc.minY() + 5, 2, 12});
    }
    // A tap on the delete circle asks the list to confirm; a selection circle selects through the row.
    std::function<void()> tapped;
    // Decides who gets the touches: the four handlers below keep them for a delete circle and pass
    // them to View for an insert or selection circle.
    bool isDeleteControl() const { return !circle_ && style_ == EditingStyle::Delete; }
    void touchesBegan(const TouchSet& touches, const Event& event) override {
        if (!isDeleteControl()) View::touchesBegan(touches, event);
    }
    void touchesMoved(const TouchSet& touches, const Event& event) override {
        if (!isDeleteControl()) View::touchesMoved(touches, event);
    }
    void touchesEnded(const TouchSet& touches, const Event& event) override {
        if (!isDeleteControl()) {
            View::touchesEnded(touches, event);
            return;
        }
        // The callback may end editing, and setEditingControl then releases this control; self
        // keeps it alive until the callback returns.
        auto self = shared_from_this();
        if (tapped) tapped();
    }
    void touchesCancelled(const TouchSet& touches, const Event& event) override {
        if (!isDeleteControl()) View::touchesCancelled(touches, event);
    }
    void describeInto(DescribeNode& node) const override {
        if (circle_) node.addWord(selected_ ? "circle=selected" : "circle");
        else if (style_ == EditingStyle::Delete) node.addWord("delete");
        else if (style_ == EditingStyle::Insert) node.addWord("insert");
    }

private:
    EditingStyle style_ = EditingStyle::None;
    bool circle_ = false;
    bool selected_ = false;
};

const char* accessoryWord(ListCell::AccessoryType type) {
    switch (type) {
        case ListCell::AccessoryType::None: return nullptr;
        case ListCell::AccessoryType::DisclosureIndicator: return "accessory=disclosure";
        case ListCell::AccessoryType::DetailDisclosureButton: return "accessory=detail-disclosure";
        case ListCell::AccessoryType::Checkmark: return "accessory=checkmark";
        case ListCell::AccessoryType::DetailButton: return "accessory=detail";
    }
    return nullptr;
}

}  // namespace

ListCell::ListCell(Style style, std::string reuseIdentifier) : style_(style) {
    if (!reuseIdentifier.empty()) setReuseIdentifier(std::move(reuseIdentifier));
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(SystemColor::separator());
    separator_->setUserInteractionEnabled(false);
    // Added to the cell and not to the content view, because contentFrame stops short of the
    // accessory while the line runs beneath it.
    addSubview(separator_);
    auto selected = std::make_shared<View>();
    selected->setBackgroundColor(SystemColor::systemGray4());
    setSelectedBackgroundView(selected);
}

std::shared_ptr<Label> ListCell::textLabel() {
    // Made on the first request, so asking for the label adds a view. The code in this class reads
    // text_ directly to avoid that; the same goes for detail_ and image_.
    if (!text_) {
        text_ = std::make_shared<Label>();
        text_->setFont(Font::preferredFont(TextStyle::Body));
        text_->setAdjustsFontForContentSizeCategory(true);
        text_->setNumberOfLines(0);
        contentView()->addSubview(text_);
        setNeedsLayout();
    }
    return text_;
}

std::shared_ptr<Label> ListCell::detailTextLabel() {
    if (!detail_) {
        detail_ = std::make_shared<Label>();
        bool subtitle = style_ == Style::Subtitle;
        detail_->setFont(Font::preferredFont(subtitle ? TextStyle::Subheadline : TextStyle::Body));
        detail_->setAdjustsFontForContentSizeCategory(true);
        detail_->setTextColor(style_ == Style::Value2 ? SystemColor::systemBlue() : SystemColor::secondaryLabel());
        // For the styles other than Subtitle these two settings are starting values: styleFrames
        // sets alignment and line count again whenever it runs. In the Default style the label
        // gets a frame of no height.
        if (style_ == Style::Value1) detail_->setTextAlignment(TextAlignment::Right);
        detail_->setNumberOfLines(subtitle ? 0 : 1);
        contentView()->addSubview(detail_);
        setNeedsLayout();
    }
    return detail_;
}

std::shared_ptr<ImageView> ListCell::imageView() {
    if (!image_) {
        image_ = std::make_shared<ImageView>();
        image_->setContentMode(ContentMode::ScaleAspectFit);
        contentView()->addSubview(image_);
        setNeedsLayout();
    }
    return image_;
}

void ListCell::setAccessoryType(AccessoryType type) {
    if (accessoryType_ == type) return;
    accessoryType_ = type;
    // The drawing's type is fixed when it is made, so a change of type replaces the view.
    if (drawnAccessory_) drawnAccessory_->removeFromSuperview(), drawnAccessory_.reset();
    if (type != AccessoryType::None) {
        drawnAccessory_ = std::make_shared<CellAccessoryDrawing>(type);
        addSubview(drawnAccessory_);
    }
    setNeedsLayout();
}

void ListCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    // The view keeps the size it comes with: accessoryWidth and layoutSubviews read it from the
    // frame, and nothing here measures the view. Size it before handing it over.
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void ListCell::setSelectionStyle(SelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionAppearance();
}

void ListCell::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

void ListCell::setSeparatorShown(bool shown, EdgeInsets inset) {
    showsSeparator_ = shown;
    separatorInset_ = inset;
    separator_->setHidden(!shown);
    setNeedsLayout();
}

void ListCell::setTrailingReserve(double reserve) {
    if (trailingReserve_ == reserve) return;
    // Moves the content's trailing edge and the accessory inwards by this much; the separator
    // still runs the full way.
    trailingReserve_ = reserve;
    setNeedsLayout();
}

void ListCell::setSelected(bool selected, bool /*animated*/) {
    GridCell::setSelected(selected);
    // The control keeps no link to the cell's selection, so the new state is handed to it along
    // with the current style.
    if (auto* control = dynamic_cast<ListEditingControl*>(editingControl_.get()))
        control->set(editingStyle_, selectionCircle_, selected);
}

void ListCell::setHighlighted(bool highlighted, bool /*animated*/) { GridCell::setHighlighted(highlighted); }

void ListCell::updateSelectionAppearance() {
    // The base class goes first, since this override can just hide the background, not show it. It
    // has to run again when the selection style or the editing state changes, which is why both
    // setters call it.
    GridCell::updateSelectionAppearance();
    // No highlight colour of its own: the selected background stays hidden (in editing the circle
    // says it).
    if (auto selected = selectedBackgroundView())
        if (selectionStyle_ == SelectionStyle::None || (editing_ && selectionCircle_)) selected->setHidden(true);
}

void ListCell::setEditing(bool editing, bool /*animated*/) {
    if (editing_ == editing) return;
    // Changes the flag and, through layout, the accessory's visibility. The circle and the indent
    // come from setEditingControl.
    editing_ = editing;
    setNeedsLayout();
}

void ListCell::setEditingControl(bool editing, EditingStyle style, bool selectionCircle) {
    // Returns early when editing is unchanged, but the lines below still run, so a row already in
    // editing can change its style or gain a selection circle.
    setEditing(editing, false);
    editingStyle_ = style;
    selectionCircle_ = selectionCircle;
    // Editing with style None and no circle shows no control and no indent, though the accessory
    // is still hidden.
    bool shows = editing && (selectionCircle || style != EditingStyle::None);
    if (shows && !editingControl_) {
        auto control = std::make_shared<ListEditingControl>();
        // The control belongs to this cell.
        control->tapped = [this] {
            // Looked up at the tap, so a handler set after the control was made is the one called.
            if (editingTap_) editingTap_();
        };
        editingControl_ = control;
        addSubview(editingControl_);
    } else if (!shows && editingControl_) {
        editingControl_->removeFromSuperview();
        editingControl_.reset();
    }
    // Runs for a control kept from before as well, bringing its style and selection up to date.
    if (auto* control = dynamic_cast<ListEditingControl*>(editingControl_.get())) control->set(style, selectionCircle, isSelected());
    setContentIndent(shows ? EditingIndent : 0);
    updateSelectionAppearance();
}

// Nothing here clears the labels' texts, the accessory or the separator inset; whoever configures
// a reused row must set them again.
void ListCell::prepareForReuse() { GridCell::prepareForReuse(); }

double ListCell::accessoryWidth() const {
    // The app's view wins over the drawn type. The width includes the gap before the accessory, so
    // a chevron counts as 9 + 8 = 17, and no accessory as 0.
    if (accessoryView_) return accessoryView_->frame().width() + accessoryGap;
    double drawn = CellAccessoryDrawing::widthOf(accessoryType_);
    return drawn > 0 ? drawn + accessoryGap : 0;
}

Rect ListCell::contentFrame() const {
    Rect b = bounds();
    double accessory = editing_ ? 0 : accessoryWidth();
    // Swaps the gap for the side margin: a chevron's 17 becomes 25, its 9 points plus the 16 to
    // its right. In a row 320 wide the content ends at 295, just where the chevron begins.
    if (accessory > 0) accessory += sideMargin - accessoryGap;
    return {b.minX(), b.minY(), std::max(0.0, b.width() - accessory - trailingReserve_), b.height()};
}

bool ListCell::hasOwnContent() const {
    // One other subview in the content view is enough to hand measuring to the base class and to
    // have the subviews described separately.
    for (auto& v : contentView()->subviews())
        if (v != text_ && v != detail_ && v != image_) return true;
    return false;
}

Size ListCell::systemLayoutSizeFitting(Size target, float horizontalPriority, float verticalPriority) {
    if (hasOwnContent()) return GridCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    // The style's labels at the width they get.
    double width = target.width > 0 ? target.width : bounds().width();
    // As layoutSubviews places them: the content frame less the margins and the image's column.
    double accessory = editing_ ? 0 : accessoryWidth();
    if (accessory > 0) accessory += sideMargin - accessoryGap;
    // Must come to the width layoutSubviews passes to styleFrames. A row of 375 with a chevron
    // leaves 375 - 25 - 32 = 318, and an image of 24 by 24 takes 40 more, leaving 278.
    double textWidth = width - accessory - trailingReserve_ - contentIndent() - 2 * sideMargin;
    if (image_ && image_->image()) {
        Size s = image_->image()->size();
        textWidth -= std::max(s.width, s.height) + sideMargin;
    }
    // The height does not depend on x or midY, so zeros do. The call also sets the detail label's
    // line count, which has to be right before the label is measured.
    double height = styleFrames(0, textWidth, 0).height;
    if (image_ && image_->image()) height = std::max(height, image_->image()->size().height);
    // A text height of 40.3 gives 62.3 and rounds up to 63, so that no fraction of a line is cut
    // off. Short content still gets the default height.
    return {width, std::max(DefaultHeight, std::ceil(height + 2 * verticalPadding))};
}

void ListCell::layoutSubviews() {
    // Comes first because the content view's bounds are read further down.
    GridCell::layoutSubviews();
    Rect b = bounds();
    // The editing control, accessory and separator are not inside the content view, so each adds
    // the shift itself to move along with it.
    double shift = contentShift();
    if (editingControl_) editingControl_->setFrame({b.minX() + 4 + shift, b.minY(), 30, b.height()});
    double right = b.maxX() - sideMargin - trailingReserve_ + shift;
    if (accessoryView_) {
        Size s = accessoryView_->frame().size;
        accessoryView_->setFrame({right - s.width, b.midY() - s.height / 2, s.width, s.height});
        accessoryView_->setHidden(editing_);
    }
    if (drawnAccessory_) {
        double w = CellAccessoryDrawing::widthOf(accessoryType_);
        // As tall as the row, which makes the info button's touch area the full row height; draw
        // centres the marks vertically.
        drawnAccessory_->setFrame({right - w, b.minY(), w, b.height()});
        // Setting the app's own view leaves the drawn accessory in place but hidden, and it
        // returns once that view is removed.
        drawnAccessory_->setHidden(editing_ || accessoryView_ != nullptr);
    }
    // The style's own content, inside the content view.
    Rect c = contentView()->bounds();
    double x = sideMargin;
    if (image_ && image_->image()) {
        // Images of one height take one column, so that the texts beside them line up.
        Size s = image_->image()->size();
        double h = std::min(s.height, c.height());
        // Scales the width with the height: a 40 by 60 image in 44 points becomes 29.3 by 44 and
        // sits centred in a column of 44. The test avoids dividing by a zero height.
        double w = s.height > 0 ? s.width * h / s.height : s.width;
        double column = std::max(w, h);
        image_->setFrame({x + (column - w) / 2, c.midY() - h / 2, w, h});
        x += column + sideMargin;
    }
    // The default separator starts under the text.
    double separatorLeft = separatorInset_.left;
    // The default is recognised by its value, so an app that sets exactly this inset also gets a
    // line starting under the text, at 16 + 24 + 16 = 56 for a square image of 24.
    if (image_ && image_->image() && separatorInset_ == EdgeInsets{0, sideMargin, 0, 0})
        separatorLeft = x;
    // The indent moves the left end and shortens the line by the same amount, so the right end
    // stays at the row's edge less the right inset.
    separator_->setFrame({b.minX() + separatorLeft + contentIndent() + shift, b.maxY() - 0.5,
                          std::max(0.0, b.width() - separatorLeft - separatorInset_.right - contentIndent()), 0.5});
    // The width runs from the text's start to one margin before the content's end, and is zero
    // when an image leaves no room.
    auto frames = styleFrames(x, std::max(0.0, c.maxX() - sideMargin - x), c.midY());
    if (text_) text_->setFrame(frames.text);
    if (detail_) detail_->setFrame(frames.detail);
}

bool ListCell::stacksValues() const {
    return (style_ == Style::Value1 || style_ == Style::Value2) &&
           isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
}

ListCell::StyleFrames ListCell::styleFrames(double x, double width, double midY) {
    // At the accessibility sizes the value styles stack their texts, each wrapping.
    bool stacked = style_ == Style::Subtitle || stacksValues();
    // Done before measuring, because the line count changes the size the label reports. The
    // setters are called on a real difference alone, since this runs on every layout and
    // measurement.
    if (detail_ && style_ != Style::Subtitle) {
        int lines = stacked ? 0 : 1;
        auto alignment = style_ == Style::Value1 && !stacked ? TextAlignment::Right : TextAlignment::Natural;
        if (detail_->numberOfLines() != lines) detail_->setNumberOfLines(lines);
        if (detail_->textAlignment() != alignment) detail_->setTextAlignment(alignment);
    }
    // A label that was never made, or has no text, measures as zero, so the code below needs no
    // checks of its own.
    auto fit = [](const std::shared_ptr<Label>& label, double w) {
        return label && label->text() ? label->sizeThatFits({std::max(1.0, w), 0}) : Size{};
    };
    StyleFrames f;
    if (style_ == Style::Default || stacked) {
        Size text = fit(text_, width), detail = style_ == Style::Default ? Size{} : fit(detail_, width);
        // Centres the two texts as one block: heights of 20 and 16 around a midY of 30 start at
        // 12, with the detail at 32.
        double top = midY - (text.height + detail.height) / 2;
        f.text = {x, top, width, text.height};
        f.detail = {x, top + text.height, width, detail.height};
        f.height = text.height + detail.height;
        return f;
    }
    // Side by side: value one's detail trails (at most 60% of the width), value two's leads in a
    // column of 30%.
    double detailWidth = style_ == Style::Value1 ? std::min(fit(detail_, width).width, width * 0.6) : width * 0.3;
    // For Value1 in 300 points, a detail wanting 200 is held to 180 and the text gets 300 - 180 -
    // 8 = 112; an empty detail takes neither width nor gap. For Value2 the detail column is 90
    // even when empty, and the text gets 202.
    double textWidth = std::max(0.0, width - detailWidth - (detailWidth > 0 ? accessoryGap : 0));
    // Measured again at the final widths, since the detail may have been narrowed by the cap.
    Size detail = fit(detail_, detailWidth), text = fit(text_, textWidth);
    double detailX = style_ == Style::Value1 ? x + width - detailWidth : x;
    double textX = style_ == Style::Value1 ? x : x + detailWidth + accessoryGap;
    f.detail = {detailX, midY - detail.height / 2, detailWidth, detail.height};
    f.text = {textX, midY - text.height / 2, textWidth, text.height};
    f.height = std::max(text.height, detail.height);
    return f;
}

void ListCell::describeInto(DescribeNode& node) const {
    GridCell::describeInto(node);
    if (text_ && text_->text()) node.addWord(DescribeNode::quoted(*text_->text()));
    if (detail_ && detail_->text()) node.addWord(DescribeNode::quoted(*detail_->text()));
    // Left out while editing, matching layoutSubviews, which hides the accessory then.
    if (!editing_) {
        if (accessoryView_) node.addWord("accessory=view");
        else if (auto word = accessoryWord(accessoryType_)) node.addWord(word);
    }
    if (editing_) {
        node.addWord("editing");
        // A control exists for a circle or a style other than None, so what is neither circle nor
        // insert here is a delete circle.
        if (editingControl_) node.addWord(selectionCircle_ ? "circle" : editingStyle_ == EditingStyle::Insert ? "insert" : "delete");
    }
    // The style's labels are said on this line; content of the app's own is printed below it.
    node.coversSubviews = !hasOwnContent() && !accessoryView_;
}

}  // namespace platform
