#include "Zova/shell/RootSplitViewControllerTavix.hpp"

#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/shell/VestraNavigationDataSource.hpp"

namespace zova {

RootSplitViewControllerTavix::RootSplitViewControllerTavix() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains(ClassName)) registry.registerClass(ClassName, "SplitScreen");
}

std::shared_ptr<RootSplitViewControllerTavix> RootSplitViewControllerTavix::make() {
    auto split = std::make_shared<RootSplitViewControllerTavix>();
    split->setViewControllers({std::make_shared<VestraNavigationController>()});
    return split;
}

bool RootSplitViewControllerTavix::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName, StoryboardIdentifier,
                                             [] { return make(); });
}

void RootSplitViewControllerTavix::setNavigationDataSource(const std::shared_ptr<VestraNavigationDataSource>& source) {
    navigationDataSource_ = source;
}

}  // namespace zova
