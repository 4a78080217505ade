#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"

namespace zova {

void registerShortVideoUiLayouts() {}

}  // namespace zova
