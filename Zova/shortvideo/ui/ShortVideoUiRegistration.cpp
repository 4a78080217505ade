#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"

#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/shortvideo/ui/ZovaPlusAssetListCell.hpp"

namespace zova {

void registerShortVideoUiLayouts() {
    ZOVAPlusCell::registerLayout();
    ZovaPlusAssetListCell::registerLayout();
}

}  // namespace zova
