#pragma once
// A label that shows the Copy and Open menu on a long press: it must become first responder for
// the edit menu to offer the screen's items. Main thread only.

#include "Platform/ui/controls/Label.hpp"

namespace platform {
class GestureRecognizer;
}

namespace zova {

class VenueMenuLabel : public platform::Label {
public:
    std::string_view className() const override { return "VenueMenuLabel"; }
    bool canBecomeFirstResponder() const override { return true; }
};

// The venue screens' long-press menu: only for a press that has ended on a view. The view becomes
// first responder; unless the edit menu already shows, it offers Copy ("copyURL") and Open
// ("open") at a 5 x 5 rectangle where the press was. Whether it showed the menu.
bool showVenueLinkMenu(platform::GestureRecognizer& gesture);

}  // namespace zova
