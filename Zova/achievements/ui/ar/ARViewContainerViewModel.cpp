/*
 * Appends by copying the list and setting it once, so observers hear one change.
 */
#include "Zova/achievements/ui/ar/ARViewContainerViewModel.hpp"

namespace zova {

void ARViewContainerViewModel::append(std::shared_ptr<ARBadge> badge) {
    auto list = badges.value();
    list.push_back(std::move(badge));
    badges.set(std::move(list));
}

}  // namespace zova
