/*
 * Builds, measures and places the contents of an alert, a bottom sheet or a popover with one set
 * of views. rebuild() makes a button and a separator for each action, and layoutSubviews() gives
 * them a parent and a frame. Every layout asks mode() again, applies texts and fonts, then calls
 * measure(), which depends on those fonts being set already. measure() works in card coordinates,
 * and layoutSubviews() puts the cards on screen, cutting their height to the room so that the rest
 * scrolls. Button taps go to the dialog's chooseAction, and backdrop taps to cancelFromOutside.
 */
#include "Platform/ui/presentations/AlertDialogView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

constexpr double cardRadius = 13;
constexpr double sidePadding = 16;
constexpr double textPadding = 20;
constexpr double textGap = 4;
// Serves as the sheet's side margin, its least gap to the top and bottom, and the gap between its
// two cards.
constexpr double sheetMargin = 8;
constexpr double sheetMaxWidth = 600;

std::shared_ptr<View> makeCard() {
    auto card = std::make_shared<View>();
    card->setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
    card->layer()->setCornerRadius(cardRadius);
    card->setClipsToBounds(true);
    return card;
}

// One device pixel in points: a display scale of 2 gives 0.5. An unset scale of 0 would divide by
// zero, so 0.5 stands in.
double hairline(const TraitCollection& traits) { return traits.displayScale > 0 ? 1 / traits.displayScale : 0.5; }

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

constexpr double buttonTextPadding = 11;

// An action's button: its title wraps within the row at the larger text sizes.
class AlertButton : public Button {
public:
    AlertButton() : Button(Type::System) {
        titleLabel()->setNumberOfLines(0);
        titleLabel()->setTextAlignment(TextAlignment::Center);
    }
    void layoutSubviews() override {
        // The base lays out first so that the label frame set after it is the one that stays.
        Button::layoutSubviews();
        titleLabel()->setFrame(bounds().insetBy(sidePadding / 2, 0));
    }
    // Measures at the width layoutSubviews() leaves the label, 8 less on each side, so the
    // wrapping agrees. A text height of 20.3 gives 21 + 22 = 43. The two must change together.
    double heightFor(double width) { return std::ceil(titleLabel()->sizeThatFits({std::max(0.0, width - sidePadding), 0}).height) + 2 * buttonTextPadding; }
};

}  // namespace

// buttons and separators run parallel to rows_. Frames are relative to the card that holds the
// view, so a sheet's cancel button starts at 0, 0 in its own card. An empty separator means none
// is drawn.
struct AlertDialogView::Metrics {
    Rect card, cancelCard, title, message;
    std::vector<Rect> buttons;
    std::vector<Rect> separators;
    bool sideBySide = false;
};

AlertDialogView::AlertDialogView(const std::shared_ptr<AlertDialog>& dialog) : dialog_(dialog) {
    dimming_ = std::make_shared<View>();
    dimming_->setBackgroundColor(Color(0, 0, 0, AlertDialog::DimmingAlpha));
    // The dimming view is added before the card and so lies behind it; only taps beside the card
    // reach this action.
    dimming_->addGestureRecognizer(GestureRecognizer::make<TapGesture>(nullptr, Action("alertBackdropTapped", [this](Object*, const Event*) {
        backdropTapped();
    })));
    addSubview(dimming_);
    // Its contents scroll when they are taller than the room (the largest text sizes).
    auto scrolling = std::make_shared<ScrollView>();
    scrolling->setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
    scrolling->layer()->setCornerRadius(cardRadius);
    scrolling->setClipsToBounds(true);
    // layoutSubviews() already keeps the card inside the safe area, so an automatic inset would
    // count it twice.
    scrolling->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    card_ = scrolling;
    addSubview(card_);
    title_ = std::make_shared<Label>();
    title_->setNumberOfLines(0);
    title_->setTextAlignment(TextAlignment::Center);
    message_ = std::make_shared<Label>();
    message_->setNumberOfLines(0);
    message_->setTextAlignment(TextAlignment::Center);
    card_->addSubview(title_);
    card_->addSubview(message_);
    // Picks up actions that were added before the view was loaded.
    rebuild();
}

// Worked out on each call, so a sheet that becomes a popover is laid out anew. A dialog that has
// gone counts as an alert, hence any other mode means it was alive.
AlertDialogView::Mode AlertDialogView::mode() const {
    auto dialog = dialog_.lock();
    if (!dialog || dialog->preferredStyle() == AlertDialog::Style::Alert) return Mode::Alert;
    if (dialog->showsAsPopover()) return Mode::Popover;
    return dialog->fallbackToAlert_ ? Mode::Alert : Mode::Sheet;
}

