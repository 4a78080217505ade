#pragma once
// The view of a ShareSheet: in a compact width (or an unanchored release fallback) the dimmed
// backdrop, the card at the bottom and the Cancel card below it; in a popover the card alone. The
// card holds the header (what is shared) and the grid of activity tiles, Columns to a row (one
// tile a row at the accessibility text sizes), which scrolls when the card has too little room.
// Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Button;
class Label;
class ScrollView;
class ShareSheet;

class ShareSheetView : public View {
public:
    static constexpr int Columns = 4;
    // In a popover: scaled with the body text size, up to the most.
    static constexpr double PopoverWidth = 360;
    static constexpr double PopoverMaxWidth = 500;

    explicit ShareSheetView(const std::shared_ptr<ShareSheet>& sheet);
    std::string_view className() const override { return "View"; }

    // Builds the header and the tiles again from the sheet.
    void rebuild();
    void layoutSubviews() override;
    // The card's size in a popover at these traits.
    Size popoverSize(const TraitCollection& traits);
    bool showsAsCard() const;
    std::shared_ptr<View> card() const { return card_; }
    std::shared_ptr<Button> tileFor(std::string_view activityType) const;
    std::shared_ptr<Button> cancelButton() const { return cancel_; }

private:
    struct Tile {
        std::string type;
        std::shared_ptr<Button> button;
    };
    // Lays the card's contents out for `width`; its natural height.
    double layoutCard(double width, const TraitCollection& traits);
    // The tiles' scroll view runs to the card's bottom.
    void fitGrid(double cardHeight);

    std::weak_ptr<ShareSheet> sheet_;
    std::shared_ptr<View> dimming_, card_, cancelCard_, separator_;
    std::shared_ptr<ScrollView> grid_;
    std::shared_ptr<Label> header_;
    std::shared_ptr<Button> cancel_;
    std::vector<Tile> tiles_;
};

}  // namespace platform
