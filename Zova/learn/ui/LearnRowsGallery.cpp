/*
 * Puts one screen, "learn.rows", into the catalogue: four rows of learn content stacked in a
 * scroll view over fixture records. When the host's view loads, it settles on a learner and fills
 * the store; the first layout pass with a real width then creates the row controllers and places
 * their grids from top to bottom. The controllers report taps through NUVLearnViewDelegate, which
 * the host implements by writing to its status label. The records have to be in the context before
 * the controllers are made from it.
 */
#include "Zova/learn/ui/LearnRowsGallery.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/ui/NUVLearnAssetCategorySingleRowCollectionViewController.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewController.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowLayouts.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewController.hpp"
#include "Zova/learn/ui/NUVLearnViewDelegate.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

// Used just when nobody is signed in; otherwise the fixture records are made for the learner in
// the session.
constexpr std::int64_t RowsGalleryLearner = 1001;

const std::shared_ptr<platform::ManagedObjectContext>& rowsGalleryContext() { return learnGalleryContext("LearnRowsGallery"); }

// The rows list the signed-in learner's records; the catalogue runs without one, so it signs in a
// learner of its own (in memory only).
std::int64_t rowsGalleryLearner() {
    auto& session = NUVAppSession::sharedSession();
    // A learner already signed in is left alone. Either way the ID returned is the session's, and
    // the records must carry it or the rows would find nothing to list.
    if (auto learner = session.learnerID()) return *learner;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = RowsGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
    return RowsGalleryLearner;
}

// The four flags are filled by position in the table below: favourite, viewed, new, downloaded.
struct RowsGalleryAsset {
    std::int64_t id;
    const char* title;
    bool favorite, viewed, isNew, downloaded;
};

// The flags decide which row an asset can appear in: 3001 to 3004 are favourites, 3001, 3003, 3005
// and 3006 are viewed, and 3101 to 3106 are new. 3001 and 3003 are in two groups, and 3002 and
// 3102 also carry the downloaded mark.
const RowsGalleryAsset rowsGalleryAssets[] = {
    {3001, "Greeting guests at the door", true, true, false, false},
    {3002, "Opening the store", true, false, false, true},
    {3003, "Handling a return", true, true, false, false},
    {3004, "Safety on the shop floor", true, false, false, false},
    {3005, "Closing the tills", false, true, false, false},
    {3006, "Product care basics", false, true, false, false},
    {3101, "Spring range walkthrough", false, false, true, false},
    {3102, "New loyalty offers", false, false, true, true},
    {3103, "Fitting room etiquette", false, false, true, false},
    {3104, "Card reader update", false, false, true, false},
    {3105, "Visual merchandising", false, false, true, false},
    {3106, "Stock room order", false, false, true, false},
};

// Fixture values for one collection, again filled by position.
struct RowsGalleryCollection {
    std::int64_t id;
    const char* title;
    bool completed, featured;
};

// One featured, one completed and one that is neither, so the row shows each state. The completed
// one stands second here but is shown last by the row.
const RowsGalleryCollection rowsGalleryCollections[] = {
    {9201, "First week on the floor", false, true},
    {9202, "Service essentials", true, false},
    {9203, "Becoming a shift lead", false, false},
};

// Inserts the fixture records once per process, since opening the screen again would otherwise
// double every item. The flag is set after the context is known to exist, so a call without one
// leaves the work to a later call. The records belong to the learner of the call that inserted
// them.
void fillRowsGalleryStore(std::int64_t learner) {
    static bool filled = false;
    const auto& context = rowsGalleryContext();
    if (filled || !context) return;
    filled = true;
    std::int64_t stamp = 1000;
    for (const auto& fixture : rowsGalleryAssets) {
        // Gives each asset its own times, running in opposite directions. The first asset has
        // stamp 1001, so it is published and marked favourite at 999 and viewed at 1001; the
        // twelfth has 1012, giving 988 and 1012. Sorted newest first, favourites would follow the
        // table and viewed items would reverse it.
        ++stamp;
        auto meta = context->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(fixture.id);
        meta->setPrincipalAssetID(fixture.id);
        meta->setTitle(fixture.title);
        meta->setAssetContentType("VIDEO");
        meta->setIsNew(fixture.isNew);
        meta->setVisibleInTrainingMode(true);
        meta->setPublishedTimestamp(2000 - stamp);
        meta->setModifiedTimestamp(2000 - stamp);
        auto user = context->insert<NUVLearnAssetUserData>();
        user->setLearnerID(learner);
        user->setAssetID(fixture.id);
        user->setIsFavorite(fixture.favorite);
        user->setFavoriteMarkedTimestamp(2000 - stamp);
        user->setIsRecentlyViewed(fixture.viewed);
        user->setRecentlyViewedTimestamp(stamp);
        user->setIsCompleted(false);
        user->setIsDownloaded(fixture.downloaded);
        // The learner's flags and the title sit in separate records; this link joins them.
        user->setMetaData(meta);
    }
    for (const auto& fixture : rowsGalleryCollections) {
        auto meta = context->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(fixture.id);
        meta->setTitle(fixture.title);
        meta->setFeatured(fixture.featured);
        meta->setHiddenInResources(false);
        // The ID doubles as the publishing time, which keeps the three times distinct and in table
        // order.
        meta->setPublishedTimestamp(fixture.id);
        auto user = context->insert<NUVGuidedLearningUserData>();
        user->setLearnerID(learner);
        user->setGuidedLearningID(fixture.id);
        user->setIsCompleted(fixture.completed);
        user->setIsVisible(true);
        user->setVisibleInTrainingMode(true);
        user->setGuidedLearningMetaData(meta);
    }
    (void)context->save();
}

