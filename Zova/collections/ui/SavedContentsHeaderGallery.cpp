/*
 * Shows the saved list's sort header on its own in three catalogue screens: a descending order, an
 * ascending one and the wide layout. Each registered closure goes through one helper, which may
 * switch the device profile, then puts a small screen into a navigation controller as the window's
 * root. That screen makes the header, gives it the order, and lays it out again on every pass,
 * choosing the label or the segments by width class. The order handed in at registration decides
 * the title, the chevron and the selected segment.
 */
#include <memory>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// The sort key's number is the index into the table, so the entries must stay in the order of the
// keys: date saved, title, content type. The direction plays no part here; both title orders give
// the same text.
std::string sortHeaderGalleryTitle(SortByType order) {
    const char* keys[] = {SavedContentsHeaderView::DateSavedTitleKey, SavedContentsHeaderView::TitleTitleKey,
                          SavedContentsHeaderView::ContentTypeTitleKey};
    return NUVLocalization::sharedLocalizer().localizedValueForKey(keys[int(sortKeyOf(order))]);
}

// The header as the saved list shows it with content: the label in compact width, the segments
// in regular width, each enabled and showing the order.
class SortHeaderGalleryScreen : public platform::ViewController {
public:
    explicit SortHeaderGalleryScreen(SortByType order) : order_(order) {}

    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        header_ = SavedContentsHeaderView::make();
        // The order goes in before the label is updated, because updateSortLabel takes the
        // chevron's direction from the stored order and not from its argument.
        header_->setSelectedSortOption(order_);
        header_->updateSortLabel(sortHeaderGalleryTitle(order_));
        // The same key number selects the segment, so the segments must be in the same order as
        // the title table.
        if (auto control = header_->sortBySegmentControl()) control->setSelectedSegmentIndex(int(sortKeyOf(order_)));
        // A new header starts with its label gray and deaf to touches; this gives it the look it
        // has once there are rows.
        if (auto label = header_->sortbyLabel()) {
            label->setUserInteractionEnabled(true);
            label->setTextColor(platform::SystemColor::label());
        }
        view()->addSubview(header_);
    }
    // Visibility and frame are worked out on each layout pass, so a change of size or width class
    // needs no handling elsewhere.
    void viewWillLayoutSubviews() override {
        bool regular = view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
        // Comes before the measuring below, because the hidden one of the two takes no room in the
        // header's stack and so changes its height.
        if (auto control = header_->segmentedControl()) control->setHidden(!regular);
        if (auto label = header_->sortByLabel()) label->setHidden(regular);
        auto area = view()->bounds().insetBy(view()->safeAreaInsets());
        // The real width goes in with a height of 0, and only the height of the answer is used. A
        // title that wraps to more lines therefore makes the header taller.
        auto fitted = header_->systemLayoutSizeFitting({area.width(), 0}, 1000, 50);
        header_->setFrame({area.minX(), area.minY(), area.width(), fitted.height});
    }

private:
    SortByType order_;
    std::shared_ptr<SavedContentsHeaderView> header_;
};

void sortHeaderGalleryShow(platform::Window& window, SortByType order, bool tablet) {
    // The tablet profile is applied before the screen exists, so its first layout already sees
    // that width. For the other two screens the current profile is left alone.
    if (tablet)
        if (auto app = platform::Application::shared()) app->applyProfile(platform::DeviceProfile::tablet());
    auto screen = std::make_shared<SortHeaderGalleryScreen>(order);
    screen->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.PROFILE.SAVEDCONTENT.TITLE"));
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

}  // namespace

// Optional for headers built with make, which registers the layout itself when it is missing.
void registerSavedContentsHeaderLayouts() { SavedContentsHeaderView::registerLayout(); }

void registerSavedContentsHeaderGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("collections.sortheader", [](platform::Window& window) {
        sortHeaderGalleryShow(window, SortByType::DateSavedDescending, false);
    });
    catalogue.registerScreen("collections.sortheader.ascending", [](platform::Window& window) {
        sortHeaderGalleryShow(window, SortByType::TitleAscending, false);
    });
    catalogue.registerScreen("collections.sortheader.tablet", [](platform::Window& window) {
        sortHeaderGalleryShow(window, SortByType::ContentTypeDescending, true);
    });
}

}  // namespace zova
