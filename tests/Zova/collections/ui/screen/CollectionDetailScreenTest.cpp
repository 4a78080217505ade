// The collection screen on the demo tenant's collections after the real imports: its section
// headers and rows, expanding and collapsing, blank headers, the viewed events, the bar buttons,
// refreshes without a fetch, the analytics it reports and what it shows for bad content.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/CollectionSectionHeaderView.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "tests/Zova/collections/ui/screen/CollectionScreenTestSupport.hpp"

namespace collectionscreentest {
namespace {

using zova::CollectionSectionHeaderView;

// Drives an opened collection screen by taps, broadcasts and navigation, then compares the table's
// views with the section objects and stored records behind them. Each test imports first, because
// opening looks the collection up in the store, then opens a screen and reads it through the
// helpers here. The helpers answer a missing view with null, false or a placeholder text, so it
// turns up as a failed expectation instead of a crash. Expanded state is checked both on the
// header view and on the screen's section object.
class CollectionDetailScreenTest : public CollectionScreenTest {
protected:
    // The cast gives null both when the table has no header for the section and when the header is
    // of another kind, so a non-null result also proves that the header is the expandable one.
    static std::shared_ptr<CollectionSectionHeaderView> sectionHeader(CollectionDetailViewController& screen, std::size_t section) {
        return std::dynamic_pointer_cast<CollectionSectionHeaderView>(screen.listView()->headerView(section));
    }
    // Two kinds of absence stay apart: a missing header or title view reads "no header", while a
    // title view without an accessibility value reads as an empty text.
    static std::string spokenValue(const std::shared_ptr<CollectionSectionHeaderView>& header) {
        auto title = header ? header->sectionTitleView() : nullptr;
        return title ? title->accessibilityValue().value_or("") : "no header";
    }
    // The one item of a bar side; none when it holds none or more.
    static std::shared_ptr<platform::BarButtonItem> onlyItem(const std::vector<std::shared_ptr<platform::BarButtonItem>>& items) {
        return items.size() == 1 ? items.front() : nullptr;
    }
    static std::string labelText(const std::shared_ptr<platform::Label>& label) {
        return label ? label->text().value_or("") : "no label";
    }
    // The tap goes to the title view inside the header. Pending work is run before returning, so
    // callers can read row counts straight away; false means there was nothing to tap or the
    // driver could not tap it.
    bool tapHeader(CollectionDetailViewController& screen, std::size_t section) {
        auto header = sectionHeader(screen, section);
        if (!header || !header->sectionTitleView()) return false;
        bool tapped = driver->tap(header->sectionTitleView());
        driver->runUntilIdle();
        return tapped;
    }
};

TEST_F(CollectionDetailScreenTest, sectionedCollectionShowsHeadersWithTheirRequirementsAndRows) {
    importContent();
    auto screen = openCollection(SectionedID);
    ASSERT_EQ(sectionCount(*screen), 2u);

    struct Expected {
        std::string title;
        std::string requirement;
    };
    // Only the template is uppercased here, and the number is filled in afterwards. The 2 comes
    // from the first section's rule, two of its three entries.
    const std::string completeAny = platform::Text::uppercased(text("VST.COLLECTION.SECTION.COMPLETEANY.TITLE"));
    const Expected expected[] = {
        {"BEFORE OPENING", platform::TextTemplate::fill(completeAny, {"2"})},
        {"WHEN THINGS GO WRONG", platform::Text::uppercased(text("VST.COLLECTION.SECTION.OPTIONAL.TITLE"))},
    };
    for (std::size_t section = 0; section < 2; ++section) {
        SCOPED_TRACE(section);
        auto header = sectionHeader(*screen, section);
        ASSERT_TRUE(header) << "section " << section << " has no expandable header";
        EXPECT_EQ(labelText(header->sectionTitleLabel()), expected[section].title);
        EXPECT_EQ(labelText(header->completionCriteriaLabel()), expected[section].requirement);
        // The index is signed on the header while the loop counts in an unsigned type, hence the
        // cast.
        EXPECT_EQ(header->sectionIndex(), static_cast<int>(section));
        EXPECT_TRUE(header->isExpanded());
        EXPECT_EQ(spokenValue(header), text(CollectionDetailViewController::ExpandedValueKey));
        // Every entry the learner has is a row, in the section's order.
        const auto& entries = (*screen->sections)[section]->entities;
        // The list is a pointer that may be null and is dereferenced next, so the test has to stop
        // here if it is missing.
        ASSERT_TRUE(entries);
        // Without this, an empty section would pass the next check as 0 equals 0.
        EXPECT_GT(entries->size(), 0u);
        EXPECT_EQ(rowCount(*screen, section), entries->size());
        EXPECT_EQ(screen->listView()->rectForFooterInSection(section).size.height, CollectionDetailViewController::SectionFooterHeight);
    }
}

TEST_F(CollectionDetailScreenTest, tappingAHeaderCollapsesAndExpandsOnlyThatSection) {
    importContent();
    auto screen = openCollection(SectionedID);
    ASSERT_EQ(sectionCount(*screen), 2u);
    // Both counts are taken before any tap: the first to see the rows return, the second to see
    // that the neighbouring section never moves.
    const std::size_t firstRows = rowCount(*screen, 0), secondRows = rowCount(*screen, 1);
    ASSERT_GT(firstRows, 0u);

    ASSERT_TRUE(tapHeader(*screen, 0));
    EXPECT_EQ(rowCount(*screen, 0), 0u);
    EXPECT_EQ(rowCount(*screen, 1), secondRows);
    // The header is asked for again after the tap, since the table may hand out another view than
    // the one tapped.
    auto header = sectionHeader(*screen, 0);
    ASSERT_TRUE(header) << "the collapsed section keeps its header";
    EXPECT_FALSE(header->isExpanded());
    // The flag sits on the section object, apart from the view, so a header built later can still
    // tell that its section is collapsed.
    EXPECT_FALSE((*screen->sections)[0]->isExpanded);
    EXPECT_EQ(spokenValue(header), text(CollectionDetailViewController::CollapsedValueKey));
    ASSERT_TRUE(header->sectionDescriptionView());
    EXPECT_TRUE(header->sectionDescriptionView()->isHidden());

    // The same tap on the same place now has to do the opposite and bring back exactly the rows
    // counted at the start.
    ASSERT_TRUE(tapHeader(*screen, 0));
    EXPECT_EQ(rowCount(*screen, 0), firstRows);
    header = sectionHeader(*screen, 0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isExpanded());
    EXPECT_EQ(spokenValue(header), text(CollectionDetailViewController::ExpandedValueKey));
    EXPECT_FALSE(header->sectionDescriptionView()->isHidden());
}

// The handler is called directly instead of through the driver, because these views are not in the
// table and no touch could reach them.
TEST_F(CollectionDetailScreenTest, tapsOnOtherViewsOrStaleHeadersChangeNothing) {
    importContent();
    auto screen = openCollection(SectionedID);
    const std::size_t rows = totalRows(*screen);

    auto stale = zova::CollectionSectionHeaderView::make();
    ASSERT_TRUE(stale);
    struct Case {
        const char* name;
        std::optional<int> index;
    };
    // The screen has two sections, so 7 lies past the end. The -1 needs its own case: turned into
    // an unsigned index without a check, it would become a huge number.
    for (const Case& tap : {Case{"no index", std::nullopt}, Case{"past the sections", 7}, Case{"negative", -1}}) {
        SCOPED_TRACE(tap.name);
        stale->setSectionIndex(tap.index);
        screen->sectionTappedWithRecognizer(stale.get());
        driver->runUntilIdle();
        EXPECT_EQ(totalRows(*screen), rows);
    }
    // A plain view is not a section header at all and null is no view; the handler must get
    // through both without toggling anything.
    auto plain = std::make_shared<platform::View>();
    screen->sectionTappedWithRecognizer(plain.get());
    screen->sectionTappedWithRecognizer(nullptr);
    driver->runUntilIdle();
    EXPECT_EQ(totalRows(*screen), rows);
    // The flags are checked besides the row total, because a flag flipped without a reload need
    // not show in the count.
    for (const auto& section : *screen->sections) EXPECT_TRUE(section->isExpanded);
}

TEST_F(CollectionDetailScreenTest, collapsedStaysCollapsedUntilTheScreenIsOpenedAgain) {
    importContent();
    auto screen = openCollection(SectionedID);
    ASSERT_TRUE(tapHeader(*screen, 0));
    ASSERT_EQ(rowCount(*screen, 0), 0u);
    // This is a copy of the list, so it keeps the old section objects even if the screen swaps its
    // own list. The comparison at the end then tells the same objects from equal-looking new ones.
    const auto sectionsBefore = *screen->sections;

    pushAndPop();
    EXPECT_EQ(rowCount(*screen, 0), 0u) << "after coming back";
    for (const char* broadcast : {zova::NUVLearnPersistentService::RecommedationCompletedNotification,
                                  zova::NUVProgramPersistenceService::TaskCompletedNotification,
                                  zova::NUVProgramPersistenceService::SublevelCompletedNotification}) {
        SCOPED_TRACE(broadcast);
        platform::NotificationCenter::defaultCenter().post(broadcast);
        // Work that a broadcast leaves on the main queue needs the main loop to run, which
        // settling does before it lets the driver go idle.
        settle();
        EXPECT_EQ(rowCount(*screen, 0), 0u);
        auto header = sectionHeader(*screen, 0);
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->isExpanded());
    }
    // Refreshes kept the very sections: nothing was fetched again.
    EXPECT_EQ(*screen->sections, sectionsBefore);

