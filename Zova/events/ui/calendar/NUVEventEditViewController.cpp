#include "Zova/events/ui/calendar/NUVEventEditViewController.hpp"

namespace zova {

NUVEventEditViewController::NUVEventEditViewController() { setPreferredContentSize({PreferredSide, PreferredSide}); }

}  // namespace zova
