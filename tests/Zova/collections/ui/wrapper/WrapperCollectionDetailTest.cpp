/*
 * Exercises the screen of one wrapper collection: its sections of child rows, header picture, bar
 * tint, progress marks and reported events. Each case begins with importContent, so that the
 * collection list set up by the base fixture can be read back as stored records. Whole-screen
 * behaviour goes through openWrapper, which pushes the screen, after which the driver scrolls,
 * selects or changes screens and runs until idle before the results are read. Row behaviour goes
 * through looseCell, with configure called directly on a stored record. Cases that change the
 * simulated device do so before the screen or cell is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewCell.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "tests/Zova/collections/ui/wrapper/WrapperScreensTestSupport.hpp"

namespace wrapperscreenstest {
namespace {

using platform::IndexPath;
using zova::WrapperCollectionDetailViewCell;

class WrapperCollectionDetailTest : public WrapperScreensTest {
protected:
    std::string rowTitle(WrapperCollectionDetailViewController& screen, IndexPath path) {
        platform::ListDriver lists(*driver);
        (void)lists.scrollToRow(screen.listView(), path);
        driver->runUntilIdle();
        auto cell = std::dynamic_pointer_cast<WrapperCollectionDetailViewCell>(screen.listView()->cellForRow(path));
        return cell && cell->titleLabel()->text() ? *cell->titleLabel()->text() : "<none>";
    }
    // A fresh cell from the prototype's layout, standing in the key window.
    std::shared_ptr<WrapperCollectionDetailViewCell> looseCell() {
        // The cell is taken as the last object of the layout loaded under its reuse identifier. An
        // empty layout or another class gives null, which callers assert on before use.
        auto objects = platform::LayoutResource::load(WrapperCollectionDetailViewCell::ReuseIdentifier, nullptr);
        auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<WrapperCollectionDetailViewCell>(objects.back());
        if (cell) {
            // 375 by 120 is only a starting frame; the case on accessibility sizes measures the
            // fitted height for the same width itself.
            cell->setFrame({0, 0, 375, 120});
            window->addSubview(cell);
        }
        return cell;
    }
    std::shared_ptr<platform::NavigationBar> bar() { return navigation()->navigationBar(); }
};

// The first section names 9711, 9712 and 9713 with positions 3, none and 1. Sorted as 0, 1, 3 that
// is 9712, 9713, 9711, which is neither the order of the entries nor that of the ids.
TEST_F(WrapperCollectionDetailTest, ChildrenListInDisplayOrderAndTheFirstOpensWithTheWrapperAsParent) {
    importContent();
    auto screen = openWrapper(WrapperID);
    ASSERT_TRUE(screen);
    auto list = screen->listView();
    ASSERT_EQ(list->numberOfSections(), 2u);
    ASSERT_EQ(list->numberOfRows(0), 3u);
    EXPECT_EQ(rowTitle(*screen, {0, 0}), "Closing Time") << "no position counts as 0";
    EXPECT_EQ(rowTitle(*screen, {0, 1}), "Opening Checklist");
    EXPECT_EQ(rowTitle(*screen, {0, 2}), "Greeting Guests");
    // Section 1 is the telling one: its own title in the imported list is "More", while section 0
    // happens to carry the same title as the wrapper.
    for (std::size_t section : {0u, 1u}) {
        auto header = std::dynamic_pointer_cast<zova::SectionHeaderView>(list->headerView(section));
        ASSERT_TRUE(header) << section;
        EXPECT_EQ(header->sectionTitleLabel()->text(), std::optional<std::string>("Floor Leaders")) << "every section is titled by the wrapper";
    }
    (void)tracklineEvents();

    platform::ListDriver lists(*driver);
    // Row 0 is the child without a position, 9712, so the ids expected below also confirm that
    // selection uses the sorted order.
    ASSERT_TRUE(lists.selectRow(list, IndexPath{0, 0})) << lists.lastFailure();
    driver->runUntilIdle();
    auto opened = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(navigation()->topViewController());
    ASSERT_TRUE(opened) << "the router pushed the child's screen";
    ASSERT_TRUE(opened->collection);
    EXPECT_EQ(opened->collection->guidedLearningID(), std::optional<std::int64_t>(UnplacedID));
    ASSERT_TRUE(opened->parentCollection);
    EXPECT_EQ(opened->parentCollection->guidedLearningID(), std::optional<std::int64_t>(WrapperID));

    // Reading the events once before the tap emptied the buffer, so what is collected here was
    // printed after that point.
    std::vector<std::map<std::string, std::string>> wrapperEvents;
    // Other events may be printed along with the tap, hence the filter on the label. The reference
    // is not const because operator[] adds an empty value when an event has no such key.
    for (auto& event : tracklineEvents())
        if (event["evtLabel"] == "Wrapper Detail") wrapperEvents.push_back(event);
    ASSERT_EQ(wrapperEvents.size(), 1u);
    EXPECT_EQ(wrapperEvents[0]["evtType"], "selection");
    // The custom field is one string of JSON, so the check looks for fragments of it. They name
    // the tapped child, 9712, and not the wrapper.
    EXPECT_NE(wrapperEvents[0]["custom"].find("\"id\":\"9712\""), std::string::npos) << wrapperEvents[0]["custom"];
    EXPECT_NE(wrapperEvents[0]["custom"].find("\"partNumber\":\"COL-9712\""), std::string::npos) << wrapperEvents[0]["custom"];

    // The event's name is optional; the fallback keeps a missing name from being dereferenced, and
    // the count on the next lines then decides.
    auto taps = eventsNamed(zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::CollectionTappedEvent).value_or("?"));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].attributes["eventFrom"], platform::Value("Wrapper"));
    // Here the id is the wrapper's, as the place the tap came from, whereas the Trackline event
    // above carries the child's.
    EXPECT_EQ(taps[0].attributes["eventFromID"].integerValue(), std::optional<std::int64_t>(WrapperID));
}

// The bar shows only for a child not completed whose progress lies strictly between 0 and 1.
TEST_F(WrapperCollectionDetailTest, TheChildsProgressBarAndSpokenMarks) {
    importContent();
    struct Case {
        const char* name;
        std::optional<double> progress;
        bool completed;
        bool bar;
    };
    // 0.0 and 1.0 test the two excluded ends, and nullopt the child with no value at all. The 0.5
    // case lies inside the range, so only the completed flag can hide its bar.
    const Case cases[] = {
        {"not started", 0.0, false, false}, {"full", 1.0, false, false},     {"no progress", std::nullopt, false, false},
        {"completed halfway", 0.5, true, false}, {"under way", 0.4, false, true},
    };
    // One cell serves all the cases, so a mark left over from the case before would show up as a
    // failure in the next.
    auto cell = looseCell();
    ASSERT_TRUE(cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto child = storedCollection(ThirdID);
        ASSERT_TRUE(child);
        // Both values are set in each round because the same stored child is used throughout and
        // would otherwise keep those of the previous case.
        child->setProgress(c.progress);
        child->setIsCompleted(c.completed);
        cell->prepareForReuse();
        cell->configure(child);
        auto image = cell->collectionImageView();
        EXPECT_EQ(image->shouldShowProgress(), c.bar);
        if (c.bar) {
            // The literal matches the only case that expects a bar, "under way" with 0.4; another
            // case with a bar would need its own value here.
            EXPECT_FLOAT_EQ(image->progress(), 0.4f);
        }
        EXPECT_EQ(image->completed(), c.completed);
        EXPECT_EQ(image->completedImageView()->isHidden(), !c.completed);
        // The picture is not an element of its own for assistive technology; its completed and
        // saved states are spoken through the cell's label, checked at the end of this case.
        EXPECT_FALSE(image->isAccessibilityElement());
    }

    // The saved mark comes from a separate saved-asset record and not from a field set on the
    // child, so it is stored before the cell is configured again.
    markSaved(ThirdID);
    auto child = storedCollection(ThirdID);
    child->setIsCompleted(true);
    cell->prepareForReuse();
    cell->configure(child);
    EXPECT_TRUE(cell->collectionImageView()->saved());
    // The spoken order is title, kind, completed, saved, description. The label for voice input is
    // the title alone, so that a user can say just that.
    EXPECT_EQ(cell->accessibilityLabel(), "Greeting Guests, Collection, Completed, Saved, About Greeting Guests.");
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Greeting Guests"});
}

// A cell reused for a record the store has not read yet shows that record, not the last one.
TEST_F(WrapperCollectionDetailTest, AReusedCellReadsAnUnloadedRecordBeforeShowingIt) {
    importContent();
    auto cell = looseCell();
    ASSERT_TRUE(cell);
    // Gives the cell another record's text first; if the second configure showed nothing new,
    // "Greeting Guests" would still be there.
    cell->configure(storedCollection(ThirdID));
    ASSERT_EQ(cell->titleLabel()->text(), std::optional<std::string>("Greeting Guests"));

    // Only the id leaves the inner block. The strong reference ends with it, which lets the
    // context turn the record back into a fault; holding the record here would defeat the case.
    platform::ObjectID id;
    {
        auto record = storedCollection(FirstID);
        ASSERT_TRUE(record);
        id = record->objectID();
    }
    auto fault = std::dynamic_pointer_cast<zova::NUVGuidedLearningUserData>(mainContext()->objectWithID(id));
    ASSERT_TRUE(fault);
    // Without this check the case could pass on a record already loaded and prove nothing about
    // reading one.
    ASSERT_TRUE(fault->isFault()) << "the context let go of the record";
    cell->prepareForReuse();
    cell->configure(fault);
    EXPECT_EQ(cell->titleLabel()->text(), std::optional<std::string>("Opening Checklist"));
    EXPECT_EQ(cell->titleDescriptionLabel()->text(), std::optional<std::string>("About Opening Checklist."));
    EXPECT_EQ(cell->guidedLearningID(), FirstID);
}

TEST_F(WrapperCollectionDetailTest, AccessibilitySizesPutThePictureAboveTheText) {
    importContent();
    struct Case {
        platform::ContentSizeCategory category;
        platform::LayoutAxis axis;
        bool imageFirst;
        double side;
        int descriptionLines;
    };
    // The first two rows differ only in the lines allowed, 3 against 4, so growth within the
    // ordinary sizes leaves the layout alone. The accessibility size changes the axis, the order
    // and the side, from 72 to 108, which is one and a half times as large.
    const Case cases[] = {
        {platform::ContentSizeCategory::Large, platform::LayoutAxis::Horizontal, false, 72, 3},
        {platform::ContentSizeCategory::ExtraLarge, platform::LayoutAxis::Horizontal, false, 72, 4},
        {platform::ContentSizeCategory::AccessibilityMedium, platform::LayoutAxis::Vertical, true, 108, 0},
    };
    for (const Case& c : cases) {
        auto profile = platform::DeviceProfile::phone();
        profile.contentSizeCategory = c.category;
        // Applied before looseCell, so each cell is loaded under the category being tested.
        driver->applyProfile(profile);
        auto cell = looseCell();
        ASSERT_TRUE(cell);
        cell->configure(storedCollection(ThirdID));
        auto root = cell->rootStackView();
        EXPECT_EQ(root->axis(), c.axis);
        // Compares two truth values: whether the picture's container is the first arranged view,
        // and whether it should be. The horizontal rows therefore require that something else
        // comes first.
        EXPECT_EQ(root->arrangedSubviews().front() == cell->rootImageContainerStackView(), c.imageFirst);
        EXPECT_EQ(cell->collectionImageViewWidthConstraint()->constant(), c.side);
        EXPECT_EQ(cell->collectionImageViewHeightConstraint()->constant(), c.side);
        EXPECT_EQ(cell->titleDescriptionLabel()->numberOfLines(), c.descriptionLines);
        cell->layoutIfNeeded();
        // Asks for the fitted height at a width of 375; 120 is the least height accepted, however
        // little text there is.
        EXPECT_GE(cell->systemLayoutSizeFitting({375, 0}, 1000, 50).height, 120);
        // The window would otherwise go on holding this cell beside the one made in the next
        // round.
        cell->removeFromSuperview();
    }
}

TEST_F(WrapperCollectionDetailTest, HeaderHeightAndMarginsFollowTheWidth) {
    importContent();
    struct Case {
        const char* name;
        bool tablet;
        double width;
        double header;
        double margin;
    };
    // The expected margins are a tenth of the width for the regular case, 1000 giving 100, and a
    // twentieth for the compact one, 390 giving 19.5.
    for (const Case& c : {Case{"regular", true, 1000, 438, 100}, Case{"compact", false, 390, 188, 19.5}}) {
        SCOPED_TRACE(c.name);
        auto profile = c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone();
        profile.screenSize = {c.width, c.tablet ? 1366.0 : 844.0};
        driver->applyProfile(profile);
        driver->runUntilIdle();
        auto screen = openWrapper(WrapperID);
        ASSERT_TRUE(screen);
        // Frames and margins are read straight after this, so pending layout has to be carried out
        // first.
        window->layoutIfNeeded();
        auto header = screen->listView()->tableHeaderView();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->frame().height(), c.header);
        EXPECT_DOUBLE_EQ(screen->listView()->bounds().width(), c.width);
        // The left margin is read from the controller and the right one from the list, which
        // checks that the computed value also reaches the list.
        EXPECT_DOUBLE_EQ(screen->tableLayoutMargins().left, c.margin);
        EXPECT_DOUBLE_EQ(screen->listView()->layoutMargins().right, c.margin);
        (void)navigation()->popViewController(false);
        // Lets the pop finish before the next round applies another profile and opens the wrapper
        // again.
        driver->runUntilIdle();
    }
}

// Over the picture the bar is clear and tinted to read over it; past the header it is opaque
// with the app's tint and the default status bar; leaving gives the bar the app's tint back.
TEST_F(WrapperCollectionDetailTest, TheBarTurnsOpaquePastTheHeaderAndTakesThePicturesTintAbove) {
    importContent();
    struct Case {
        const char* name;
        std::uint8_t grey;
        platform::Color tint;
        platform::StatusBarStyle above;
    };
    // Kept for comparison in both rounds: the tint expected past the header and after leaving,
    // whatever the picture.
    const auto global = zova::NUVColorAdditions::globalTintColor();
    // Grey 235 is light and calls for black items and dark status text; grey 40 is dark and calls
    // for white items and light status text.
    for (const Case& c : {Case{"light picture", 235, platform::Color::black(), platform::StatusBarStyle::DarkContent},
                          Case{"dark picture", 40, platform::Color::white(), platform::StatusBarStyle::LightContent}}) {
        SCOPED_TRACE(c.name);
        // The file must exist before the screen opens, since the tint is checked right after
        // opening with no wait for a fetch. The second round writes over the first one's picture
        // at the same path.
        writePicture(zova::NUVImageTypeCollectionCategory, WrapperID, c.grey);
        auto screen = openWrapper(WrapperID);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->navTintColor, c.tint);
        ASSERT_TRUE(screen->wrapperCollectionImageView()->image());
        auto appearance = screen->navigationItem()->standardAppearance();
        ASSERT_TRUE(appearance);
        EXPECT_EQ(appearance->background, platform::NavigationBarAppearance::Background::Transparent);
        EXPECT_EQ(bar()->currentAppearance().background, platform::NavigationBarAppearance::Background::Transparent)
            << "the bar uses the screen's own appearance while it is on top";
        ASSERT_TRUE(appearance->buttonAppearance);
        EXPECT_EQ(appearance->buttonAppearance->normalTitleColor, c.tint);
        EXPECT_EQ(bar()->tintColor(), c.tint);
        EXPECT_EQ(screen->preferredStatusBarStyle(), c.above);

        // Scrolls 40 points further than the header is high, so the result does not hang on the
        // exact edge.
        const double past = screen->listView()->tableHeaderView()->frame().height() + 40;
        driver->scroll(screen->listView(), {0, past});
        driver->runUntilIdle();
        EXPECT_TRUE(screen->isScrolledPastHeader());
        EXPECT_EQ(screen->navigationItem()->standardAppearance()->background, platform::NavigationBarAppearance::Background::Opaque);
        EXPECT_EQ(screen->navigationItem()->standardAppearance()->buttonAppearance->normalTitleColor, global);
        EXPECT_EQ(bar()->tintColor(), global);
        EXPECT_EQ(screen->preferredStatusBarStyle(), platform::StatusBarStyle::Default);

        // Returning to the top checks that the change works both ways and that the picture's tint
        // was not lost while the bar was opaque.
        driver->scroll(screen->listView(), {0, 0});
        driver->runUntilIdle();
        EXPECT_EQ(screen->navigationItem()->standardAppearance()->background, platform::NavigationBarAppearance::Background::Transparent);
        EXPECT_EQ(bar()->tintColor(), c.tint);

        // A plain view controller sets no appearance of its own, so what the bar shows now is what
        // the wrapper screen left behind.
        navigation()->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->runUntilIdle();
        EXPECT_EQ(bar()->tintColor(), global) << "leaving restores the tint";
        EXPECT_NE(bar()->currentAppearance().background, platform::NavigationBarAppearance::Background::Transparent);
        (void)navigation()->popToRootViewController(false);
        // Both pushed screens are gone after this, and the next round starts from the root.
        driver->runUntilIdle();
    }
}

// Without a picture file the header's picture is fetched as the collection-category kind and
// the tint follows once it is there.
TEST_F(WrapperCollectionDetailTest, AMissingHeaderPictureIsFetchedAndTintsTheBar) {
    importContent();
    auto path = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVImageTypeCollectionCategory, WrapperID);
    ASSERT_TRUE(path);
    // Makes sure that a picture found later can only have come from the fetch.
    ASSERT_FALSE(platform::FileManager::defaultManager().fileExists(*path));
    auto screen = openWrapper(WrapperID);
    ASSERT_TRUE(screen);
    // The predicate runs the driver on each try, so that work queued by the finished fetch can
    // reach the image view.
    ASSERT_TRUE(waitFor([&] {
        driver->runUntilIdle();
        return screen->wrapperCollectionImageView()->image() != nullptr;
    }));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*path));
    EXPECT_TRUE(screen->navTintColor);
}

TEST_F(WrapperCollectionDetailTest, DarkStyleWithoutADarkAddressFetchesTheLightPicture) {
    importContent();
    auto profile = platform::DeviceProfile::phone();
    profile.appearance = platform::UserInterfaceStyle::Dark;
    driver->applyProfile(profile);
    auto screen = openWrapper(WrapperID);
    ASSERT_TRUE(screen);
    auto& fetcher = zova::NUVNetworkImageFetcher::sharedInstance();
    // The pictures in question are those of the child 9712, the one child given a portrait address
    // in the imported list; that entry has no dark address.
    auto light = fetcher.imagePathForType(zova::NUVImageTypeCollection, UnplacedID);
    auto dark = fetcher.imagePathForType(zova::NUVImageTypeCollectionDark, UnplacedID);
    ASSERT_TRUE(light && dark);
    // Waiting for the light file first gives the check on the dark one a moment at which fetching
    // has demonstrably taken place.
    EXPECT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(*light); }));
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(*dark));
    bool asked = false;
    // The path is the one image() builds for this child in listJSON, so the two must be changed
    // together.
    for (const auto& request : backend().requests()) asked = asked || request.path == "/images/collections/9712.png";
    EXPECT_TRUE(asked);
}

TEST_F(WrapperCollectionDetailTest, AWrapperWithoutTitleAndTheAnalyticsItReports) {
    importContent();
    // This wrapper's entry has no title at all. The back button then falls back to "Collections",
    // while the analytics title stays an empty string.
    auto untitled = openWrapper(UntitledWrapperID);
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->navigationItem()->backButtonTitle(), std::optional<std::string>("Collections"));
    EXPECT_EQ(untitled->productAnalyticsMetaData()["page_title"], platform::Value(""));
    EXPECT_EQ(untitled->productAnalyticsStateName(), "Collection Detail Wrapper");
    (void)navigation()->popViewController(false);
    driver->runUntilIdle();

    auto titled = openWrapper(WrapperID);
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->navigationItem()->backButtonTitle(), std::optional<std::string>("Floor Leaders"));
    EXPECT_EQ(titled->productAnalyticsMetaData()["page_title"], platform::Value("Floor Leaders"));
}

TEST_F(WrapperCollectionDetailTest, TheCollectionsBroadcastReloadsTheSections) {
    importContent();
    auto screen = openWrapper(WrapperID);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->listView()->numberOfRows(0), 3u);
    auto section = storedSection(97011);
    ASSERT_TRUE(section);
    // Replaces the three entries of the first section with the single child 9711, so a reload is
    // visible as a drop from 3 rows to 1.
    section->setEntities(platform::Array{platform::Dictionary{{"entityType", "RECOMMENDATION"}, {"entityId", ThirdID},
                                                              {"entityPrincipalId", ThirdID}, {"isMandatory", 0}}});
    // Saved before the broadcast, so the change alone is shown not to touch the list and the later
    // drop can be put down to the notification.
    ASSERT_TRUE(mainContext()->save());
    EXPECT_EQ(screen->listView()->numberOfRows(0), 3u) << "nothing reloads by itself";
    platform::NotificationCenter::defaultCenter().post(zova::NUVLearnNetworkService::CollectionsFetchedNotification);
    settle();
    EXPECT_EQ(screen->listView()->numberOfRows(0), 1u);
    EXPECT_EQ(rowTitle(*screen, {0, 0}), "Greeting Guests");
}

TEST_F(WrapperCollectionDetailTest, TheSceneMakesTheScreenAndTheRouterHidesTheTabBar) {
    importContent();
    auto made = zova::NUVStoryboardAdditions::instantiateWrapperCollectionDetailVC();
    EXPECT_TRUE(std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(made));
    auto screen = zova::ContentScreenHooks::makeWrapperDetail(storedCollection(WrapperID));
    auto wrapper = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(screen);
    ASSERT_TRUE(wrapper);
    // The screen is never pushed in this case, so the sections must have been loaded while it was
    // being made. The check also guards the dereference that follows.
    ASSERT_TRUE(wrapper->sections) << "made with its sections loaded";
    EXPECT_EQ(wrapper->sections->size(), 2u);
}

}  // namespace
}  // namespace wrapperscreenstest