    // This is a second screen object for the same collection, with the first still on the stack.
    // Its first section starts expanded, so the collapsed state belongs to one opened screen and
    // is not stored with the collection.
    auto reopened = openCollection(SectionedID);
    EXPECT_GT(rowCount(*reopened, 0), 0u);
    EXPECT_TRUE((*reopened->sections)[0]->isExpanded);
}

TEST_F(CollectionDetailScreenTest, sectionsOffTasksAndSublevelsGetBlankHeaders) {
    importContent();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<CollectionDetailViewController>()> open;
    };
    // Each case is a function, so its record is made and its screen opened only when the loop
    // reaches it, under that case's trace. The task and sublevel look up stored section 91011,
    // which is why the import comes first.
    const Case cases[] = {
        {"sections off", [&] { return openCollection(FlatID); }},
        {"task", [&] { return openTask(makeTask(91011, 60)); }},
        {"sublevel", [&] { return openSublevel(makeSublevel(91011)); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto screen = each.open();
        ASSERT_GE(sectionCount(*screen), 1u);
        EXPECT_GT(rowCount(*screen, 0), 0u);
        auto shown = screen->listView()->headerView(0);
        EXPECT_FALSE(std::dynamic_pointer_cast<CollectionSectionHeaderView>(shown));
        // Each ask makes a new blank view and takes the one before out of the table.
        auto list = screen->listView();
        auto first = screen->viewForHeader(*list, 0);
        // The parent plays the table's part: with a superview given to the first view, the later
        // check can see that asking for a second one removed it.
        auto parent = std::make_shared<platform::View>();
        parent->addSubview(first);
        auto second = screen->viewForHeader(*list, 0);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        EXPECT_EQ(screen->blankFirstSectionHeaderView, second);
        EXPECT_FALSE(first->superview());
        EXPECT_EQ(screen->estimatedHeightForHeader(*list, 0), 0);
    }
}

// The counts follow the appearances. The collection is opened and returned to once, two
// appearances but one event; the task is opened and returned to twice, 1 + 2 = 3 events.
TEST_F(CollectionDetailScreenTest, viewedEventsCollectionOnceAtOpeningTaskOnEveryAppearance) {
    importContent();
    auto screen = openCollection(SectionedID);
    pushAndPop();
    auto viewed = eventsNamed("CollectionViewedEvent");
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].attributes["recommendationID"].integerValue(), SectionedID);
    // The two IDs differ, 9101 for the collection and 9100 for its principal, so swapped
    // attributes would fail here.
    EXPECT_EQ(viewed[0].attributes["principalRecommendationID"].integerValue(), SectionedPrincipalID);
    EXPECT_EQ(viewed[0].attributes["sourceType"].textValue(), std::optional<std::string>("RECOMMENDATION"));
    EXPECT_TRUE(eventsNamed("TaskViewedEvent").empty());

