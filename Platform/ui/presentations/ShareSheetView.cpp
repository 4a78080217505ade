/*
 * Draws the share sheet and turns taps into calls on it. One layout routine, layoutCard(), sets
 * the header and tiles for a given width and returns the height they need; popoverSize() uses it
 * to measure, and layoutSubviews() uses it to place. The grid first gets its full content height
 * and fitGrid() then cuts its frame to the card, which is what makes it scroll. rebuild() replaces
 * the tiles from the sheet's current state and leaves their frames to the next layout. The sheet
 * is held weakly, and it alone decides whether a tap is accepted.
 */
#include "Platform/ui/presentations/ShareSheetView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

// Padding inside a card, margin around and between the cards, the widest a card gets, its corner
// radius, and the gap from a tile's square to its title.
constexpr double sharePadding = 16;
constexpr double shareMargin = 8;
constexpr double shareMaxWidth = 600;
constexpr double shareRadius = 13;
constexpr double shareIconGap = 6;

// A tile: the symbol on a rounded square with the title below it; at the accessibility text sizes
// a list row, the square leading and the title beside it.
class ShareTile : public Button {
public:
    ShareTile() : Button(Type::Custom) {
        plate_ = std::make_shared<View>();
        // Lets touches pass the plate and reach the button it decorates.
        plate_->setUserInteractionEnabled(false);
        plate_->setBackgroundColor(SystemColor::systemGray5());
        insertSubview(plate_, 0);
    }
    // The wanted side of the square. layoutCard() sets it and `asRow` before it asks for
    // heightFor().
    double icon = 56;
    bool asRow = false;

    void layoutSubviews() override {
        // Runs first because the frames it gives the image and title are replaced below.
        Button::layoutSubviews();
        Rect b = bounds();
        // Keeps 4 free on each side in a grid tile. With width 90 and icon 56 the side is min(56,
        // 82) = 56 and the square starts at x = 17; with width 50 the side shrinks to 42.
        double side = asRow ? std::min(icon, b.height()) : std::min(icon, b.width() - 8);
        Rect plate = asRow ? Rect{0, (b.height() - side) / 2, side, side} : Rect{(b.width() - side) / 2, 0, side, side};
        plate_->setFrame(plate);
        plate_->layer()->setCornerRadius(side * 0.22);
        imageView()->setFrame(plate);
        imageView()->setContentMode(ContentMode::Center);
        bringSubviewToFront(imageView());
        if (asRow) {
            double left = side + sharePadding;
            titleLabel()->setFrame({left, 0, std::max(0.0, b.width() - left), b.height()});
        } else {
            // Top-aligned under the square, whatever its neighbours' line counts.
            double top = side + shareIconGap;
            double h = std::min(std::max(0.0, b.height() - top), titleLabel()->sizeThatFits({b.width(), 0}).height);
            titleLabel()->setFrame({0, top, b.width(), h});
        }
    }
    // Its height at this width.
    double heightFor(double width) {
        // Must agree with the arrangement in layoutSubviews(). A grid tile with icon 56 and a
        // title 16 high needs 56 + 6 + 16 = 78. A row 300 wide leaves the title 300 - 56 - 16 =
        // 228 and is at least as high as the icon.
        if (!asRow) return icon + shareIconGap + titleLabel()->sizeThatFits({width, 0}).height;
        double text = titleLabel()->sizeThatFits({std::max(0.0, width - icon - sharePadding), 0}).height;
        return std::max(icon, text);
    }

private:
    std::shared_ptr<View> plate_;
};

std::string placeholderText(const Pasteboard::Item& item) {
    if (auto* text = std::get_if<std::string>(&item)) return *text;
    if (auto* url = std::get_if<URL>(&item)) return url->absoluteString();
    // Whatever is neither text nor a URL gets this word.
    return "Image";
}

// One device pixel: 0.5 at scale 2, a third at scale 3. An unset scale would divide by zero, so it
// gets 0.5.
double hairlineOf(const TraitCollection& traits) { return traits.displayScale > 0 ? 1 / traits.displayScale : 0.5; }

}  // namespace

