#include "Zova/achievements/ui/ar/ARGroups.hpp"

namespace zova {

void registerARViewControllerScene() {}

}  // namespace zova