    auto task = openTask(makeTask(91011, 60));
    EXPECT_EQ(eventsNamed("TaskViewedEvent").size(), 1u);
    pushAndPop();
    pushAndPop();
    EXPECT_EQ(eventsNamed("TaskViewedEvent").size(), 3u);
    EXPECT_EQ(eventsNamed("CollectionViewedEvent").size(), 1u) << "a task captures no collection event";
}

TEST_F(CollectionDetailScreenTest, moreButtonOnlyForCollectionsDoneOnlyWhenModal) {
    importContent();
    auto pushed = openCollection(SectionedID);
    auto more = onlyItem(pushed->navigationItem()->rightBarButtonItems());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->style(), platform::BarButtonItem::Style::Done);
    EXPECT_EQ(more->accessibilityLabel(), text(CollectionDetailViewController::MoreAccessibilityKey));
    EXPECT_TRUE(pushed->navigationItem()->leftBarButtonItems().empty());

    auto task = openTask(makeTask(91011, 60));
    EXPECT_TRUE(task->navigationItem()->rightBarButtonItems().empty());
    auto sublevel = openSublevel(makeSublevel(91011));
    EXPECT_TRUE(sublevel->navigationItem()->rightBarButtonItems().empty());

    // The modal case comes last because the presented screen covers the stack until its button is
    // tapped.
    auto modal = openCollection(SectionedID, nullptr, true);
    auto done = onlyItem(modal->navigationItem()->leftBarButtonItems());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), text(CollectionDetailViewController::DoneTitleKey));
    ASSERT_TRUE(driver->tapBarItem(text(CollectionDetailViewController::DoneTitleKey))) << driver->lastFailure();
    driver->runUntilIdle();
    // The clock is manual, so the dismissal gets its time only when the test moves the clock on.
    advance(1);
    EXPECT_FALSE(navigation()->presentedViewController());
}

