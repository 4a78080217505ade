// The pager's navigation: the phone's bar items, going back, the in-detail search, closing the
// tablet's modal and the web content's way in.
#include <charconv>

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVNavigationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchViewController.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

namespace {

bool navigationIsTablet() { return platform::Device::current().idiom() == platform::Device::Idiom::Tablet; }

// Fills the right-hand slot when there are fewer than two assets and so nothing to search among.
// It draws nothing and takes no taps.
std::shared_ptr<platform::BarButtonItem> navigationDisabledEmptyItem() {
    auto item = platform::BarButtonItem::withCustomView(std::make_shared<platform::View>());
    item->setEnabled(false);
    item->setTintColor(platform::Color::clear());
    return item;
}

}  // namespace

// Builds the phone's bar items first and places them afterwards, then connects the grid and
// refreshes both bars. The tablet skips the bar items altogether. The asset count is read here, so
// the choice of right-hand item is only as current as the last call.
void NUVLearnAssetDetailViewController::configureLearnAssetDetailView() {
    if (!navigationIsTablet()) {
        addBackButton();
        // An asset linked from a communication gets only the back button from this method; the
        // title and right-hand items keep whatever they held before.
        if (!communicationLinkedAsset_) {
            titleItem_ = createTitleItem();
            if (!externalCustomNavigationInstalled_) {
                const auto count = currentAssets().size();
                // With 0 or 1 assets the slot gets the empty item. With 2 or more, an existing
                // search result brings the asset navigation, and otherwise the search button is
                // shown.
                if (count < 2) rightButtonItem_ = navigationDisabledEmptyItem();
                else if (searchFetchedResultsController_) configureNavigationBarForAssetNavigation();
                else addSearchButton();
            }
        }
        if (auto bar = customNavigationToolbar()) {
            // The order is left item, space, title, space, right item. The two flexible spaces
            // share the free width and push the title towards the middle. Items that were not made
            // are left out, but the spaces stay.
            std::vector<std::shared_ptr<platform::BarButtonItem>> items;
            if (leftButtonItem_) items.push_back(leftButtonItem_);
            items.push_back(platform::BarButtonItem::flexibleSpace());
            if (titleItem_) items.push_back(titleItem_);
            items.push_back(platform::BarButtonItem::flexibleSpace());
            if (rightButtonItem_) items.push_back(rightButtonItem_);
            bar->setItems(std::move(items));
        }
    }
    if (auto grid = collectionView()) {
        // The data source has to be set before the reload, which asks it for the pages.
        grid->setDataSource(std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this()));
        // The layout snaps to whole pages.
        grid->setPagingEnabled(false);
        grid->reloadData();
    }
    setNeedChange(true);
    updateNavigationBarItems();
    updateToolBarItems();
}

// Makes leftButtonItem_ anew on each call but does not place it; the callers put it on the
// toolbar. A pager shown modally gets a text button for closing, a pushed one the chevron, and
// both lead to goBack. The action holds the pager weakly because the pager owns the button, and a
// strong capture would keep both alive.
void NUVLearnAssetDetailViewController::addBackButton() {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    platform::Action back("goBack:", [weak](platform::Object*, const platform::Event*) {
        if (auto pager = weak.lock()) pager->goBack();
    });
    if (presentedAsModal_) {
        leftButtonItem_ = std::make_shared<platform::BarButtonItem>(
            NUVLocalization::sharedLocalizer().localizedStringForKey(CloseTitleKey), platform::BarButtonItem::Style::Plain,
            shared_from_this(), back);
        leftButtonItem_->setTintColor(platform::Color::white());
    } else {
        leftButtonItem_ =
            platform::BarButtonItem::withImage(backChevronImage(), platform::BarButtonItem::Style::Plain, shared_from_this(), back);
    }
}

// Like addBackButton, it only fills its member and leaves the placing to
// configureLearnAssetDetailView. The action is weak for the same reason.
void NUVLearnAssetDetailViewController::addSearchButton() {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    rightButtonItem_ = platform::BarButtonItem::withImage(
        listIconImage(), platform::BarButtonItem::Style::Plain, shared_from_this(),
        platform::Action("search:", [weak](platform::Object*, const platform::Event*) {
            if (auto pager = weak.lock()) pager->search();
        }));
}