ShareSheetView::ShareSheetView(const std::shared_ptr<ShareSheet>& sheet) : sheet_(sheet) {
    dimming_ = std::make_shared<View>();
    dimming_->setBackgroundColor(Color(0, 0, 0, AlertDialog::DimmingAlpha));
    dimming_->addGestureRecognizer(GestureRecognizer::make<TapGesture>(nullptr, Action("shareBackdropTapped", [this](Object*, const Event*) {
        if (auto sheet = sheet_.lock()) (void)sheet->cancel();
    })));
    addSubview(dimming_);
    auto makeCard = [] {
        auto card = std::make_shared<View>();
        card->setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
        card->layer()->setCornerRadius(shareRadius);
        // Without clipping, the separator and scrolled tiles would show past the rounded corners.
        card->setClipsToBounds(true);
        return card;
    };
    card_ = makeCard();
    addSubview(card_);
    cancelCard_ = makeCard();
    addSubview(cancelCard_);
    header_ = std::make_shared<Label>();
    header_->setNumberOfLines(2);
    header_->setLineBreakMode(LineBreakMode::TruncateTail);
    card_->addSubview(header_);
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(SystemColor::separator());
    card_->addSubview(separator_);
    grid_ = std::make_shared<ScrollView>();
    card_->addSubview(grid_);
    cancel_ = std::make_shared<Button>(Button::Type::System);
    cancel_->setTitle("Cancel");
    cancel_->addTarget(nullptr, Action("shareCancelTapped", [this](Object*, const Event*) {
        // The result is ignored: a refused cancel, for instance during a dismissal, needs no
        // response.
        if (auto sheet = sheet_.lock()) (void)sheet->cancel();
    }), ControlEvent::TouchUpInside);
    cancelCard_->addSubview(cancel_);
    // Last, because it fills the header, separator and grid created above.
    rebuild();
}

void ShareSheetView::rebuild() {
    auto sheet = sheet_.lock();
    if (!sheet) return;
    // Takes the old tiles out of the grid before the list forgets them; otherwise they would stay
    // visible under the new ones.
    for (auto& tile : tiles_) tile.button->removeFromSuperview();
    tiles_.clear();
    const auto& placeholders = sheet->placeholders();
    std::string text;
    // One placeholder shows its own text, three show "3 items". None, or a single empty text,
    // hides the header and separator, and layoutCard() then starts the tiles at the top.
    if (placeholders.size() == 1) text = placeholderText(placeholders.front());
    else if (placeholders.size() > 1) text = std::to_string(placeholders.size()) + " items";
    header_->setText(text.empty() ? std::nullopt : std::optional<std::string>(text));
    header_->setHidden(text.empty());
    separator_->setHidden(text.empty());
    for (auto& type : sheet->offeredActivityTypes()) {
        auto tile = std::make_shared<ShareTile>();
        tile->setTitle(ShareSheet::activityTitle(type));
        // The action owns a copy of `type`, since the list being looped over is gone after the
        // loop, and a weak sheet, so a tile does not keep it alive.
        std::weak_ptr<ShareSheet> weak = sheet;
        tile->addTarget(nullptr, Action("shareActivityTapped", [weak, type](Object*, const Event*) {
            if (auto sheet = weak.lock()) (void)sheet->chooseActivity(type);
        }), ControlEvent::TouchUpInside);
        grid_->addSubview(tile);
        tiles_.push_back({type, tile});
    }
    setNeedsLayout();
}

bool ShareSheetView::showsAsCard() const {
    auto sheet = sheet_.lock();
    // A sheet that fell back counts as a card even while its presentation is still a popover.
    return !sheet || !sheet->isPresentedAsPopover() || sheet->fallbackToCard_;
}

std::shared_ptr<Button> ShareSheetView::tileFor(std::string_view activityType) const {
    for (auto& tile : tiles_)
        if (tile.type == activityType) return tile.button;
    // Null for a type the sheet does not offer.
    return nullptr;
}

double ShareSheetView::layoutCard(double width, const TraitCollection& traits) {
    auto category = traits.preferredContentSizeCategory;
    // Grows with the body text size but never drops below 1: a body size of 34 gives 2, and one of
    // 15 still gives 1.
    double scale = std::max(1.0, textSize(TextStyle::Body, category) / 17);
    double inner = std::max(0.0, width - 2 * sharePadding);
    double y = 0;
    if (!header_->isHidden()) {
        header_->setFont(Font::systemFont(textSize(TextStyle::Subheadline, category)));
        header_->setTextColor(SystemColor::secondaryLabel());
        double h = header_->sizeThatFits({inner, 0}).height;
        header_->setFrame({sharePadding, sharePadding, inner, h});
        y = sharePadding + h + sharePadding;
        double line = hairlineOf(traits);
        separator_->setFrame({0, y, width, line});
        y += line;
    }
    // The tiles, in the scroll view's content.
    bool rows = isAccessibilityCategory(category);
    int columns = rows ? 1 : Columns;
    double tileWidth = inner / columns;
    // The square grows with the text until its column stops it. At scale 1.5 in a tile 80 wide it
    // is min(84, 72) = 72.
    double icon = rows ? 56.0 : std::min(56 * scale, std::max(0.0, tileWidth - 8));
    double caption = textSize(rows ? TextStyle::Body : TextStyle::Caption1, category);
    double content = sharePadding;
    // Each row takes two passes: the first styles its tiles and finds the tallest, the second
    // gives them all that height. The last row may be short, so `end` is held to the number of
    // tiles.
    for (std::size_t start = 0; start < tiles_.size(); start += std::size_t(columns)) {
        double rowHeight = 0;
        std::size_t end = std::min(tiles_.size(), start + std::size_t(columns));
        for (std::size_t i = start; i < end; ++i) {
            // The cast holds because rebuild() puts only ShareTile objects in the list.
            auto& tile = static_cast<ShareTile&>(*tiles_[i].button);
            tile.icon = icon;
            tile.asRow = rows;
            tile.titleLabel()->setFont(Font::systemFont(caption));
            // Zero lifts the line limit, so a title in a list row wraps as far as it needs.
            tile.titleLabel()->setNumberOfLines(rows ? 0 : 2);
            tile.titleLabel()->setTextAlignment(rows ? TextAlignment::Natural : TextAlignment::Center);
            tile.setTitleColor(SystemColor::label());
            auto symbol = systemImageNamed(ShareSheet::activitySymbol(tiles_[i].type),
                                           SymbolConfiguration::withPointSize(std::round(icon * 0.45)),
                                           traits.displayScale > 0 ? traits.displayScale : 2);
            tile.setImage(symbol);
            tile.imageView()->setTintColor(SystemColor::label());
            rowHeight = std::max(rowHeight, tile.heightFor(tileWidth));
        }
        for (std::size_t i = start; i < end; ++i)
            tiles_[i].button->setFrame({sharePadding + double(i - start) * tileWidth, content, tileWidth, rowHeight});
        // The padding after each row doubles as the bottom padding after the last one.
        content += rowHeight + sharePadding;
    }
    content = std::ceil(content);
    grid_->setFrame({0, y, width, content});
    grid_->setContentSize({width, content});
    // Rounded up so that a fractional hairline does not leave the card shorter than its content:
    // 52.5 + 200 gives 253.
    return std::ceil(y + content);
}

