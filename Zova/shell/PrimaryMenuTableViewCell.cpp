/*
 * Draws a menu row from a symbol, a title and a badge, and recolours them as the row is pressed,
 * selected or dimmed. The layout connects the views by outlet name, then awakeFromNib builds the
 * selected background around a highlight view the cell makes itself. After that the state
 * overrides let the base class record the change and repaint from it. The symbol's width follows
 * the text size at each layout pass, and accessibility text is read straight from the labels.
 */
#include "Zova/shell/PrimaryMenuTableViewCell.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

namespace {
constexpr double MenuCellSideMargin = 24;
constexpr double MenuCellVerticalMargin = 12;
}  // namespace

// The highlight view is made here because it isn't part of the layout. The outlet names must match
// those connected in registerLayout.
PrimaryMenuTableViewCell::PrimaryMenuTableViewCell()
    : ListCell(Style::Default, ReuseIdentifier), highlightView_(std::make_shared<platform::View>()) {
    declareOutlet("symbolImageView", symbolImageView_);
    declareOutlet("title", title_);
    declareOutlet("badgeLabel", badgeLabel_);
    declareOutlet("symbolWidthConstraint", symbolWidthConstraint_);
}

void PrimaryMenuTableViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<PrimaryMenuTableViewCell>();
        auto content = cell->contentView();
        auto symbol = build.make<platform::ImageView>();
        symbol->setContentMode(platform::ContentMode::ScaleAspectFit);
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Title3));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setNumberOfLines(0);
        auto badge = build.make<platform::Label>();
        badge->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        badge->setAdjustsFontForContentSizeCategory(true);
        badge->setTextColor(platform::SystemColor::secondaryLabel());
        // Hidden until the menu has a count to show.
        badge->setHidden(true);
        // At priority 1000 in both directions the badge keeps exactly its natural width, so a long
        // title wraps to more lines instead of squeezing the number.
        badge->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
        badge->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
        for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{symbol, title, badge}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(view);
        }
        // Kept in a variable because it is also connected as an outlet, which lets layoutSubviews
        // change its constant later.
        auto width = symbol->widthAnchor().constraintEqualToConstant(SymbolWidth);
        // The title's top and bottom margins set the row's height: a 24 point title gives 12 + 24
        // + 12 = 48 points. The symbol and the badge are only centred and don't stretch the row.
        // The title has no trailing edge of its own and is limited by the badge, which keeps its
        // place in the layout even while hidden.
        platform::LayoutConstraint::activate({
            width,
            symbol->heightAnchor().constraintEqualTo(symbol->widthAnchor()),
            symbol->leadingAnchor().constraintEqualTo(content->leadingAnchor(), MenuCellSideMargin),
            symbol->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            title->leadingAnchor().constraintEqualTo(symbol->trailingAnchor(), 12),
            title->topAnchor().constraintEqualTo(content->topAnchor(), MenuCellVerticalMargin),
            content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), MenuCellVerticalMargin),
            badge->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(badge->trailingAnchor(), MenuCellSideMargin),
            badge->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        });
        build.outlet(cell, "symbolImageView", symbol);
        build.outlet(cell, "title", title);
        build.outlet(cell, "badgeLabel", badge);
        build.outlet(cell, "symbolWidthConstraint", width);
    });
}

// Runs once the layout's outlets are connected, so the symbol and labels can be coloured here but
// not yet in the constructor.
void PrimaryMenuTableViewCell::awakeFromNib() {
    ListCell::awakeFromNib();
    setSelectionStyle(SelectionStyle::Default);
    highlightView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    highlightView_->layer()->setCornerRadius(HighlightCornerRadius);
    applyHighlightColor();
    installSelectedBackground();
    updateColors();
}

