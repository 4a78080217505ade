/*
 * Puts the collection section header and the description page on catalogue screens, filled with
 * sample text. The header screens run one list whose controller is also its data source and
 * delegate: the section records hold the expanded flag, the list reads row counts and headers from
 * them, and a tap on a header flips the flag and reloads that section, so the change comes back
 * through the same callbacks. The description screens share one page and differ in how it is
 * brought up, presented or pushed. The list loads its header by layout name, which a separate
 * function here registers, so that function has to run before a header screen opens.
 */
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/collections/ui/CollectionSectionHeaderView.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/DescriptionViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using platform::IndexPath;
using platform::ListView;

std::string sectionHeaderGalleryText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

std::string sectionHeaderGalleryUpper(std::string text) {
    // The cast matters: toupper is undefined for a negative char, which bytes of accented UTF-8
    // letters can be. In the default C locale just a to z change, so "Optional" becomes "OPTIONAL"
    // and multi-byte letters pass through as they are.
    for (auto& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// title and rows point at string literals, which live as long as the program, so a copied record
// stays valid. requirement is an owned string because it is built at run time. expanded is the one
// field changed after construction, by the tap handler.
struct SectionHeaderGallerySection {
    const char* title;
    std::string requirement;
    bool expanded;
    std::vector<const char*> rows;
};

// Builds a fresh set on each call, so each new screen starts from the same states: first and third
// section expanded, second collapsed. The localized texts are looked up during the call and do not
// follow a later language change. The long second title wraps at narrow widths and so gives a
// taller header.
std::vector<SectionHeaderGallerySection> sectionHeaderGallerySections() {
    return {
        {"Getting started", sectionHeaderGalleryUpper(sectionHeaderGalleryText("VST.COLLECTION.SECTION.COMPLETEALL.TITLE")), true,
         {"Welcome to the store", "Your first shift"}},
        {"Customer care in depth: handling returns, exchanges and difficult conversations",
         sectionHeaderGalleryUpper(sectionHeaderGalleryText("VST.COLLECTION.SECTION.COMPLETEALL.TITLE")), false,
         {"Returns desk walkthrough", "Exchanges without a receipt"}},
        {"Further reading", sectionHeaderGalleryUpper(sectionHeaderGalleryText("VST.COLLECTION.SECTION.OPTIONAL.TITLE")), true,
         {"Product care guide"}},
    };
}

// A collection's sections as the collection screen shows them: expanded ones with their rows and
// requirement text, a collapsed one with neither; a tap on a title turns it.
class SectionHeaderGalleryScreen : public platform::ViewController,
                                   public platform::ListViewDataSource,
                                   public platform::ListViewDelegate {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        list_ = std::make_shared<ListView>();
        list_->registerHeaderFooterResource(CollectionSectionHeaderView::ReuseIdentifier, CollectionSectionHeaderView::LayoutName);
        list_->registerCell<platform::ListCell>("row");
        // Without extra padding from the list, the room above a title is the 16 points of the
        // header's own layout.
        list_->setSectionHeaderTopPadding(0);
        // Needs a shared_ptr that already owns the screen, so this cannot move into the
        // constructor. The pointer comes back as a base type, and the two list interfaces are
        // separate bases of the screen, hence the dynamic casts across.
        auto self = shared_from_this();
        list_->setDataSource(std::dynamic_pointer_cast<platform::ListViewDataSource>(self));
        list_->setDelegate(std::dynamic_pointer_cast<platform::ListViewDelegate>(self));
        view()->addSubview(list_);
    }
    void viewDidLayoutSubviews() override {
        list_->setFrame(view()->bounds().insetBy(view()->safeAreaInsets()));
        // Runs in the first layout pass and not again, so later passes such as a rotation update
        // the frame above but leave the user's scroll position alone. The flag is set before the
        // forced layout, so a nested callback would skip this branch.
        if (!settled_) {
            // Headers measured taller than their estimate push the rows down while the list keeps
            // its first row in place: start at the top.
            settled_ = true;
            list_->layoutIfNeeded();
            // The resting position is the negative inset: with a top inset of 44 the offset is
            // -44, which puts the first header just below the inset. It has to follow the forced
            // layout, which settles the header heights.
            list_->setContentOffset({0, -list_->adjustedContentInset().top});
        }
    }

    std::size_t numberOfSections(ListView&) override { return sections_.size(); }
    std::size_t numberOfRows(ListView&, std::size_t section) override {
        // A collapsed section still counts in numberOfSections, so its header stays while its rows
        // go: "Customer care" gives 0 rows at first and 2 once expanded. cellForRow relies on this
        // count, as it indexes rows without a bounds check.
        return sections_[section].expanded ? sections_[section].rows.size() : 0;
    }
    std::shared_ptr<platform::ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        auto cell = list.dequeueReusableCell("row", path);
        cell->textLabel()->setText(std::string(sections_[path.section].rows[path.row]));
        return cell;
    }
    // Leaves the height to the header's constraints, so a wrapped title makes it taller and a
    // hidden requirement text makes it shorter.
    std::optional<double> heightForHeader(ListView&, std::size_t) override { return ListView::AutomaticDimension; }
    std::shared_ptr<platform::View> viewForHeader(ListView& list, std::size_t section) override {
        auto header = std::dynamic_pointer_cast<CollectionSectionHeaderView>(
            list.dequeueReusableHeaderFooterView(CollectionSectionHeaderView::ReuseIdentifier));
        if (!header) return nullptr;
        // A dequeued header may still show another section, so both states are written out each
        // time: the requirement area is set to hidden or visible, not just hidden when collapsed.
        auto& shown = sections_[section];
        if (auto title = header->sectionTitleLabel()) title->setText(std::string(shown.title));
        if (auto criteria = header->completionCriteriaLabel()) criteria->setText(shown.requirement);
        if (auto description = header->sectionDescriptionView()) description->setHidden(!shown.expanded);
        // The chevron shows the state by its angle alone; this value tells the screen reader the
        // same on the title area.
        if (auto titleView = header->sectionTitleView()) titleView->setAccessibilityValue(std::string(shown.expanded ? "expanded" : "collapsed"));
        header->setSectionIndex(int(section));
        header->setIsExpanded(shown.expanded);
        // Has to come after setIsExpanded, which stores the flag without redrawing anything.
        header->updateChevron();
        // The header keeps this closure and the screen's list keeps the header, so a strong
        // capture would tie screen, list, header and closure into a cycle that is not released.
        std::weak_ptr<platform::Object> weak = weak_from_this();
        header->setTitleTapHandler([weak](CollectionSectionHeaderView& tapped) {
            auto self = std::static_pointer_cast<SectionHeaderGalleryScreen>(weak.lock());
            if (!self || !tapped.sectionIndex()) return;
            auto& section = self->sections_[std::size_t(*tapped.sectionIndex())];
            // Flip first, then reload: the reload asks numberOfRows and viewForHeader again, and
            // both read this flag. A tap on section 1 turns false into true, and its row count
            // goes from 0 to 2.
            section.expanded = !section.expanded;
            (void)self->list_->reloadSections({std::size_t(*tapped.sectionIndex())}, platform::RowAnimation::Automatic);
        });
        return header;
    }

private:
    std::shared_ptr<ListView> list_;
    std::vector<SectionHeaderGallerySection> sections_ = sectionHeaderGallerySections();
    bool settled_ = false;
};