// The flag is cleared first, even when there is no navigation controller to act on. A modal pager
// is dismissed together with its whole stack; a pushed one only gives way to the screen beneath
// it.
void NUVLearnAssetDetailViewController::goBack() {
    openAfterDownload_ = false;
    auto navigation = navigationController();
    if (!navigation) return;
    if (presentedAsModal_) navigation->dismiss(true);
    else navigation->popViewController(true);
}

// Hands the search screen all it needs before presenting it, with the pager as its delegate. If
// the screen cannot be made, the pager stays as it is, apart from the cleared flag.
void NUVLearnAssetDetailViewController::search() {
    openAfterDownload_ = false;
    auto screen =
        std::dynamic_pointer_cast<NUVLearnAssetDetailSearchViewController>(NUVStoryboardAdditions::instantiateLearnAssetDetailSearchVC());
    if (!screen) {
        platform::Log::info("learn", "the in-detail search screen is not available");
        return;
    }
    screen->setCategoryTitle(categoryTitle_.value_or(""));
    screen->setAssets(currentAssets());
    // The index counts positions in the list handed over just above, so the two must come from the
    // same state of the pager.
    screen->setCurrentAssetIndex(static_cast<std::int64_t>(currentAssetIndex_));
    // Taken before the presentation, so the picture shows the pager and not the search screen.
    // Without a window there is no picture.
    if (auto window = view()->window()) screen->setParentViewImage(NUVCommonScreens::createImageFromView(*window));
    screen->setDelegate(std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this()));
    auto navigation = std::make_shared<NUVNavigationController>();
    navigation->setNavigationBarTintColor(platform::Color::white());
    navigation->setViewControllers({screen}, false);
    // Over the whole screen, on its blurred picture of the pager; the toolkit's default is a sheet.
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

platform::Color NUVLearnAssetDetailViewController::colorForNavigationItemTitle() const { return platform::Color::white(); }

// Only stores the item; the bar changes when its items are next set. A null label clears the
// title, which the item list then skips.
void NUVLearnAssetDetailViewController::setNavigationTitleLabel(const std::shared_ptr<platform::Label>& label) {
    titleItem_ = label ? platform::BarButtonItem::withCustomView(label) : nullptr;
}

// The tap recognizer sits on the window, not on the pager's view, so it would stay behind after
// the dismissal if it were not removed here. The notification goes out before the dismissal starts
// and carries 0 when there is no current asset.
void NUVLearnAssetDetailViewController::close() {
    if (tapBehindGR_)
        if (auto owner = tapBehindGR_->view()) owner->removeGestureRecognizer(tapBehindGR_);
    std::int64_t assetID = 0;
    if (auto asset = currentAsset()) assetID = asset->assetID().value_or(0);
    platform::NotificationCenter::defaultCenter().post(ModalDismissNotification, this,
                                                        platform::Value(platform::Dictionary{{"assetID", assetID}}));
    dismiss(true);
}

// Differs from close in two ways: without a current asset no notification is posted, and the
// caller's completion is passed on to the dismissal.
void NUVLearnAssetDetailViewController::dismissModalViewControllerAnimatedCompletion(std::function<void()> completion) {
    if (tapBehindGR_)
        if (auto owner = tapBehindGR_->view()) owner->removeGestureRecognizer(tapBehindGR_);
    if (auto asset = currentAsset())
        platform::NotificationCenter::defaultCenter().post(
            ModalDismissNotification, this, platform::Value(platform::Dictionary{{"assetID", asset->assetID().value_or(0)}}));
    dismiss(true, std::move(completion));
}

// Tells the caller whether there was an alert to close. The pointer is released only once the
// dismissal has finished, so a call made in between still returns true.
bool NUVLearnAssetDetailViewController::closePopoverAlertView() {
    if (!alertController_) return false;
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    alertController_->dismiss(true, [weak] {
        if (auto pager = weak.lock()) pager->alertController_.reset();
    });
    return true;
}