// Replaces all buttons, so one obtained from buttonFor() earlier is no longer shown. The new views
// get no parent here: which card they belong to depends on the mode, and layoutSubviews() decides
// that.
void AlertDialogView::rebuild() {
    auto dialog = dialog_.lock();
    if (!dialog) return;
    for (auto& row : rows_) {
        row.button->removeFromSuperview();
        if (row.separator) row.separator->removeFromSuperview();
    }
    rows_.clear();
    for (auto& action : dialog->actions()) {
        Row row;
        row.action = action;
        row.button = std::make_shared<AlertButton>();
        row.button->setTitle(action->title());
        row.button->setAccessibilityLabel(action->title());
        // The dialog owns this view and so the button; a strong capture in the button's action
        // would close a cycle.
        std::weak_ptr<AlertDialog> weak = dialog;
        std::weak_ptr<AlertDialogAction> weakAction = action;
        row.button->addTarget(nullptr, Action("alertActionTapped", [weak, weakAction](Object*, const Event*) {
            auto dialog = weak.lock();
            auto action = weakAction.lock();
            if (dialog && action) (void)dialog->chooseAction(action);
        }), ControlEvent::TouchUpInside);
        row.separator = std::make_shared<View>();
        row.separator->setBackgroundColor(SystemColor::separator());
        rows_.push_back(std::move(row));
    }
    setNeedsLayout();
}

void AlertDialogView::styleRow(const Row& row, const TraitCollection& traits) const {
    auto dialog = dialog_.lock();
    bool preferred = dialog && dialog->preferredAction() == row.action;
    // In a sheet cancel is bold only when no action is preferred. mode() gives Sheet only for a
    // living dialog, so the dereference after it does not meet null.
    bool cancelBold = row.action->style() == AlertDialogAction::Style::Cancel && mode() == Mode::Sheet && !dialog->preferredAction();
    auto weight = preferred || cancelBold ? FontWeight::Semibold : FontWeight::Regular;
    row.button->titleLabel()->setFont(Font::systemFont(textSize(TextStyle::Body, traits.preferredContentSizeCategory), weight));
    Color color = row.action->style() == AlertDialogAction::Style::Destructive ? SystemColor::systemRed() : SystemColor::systemBlue();
    // Comes after the style's colour so that a disabled destructive button is grey, not red.
    if (!row.action->isEnabled()) color = SystemColor::systemGray();
    row.button->setTitleColor(color);
    row.button->setEnabled(row.action->isEnabled());
}