void sectionHeaderGalleryRightToLeft() {
    if (auto app = platform::Application::shared()) {
        // Changes a copy of the current profile and applies it whole, so its other settings keep
        // their values. The direction is set for the application, not for one window.
        auto profile = app->profile();
        profile.layoutDirection = platform::TraitLayoutDirection::RightToLeft;
        app->applyProfile(profile);
    }
}

void sectionHeaderGalleryShow(platform::Window& window) {
    auto screen = std::make_shared<SectionHeaderGalleryScreen>();
    screen->setTitle(std::string("Store Essentials"));
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

const char* const sectionHeaderGalleryDescription =
    "Everything a new colleague needs in the first weeks: how the store runs, how we greet and help customers, "
    "and where to find the people and tools that can help. Work through the required sections in order; the "
    "optional reading can wait until you have settled in.\n\n"
    "Each section ends with a short check. More about the programme at www.example.com/essentials or "
    "https://example.com/help.";

// Makes a new controller per call, so the presented and the pushed screen each get their own
// instance of the same page.
std::shared_ptr<DescriptionViewController> sectionHeaderGalleryDescriptionScreen() {
    auto description = std::make_shared<DescriptionViewController>();
    description->setText(std::string(sectionHeaderGalleryDescription));
    description->setTitle(std::string("Store Essentials"));
    return description;
}

}  // namespace

void registerCollectionSectionHeaderLayouts() { CollectionSectionHeaderView::registerLayout(); }

void registerCollectionSectionHeaderGallery(platform::ScreenCatalogue& catalogue) {
    // The closures build their screens when the catalogue calls them; registering creates no
    // views.
    catalogue.registerScreen("collections.section-header", [](platform::Window& window) { sectionHeaderGalleryShow(window); });
    catalogue.registerScreen("collections.section-header.rtl", [](platform::Window& window) {
        // The direction comes first, so the screen's views are created right to left rather than
        // turned afterwards.
        sectionHeaderGalleryRightToLeft();
        sectionHeaderGalleryShow(window);
    });
    // Presented in a stack of its own, as the collection screen opens it: with Done.
    catalogue.registerScreen("collections.description", [](platform::Window& window) {
        auto host = std::make_shared<platform::ViewController>();
        host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
        window.setRootViewController(host);
        // Puts the host in place in the window before it presents. The second layout pass below,
        // with animation off, leaves the page in its final position when the closure returns.
        window.layoutIfNeeded();
        auto stack = platform::NavigationController::withRoot(sectionHeaderGalleryDescriptionScreen());
        stack->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        host->present(stack, false);
        window.layoutIfNeeded();
    });
    // Pushed, as the program screens show a level's summary.
    catalogue.registerScreen("collections.description.pushed", [](platform::Window& window) {
        auto first = std::make_shared<platform::ViewController>();
        first->setTitle(std::string("Programs"));
        auto stack = platform::NavigationController::withRoot(first);
        window.setRootViewController(stack);
        window.layoutIfNeeded();
        stack->pushViewController(sectionHeaderGalleryDescriptionScreen(), false);
        window.layoutIfNeeded();
    });
}

}  // namespace zova