// The row's own title, or the host's English one while no display texts are loaded.
std::string rowsGalleryHeading(const std::string& title, const char* key, const char* fallback) {
    // A title equal to its key means the lookup found no text, so it counts as missing just like
    // an empty one.
    return title.empty() || title == key ? fallback : title;
}

// The rows' host: each row under its heading and "See All", stacked in a scroll view. What a row
// hands over shows in the status line at the top (the pager is the shell's to open).
class LearnRowsGalleryHost : public platform::ViewController, public NUVLearnViewDelegate {
public:
    std::string_view className() const override { return "LearnRowsGalleryHost"; }

    void showAssetDetail(std::int64_t categoryID, std::int64_t index, const std::string& title, std::int64_t assetID) override {
        setStatus("Open asset " + std::to_string(assetID) + " at " + std::to_string(index) + " of list " +
                  std::to_string(categoryID) + " (" + title + ")");
    }
    void showAssetDetailAll(std::int64_t categoryID, const std::string& title) override {
        setStatus("Show all of list " + std::to_string(categoryID) + " (" + title + ")");
    }
    void showRecommendationDetail(const std::shared_ptr<NUVGuidedLearningUserData>& collection) override {
        // A null collection and one without an ID both show as 0.
        setStatus("Open collection " + std::to_string(collection ? collection->guidedLearningID().value_or(0) : 0));
    }

    // Prepares layouts, records and the fixed views only. The rows wait for viewDidLayoutSubviews,
    // as the view's width isn't settled here.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        registerLearnRowLayouts();
        // The argument is evaluated first, so a learner is signed in before the records are
        // inserted.
        fillRowsGalleryStore(rowsGalleryLearner());
        // The app's background, light in either appearance, as the rows' own.
        view()->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
        view()->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Light);
        scroll_ = std::make_shared<platform::ScrollView>();
        scroll_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        view()->addSubview(scroll_);
        status_ = std::make_shared<platform::Label>();
        status_->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        status_->setTextColor(platform::SystemColor::secondaryLabel());
        status_->setText("Tap an item or See All");
        scroll_->addSubview(status_);
    }

    // The scroll view follows the bounds on every pass, while the rows are built once, at the
    // first width above 0, and keep that width. A pass with no width returns before the flag is
    // set, so building is only put off.
    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        platform::Rect area = view()->bounds();
        if (area.width() <= 0) return;
        scroll_->setFrame(area);
        if (built_) return;
        // Set before the building starts, so a layout pass set off by the work below can't build
        // the rows a second time.
        built_ = true;
        // shared_from_this needs the host to be owned by a shared_ptr already, as it is after the
        // make_shared in registerLearnRowsGallery; in the constructor it would fail.
        const auto delegate = std::dynamic_pointer_cast<NUVLearnViewDelegate>(shared_from_this());
        const auto& context = rowsGalleryContext();
        const double width = area.width();
        // y is a running cursor. With a top inset of 47 the status line sits at 55 and the first
        // heading at 81.
        double y = view()->safeAreaInsets().top + 8;
        status_->setFrame({15, y, width - 30, 18});
        y += 26;

        using Single = NUVLearnAssetSingleRowCollectionViewController;
        auto favorites = Single::initWithCellType(Single::CellTypeFavorites, context);
        auto recent = Single::initWithCellType(Single::CellTypeRecentlyViewed, context);
        auto fresh = NUVLearnAssetMultiRowCollectionViewController::make(context);
        auto collections = NUVLearnAssetCategorySingleRowCollectionViewController::make(context);
        favorites->setLearnDelegate(delegate);
        recent->setLearnDelegate(delegate);
        fresh->setLearnDelegate(delegate);
        collections->setLearnDelegate(delegate);
        keep_ = {favorites, recent, fresh, collections};

        // The attach callback runs inside addRow and is then dropped, whereas the "See All"
        // callback is stored in the button and holds the controller.
        y = addRow(y, width, rowsGalleryHeading(favorites->categoryTitle(), Single::FavoritesTitleKey, "Favorites"),
                   [favorites] { favorites->seeAll(); }, NUVLearnAssetSingleRowCollectionView::make(), 180,
                   [favorites](const std::shared_ptr<platform::GridView>& grid) { favorites->attachCollectionView(grid); });
        y = addRow(y, width, rowsGalleryHeading(recent->categoryTitle(), Single::RecentlyViewedTitleKey, "Recently Viewed"),
                   [recent] { recent->seeAll(); }, NUVLearnAssetSingleRowCollectionView::make(), 180,
                   [recent](const std::shared_ptr<platform::GridView>& grid) { recent->attachCollectionView(grid); });
        y = addRow(y, width,
                   rowsGalleryHeading(fresh->categoryTitle(), NUVLearnAssetMultiRowCollectionViewController::WhatIsNewTitleKey,
                                      "What's New"),
                   [fresh] { fresh->seeAll(); }, NUVLearnAssetMultiRowCollectionView::make(), 180,
                   [fresh](const std::shared_ptr<platform::GridView>& grid) { fresh->attachCollectionView(grid); });
        // Kept in a local because the row is scrolled after addRow returns. The nullptr passed
        // below means this row has no "See All" button.
        auto cards = NUVLearnAssetSingleRowCollectionView::make();
        y = addRow(y, width, "Collections", nullptr, cards, 139,
                   [collections](const std::shared_ptr<platform::GridView>& grid) { collections->attachCollectionView(grid); });
        // Completed collections come last: the row is shown at its end, so the mark is in the picture.
        if (cards) {
            // The end of the row is known only once its items are laid out, so layout is forced
            // before the offset is read.
            cards->layoutIfNeeded();
            cards->setContentOffset(cards->maximumContentOffset());
        }
        // Set last, when the height of all rows is known. With the first heading at 81, three rows
        // of 236 and one of 195 end at 984, and the content is 1000 high.
        scroll_->setContentSize({width, y + 16});
    }