// Computes frames without setting any, but reads the labels' current texts and fonts, so
// applyTexts() has to run first with the same mode.
AlertDialogView::Metrics AlertDialogView::measure(Size bounds, const TraitCollection& traits, Mode mode) const {
    Metrics m;
    auto dialog = dialog_.lock();
    auto category = traits.preferredContentSizeCategory;
    double body = textSize(TextStyle::Body, category);
    // A body size of 17 gives 1, and 34 gives 2, for a wanted width of 540. Smaller text does not
    // narrow the card below the base width of 270.
    double scale = std::max(1.0, body / 17);
    bool accessibility = isAccessibilityCategory(category);
    double width;
    // Bounds 390 wide give a sheet of 374, and 1024 gives the cap of 600. The popover branch
    // leaves bounds out, which lets popoverSize() pass zero; the alert branch keeps 16 free on
    // each side.
    if (mode == Mode::Sheet) width = std::min(bounds.width - 2 * sheetMargin, sheetMaxWidth);
    else if (mode == Mode::Popover) width = std::min(AlertDialog::AlertWidth * scale, 400.0);
    else width = std::min(AlertDialog::AlertWidth * scale, bounds.width - 2 * sidePadding);
    width = std::max(0.0, width);
    // At body 17 an alert row is 45 high (44.1 rounded up) and a sheet row 58. The floors of 44
    // and 57 take over at smaller sizes.
    double rowHeight = mode == Mode::Alert ? std::max(44.0, std::ceil(body * 1.3 + 22)) : std::max(57.0, std::ceil(body * 1.3 + 35));

    double y = 0;
    double inner = std::max(0.0, width - 2 * sidePadding);
    bool showsTitle = dialog && hasText(dialog->alertTitle());
    bool showsMessage = dialog && hasText(dialog->message());
    // Without title and message y stays 0 and the buttons start at the card's top. In an alert, a
    // title 22 high and a message 16 high end at 20 + 22 + 4 + 16 + 20 = 82.
    if (showsTitle || showsMessage) {
        y = mode == Mode::Alert ? textPadding : 14;
        if (showsTitle) {
            double h = title_->sizeThatFits({inner, 0}).height;
            m.title = {sidePadding, y, inner, h};
            y += h + (showsMessage ? textGap : 0);
        }
        if (showsMessage) {
            double h = message_->sizeThatFits({inner, 0}).height;
            m.message = {sidePadding, y, inner, h};
            y += h;
        }
        y += mode == Mode::Alert ? textPadding : 14;
    }
    double line = hairline(traits);
    // Every row gets an entry, so a popover's cancel, which is not placed below, keeps an empty
    // frame.
    m.buttons.assign(rows_.size(), Rect{});
    m.separators.assign(rows_.size(), Rect{});
    // The order on screen: cancel leading side by side, else last (a sheet's in its own card).
    std::vector<std::size_t> order, cancel;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        bool isCancel = rows_[i].action->style() == AlertDialogAction::Style::Cancel;
        if (isCancel) cancel.push_back(i);
        else order.push_back(i);
    }
    if (mode == Mode::Alert && rows_.size() == 2 && !accessibility) {
        double half = width / 2;
        bool fits = std::all_of(rows_.begin(), rows_.end(), [&](const Row& r) {
            // The 8 on each side matches the button's label inset, so a title that passes stays on
            // one line. A 270 card allows 135 - 16 = 119; one wider title sends both buttons to
            // the stacked layout.
            return r.button->titleLabel()->sizeThatFits({0, 0}).width <= half - 2 * 8;
        });
        if (fits) {
            m.sideBySide = true;
            // Cancel goes first whatever the order of adding; with no cancel action the two keep
            // the order they were added in.
            std::vector<std::size_t> pair = cancel;
            pair.insert(pair.end(), order.begin(), order.end());
            for (std::size_t k = 0; k < pair.size(); ++k) {
                m.buttons[pair[k]] = {half * double(k), y + line, half, rowHeight};
                // The first separator runs across the card above both buttons, the second stands
                // between them. With y at 82, a line of 0.5 and rows of 45, the buttons start at
                // 82.5 and the card is 127.5 high.
                m.separators[pair[k]] = k == 0 ? Rect{0, y, width, line} : Rect{half, y, line, rowHeight + line};
            }
            m.card = {0, 0, width, y + line + rowHeight};
        }
    }
    if (!m.sideBySide) {
        std::vector<std::size_t> stacked = order;
        // Only an alert stacks cancel with the others: Cancel, A, B shows as A, B, Cancel. A sheet
        // places it further down, and a popover leaves it out.
        if (mode == Mode::Alert) stacked.insert(stacked.end(), cancel.begin(), cancel.end());
        for (auto i : stacked) {
            bool first = i == stacked.front();
            // The topmost button gets a line only when text stands above it.
            bool separated = !first || showsTitle || showsMessage;
            if (separated) m.separators[i] = {0, y, width, line};
            y += separated ? line : 0;
            // A wrapped title makes its own row taller, not the others. The cast holds because
            // rebuild() creates nothing but AlertButton.
            double h = std::max(rowHeight, static_cast<AlertButton&>(*rows_[i].button).heightFor(width));
            m.buttons[i] = {0, y, width, h};
            y += h;
        }
        m.card = {0, 0, width, y};
    }
    // m.card leaves this button out, so the two cards are sized apart and layoutSubviews() stacks
    // them.
    if (mode == Mode::Sheet && !cancel.empty()) {
        double h = std::max(rowHeight, static_cast<AlertButton&>(*rows_[cancel.front()].button).heightFor(width));
        m.cancelCard = {0, 0, width, h};
        m.buttons[cancel.front()] = {0, 0, width, h};
    }
    return m;
}

// Runs before the dialog is presented, when mode() need not say Popover yet, so the mode is passed
// explicitly. Though const, it changes the labels; the next layout sets them again for the real
// mode.
Size AlertDialogView::popoverSize(const TraitCollection& traits) const {
    // Measured before its first layout: the texts and fonts of the popover first.
    applyTexts(traits, Mode::Popover);
    auto m = measure({0, 0}, traits, Mode::Popover);
    return m.card.size;
}

void AlertDialogView::applyTexts(const TraitCollection& traits, Mode current) const {
    auto dialog = dialog_.lock();
    if (!dialog) return;
    // An empty string is treated like an absent one, as in measure(), so a hidden label and the
    // space left out for it agree.
    title_->setText(hasText(dialog->alertTitle()) ? dialog->alertTitle() : std::nullopt);
    message_->setText(hasText(dialog->message()) ? dialog->message() : std::nullopt);
    auto category = traits.preferredContentSizeCategory;
    if (current == Mode::Alert) {
        title_->setFont(Font::systemFont(textSize(TextStyle::Headline, category), FontWeight::Semibold));
        title_->setTextColor(SystemColor::label());
        message_->setFont(Font::systemFont(textSize(TextStyle::Footnote, category)));
        message_->setTextColor(SystemColor::label());
    } else {
        title_->setFont(Font::systemFont(textSize(TextStyle::Footnote, category), FontWeight::Semibold));
        title_->setTextColor(SystemColor::secondaryLabel());
        message_->setFont(Font::systemFont(textSize(TextStyle::Footnote, category)));
        message_->setTextColor(SystemColor::secondaryLabel());
    }
    title_->setHidden(!hasText(dialog->alertTitle()));
    message_->setHidden(!hasText(dialog->message()));
    for (auto& row : rows_) styleRow(row, traits);
}

