#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/runtime/OperationQueue.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"

namespace zova {

NUVLearnAssetDetailViewController::NUVLearnAssetDetailViewController() = default;
NUVLearnAssetDetailViewController::~NUVLearnAssetDetailViewController() = default;

bool NUVLearnAssetDetailViewController::registerScene() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVLearnAssetDetailViewController>(); });
}

std::shared_ptr<NUVLearnAssetDetailViewController> NUVLearnAssetDetailViewController::instantiate() {
    return std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(NUVStoryboardAdditions::instantiateLearnAssetDetailVC());
}

std::shared_ptr<NUVLearnAssetUserData> NUVLearnAssetDetailViewController::currentAsset() const { return markedAsset_; }
std::shared_ptr<platform::View> NUVLearnAssetDetailViewController::customNavigationBar() const {
    return customNavigationBar_.lock();
}
void NUVLearnAssetDetailViewController::initFetchedResultsControllers() {}
std::shared_ptr<platform::Button> NUVLearnAssetDetailViewController::previousButton() const { return nullptr; }
std::shared_ptr<platform::Button> NUVLearnAssetDetailViewController::nextButton() const { return nullptr; }
void NUVLearnAssetDetailViewController::markCurrentAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    markedAsset_ = asset;
}
void NUVLearnAssetDetailViewController::scrollViewDidScroll(platform::ScrollView&) {}
void NUVLearnAssetDetailViewController::scrollViewDidEndDecelerating(platform::ScrollView&) {}
void NUVLearnAssetDetailViewController::viewWillTransitionToSize(platform::Size size,
                                                                 const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
}
void NUVLearnAssetDetailViewController::viewWillLayoutSubviews() {}
void NUVLearnAssetDetailViewController::viewDidLayoutSubviews() {}
std::size_t NUVLearnAssetDetailViewController::numberOfItems(platform::GridView&, std::size_t) { return 0; }
std::shared_ptr<platform::GridCell> NUVLearnAssetDetailViewController::cellForItem(platform::GridView&, const platform::IndexPath&) {
    return nullptr;
}
void NUVLearnAssetDetailViewController::viewDidLoad() { NUVFetchedResultsViewController::viewDidLoad(); }
void NUVLearnAssetDetailViewController::viewWillAppear(bool) {}
void NUVLearnAssetDetailViewController::viewDidAppear(bool) {}
void NUVLearnAssetDetailViewController::viewWillDisappear(bool) {}
void NUVLearnAssetDetailViewController::didMoveToParent(platform::ViewController*) {}
bool NUVLearnAssetDetailViewController::shouldAutorotate() const { return true; }
unsigned NUVLearnAssetDetailViewController::supportedInterfaceOrientations() const {
    return ViewController::supportedInterfaceOrientations();
}
void NUVLearnAssetDetailViewController::awakeFromNib() {}
std::string NUVLearnAssetDetailViewController::describeLine() const { return ViewController::describeLine(); }

}  // namespace zova
