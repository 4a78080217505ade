#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"

#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"

namespace zova {

void registerShortVideoUiLayouts() { ZOVAPlusCell::registerLayout(); }

}  // namespace zova
