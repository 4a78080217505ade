/*
 * Tests the boost detail from its parts up to the whole screen: the overview cell and the resource
 * row are loaded and configured alone in the window, then the controller is pushed on the
 * navigation stack with records read back from the store. Where a boost is served, the learn
 * assets it names are inserted first. Expected texts are filled from localization keys, while
 * shares and counts are written out by hand. Answers come in later, so a push, a tap or a return
 * is followed by settle() or settleUntil() before its effects are checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostDetailsViewController.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostOverviewCell.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostResourceListCell.hpp"
#include "tests/Zova/streaks/ui/boostdetail/BoostDetailTestSupport.hpp"

namespace boostdetailtest {
namespace {

using zova::KnowledgeBoostDetailsViewController;
using zova::KnowledgeBoostOverviewCell;
using zova::KnowledgeBoostResourceListCell;
using Kind = KnowledgeBoostDetailsViewController::SectionKind;

class KnowledgeBoostDetailTest : public BoostDetailTest {
protected:
    // The cell is in the window before it is configured, and settle() gives the streak level time
    // to arrive, since the ring is filled only after that. A failed load is reported here and
    // returned as null, because ASSERT cannot be used in a function that returns a value; callers
    // assert on the result.
    std::shared_ptr<KnowledgeBoostOverviewCell> overviewFor(const std::shared_ptr<zova::NUVBoost>& boost) {
        auto cell = KnowledgeBoostOverviewCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 0, 335, 240});
        window->addSubview(cell);
        cell->configure(boost);
        settle();
        return cell;
    }
    // Keeps the order of the IDs asked for and skips an ID that has no record, so the result can
    // be shorter than the list. Both the fetch result and the pointer inside it are checked.
    std::vector<std::shared_ptr<zova::NUVLearnAssetUserData>> records(const std::vector<std::int64_t>& IDs) {
        std::vector<std::shared_ptr<zova::NUVLearnAssetUserData>> found;
        for (auto id : IDs)
            if (auto user = main()->first<zova::NUVLearnAssetUserData>(zova::NUVLearnAssetUserData::assetIDKey == id); user && *user)
                found.push_back(*user);
        return found;
    }
    // Resources, topic and boost are set before the push, because the push makes the screen load
    // and appear. The boost is the one stored at this moment, so serve() must have run before if
    // the screen is to have one.
    std::shared_ptr<KnowledgeBoostDetailsViewController> open(const std::vector<std::int64_t>& resourceIDs) {
        auto screen = std::make_shared<KnowledgeBoostDetailsViewController>(std::make_shared<platform::GridLayout>());
        screen->resources = records(resourceIDs);
        screen->boostTopic = storedTopic();
        screen->boost = storedBoost();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Null when the grid has no cell at that position or the cell is of another class, so callers
    // check it before use.
    static std::shared_ptr<KnowledgeBoostOverviewCell> shownOverview(KnowledgeBoostDetailsViewController& screen) {
        return std::dynamic_pointer_cast<KnowledgeBoostOverviewCell>(screen.gridView()->cellForItem({0, 0}));
    }
};

// The share and its texts from the stored boost and the unexpired resources the learner has.
TEST_F(KnowledgeBoostDetailTest, TheOverviewCountsUnexpiredResourcesAgainstTheCompletedIDs) {
    // The share is the number of completed IDs over the number of unexpired resources. "one of
    // three" is computed in float and then widened, giving about 0.33333334; a plain 1.0 / 3.0
    // differs by more than EXPECT_DOUBLE_EQ allows. Completed IDs are not matched against the
    // list, nor is the share capped: 31, 32 and 99 over two resources give 3 / 2 = 1.5, which
    // still reads as completed.
    struct Case {
        const char* name;
        std::vector<std::int64_t> listed;
        std::vector<std::int64_t> expired;
        std::optional<std::vector<std::int64_t>> completed;
        const char* done;
        const char* open;
        double progress;
        std::string status;
    } cases[] = {
        {"one of three", {11, 12, 13}, {}, std::vector<std::int64_t>{11}, "1", "3", static_cast<double>(1.0f / 3.0f),
         platform::TextTemplate::fill(text(KnowledgeBoostOverviewCell::PercentKey), {"33"})},
        {"none completed", {21, 22, 23}, {}, std::nullopt, "0", "3", 0, text(KnowledgeBoostOverviewCell::NotStartedKey)},
        {"all done", {31, 32}, {}, std::vector<std::int64_t>{31, 32, 99}, "3", "2", 1.5, text(KnowledgeBoostOverviewCell::CompletedKey)},
        {"one expired", {41, 42, 43}, {43}, std::vector<std::int64_t>{41}, "1", "2", 0.5,
         platform::TextTemplate::fill(text(KnowledgeBoostOverviewCell::PercentKey), {"50"})},
        // Nothing left to open: no division, an empty ring.
        {"all expired", {51}, {51}, std::vector<std::int64_t>{51}, "1", "0", 0, text(KnowledgeBoostOverviewCell::NotStartedKey)},
    };
    // The cases run one after another on the same store, so each uses asset IDs of its own;
    // records() would otherwise find an earlier case's record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        assets(c.listed);
        serve(boostJSON(c.listed, c.completed));
        // Expired once the boost is stored (the boost request itself would drop them).
        for (auto& record : records(c.expired)) record->metaData()->setExpirationTimestamp(LastWeek);
        auto cell = overviewFor(storedBoost());
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->boostProgress, c.progress);
        // The order of the values counts: completed first, then the resources still open to the
        // learner.
        EXPECT_EQ(cell->boostProgressText, platform::TextTemplate::fill(text(KnowledgeBoostOverviewCell::CompletedCountKey), {c.done, c.open}));
        auto ring = cell->progressView();
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->progressType(), zova::StreakProgressView::ProgressType::detailedCell);
        EXPECT_DOUBLE_EQ(ring->progress(), c.progress);
        EXPECT_EQ(ring->progressLabel()->text(), cell->boostProgressText);
        // The two numbers have different sources: 16 is the weekly count that serve() sends by
        // default, 7 is the boost's own count from boostJSON(). Being different, they show a
        // mix-up at once.
        EXPECT_EQ(ring->levelCount(), 16) << "the weekly streak's level";
        EXPECT_EQ(ring->numberLabel()->text(), std::string("7"));
        // Only the part with the count and the status is looked for, so other words in the label
        // do not matter.
        auto label = cell->accessibilityLabel().value_or("");
        EXPECT_NE(label.find(cell->boostProgressText + ", " + c.status), std::string::npos) << label;
        auto header = cell->knowledgeBoostHeaderView();
        ASSERT_TRUE(header && header->dateLabel()) << "the header's contents";
        EXPECT_EQ(header->dateLabel()->text(), zova::NUVBoost::weekDateRangeText());
        // Taken out of the window so that the next case starts without this cell.
        cell->removeFromSuperview();
    }
}

// Without a streak level answer (no learner) the ring and the date stay as the layout left
// them; the count still reaches the spoken label.
TEST_F(KnowledgeBoostDetailTest, WithoutALevelAnswerOnlyTheTextsAreKept) {
    assets({11, 12, 13});
    serve(boostJSON({11, 12, 13}, std::vector<std::int64_t>{11}));
    auto boost = storedBoost();
    ASSERT_TRUE(boost);
    // The learner goes away only after the boost is stored and fetched, so the cell gets a real
    // boost but there is nobody to read a streak level for.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    auto cell = overviewFor(boost);
    ASSERT_TRUE(cell);
    auto ring = cell->progressView();
    EXPECT_EQ(ring->progress(), 0.0) << "the ring is not filled";
    // A layer without a superlayer was never attached, which shows that no drawing took place, not
    // merely that the share is 0.
    EXPECT_FALSE(ring->circles()->superlayer()) << "no ring drawn";
    EXPECT_FALSE(ring->progressLabel()->text().value_or("").size()) << "nor its text";
    auto header = cell->knowledgeBoostHeaderView();
    ASSERT_TRUE(header && header->dateLabel()) << "the header's contents";
    EXPECT_FALSE(header->dateLabel()->text().value_or("").size());
    // The cell works out its count text without the level, so the spoken label has it although the
    // ring's own label is empty.
    EXPECT_NE(cell->accessibilityLabel().value_or("").find(cell->boostProgressText), std::string::npos);
}

// The read-time line, its spoken form and the marks, row by row.
TEST_F(KnowledgeBoostDetailTest, ResourceRowsShowTheirLineAndLayout) {
    assets({11, 12, 13});
    auto listed = records({11, 12, 13});
    ASSERT_EQ(listed.size(), 3u);
    // The first record has both a time and a completed mark. The second has a time of 0 and the
    // third has its completed mark unset; both must come out as an empty line.
    listed[0]->metaData()->setTimeOnTask(5);
    listed[0]->setIsCompleted(true);
    listed[1]->metaData()->setTimeOnTask(0);
    listed[2]->setIsCompleted(std::nullopt);
    // With the fixture's texts this is "5 min", so the first row shows "5 min • Completed" and
    // speaks "5 min, Completed": the bullet is for the eye, the comma for the voice.
    const std::string minutes = platform::TextTemplate::fill(text("VST.ASSET.DURATION.TITLE"), {"5"});
    const std::string completed = text("VST.PROGRESS.COMPLETED.TITLE");
    struct Case {
        std::size_t index;
        std::string line;
        std::string spoken;
    } cases[] = {{0, minutes + " \u2022 " + completed, minutes + ", " + completed}, {1, "", ""}, {2, "", ""}};
    // One row serves all three cases, as it would when a list recycles it.
    auto row = KnowledgeBoostResourceListCell::loadFromLayout();
    ASSERT_TRUE(row);
    row->setFrame({0, 0, 335, 120});
    window->addSubview(row);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Without this, the first case's line could be left over and the empty lines expected next
        // would prove nothing about configure().
        row->prepareForReuse();
        row->configure(listed[c.index]);
        EXPECT_EQ(row->readTimeLabel()->text().value_or(""), c.line);
        EXPECT_EQ(row->readTimeLabel()->accessibilityLabel().value_or(""), c.spoken);
        // 0 stands for a row without an asset.
        EXPECT_EQ(row->assetID, listed[c.index]->assetID().value_or(0));
        // No picture stored or fetchable: neither border nor marks.
        EXPECT_FALSE(row->resourceImageView()->completed());
        EXPECT_DOUBLE_EQ(row->resourceImageView()->layer()->borderWidth(), 0);
        // The width is held at priority 1000 while a height of 0 is asked for at only 50, so the
        // result is the height the row needs at 335 wide. It must not fall below 120 even with an
        // empty line.
        EXPECT_GE(row->systemLayoutSizeFitting({335, 0}, 1000, 50).height, 120);
    }
    EXPECT_TRUE(row->typeLabel()->isHidden());
    EXPECT_EQ(row->accessibilityUserInputLabels(), std::vector<std::string>{row->resourceTitle()->text().value_or("")});

    // Horizontal with the thumbnail last at 80; vertical with it first at 120 at accessibility sizes.
    auto root = row->rootStackView();
    // Side by side, the thumbnail is sized by its width and the read-time line is tied to the
    // image.
    EXPECT_EQ(root->axis(), platform::LayoutAxis::Horizontal);
    EXPECT_EQ(root->arrangedSubviews().back(), row->resourceImageView());
    EXPECT_DOUBLE_EQ(row->resourceImageViewWidthConstraint()->constant(), 80);
    EXPECT_TRUE(row->readTimeLabelBaselineToImageConstraint()->isActive());
    // The size changes while the row is on screen and already configured, so the checks below
    // cover rearranging an existing row, not building a new one.
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    settle();
    EXPECT_EQ(root->axis(), platform::LayoutAxis::Vertical);
    EXPECT_EQ(root->arrangedSubviews().front(), row->resourceImageView());
    // Stacked, the thumbnail is sized by its height, and the tie between the read-time line and
    // the image must be off, since the image now stands above the text.
    EXPECT_DOUBLE_EQ(row->resourceImageViewHeightConstraint()->constant(), 120);
    EXPECT_FALSE(row->readTimeLabelBaselineToImageConstraint()->isActive());

    // Reuse puts the ID back to 0 and empties the line, so a recycled row cannot pass for the
    // asset it showed before.
    row->prepareForReuse();
    EXPECT_EQ(row->assetID, 0);
    EXPECT_EQ(row->readTimeLabel()->text().value_or(""), "");
}

// Opened with resources, the list comes with the first appearance; a tap on the second records
// its event and pushes it; every later appearance GETs the boost again and redraws the overview.
TEST_F(KnowledgeBoostDetailTest, TheScreenListsRecordsTheTapAndRefreshesOnReturn) {
    assets({11, 12, 13});
    auto& routes = serve(boostJSON({11, 12, 13}, std::vector<std::int64_t>{11}));
    // Counts from the recorded requests each time it is called; the comparison adds 1 for a GET
    // and 0 for other methods on the same path.
    const auto boostGETs = [&] {
        std::size_t n = 0;
        for (const auto& request : requestsTo(zova::backend::StreakEndpoints::BoostPath)) n += request.method == "GET";
        return n;
    };
    // The second number stays at 3 because none of the three resources expires in this test.
    const auto countText = [](const char* done) {
        return platform::TextTemplate::fill(text(KnowledgeBoostOverviewCell::CompletedCountKey), {done, "3"});
    };
    // The bar's tint and look are noted before the push, to be compared while the detail is shown
    // and after it is covered.
    auto bar = navigation->navigationBar();
    const auto tint = bar->tintColor();
    const auto homeLook = bar->standardAppearance();
    auto screen = open({11, 12, 13});
    ASSERT_TRUE(screen->isViewLoaded());
    EXPECT_EQ(screen->sections, (std::vector<Kind>{Kind::knowledgeBoostOverview, Kind::resources}));
    EXPECT_TRUE(screen->viewHasAppeared);
    EXPECT_EQ(screen->numberOfItems(*screen->gridView(), 1), 3u);
    EXPECT_DOUBLE_EQ(screen->sideMargin(), 20);
    // The one GET counted here is serve()'s own, so opening the screen has added none.
    EXPECT_EQ(boostGETs(), 1u) << "the first appearance only reloads";
    auto first = shownOverview(*screen);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->boostProgressText, countText("1"));
    // The bar takes the screen's colour without its hairline; its buttons keep their tint.
    EXPECT_EQ(bar->standardAppearance().resolvedBackground(), platform::SystemColor::systemGroupedBackground());
    EXPECT_FALSE(bar->standardAppearance().resolvedShadow());
    EXPECT_EQ(bar->tintColor(), tint);

    // Section 0 holds the overview and section 1 the resources, so {0, 0} is the overview and {1,
    // 1} further down is the second resource, asset 12.
    screen->didSelectItem(*screen->gridView(), {0, 0});
    EXPECT_EQ(navigation->topViewController(), screen) << "the overview opens nothing";
    screen->didSelectItem(*screen->gridView(), {1, 1});
    settle();
    auto events = storedeventstest::storedEventsIn(main());
    std::vector<storedeventstest::StoredEvent> taps;
    for (auto& event : events)
        if (event.name == std::string("TappedFromBoostEvent")) taps.push_back(event);
    // Both taps have been made by now, so a single event means that only the resource tap was
    // recorded.
    ASSERT_EQ(taps.size(), 1u) << "the overview tap records nothing";
    EXPECT_EQ(taps[0].attributes.find("assetID")->integerValue(), 12);
    // Ten times the asset ID, as in the stored records: 12 gives 120.
    EXPECT_EQ(taps[0].attributes.find("principalAssetID")->integerValue(), 120);
    EXPECT_EQ(taps[0].attributes.find("categoryID")->integerValue(), TopicID);
    // This attribute carries 29, the same number that boostJSON() sends as weekOfTheYear.
    EXPECT_EQ(taps[0].attributes.find("noOfAttempts")->integerValue(), 29);
    // Home, the detail and the resource. The returns below start from this stack, so the test
    // stops here if it is different.
    ASSERT_EQ(navigation->viewControllers().size(), 3u) << "the tapped resource is pushed over the detail";
    EXPECT_NE(navigation->topViewController(), screen);
    EXPECT_EQ(bar->standardAppearance(), homeLook) << "the bar's look comes back";

    // Back from the resource, then back again from another screen: one GET each time, and the
    // overview redrawn from the server's boost with a new ring animation.
    struct Return {
        std::vector<std::int64_t> completed;
        const char* done;
        double share;
    } returns[] = {{{11, 12}, "2", static_cast<double>(2.0f / 3.0f)}, {{11, 12, 13}, "3", 1.0}};
    // The starting count is taken while the resource covers the detail; each return then adds
    // exactly one.
    std::size_t expected = boostGETs();
    for (const auto& back : returns) {
        SCOPED_TRACE(back.done);
        // The server's boost changes before the return, so the new count can reach the overview
        // only through a fresh GET.
        routes.server().setBoost(Value(boostJSON({11, 12, 13}, back.completed)));
        // In the first round the tapped resource still covers the detail. In the second the detail
        // is on top again, so a plain screen is pushed to have something to come back from.
        if (navigation->topViewController() == screen) {
            navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
            settle();
        }
        EXPECT_EQ(boostGETs(), expected) << "going away asks nothing";
        navigation->popToViewController(screen, false);
        ++expected;
        // Waits for the request and the redrawn text together, because the count goes up when the
        // request is made and the text follows only after the answer. The cell is looked up anew
        // each time, as a reload may replace it.
        ASSERT_TRUE(settleUntil([&] {
            auto cell = shownOverview(*screen);
            return boostGETs() == expected && cell && cell->boostProgressText == countText(back.done);
        })) << boostGETs() << " GETs";
        // The ring follows once the streak level is read, animated again.
        ASSERT_TRUE(settleUntil([&] {
            auto ring = shownOverview(*screen)->progressView();
            return ring->progress() == back.share;
        })) << shownOverview(*screen)->progressView()->progress();
        // Checked straight after the wait, with no settle() between, while the new animation is
        // fresh.
        auto ring = shownOverview(*screen)->progressView();
        EXPECT_TRUE(ring->progressLayer() && ring->progressLayer()->hasAnimations());
        EXPECT_EQ(bar->standardAppearance().resolvedBackground(), platform::SystemColor::systemGroupedBackground());
    }
    // Gives a late extra request time to show up before the final count.
    settle();
    EXPECT_EQ(boostGETs(), expected) << "one GET per appearance";
    EXPECT_EQ(screen->sections.size(), 2u) << "the list is added once";
}

// The topic's title heads the resources at the measured height, the card behind the rows
// starts below it, both sections keep the side margin, and the ring's text stays inside the
// overview: on a phone and on a tablet.
TEST_F(KnowledgeBoostDetailTest, TheLayoutShowsTheTopicTitleAboveTheResourceCard) {
    assets({11, 12, 13});
    serve(boostJSON({11, 12, 13}, std::vector<std::int64_t>{11}));
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        bool tablet;
    } cases[] = {{"phone", platform::DeviceProfile::phone(), false}, {"tablet", platform::DeviceProfile::tablet(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is applied and settled before the screen is made, so the screen is laid out
        // for that device from the start.
        app->applyProfile(c.profile);
        settle();
        auto screen = open({11, 12, 13});
        auto grid = screen->gridView();
        grid->layoutIfNeeded();
        const double margin = screen->sideMargin();
        if (c.tablet)
            EXPECT_GT(margin, KnowledgeBoostDetailsViewController::CompactSideMargin) << "the readable guide's edge";
        else
            EXPECT_DOUBLE_EQ(margin, KnowledgeBoostDetailsViewController::CompactSideMargin);
        // What is left between the two margins: a grid 375 wide with a margin of 20 would leave
        // 335.
        const double width = grid->bounds().width() - 2 * margin;

        auto header = std::dynamic_pointer_cast<zova::TitleSupplementaryView>(
            grid->supplementaryView(KnowledgeBoostDetailsViewController::HeaderKind, {1, 0}));
        ASSERT_TRUE(header) << "the topic's title header";
        ASSERT_TRUE(header->titleLabel());
        EXPECT_EQ(header->titleLabel()->text(), std::string("Customer Conversations"));
        EXPECT_FALSE(header->isHidden());
        const auto headerFrame = header->frame();
        EXPECT_GT(headerFrame.height(), 0);
        // The header takes the height that the controller measured for the title, not a fixed one.
        EXPECT_DOUBLE_EQ(headerFrame.height(), screen->headerHeight());
        EXPECT_DOUBLE_EQ(headerFrame.minX(), margin);
        EXPECT_DOUBLE_EQ(headerFrame.width(), width);

        // The card is checked through the layout's attributes rather than a view, since the layout
        // is what places it behind the rows.
        auto layout = grid->collectionViewLayout();
        auto card = layout->layoutAttributesForDecorationView(KnowledgeBoostDetailsViewController::BackgroundKind, {1, 0});
        ASSERT_TRUE(card);
        EXPECT_DOUBLE_EQ(card->frame().minY(), headerFrame.maxY()) << "the card starts below the title";
        EXPECT_DOUBLE_EQ(card->frame().minX(), margin);
        auto firstRow = grid->cellForItem({1, 0});
        ASSERT_TRUE(firstRow);
        // The first row begins where the card does, right under the title, with no gap.
        EXPECT_DOUBLE_EQ(firstRow->frame().minY(), headerFrame.maxY());
        EXPECT_DOUBLE_EQ(firstRow->frame().minX(), margin);
        EXPECT_DOUBLE_EQ(firstRow->frame().width(), width);

        auto overview = shownOverview(*screen);
        ASSERT_TRUE(overview);
        EXPECT_DOUBLE_EQ(overview->frame().minX(), margin);
        // The overview's section is expected to have no title above it, so its card starts at the
        // top of the cell.
        auto overviewCard = layout->layoutAttributesForDecorationView(KnowledgeBoostDetailsViewController::BackgroundKind, {0, 0});
        ASSERT_TRUE(overviewCard);
        EXPECT_DOUBLE_EQ(overviewCard->frame().minY(), overview->frame().minY());
        auto text = overview->progressView()->progressLabel();
        ASSERT_TRUE(text && !text->isHidden());
        // The label lies inside the ring, so its rectangle is converted to the overview's
        // coordinates before it is compared with the overview's height.
        const auto textFrame = text->convertRect(text->bounds(), overview.get());
        EXPECT_GT(textFrame.height(), 0);
        EXPECT_LE(textFrame.maxY(), overview->bounds().height()) << "the ring's text inside the card";

        // On the tablet the expected colour is looked up by name, with the system background
        // standing in if the name is not found.
        const auto background = grid->backgroundColor();
        if (c.tablet)
            EXPECT_EQ(background, platform::Color::named(KnowledgeBoostDetailsViewController::TabletBackgroundColorName)
                                      .value_or(platform::SystemColor::systemBackground()));
        else
            EXPECT_EQ(background, platform::SystemColor::systemGroupedBackground());
        // Back to the home screen, so the next device opens its own detail from the same starting
        // point.
        navigation->popToRootViewController(false);
        settle();
    }
}

// An empty list leaves the overview alone; records without an asset ID are not listed.
TEST_F(KnowledgeBoostDetailTest, AnEmptyListShowsTheOverviewOnly) {
    // An asset and a boost are stored, yet the screen is given an empty list: the sections follow
    // the resources handed to it, not what the store holds.
    assets({11});
    serve(boostJSON({11}, std::nullopt));
    auto screen = open({});
    EXPECT_EQ(screen->sections, std::vector<Kind>{Kind::knowledgeBoostOverview});
    EXPECT_EQ(screen->numberOfSections(*screen->gridView()), 1u);

    // Inserted directly with a learner but no asset ID, so the list is not empty and still has
    // nothing to show.
    auto idless = main()->insert<zova::NUVLearnAssetUserData>();
    idless->setLearnerID(Learner);
    // This screen also gets no topic and no boost, so the overview must stand without them too.
    auto screen2 = std::make_shared<KnowledgeBoostDetailsViewController>(std::make_shared<platform::GridLayout>());
    screen2->resources = std::vector<std::shared_ptr<zova::NUVLearnAssetUserData>>{idless};
    navigation->pushViewController(screen2, false);
    settle();
    EXPECT_EQ(screen2->sections, std::vector<Kind>{Kind::knowledgeBoostOverview});
    // Raw value 1 maps to the resources; 2 lies outside the known kinds and gives no value.
    EXPECT_EQ(KnowledgeBoostDetailsViewController::sectionKindFromRawValue(1), Kind::resources);
    EXPECT_FALSE(KnowledgeBoostDetailsViewController::sectionKindFromRawValue(2));
}

}  // namespace
}  // namespace boostdetailtest