TEST_F(CollectionDetailScreenTest, completionElsewhereShowsAfterComingBackWithoutAFetch) {
    importContent();
    auto screen = openCollection(SectionedID);
    auto header = screen->headerView;
    ASSERT_TRUE(header);
    // The text is kept rather than the label, since a refresh may rewrite the label in place and
    // leave nothing to compare with.
    const std::string completedBefore = labelText(header->completedLabel());
    // Importing and opening have already made requests; clearing them lets the zero expected below
    // count the refresh alone.
    backend().clearRequests();

    // An entry of the first section completed on another screen: only its stored record changes.
    auto entry = (*(*screen->sections)[0]->entities)[0];
    auto record = entry->assetRecord();
    ASSERT_TRUE(record);
    // An entry already completed would leave the header's text as it was, and the comparison after
    // coming back would prove nothing.
    ASSERT_FALSE(record->isCompleted().value_or(false));
    record->setIsCompleted(true);
    pushAndPop();

    EXPECT_NE(labelText(screen->headerView->completedLabel()), completedBefore);
    EXPECT_EQ(backend().requests().size(), 0u) << "the refresh asked the back end";
    EXPECT_EQ((*(*screen->sections)[0]->entities)[0], entry) << "the entries were read again";
}

TEST_F(CollectionDetailScreenTest, analyticsNameTheScreenAndItsTitle) {
    importContent();
    auto screen = openCollection(SectionedID);
    EXPECT_EQ(screen->productAnalyticsStateName(), "Collection Details");
    auto metaData = screen->productAnalyticsMetaData();
    ASSERT_TRUE(screen->headerView && screen->headerView->collectionTitleLabel());
    EXPECT_EQ(metaData["page_title"].textValue(), std::optional<std::string>("Opening the Store"));

    // Without a header view there is no title to read; the page title must then be an empty text,
    // not an absent value.
    screen->headerView.reset();
    EXPECT_EQ(screen->productAnalyticsMetaData()["page_title"].textValue(), std::optional<std::string>(""));
}

