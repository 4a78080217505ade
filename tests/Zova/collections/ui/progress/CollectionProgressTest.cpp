// The progress screen and its three views against a real store: the progress rule over tables of
// sections (header, rows, spoken texts), the screen filled from a stored collection (rows, the
// no-sections row, the section count), the badge footer and its taps, and the text-size layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/ui/AchievementBadgesDetailController.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/collections/ui/CollectionBadgesFooterView.hpp"
#include "Zova/collections/ui/CollectionProgressHeaderView.hpp"
#include "Zova/collections/ui/CollectionProgressRule.hpp"
#include "Zova/collections/ui/CollectionProgressSectionListCell.hpp"
#include "Zova/collections/ui/CollectionProgressViewController.hpp"
#include "Zova/collections/ui/NoResultCell.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/collections/ui/wiring/WiringTestSupport.hpp"

namespace wiringtest {
namespace {

using zova::CollectionBadgesFooterView;
using zova::CollectionProgressHeaderView;
using zova::CollectionProgressRule;
using zova::CollectionProgressSectionListCell;
using zova::CollectionProgressViewController;
using zova::CollectionSection;
using zova::SectionUpdate;

std::string text(const std::shared_ptr<platform::Label>& label) { return label && label->text() ? *label->text() : "<none>"; }
// Reads the accessibility label set on the whole group, not the labels inside it, so the tests see
// the combined phrase, such as a title and its count joined by ", ".
std::string spoken(const std::shared_ptr<platform::StackView>& group) {
    return group && group->accessibilityLabel() ? *group->accessibilityLabel() : "<none>";
}
// Expected words are looked up by key in the shared localizer, so the assertions name keys and
// don't depend on the wording of one language.
std::string word(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The memory and load helpers serve the rule tests, which need no screen; the stored-collection,
// badge and open helpers serve the screen tests. The window, driver, app and navigation controller
// used below are inherited from the base fixture.
class CollectionProgressTest : public WiringTest {
protected:
    // One section of entries held in memory, each entry's record an asset done or not; the
    // mandatory flags (when given) are per entry.
    std::shared_ptr<CollectionSection> memorySection(std::int64_t id, std::optional<std::int64_t> required, std::vector<bool> done,
                                                     bool mandatoryCompletion = false, std::vector<bool> mandatory = {}) {
        auto section = std::make_shared<CollectionSection>(id);
        section->title = "Section " + std::to_string(id);
        // Kept optional and passed on unchanged, since the cases use 0 and -1 as well as ordinary
        // counts, and each takes a different path through the rule.
        section->requiredForCompletion = required;
        section->isMandatoryCompletion = mandatoryCompletion;
        CollectionSection::Entries entries;
        for (std::size_t i = 0; i < done.size(); ++i) {
            // Spacing by 100 keeps entries of different sections apart: section 16 gets 1600 and
            // 1601, section 17 gets 1700. This holds while a section has at most 100 entries.
            const std::int64_t assetID = id * 100 + static_cast<std::int64_t>(i);
            auto entry = std::make_shared<zova::ZOVAEntity>(assetID, assetID, zova::AssetType::Resource);
            entry->entity = asset(assetID, done[i]);
            // A shorter mandatory list is allowed: entries past its end are not mandatory, so the
            // default empty list marks none.
            entry->isMandatory = i < mandatory.size() && mandatory[i];
            entries.push_back(entry);
        }
        section->entities = std::move(entries);
        return section;
    }

    static std::shared_ptr<CollectionProgressHeaderView> loadHeader() {
        // Loads the layout without an owner and takes the first top-level object of the right
        // class. The result is null when there is none, so callers assert on it before use.
        for (const auto& object : platform::LayoutResource::load(CollectionProgressHeaderView::LayoutName, nullptr))
            if (auto header = std::dynamic_pointer_cast<CollectionProgressHeaderView>(object)) return header;
        return nullptr;
    }
    static std::shared_ptr<CollectionProgressSectionListCell> loadRow() {
        for (const auto& object : platform::LayoutResource::load(CollectionProgressSectionListCell::LayoutName, nullptr))
            if (auto row = std::dynamic_pointer_cast<CollectionProgressSectionListCell>(object)) return row;
        return nullptr;
    }

    // A stored collection of three sections (2 of 2 done, 0 of 2, 1 of 2) whose first asset and
    // the collection itself name badges; its IDs start at `id`.
    std::shared_ptr<NUVGuidedLearningUserData> threeSectionCollection(std::int64_t id, bool sectionEnabled,
                                                                       std::vector<std::int64_t> badgeIDs = {},
                                                                       std::vector<std::int64_t> firstAssetBadges = {}) {
        // The collection is created first because each section below is attached to it.
        auto shown = collection({.id = id, .sectionEnabled = sectionEnabled, .badgeIDs = badgeIDs});
        // Multiplying by ten gives each collection its own ID range: 9501 uses 95011 to 95016 and
        // 9502 starts at 95021, so two cases of one test don't share records. Sections reuse the
        // first three asset numbers.
        const std::int64_t a = id * 10;
        asset(a + 1, true, firstAssetBadges);
        asset(a + 2, true);
        asset(a + 3);
        asset(a + 4);
        asset(a + 5, true);
        asset(a + 6);
        // Each section requires both of its entries, so the totals are easy to follow: 2 + 0 + 1
        // done out of 2 + 2 + 2 required gives 3 of 6, and the three rows cover the three status
        // words.
        section(shown, {.id = a + 1, .entities = {entry("ASSET", a + 1), entry("ASSET", a + 2)}, .required = 2});
        section(shown, {.id = a + 2, .entities = {entry("ASSET", a + 3), entry("ASSET", a + 4)}, .required = 2});
        section(shown, {.id = a + 3, .entities = {entry("ASSET", a + 5), entry("ASSET", a + 6)}, .required = 2});
        save();
        return shown;
    }

    // A badge the learner sees, earned or not.
    void badgeOf(std::int64_t id, bool earned) {
        // A badge takes two records, a definition with the title and a learner's record with the
        // state. They carry the same badge ID and are also linked through the metadata. This
        // helper doesn't save; the collection helper called afterwards does.
        auto definition = main_->insert<zova::NUVAchievementBadgeMetaData>();
        definition->setBadgeID(id);
        definition->setTitle("Badge " + std::to_string(id));
        definition->setIsProgramBadge(false);
        auto record = main_->insert<zova::NUVAchievementBadgeUserData>();
        record->setLearnerID(Learner);
        record->setBadgeID(id);
        // Visibility is set whatever the earned flag says, so an unearned badge can also reach the
        // footer and be tapped.
        record->setIsVisibleToUser(true);
        record->setEarnedBadge(earned);
        record->setMetaData(definition);
    }

    std::shared_ptr<CollectionProgressViewController> openProgress(const std::shared_ptr<NUVGuidedLearningUserData>& shown) {
        auto screen = std::make_shared<CollectionProgressViewController>();
        // The collection is handed over before the screen enters the window, so it is already
        // there when the view loads and appears.
        screen->configureForCollection(shown);
        navigation_ = platform::NavigationController::withRoot(screen);
        // Replacing the root gives each call a new screen and navigation stack, which lets a test
        // loop over several cases. Running until idle then lets loading and the first appearance
        // finish before the caller looks.
        window->setRootViewController(navigation_);
        driver->runUntilIdle();
        return screen;
    }

    // Asks the screen itself for each cell of section 0 rather than reading the visible ones, so
    // rows outside the window count too. A cell of another class adds no entry, which makes the
    // comparison fail by length.
    static std::vector<std::string> rowTitles(CollectionProgressViewController& screen) {
        std::vector<std::string> titles;
        auto table = screen.listView();
        for (std::size_t row = 0; row < table->numberOfRows(0); ++row) {
            auto cell = screen.cellForRow(*table, {0, row});
            if (auto progress = std::dynamic_pointer_cast<CollectionProgressSectionListCell>(cell))
                titles.push_back(text(progress->sectionTitleLabel()) + " / " + text(progress->completionStatusLabel()));
            else if (auto empty = std::dynamic_pointer_cast<zova::NoResultCell>(cell))
                titles.push_back(text(empty->titleLabel()) + " / " + text(empty->subTitleLabel()));
        }
        return titles;
    }
};

TEST_F(CollectionProgressTest, TheRuleGivesFractionStatusAndSpokenPercentForEachKindOfSection) {
    struct Case {
        const char* name;
        // A function rather than a ready list, so the sections and their asset records are made
        // only when their case runs.
        std::function<CollectionSection::Sections()> sections;
        double fraction;
        const char* status;
        std::string items;
        std::string percent;
    };
    // The fraction is the sum of done over the sum of required, with done capped in each section.
    // In the first case min(3, 2) / 2 is 1, while the item count still shows all 4 entries. Over
    // two sections, (2 + 0) / (2 + 1) gives 2/3, where averaging the sections would give 1/2. A
    // total of 0 of 0 counts as complete.
    const std::vector<Case> cases{
        {"4 entries needing 2 with 3 done: capped at 2 of 2",
         [&] { return CollectionSection::Sections{memorySection(11, 2, {true, true, true, false})}; }, 1,
         CollectionProgressRule::CompletedKey, "4", "100.0 %"},
        {"required 0 and not mandatory: 0 of 0 is complete", [&] { return CollectionSection::Sections{memorySection(12, 0, {false, false})}; },
         1, CollectionProgressRule::CompletedKey, "2", "100.0 %"},
        {"mandatory, -1, 5 entries with both mandatory ones done",
         [&] {
             // With the mandatory flag and -1, the mandatory entries set the requirement: the
             // first and third are mandatory and done, so 2 of 2 is complete, though three of the
             // five entries are still open.
             return CollectionSection::Sections{
                 memorySection(13, -1, {true, false, true, false, false}, true, {true, false, true, false, false})};
         },
         1, CollectionProgressRule::CompletedKey, "5", "100.0 %"},
        {"none done", [&] { return CollectionSection::Sections{memorySection(14, 3, {false, false, false})}; }, 0,
         CollectionProgressRule::NotStartedKey, "3", "0.0 %"},
        {"a third", [&] { return CollectionSection::Sections{memorySection(15, 3, {true, false, false})}; }, 1.0 / 3,
         CollectionProgressRule::InProgressKey, "3", "33.0 %"},
        {"two thirds over two sections",
         [&] { return CollectionSection::Sections{memorySection(16, 2, {true, true}), memorySection(17, 1, {false})}; }, 2.0 / 3,
         CollectionProgressRule::InProgressKey, "3", "67.0 %"},
        {"no sections at all", [] { return CollectionSection::Sections{}; }, 1, CollectionProgressRule::CompletedKey, "0", "100.0 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sections = c.sections();
        auto header = loadHeader();
        ASSERT_TRUE(header);
        header->configure(sections);
        ASSERT_TRUE(header->progressIndicator());
        // The ring gets the unrounded fraction, hence the tight tolerance. Rounding belongs to the
        // spoken text alone: 1/3 is spoken as "33.0 %" and 2/3 as "67.0 %", a whole percent
        // printed with one decimal.
        EXPECT_NEAR(header->progressIndicator()->progressValue(), c.fraction, 1e-9);
        EXPECT_EQ(text(header->completionStatusLabel()), word(c.status));
        EXPECT_EQ(text(header->totalAssetsCountLabel()), c.items);
        EXPECT_EQ(spoken(header->progressStackView()), word(c.status) + ", " + c.percent);
        EXPECT_EQ(spoken(header->assetStackView()), word(CollectionProgressHeaderView::AssetsTitleKey) + ", " + c.items);
        // A one-section case reads the same on its row.
        if (sections.size() == 1) {
            // A row shows one section while the header sums them all, so the two can be compared
            // only when the list holds a single section.
            auto row = loadRow();
            ASSERT_TRUE(row);
            row->configure(*sections.front());
            EXPECT_NEAR(row->progressIndicator()->progressValue(), c.fraction, 1e-9);
            EXPECT_EQ(text(row->completionStatusLabel()), word(c.status));
            // The row shows the title in capitals: "Section 11" from the helper reads "SECTION
            // 11".
            EXPECT_EQ(text(row->sectionTitleLabel()), "SECTION " + std::to_string(sections.front()->sectionID));
        }
    }
}

// A reused row takes the word of the section it shows now, whichever word it showed before.
TEST_F(CollectionProgressTest, AReusedRowNeverKeepsThePreviousSectionsWord) {
    auto row = loadRow();
    ASSERT_TRUE(row);
    // The order matters: each status differs from the one before it, and "not started" comes once
    // after "completed" and once after "in progress", so a word left over from either would show.
    const std::vector<std::pair<std::shared_ptr<CollectionSection>, const char*>> shown{
        {memorySection(21, 2, {true, true}), CollectionProgressRule::CompletedKey},
        {memorySection(22, 2, {false, false}), CollectionProgressRule::NotStartedKey},
        {memorySection(23, 2, {true, false}), CollectionProgressRule::InProgressKey},
        {memorySection(24, 2, {false, false}), CollectionProgressRule::NotStartedKey},
    };
    for (const auto& [section, status] : shown) {
        row->configure(*section);
        EXPECT_EQ(text(row->completionStatusLabel()), word(status)) << section->sectionID;
    }
    // And a title-less section leaves no title behind.
    auto untitled = memorySection(25, 1, {true});
    untitled->title.reset();
    row->configure(*untitled);
    EXPECT_EQ(text(row->sectionTitleLabel()), "<none>");
}

TEST_F(CollectionProgressTest, AStoredCollectionListsItsSectionsAndCountsThemOnlyWhenSectioned) {
    struct Case {
        const char* name;
        std::int64_t id;
        bool sectionEnabled;
        std::string sectionCount;
    };
    for (const auto& c : std::vector<Case>{{"sectioned", 9501, true, "3"}, {"not sectioned: the count reads 0", 9502, false, "0"}}) {
        SCOPED_TRACE(c.name);
        auto screen = openProgress(threeSectionCollection(c.id, c.sectionEnabled));
        // The section mode is the same in both cases because the collection has stored sections.
        // The enabled flag changes only hasSections and the count in the header, not the listed
        // rows.
        EXPECT_EQ(screen->sectionView, SectionUpdate::section);
        EXPECT_EQ(screen->hasSections, c.sectionEnabled);
        const std::int64_t a = c.id * 10;
        EXPECT_EQ(rowTitles(*screen), (std::vector<std::string>{"SECTION " + std::to_string(a + 1) + " / " + word(CollectionProgressRule::CompletedKey),
                                                                 "SECTION " + std::to_string(a + 2) + " / " + word(CollectionProgressRule::NotStartedKey),
                                                                 "SECTION " + std::to_string(a + 3) + " / " + word(CollectionProgressRule::InProgressKey)}));
        ASSERT_TRUE(screen->headerView);
        EXPECT_EQ(text(screen->headerView->collectionTitle()), "Collection " + std::to_string(c.id));
        EXPECT_EQ(text(screen->headerView->sectionCountLabel()), c.sectionCount);
        EXPECT_EQ(spoken(screen->headerView->sectionStackView()),
                  word(CollectionProgressHeaderView::SectionsTitleKey) + ", " + c.sectionCount);
        // Every section counts towards the ring: 3 of 6.
        EXPECT_NEAR(screen->headerView->progressIndicator()->progressValue(), 0.5, 1e-9);
        EXPECT_EQ(screen->listView()->tableHeaderView(), screen->headerView);
        // The height is optional, so this accepts both a positive value and no value; only an
        // explicit zero, which hides the header, fails.
        EXPECT_NE(screen->heightForHeader(*screen->listView(), 0), std::optional<double>(0));
        EXPECT_TRUE(std::dynamic_pointer_cast<zova::SectionHeaderView>(screen->viewForHeader(*screen->listView(), 0)));
        EXPECT_EQ(screen->navigationItem()->title(), std::optional<std::string>(word(CollectionProgressViewController::TitleKey)));
    }
}

TEST_F(CollectionProgressTest, ACollectionWithoutSectionsShowsOneNoSectionsRowWithoutHeaderOrLines) {
    // Sections are enabled but none is added, so the single message row comes from the lack of
    // sections and not from the flag.
    auto shown = collection({.id = 9601, .sectionEnabled = true});
    save();
    auto screen = openProgress(shown);
    EXPECT_EQ(screen->sectionView, SectionUpdate::noSection);
    auto table = screen->listView();
    EXPECT_EQ(rowTitles(*screen),
              (std::vector<std::string>{word(CollectionProgressViewController::NoSectionsTitleKey) + " / " +
                                        word(CollectionProgressViewController::NoSectionsMessageKey)}));
    auto cell = screen->cellForRow(*table, {0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->separatorInset(), (platform::EdgeInsets{0, 0, 0, 0}));
    // Here the zero must be explicit, since an absent height would not compare equal to it.
    EXPECT_EQ(screen->heightForHeader(*table, 0), std::optional<double>(0));
    EXPECT_FALSE(std::dynamic_pointer_cast<zova::SectionHeaderView>(screen->viewForHeader(*table, 0)));
    EXPECT_EQ(table->separatorStyle(), platform::ListView::SeparatorStyle::None);
    // No section left: an empty list reads complete with nothing counted.
    ASSERT_TRUE(screen->headerView);
    EXPECT_EQ(text(screen->headerView->totalAssetsCountLabel()), "0");
}

TEST_F(CollectionProgressTest, BadgesAreGatheredOnceAtTheFirstAppearanceAndAFooterOnlyWhenOneIsVisible) {
    {
        SCOPED_TRACE("no visible badge");
        // The collection names badge 404, but no record for it is inserted, so there is an
        // identifier to ask for and nothing to show.
        auto screen = openProgress(threeSectionCollection(9701, true, {404}));
        EXPECT_FALSE(screen->footerView);
        EXPECT_FALSE(screen->associatedBadges);
        const auto background = screen->listView()->backgroundColor();
        EXPECT_NE(background, std::optional<platform::Color>(zova::NUVColorAdditions::namedColor("FooterViewBackground")));
        // Shows that the first appearance, when badges are gathered, has already happened, so the
        // missing footer is a result and not merely a matter of looking too early.
        EXPECT_TRUE(screen->viewHasAppeared);
    }
}

TEST_F(CollectionProgressTest, ABadgeNamedTwiceIsAskedForTwiceAndShownOnce) {
    badge(71);
    badge(72);
    // Badge 71 is named by both the first asset and the collection, 72 by the collection alone.
    auto screen = openProgress(threeSectionCollection(9702, true, {71, 72}, {71}));
    // Duplicates stay in the identifier list, in the order found; they disappear only in the
    // footer, where three identifiers become two badges.
    EXPECT_EQ(screen->badgeIdentifiers(), (std::vector<std::int64_t>{71, 71, 72})) << "the entry's, then the collection's";
    ASSERT_TRUE(screen->footerView);
    EXPECT_EQ(screen->listView()->tableFooterView(), screen->footerView);
    EXPECT_EQ(screen->footerView->badges.size(), 2u);
    EXPECT_EQ(screen->listView()->backgroundColor(),
              std::optional<platform::Color>(zova::NUVColorAdditions::namedColor("FooterViewBackground")));
    auto grid = screen->footerView->badgesCollectionView();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->numberOfItems(0), 2u);
    EXPECT_EQ(text(screen->footerView->titleLabel()), platform::Text::uppercased(word(CollectionBadgesFooterView::TitleKey)));

    // A later appearance fetches nothing new: the same footer stays.
    auto footer = screen->footerView;
    // Covering the screen and popping back makes it appear a second time. Both moves are
    // unanimated and run until idle, so each has finished before the next step.
    auto pushed = std::make_shared<platform::ViewController>();
    navigation_->pushViewController(pushed, false);
    driver->runUntilIdle();
    navigation_->popViewController(false);
    driver->runUntilIdle();
    // Compares pointers: a rebuilt footer with equal content would still fail.
    EXPECT_EQ(screen->footerView, footer);
}

TEST_F(CollectionProgressTest, ABadgeTapPushesInCompactWidthAndOpensASizedSheetInRegularWidth) {
    badgeOf(81, true);
    badgeOf(82, false);
    struct Case {
        const char* name;
        std::int64_t id;
        bool tablet;
        bool earned;
        double height;
    };
    // The height applies only to the sheet cases; the compact case leaves the loop body before
    // reading it, so its 0 is a filler.
    const std::vector<Case> cases{{"compact: pushed", 9711, false, true, 0},
                                  {"regular, earned", 9712, true, true, 544},
                                  {"regular, not earned", 9713, true, false, 718}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before the screen is created, so it is compact or regular from its first layout.
        app->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto screen = openProgress(threeSectionCollection(c.id, true, {81, 82}));
        ASSERT_TRUE(screen->footerView);
        const auto& badges = screen->footerView->badges;
        // The badge is searched for by its earned state, so the test doesn't rely on the footer's
        // order. A record without a value counts as not earned.
        auto found = std::find_if(badges.begin(), badges.end(), [&](const auto& b) { return b->earnedBadge().value_or(false) == c.earned; });
        ASSERT_NE(found, badges.end());
        auto tapped = *found;
        // The position in the badge list doubles as the grid item index, so the footer must keep
        // the two in the same order.
        screen->footerView->didSelectItem(*screen->footerView->badgesCollectionView(), {0, static_cast<std::size_t>(found - badges.begin())});
        // Moves the clock on so that the animated push or presentation is over before the
        // controllers are examined.
        advance(1);
        if (!c.tablet) {
            auto detail = std::dynamic_pointer_cast<zova::AchievementBadgesDetailController>(navigation_->topViewController());
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->achievementBadge(), tapped);
            EXPECT_FALSE(screen->presentedViewController());
            continue;
        }
        auto sheet = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
        // The width is the same for both sheets; the height depends on the badge, 544 when earned
        // and 718 when not.
        EXPECT_EQ(sheet->preferredContentSize(), (platform::Size{375, c.height}));
        auto detail = std::dynamic_pointer_cast<zova::AchievementBadgesDetailController>(sheet->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->achievementBadge(), tapped);
        // Closes the sheet before the next case installs a new root, so nothing stays presented
        // over it.
        screen->dismiss(false);
        advance(1);
    }
}

TEST_F(CollectionProgressTest, AnAccessibilitySizeStacksTheBarAndNarrowsTheGridWhileRegularSizesLeaveTheGridAlone) {
    // Without a visible badge there would be no footer, and so no grid whose columns could be
    // checked.
    badge(91);
    auto screen = openProgress(threeSectionCollection(9721, true, {91}));
    ASSERT_TRUE(screen->footerView);
    auto grid = screen->footerView->badgesCollectionView();
    ASSERT_TRUE(grid);
    EXPECT_EQ(screen->footerView->columns(), 3u);
    ASSERT_TRUE(screen->headerView);
    EXPECT_EQ(screen->headerView->sectionBarStackView()->axis(), platform::LayoutAxis::Horizontal);

    // Copies the current profile and changes only the text size, so the device and its other
    // traits stay as they were and any layout change comes from the category.
    const auto setCategory = [&](platform::ContentSizeCategory category) {
        auto profile = app->profile();
        profile.contentSizeCategory = category;
        app->applyProfile(profile);
        driver->runUntilIdle();
    };
    // The layout object is compared by identity, which tells an untouched layout from one replaced
    // by an equal one.
    auto before = grid->collectionViewLayout();
    setCategory(platform::ContentSizeCategory::ExtraLarge);
    EXPECT_EQ(grid->collectionViewLayout(), before) << "between regular sizes the grid keeps its layout";

    setCategory(platform::ContentSizeCategory::AccessibilityLarge);
    EXPECT_NE(grid->collectionViewLayout(), before);
    EXPECT_EQ(screen->footerView->columns(), 2u);
    // The trait change rebuilt the header from its layout.
    auto header = screen->headerView;
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sectionBarStackView()->axis(), platform::LayoutAxis::Vertical);
    for (const auto& group : {header->progressStackView(), header->sectionStackView(), header->assetStackView()}) {
        EXPECT_EQ(group->axis(), platform::LayoutAxis::Horizontal);
        EXPECT_EQ(group->distribution(), platform::StackView::Distribution::Fill);
    }
    // In a vertical bar the separators lie across it, so their width constraint yields at 250 and
    // they can stretch, while their height is required at 1000. The constraints are held weakly;
    // the local header pointer keeps the view alive while they are locked.
    for (const auto& weak : header->separatorWidthConstraints) EXPECT_EQ(weak.lock()->priority(), 250);
    for (const auto& weak : header->separatorHeightConstraints) EXPECT_EQ(weak.lock()->priority(), 1000);
    for (const auto& weak : header->statusDescriptionLabels) EXPECT_EQ(weak.lock()->textAlignment(), platform::TextAlignment::Right);
    // The ring follows the text: its side is one and a half times the cap height of the count
    // label's font, so a cap height of 20 would give 30. The font is read after the change to get
    // the enlarged one.
    const double side = 1.5 * header->sectionCountLabel()->font().capHeight();
    EXPECT_DOUBLE_EQ(header->progressIndicatorWidthConstraint()->constant(), side);
    EXPECT_NEAR(header->progressIndicator()->frame().size.width, side, 0.1) << "on whole pixels";
    EXPECT_FALSE(header->progressIndicator()->isHidden()) << "hidden only while the header is measured";
    // Phone: the bar's insets shrink at the largest sizes.
    EXPECT_EQ(header->sectionBarStackViewLeadingConstraint()->constant(), 2);

    // Going back to a regular size must undo everything: three columns, a horizontal bar and
    // insets of 16 instead of 2.
    setCategory(platform::ContentSizeCategory::Large);
    EXPECT_EQ(screen->footerView->columns(), 3u);
    EXPECT_EQ(screen->headerView->sectionBarStackView()->axis(), platform::LayoutAxis::Horizontal);
    EXPECT_EQ(screen->headerView->sectionBarStackViewLeadingConstraint()->constant(), 16);
}

TEST_F(CollectionProgressTest, TheSceneMakesTheScreenAndAModalOneClosesWithItsButton) {
    auto made = std::dynamic_pointer_cast<CollectionProgressViewController>(zova::NUVStoryboardAdditions::instantiateCollectionProgressVC());
    ASSERT_TRUE(made);
    made->configureForCollection(threeSectionCollection(9731, true));

    // A plain controller acts as presenter, so the progress screen is the root of a presented
    // sheet, the situation in which it offers its close button.
    auto host = std::make_shared<platform::ViewController>();
    window->setRootViewController(host);
    driver->runUntilIdle();
    auto sheet = platform::NavigationController::withRoot(made);
    host->present(sheet, false);
    driver->runUntilIdle();
    auto left = made->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front()->title(), word(CollectionProgressViewController::CloseTitleKey));
    EXPECT_EQ(left.front()->style(), platform::BarButtonItem::Style::Done);
    // Calls the close action directly instead of tapping the button, then lets the dismissal
    // animation finish before checking the presenter.
    made->close();
    advance(1);
    EXPECT_FALSE(host->presentedViewController());

    // Pushed, it has no close button.
    auto pushed = openProgress(threeSectionCollection(9732, true));
    // openProgress puts the screen in the window's root navigation controller, so nothing
    // presented it and there is nothing to close.
    EXPECT_TRUE(pushed->navigationItem()->leftBarButtonItems().empty());
}

}  // namespace
}  // namespace wiringtest