// Wraps the highlight in a plain view, because the list sizes the selected background to the whole
// row. With the inset of 12 on both sides, a 320 point row shows a highlight 296 points wide.
void PrimaryMenuTableViewCell::installSelectedBackground() {
    auto background = std::make_shared<platform::View>();
    // Takes the highlight out of an earlier wrapper, along with its constraints to it, so the
    // method can be called again.
    highlightView_->removeFromSuperview();
    background->addSubview(highlightView_);
    platform::LayoutConstraint::activate({
        highlightView_->leadingAnchor().constraintEqualTo(background->leadingAnchor(), HighlightInset),
        background->trailingAnchor().constraintEqualTo(highlightView_->trailingAnchor(), HighlightInset),
        highlightView_->topAnchor().constraintEqualTo(background->topAnchor()),
        highlightView_->bottomAnchor().constraintEqualTo(background->bottomAnchor()),
    });
    setSelectedBackgroundView(background);
}

void PrimaryMenuTableViewCell::applyHighlightColor() {
    platform::Color colour = NUVColorAdditions::globalTintColor();
    // Dimming comes first and turns the highlight grey even on a selected row. Next comes a row
    // that is pressed but not yet selected, in a lighter grey; otherwise the tint stays.
    if (tintAdjustmentMode() == platform::TintAdjustmentMode::Dimmed) colour = platform::SystemColor::systemGray();
    else if (isHighlighted() && !isSelected()) colour = platform::SystemColor::systemGray5();
    highlightView_->setBackgroundColor(colour);
}

void PrimaryMenuTableViewCell::updateColors() {
    bool selected = isSelected();
    if (auto symbol = symbolImageView()) symbol->setTintColor(selected ? platform::Color::white() : NUVColorAdditions::globalTintColor());
    auto text = selected ? platform::Color::white() : platform::SystemColor::label();
    // The labels draw their highlighted colour while the row is selected (the cell's own labels
    // follow it; these are the layout's).
    for (const auto& label : {title(), badgeLabel()}) {
        if (!label) continue;
        // While the row isn't selected the labels aren't highlighted and keep their ordinary
        // colours, so the badge returns to its secondary grey.
        label->setHighlightedTextColor(text);
        label->setHighlighted(selected);
    }
}

void PrimaryMenuTableViewCell::setSelected(bool selected, bool animated) {
    // The base class goes first, since both calls below read isSelected() and would otherwise
    // paint the old state.
    ListCell::setSelected(selected, animated);
    applyHighlightColor();
    updateColors();
}

void PrimaryMenuTableViewCell::setHighlighted(bool highlighted, bool animated) {
    // Recorded before repainting for the same reason; a press that becomes a selection moves from
    // grey to the tint.
    ListCell::setHighlighted(highlighted, animated);
    applyHighlightColor();
    updateColors();
}

// Also called when the tint adjustment mode changes, such as when a modal screen dims the views
// behind it.
void PrimaryMenuTableViewCell::tintColorDidChange() {
    ListCell::tintColorDidChange();
    applyHighlightColor();
}

void PrimaryMenuTableViewCell::layoutSubviews() {
    if (auto width = symbolWidthConstraint()) {
        double scaled = platform::FontMetrics(platform::TextStyle::Title3).scaledValue(SymbolWidth);
        // Set before the base layout so that the new width counts in this pass, and only when it
        // differs, as each change of the constant asks for another layout.
        if (width->constant() != scaled) width->setConstant(scaled);
    }
    ListCell::layoutSubviews();
}

platform::Size PrimaryMenuTableViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                 float verticalPriority) {
    // The row's height comes from the constraints inside the content view, so that is what gets
    // measured.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

std::optional<std::string> PrimaryMenuTableViewCell::accessibilityLabel() const {
    auto label = title();
    return label ? label->text() : std::nullopt;
}

std::optional<std::string> PrimaryMenuTableViewCell::accessibilityValue() const {
    auto badge = badgeLabel();
    // A hidden badge may still hold an old count, which must not be read out.
    if (!badge || badge->isHidden()) return std::nullopt;
    return badge->text();
}

std::vector<std::string> PrimaryMenuTableViewCell::accessibilityUserInputLabels() const {
    auto label = accessibilityLabel();
    // An absent or empty title gives an empty list, not a blank spoken name.
    if (!label || label->empty()) return {};
    return {*label};
}

}  // namespace zova
