// Placeholders until the actions land: no broadcasts are heard.
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

void NUVLearnAssetDetailViewController::addObservers() {}
void NUVLearnAssetDetailViewController::removeObservers() {}

}  // namespace zova
