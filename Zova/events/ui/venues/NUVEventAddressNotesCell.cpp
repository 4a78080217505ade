/*
 * Builds the notes row in code: the registered layout makes the cell, stacks a caption and a text
 * view in it, and connects both to the outlets that the constructor declares.
 */
#include "Zova/events/ui/venues/NUVEventAddressNotesCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/ui/venues/VenueCellParts.hpp"

namespace zova {

NUVEventAddressNotesCell::NUVEventAddressNotesCell(Style style, std::string reuseIdentifier)
    : VenueRowCell(style, std::move(reuseIdentifier)) {
    // The fields are weak, so the accessors answer null until a layout connects them and again
    // once the views are gone.
    declareOutlet("venueNotesTitleLabel", venueNotesTitleLabel_);
    declareOutlet("venueNotesTextView", venueNotesTextView_);
}

void NUVEventAddressNotesCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVEventAddressNotesCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, 88});
        auto title = venuecells::captionLabel(build);
        // The same text view goes to fitTextView, the stack and the outlet, so the text set later
        // lands in the view the cell was given.
        auto notes = venuecells::notesTextView(build);
        cell->fitTextView(notes);
        venuecells::stackInCell(build, *cell, {title, notes});
        build.outlet(cell, "venueNotesTitleLabel", title);
        build.outlet(cell, "venueNotesTextView", notes);
    });
}

}  // namespace zova
