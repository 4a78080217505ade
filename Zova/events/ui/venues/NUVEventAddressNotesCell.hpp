#pragma once
// The venue notes row of the venue screen ("VenueNotesCell", layout "NUVEventAddressNotesCell"):
// its caption and the notes in a read-only text view. Main thread only.

#include <memory>

#include "Zova/events/ui/venues/VenueCellParts.hpp"

namespace platform {
class Label;
class TextView;
}  // namespace platform

namespace zova {

class NUVEventAddressNotesCell : public VenueRowCell {
public:
    static constexpr const char* ReuseIdentifier = "VenueNotesCell";
    static constexpr const char* LayoutName = "NUVEventAddressNotesCell";

    explicit NUVEventAddressNotesCell(Style style = Style::Default, std::string reuseIdentifier = ReuseIdentifier);
    std::string_view className() const override { return "NUVEventAddressNotesCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> venueNotesTitleLabel() const { return venueNotesTitleLabel_.lock(); }
    std::shared_ptr<platform::TextView> venueNotesTextView() const { return venueNotesTextView_.lock(); }

private:
    std::weak_ptr<platform::Label> venueNotesTitleLabel_;
    std::weak_ptr<platform::TextView> venueNotesTextView_;
};

}  // namespace zova