// Needs the view to be in a window and otherwise does nothing, so it can be called again later.
// The first test keeps a second call from adding another recognizer.
void NUVLearnAssetDetailViewController::installGestureRecognizer() {
    if (tapBehindGR_) return;
    auto window = view()->window();
    if (!window) return;
    auto self = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = self;
    tapBehindGR_ = std::make_shared<platform::TapGesture>();
    tapBehindGR_->numberOfTapsRequired = 1;
    // Touches still reach the views under the finger; the recognizer only listens along.
    tapBehindGR_->setCancelsTouchesInView(false);
    tapBehindGR_->setDelegate(self);
    tapBehindGR_->addTarget(self, platform::Action("handleTapBehind:", [weak](platform::Object* sender, const platform::Event*) {
        auto pager = weak.lock();
        auto* recognizer = dynamic_cast<platform::GestureRecognizer*>(sender);
        if (pager && recognizer) pager->handleTapBehind(*recognizer);
    }));
    window->addGestureRecognizer(tapBehindGR_);
}

void NUVLearnAssetDetailViewController::handleTapBehind(platform::GestureRecognizer& recognizer) {
    if (recognizer.state() != platform::GestureRecognizerState::Ended) return;
    // Asks for the view without causing it to load. A view outside a window has no position to
    // compare the tap with.
    auto root = viewIfLoaded();
    if (!root || !root->window()) return;
    // The window's coordinates already follow the interface orientation: no swapping in landscape.
    const auto inWindow = recognizer.locationInView(nullptr);
    const auto inView = root->convertPointFromWindow(inWindow);
    // Say the view's top left corner is at (100, 50) in the window, unscaled. A tap at (80, 300)
    // becomes (-20, 250), lies outside the bounds and closes the pager; one at (150, 100) becomes
    // (50, 50) and is ignored. So is any tap while the pager presents another screen.
    if (root->bounds().contains(inView) || presentedViewController()) return;
    close();
}

// Keeps the texts that are whole decimal numbers, in their order and with duplicates, and drops
// the rest silently, so the result can be shorter than the input. " 42 " gives 42, while "42a",
// "+7" and a blank text give nothing.
std::vector<std::int64_t> NUVLearnAssetDetailViewController::assetIDsFromTexts(const std::vector<std::string>& texts) {
    std::vector<std::int64_t> ids;
    ids.reserve(texts.size());
    for (const auto& text : texts) {
        auto first = text.find_first_not_of(" \t\r\n");
        auto last = text.find_last_not_of(" \t\r\n");
        // A blank text has no first character to point at, so it must be skipped before the
        // pointers are formed.
        if (first == std::string::npos) continue;
        const char* begin = text.data() + first;
        const char* end = text.data() + last + 1;
        std::int64_t value = 0;
        auto [stop, error] = std::from_chars(begin, end, value);
        // The error covers texts without leading digits and numbers beyond 64 bits; the position
        // test catches a number followed by something else, as in "42a".
        if (error != std::errc{} || stop != end) continue;
        ids.push_back(value);
    }
    return ids;
}

// Gives the web content a way to obtain a pager without creating one itself. The pager comes back
// configured but not presented, and a null result means it could not be made.
void NUVLearnAssetDetailViewController::installWebContentPagerHook() {
    NUVWebContentScreens::assetDetailPagerHook().install(
        [](const NUVWebContentScreens::AssetDetailPager& request) -> std::shared_ptr<platform::ViewController> {
            auto pager = instantiate();
            if (!pager) return nullptr;
            pager->setAssetIDs(assetIDsFromTexts(request.assetIDs));
            pager->setCommunicationIndex(request.communicationIndex);
            pager->setCommunicationLinkedAsset(request.communicationLinkedAsset);
            pager->setShouldAnimatePaginationHint(request.shouldAnimatePaginationHint);
            return pager;
        });
}

}  // namespace zova