void AlertDialogView::layoutSubviews() {
    auto dialog = dialog_.lock();
    if (!dialog) return;
    auto traits = traitCollection();
    auto current = mode();
    applyTexts(traits, current);

    bool sheet = current == Mode::Sheet;
    // The second card exists only in sheet mode. When it is dropped, the cancel button lives on
    // through its row, and the loop below moves it into the main card.
    if (sheet && !cancelCard_) {
        cancelCard_ = makeCard();
        addSubview(cancelCard_);
    } else if (!sheet && cancelCard_) {
        cancelCard_->removeFromSuperview();
        cancelCard_.reset();
    }
    for (auto& row : rows_) {
        bool cancel = row.action->style() == AlertDialogAction::Style::Cancel;
        row.inCancelCard = sheet && cancel;
        // A view moves only when its parent differs, so a repeated layout leaves the hierarchy as
        // it is.
        auto& parent = row.inCancelCard ? cancelCard_ : card_;
        if (row.button->superview() != parent) parent->addSubview(row.button);
        if (row.separator->superview() != card_) card_->addSubview(row.separator);
        // In a popover, tapping outside is the cancel.
        row.button->setHidden(current == Mode::Popover && cancel);
    }

    Rect b = bounds();
    auto m = measure(b.size, traits, current);
    dimming_->setHidden(current == Mode::Popover);
    dimming_->setFrame(b);
    auto insets = safeAreaInsets();
    Rect card = m.card;
    if (current == Mode::Alert) {
        Rect area = b.insetBy(insets).insetBy(0, sidePadding);
        // A card taller than the safe area less 16 at top and bottom is cut to that height, and
        // its contents scroll.
        card.size.height = std::min(card.height(), std::max(0.0, area.height()));
        // Rounded to whole points. In bounds of 390 by 844 without insets, a card of 270 by 127.5
        // lands at 60, 358.
        card.origin = {std::round(area.midX() - card.width() / 2), std::round(area.midY() - card.height() / 2)};
    } else if (current == Mode::Sheet) {
        // The larger of margin and inset counts, not their sum. With a height of 844 and an inset
        // of 34 the bottom is 810; a cancel card 58 high then starts at 752, and the main card
        // ends at 744.
        double bottom = b.maxY() - std::max(sheetMargin, insets.bottom);
        double top = b.minY() + insets.top + sheetMargin;
        double x = std::round(b.midX() - card.width() / 2);
        if (cancelCard_) {
            Rect cancelCard = {x, bottom - m.cancelCard.height(), m.cancelCard.width(), m.cancelCard.height()};
            cancelCard_->setFrame(cancelCard);
            bottom = cancelCard.minY() - sheetMargin;
        }
        card.size.height = std::min(card.height(), std::max(0.0, bottom - top));
        card.origin = {x, bottom - card.height()};
    } else {
        // The popover was sized from popoverSize(), so the card simply fills the view.
        card = b;
    }
    card_->setFrame(card);
    // Takes the measured size, not the cut one; the difference between the two is what can be
    // scrolled.
    std::static_pointer_cast<ScrollView>(card_)->setContentSize(m.card.size);
    // In a popover the card drops its own background and corners and leaves the look to the
    // popover around it.
    card_->setBackgroundColor(current == Mode::Popover ? std::nullopt : std::optional<Color>(SystemColor::secondarySystemGroupedBackground()));
    card_->layer()->setCornerRadius(current == Mode::Popover ? 0 : cardRadius);
    title_->setFrame(m.title);
    message_->setFrame(m.message);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].button->setFrame(m.buttons[i]);
        rows_[i].separator->setFrame(m.separators[i]);
        // Hides the line of a first row with no text above, of a button in the cancel card, and of
        // a popover's hidden cancel.
        rows_[i].separator->setHidden(m.separators[i].isEmpty() || rows_[i].inCancelCard || rows_[i].button->isHidden());
    }
}

// Matches the action object itself, not its title, so two actions titled alike stay apart. Null
// when the action has no row here.
std::shared_ptr<Button> AlertDialogView::buttonFor(const AlertDialogAction& action) const {
    for (auto& row : rows_)
        if (row.action.get() == &action) return row.button;
    return nullptr;
}

void AlertDialogView::backdropTapped() {
    auto dialog = dialog_.lock();
    // Only a sheet reacts. It is still up at this point, so false sends the choice through the
    // normal dismissal.
    if (dialog && mode() == Mode::Sheet) dialog->cancelFromOutside(false);
}

}  // namespace platform
