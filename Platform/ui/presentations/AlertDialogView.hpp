#pragma once
// The view of an AlertDialog: the dimmed backdrop (not in a popover), the card with the title,
// message and action buttons, and for a phone's action sheet the cancel card. It lays out by the
// alert's rules (AlertDialog.hpp) and draws through the toolkit's views. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/View.hpp"

namespace platform {

class AlertDialogAction;
class AlertDialog;
class Button;
class Label;

class AlertDialogView : public View {
public:
    enum class Mode { Alert, Sheet, Popover };

    explicit AlertDialogView(const std::shared_ptr<AlertDialog>& dialog);
    std::string_view className() const override { return "View"; }

    // Builds the labels and buttons again from the dialog.
    void rebuild();
    void layoutSubviews() override;
    // The card's size in a popover at these traits.
    Size popoverSize(const TraitCollection& traits) const;
    Mode mode() const;
    // The card (the cancel card below it for a phone's action sheet, else none).
    std::shared_ptr<View> card() const { return card_; }
    std::shared_ptr<View> cancelCard() const { return cancelCard_; }
    std::shared_ptr<Button> buttonFor(const AlertDialogAction& action) const;
    // A tap on the dimmed area.
    void backdropTapped();

private:
    struct Row {
        std::shared_ptr<AlertDialogAction> action;
        std::shared_ptr<Button> button;
        std::shared_ptr<View> separator;
        bool inCancelCard = false;
    };
    struct Metrics;
    Metrics measure(Size bounds, const TraitCollection& traits, Mode mode) const;
    // The title's and message's texts, and every text's font and colour, for the mode.
    void applyTexts(const TraitCollection& traits, Mode mode) const;
    void styleRow(const Row& row, const TraitCollection& traits) const;

    std::weak_ptr<AlertDialog> dialog_;
    std::shared_ptr<View> dimming_, card_, cancelCard_;
    std::shared_ptr<Label> title_, message_;
    std::vector<Row> rows_;
};

}  // namespace platform
