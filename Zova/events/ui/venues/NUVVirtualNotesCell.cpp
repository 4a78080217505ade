/*
 * Builds a row that holds a single text view and no caption: the registered layout creates the
 * cell, stacks the view in it and connects it to the constructor's outlet.
 */
#include "Zova/events/ui/venues/NUVVirtualNotesCell.hpp"

#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/ui/venues/VenueCellParts.hpp"

namespace zova {

NUVVirtualNotesCell::NUVVirtualNotesCell(Style style, std::string reuseIdentifier) : VenueRowCell(style, std::move(reuseIdentifier)) {
    declareOutlet("virtualNotesTextView", virtualNotesTextView_);
}

void NUVVirtualNotesCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The screen registers and dequeues the row under this same identifier.
        auto cell = build.makeTopLevel<NUVVirtualNotesCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, 64});
        auto notes = venuecells::notesTextView(build);
        cell->fitTextView(notes);
        venuecells::stackInCell(build, *cell, {notes});
        // The name must equal the one declared in the constructor, or virtualNotesTextView() has
        // nothing to answer.
        build.outlet(cell, "virtualNotesTextView", notes);
    });
}

}  // namespace zova