TEST_F(CollectionDetailScreenTest, badContentShowsTheHeaderAndNoRows) {
    // A collection without sections, one whose only section lists nothing the learner has, and
    // one whose section has no ID: none of them shows a row or an empty state.
    recommendations.listJSON(R"({"recommendations":[
        {"recommendationID":9601,"principalID":9601,"title":"No Sections","desc":"Nothing inside.","sectionEnabled":true},
        {"recommendationID":9602,"principalID":9602,"title":"Missing Entries","sectionEnabled":true,
         "sections":[{"sectionId":96021,"title":"Gone","requiredForCompletion":1,
                      "entities":[{"entityType":"ASSET","entityId":987654,"isMandatory":0}]}]},
        {"recommendationID":9603,"principalID":9603,"title":"Flat Gone","sectionEnabled":false,
         "sections":[{"sectionId":96031,"title":"Gone","entities":[]}]}]})");
    // The import fetches the collection list, so the case's own JSON has to be in place before
    // this call.
    importContent();
    for (std::int64_t id : {9601, 9602, 9603}) {
        SCOPED_TRACE(id);
        // Skipping matters because opening an ID that is not stored would itself be recorded as a
        // failure.
        if (!storedCollection(id)) continue;  // the import may drop an empty collection altogether
        auto screen = openCollection(id);
        EXPECT_EQ(totalRows(*screen), 0u);
        ASSERT_TRUE(screen->headerView);
        EXPECT_EQ(screen->headerView->collection(), screen->collection) << "the header shows the collection";
        EXPECT_EQ(screen->recommendationType, zova::RecommendationType::Collection);
    }
}

TEST_F(CollectionDetailScreenTest, tabletRotationBuildsFreshHeaderAndFooterAndFillsThem) {
    // The profile is set before the screen exists, so the first header is already built for the
    // tablet and rotation is the only change afterwards.
    driver->applyProfile(platform::DeviceProfile::tablet());
    importContent();
    importBadges();
    auto screen = openCollection(SectionedID);
    // Holding the old header keeps it alive, so a new one cannot land at the same address and the
    // inequality check below stays meaningful.
    auto header = screen->headerView;
    ASSERT_TRUE(header);
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    driver->runUntilIdle();
    advance(1);
    ASSERT_TRUE(screen->headerView);
    EXPECT_NE(screen->headerView, header);
    // The field and the table must change together, or the table would go on showing the old
    // header while the screen fills the new one.
    EXPECT_EQ(screen->listView()->tableHeaderView(), screen->headerView);
    EXPECT_EQ(screen->headerView->collection(), screen->collection);
    EXPECT_EQ(labelText(screen->headerView->collectionTitleLabel()), "Opening the Store");
    EXPECT_TRUE(screen->listView()->cellLayoutMarginsFollowReadableWidth());
}

}  // namespace
}  // namespace collectionscreentest