Size ShareSheetView::popoverSize(const TraitCollection& traits) {
    double scale = std::max(1.0, textSize(TextStyle::Body, traits.preferredContentSizeCategory) / 17);
    double width = std::min(PopoverWidth * scale, PopoverMaxWidth);
    // Measuring also sets fonts and frames for this width; the next layoutSubviews() sets them
    // again for the real bounds.
    return {width, layoutCard(width, traits)};
}

void ShareSheetView::fitGrid(double cardHeight) {
    Rect grid = grid_->frame();
    // Needs layoutCard() to have run, as the grid's top comes from there. A card 300 high with the
    // grid starting at 52.5 leaves 247.5. The content size is untouched, so tiles beyond that are
    // reached by scrolling.
    grid.size.height = std::max(0.0, cardHeight - grid.minY());
    grid_->setFrame(grid);
}

void ShareSheetView::layoutSubviews() {
    const auto& traits = traitCollection();
    Rect b = bounds();
    bool asCard = showsAsCard();
    dimming_->setHidden(!asCard);
    cancelCard_->setHidden(!asCard);
    if (!asCard) {
        // In a popover the card fills the view with square corners, and there is no backdrop or
        // separate Cancel card.
        card_->setFrame(b);
        card_->layer()->setCornerRadius(0);
        (void)layoutCard(b.width(), traits);
        fitGrid(b.height());
        return;
    }
    dimming_->setFrame(b);
    // Set again on each pass, since an earlier layout as a popover may have made the corners
    // square.
    card_->layer()->setCornerRadius(shareRadius);
    double body = textSize(TextStyle::Body, traits.preferredContentSizeCategory);
    // A view 390 wide gives a card of 374 at x = 8; one 1000 wide gives the full 600, centred at x
    // = 200.
    double width = std::max(0.0, std::min(b.width() - 2 * shareMargin, shareMaxWidth));
    double x = (b.width() - width) / 2;
    // Grows with the text from a minimum of 57: body size 16 gives 56 and is raised to 57, while
    // 17 gives 58.
    double cancelHeight = std::max(57.0, std::ceil(body * 1.3 + 35));
    double bottom = b.height() - safeAreaInsets().bottom - shareMargin;
    // Cancel is placed first, from the bottom up, because the main card gets the room that remains
    // above it.
    Rect cancelFrame{x, bottom - cancelHeight, width, cancelHeight};
    cancelCard_->setFrame(cancelFrame);
    cancel_->setFrame({0, 0, width, cancelHeight});
    cancel_->titleLabel()->setFont(Font::systemFont(body, FontWeight::Semibold));
    cancel_->setTitleColor(SystemColor::systemBlue());
    double height = layoutCard(width, traits);
    // Taller than the room above Cancel: the tiles scroll.
    double top = std::max(safeAreaInsets().top + shareMargin, cancelFrame.minY() - shareMargin - height);
    // With Cancel at y = 700 and content 300 high, the top is 392 and the card keeps its 300.
    // Content 900 high under a top inset of 47 is stopped at 55, leaving a card of 637.
    Rect card{x, top, width, cancelFrame.minY() - shareMargin - top};
    card_->setFrame(card);
    fitGrid(card.height());
}

}  // namespace platform
