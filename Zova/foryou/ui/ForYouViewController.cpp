#include "Zova/foryou/ui/ForYouViewController.hpp"

namespace zova {

ForYouViewController::ForYouViewController() : TabScreenController(TitleKey, false) {}

}  // namespace zova
