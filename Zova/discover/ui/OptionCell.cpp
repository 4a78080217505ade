/*
 * Lays out a list row with a square symbol on the leading side and a wrapping title after it, and
 * keeps the symbol in step with the text size. The constructor leaves the cell empty, so rows come
 * from make, which runs build once to add the views and constraints. The symbol's side then passes
 * from updateSymbolSide into the two stored size constraints, at the end of build and on each
 * trait change.
 */
#include "Zova/discover/ui/OptionCell.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"

namespace zova {

namespace {

constexpr double optionCellInset = 16;
constexpr double optionCellSpacing = 12;
constexpr double optionCellVerticalInset = 12;

}  // namespace

OptionCell::OptionCell() : platform::ListCell(platform::ListCell::Style::Default, ReuseIdentifier) {}

std::shared_ptr<OptionCell> OptionCell::make() {
    auto cell = std::make_shared<OptionCell>();
    cell->build();
    return cell;
}

void OptionCell::build() {
    auto content = contentView();
    auto image = std::make_shared<platform::ImageView>();
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    image->setContentMode(platform::ContentMode::ScaleAspectFit);
    // The symbols follow the text colour in both appearances.
    image->setTintColor(platform::SystemColor::label());
    auto title = std::make_shared<platform::Label>();
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    title->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    title->setAdjustsFontForContentSizeCategory(true);
    // With no line limit and both vertical pins below, a long title wraps and makes the row
    // taller.
    title->setNumberOfLines(0);
    content->addSubview(image);
    content->addSubview(title);
    widthConstraint_ = image->widthAnchor().constraintEqualToConstant(SymbolSide);
    heightConstraint_ = image->heightAnchor().constraintEqualToConstant(SymbolSide);
    // The last constraint is a floor for one-line titles: 22 + 2 * 12 = 46 points.
    platform::LayoutConstraint::activate({
        widthConstraint_,
        heightConstraint_,
        image->leadingAnchor().constraintEqualTo(content->leadingAnchor(), optionCellInset),
        image->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        title->leadingAnchor().constraintEqualTo(image->trailingAnchor(), optionCellSpacing),
        title->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -optionCellInset),
        title->topAnchor().constraintEqualTo(content->topAnchor(), optionCellVerticalInset),
        title->bottomAnchor().constraintEqualTo(content->bottomAnchor(), -optionCellVerticalInset),
        content->heightAnchor().constraintGreaterThanOrEqualToConstant(SymbolSide + 2 * optionCellVerticalInset),
    });
    optionImage_ = image;
    optionTitle_ = title;
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    setSelectionStyle(SelectionStyle::Default);
    // Needs both size constraints stored above, since the current text size may already differ
    // from the standard one.
    updateSymbolSide();
}

void OptionCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::ListCell::traitCollectionDidChange(previous);
    updateSymbolSide();
}

void OptionCell::updateSymbolSide() {
    const platform::FontMetrics metrics(platform::TextStyle::Body);
    symbolSide_ = metrics.scaledValue(SymbolSide, traitCollection().preferredContentSizeCategory);
    // A trait change can reach a cell whose build has not run; the side is still recorded and
    // there is no constraint to resize.
    if (widthConstraint_) widthConstraint_->setConstant(symbolSide_);
    if (heightConstraint_) heightConstraint_->setConstant(symbolSide_);
}

}  // namespace zova
