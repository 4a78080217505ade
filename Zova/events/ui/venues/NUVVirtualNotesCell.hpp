#pragma once
// The joining notes row of the virtual venue screen ("VirtualNotesCell", layout
// "NUVVirtualNotesCell"): the notes in a read-only text view. Main thread only.

#include <memory>

#include "Zova/events/ui/venues/VenueCellParts.hpp"

namespace platform {
class TextView;
}

namespace zova {

class NUVVirtualNotesCell : public VenueRowCell {
public:
    static constexpr const char* ReuseIdentifier = "VirtualNotesCell";
    static constexpr const char* LayoutName = "NUVVirtualNotesCell";

    explicit NUVVirtualNotesCell(Style style = Style::Default, std::string reuseIdentifier = ReuseIdentifier);
    std::string_view className() const override { return "NUVVirtualNotesCell"; }

    static void registerLayout();

    std::shared_ptr<platform::TextView> virtualNotesTextView() const { return virtualNotesTextView_.lock(); }

private:
    std::weak_ptr<platform::TextView> virtualNotesTextView_;
};

}  // namespace zova