private:
    // The heading, "See All" when the row offers it, and the row; the y below it.
    double addRow(double y, double width, const std::string& heading, std::function<void()> seeAll,
                  std::shared_ptr<platform::GridView> grid, double height,
                  const std::function<void(const std::shared_ptr<platform::GridView>&)>& attach) {
        // Each row takes 34 for the heading, its grid's height and 22 of space: a heading at 81
        // with a grid of 180 puts the next heading at 317.
        auto label = std::make_shared<platform::Label>();
        label->setFont(platform::Font::boldSystemFont(20));
        label->setTextColor(platform::SystemColor::label());
        label->setText(heading);
        // Leaves room for the button: at a width of 375 the heading spans 15 to 270 and the button
        // 275 to 360.
        label->setFrame({15, y, width - 120, 26});
        scroll_->addSubview(label);
        // An empty function, which is what nullptr becomes, means no button.
        if (seeAll) {
            auto button = std::make_shared<platform::Button>(platform::Button::Type::System);
            button->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.SEEALL.TITLE"));
            button->setTintColor(NUVColorAdditions::globalTintColor());
            button->setFrame({width - 100, y - 2, 85, 30});
            // There is no target object; the action holds a copy of seeAll, and with it the row's
            // controller.
            button->addTarget(nullptr, platform::Action("seeAll", [seeAll](platform::Object*, const platform::Event*) { seeAll(); }),
                              platform::ControlEvent::TouchUpInside);
            scroll_->addSubview(button);
        }
        y += 34;
        if (grid) {
            // The grid has its frame and its parent before the controller is attached, so the
            // controller meets it at its final size. Without a grid the space is still left free,
            // and the rows below keep their places.
            grid->setFrame({0, y, width, height});
            scroll_->addSubview(grid);
            attach(grid);
        }
        return y + height + 22;
    }
    void setStatus(const std::string& text) {
        // Before viewDidLoad there is no label, and messages are dropped.
        if (status_) status_->setText(text);
    }

    std::shared_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<platform::Label> status_;
    // Keeps the four row controllers alive as long as the host. The collections controller needs
    // this most, having no button that holds it. Their types differ, hence void; a
    // shared_ptr<void> still destroys each object as its own type.
    std::vector<std::shared_ptr<void>> keep_;
    bool built_ = false;
};

}  // namespace

// Each run of the callback makes a new host, so the rows are built again while the records in the
// store are reused.
void registerLearnRowsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("learn.rows", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<LearnRowsGalleryHost>());
    });
}

}  // namespace zova
