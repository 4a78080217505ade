#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DetailHeaderTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/MMMAttributedLabel.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace collectiondetailheadertest {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using platform::StackView;
using zova::CollectionDetailHeaderView;

class CollectionDetailHeaderViewTest : public detailheadertest::DetailHeaderTest {
protected:
    std::shared_ptr<zova::NUVProgramTask> task(std::optional<std::int64_t> endDate, bool viewed, bool completed = false) {
        auto made = store_->mainObjectContext()->insert<zova::NUVProgramTask>();
        made->setRecommendationID(5101);
        made->setTitle(std::string("Greet every customer"));
        made->setTitleDesc(std::string("Practise the welcome on the floor."));
        if (endDate) made->setEndDate(*endDate);
        made->setIsViewed(viewed);
        made->setCompleted(completed);
        return made;
    }
    std::shared_ptr<zova::NUVProgramSublevel> sublevel(bool completed = false) {
        auto made = store_->mainObjectContext()->insert<zova::NUVProgramSublevel>();
        made->setRecommendationID(5201);
        made->setTitle(std::string("Level 2: Service"));
        made->setCompleted(completed);
        return made;
    }
    // The manual clock's now, in milliseconds since 1970.
    static std::int64_t nowMs() { return static_cast<std::int64_t>(start.timeIntervalSince1970 * 1000); }
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) { return apitest::waitFor(done, seconds); }
    std::vector<double> heights_;
};

// What each kind shows: a task the pill row instead of counts and bar, a sublevel and a
// collection the counts and bar; the title and description come from the record either way.
TEST_F(CollectionDetailHeaderViewTest, EachKindShowsItsOwnRows) {
    struct Case {
        const char* kind;
        bool levelRow, counts, bar;
        const char* title;
    } cases[] = {
        {"collection", false, true, true, "Store Essentials"},
        {"task", true, false, false, "Greet every customer"},
        {"sublevel", false, true, true, "Level 2: Service"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto header = shownHeader();
        ASSERT_TRUE(header);
        const std::string kind = c.kind;
        if (kind == "collection") header->setCollection(collection({}));
        if (kind == "task") header->setTask(task(std::nullopt, true));
        if (kind == "sublevel") header->setSublevel(sublevel());
        driver->runUntilIdle();
        EXPECT_EQ(!header->levelStackView()->isHidden(), c.levelRow);
        EXPECT_EQ(!header->collectionProgressStackView()->isHidden(), c.counts);
        EXPECT_EQ(!header->gradientProgressView()->isHidden(), c.bar);
        EXPECT_EQ(header->collectionTitleLabel()->text(), c.title);
        EXPECT_TRUE(header->collectionTitleLabel()->accessibilityTraits() & platform::AccessibilityTrait::Header);
        // The image view's own bar and shadow stay off: the header has its own.
        EXPECT_FALSE(header->collectionImageView()->shouldShowProgress());
        EXPECT_FALSE(header->collectionImageView()->shouldShowImageShadow());
        header->removeFromSuperview();
    }
}

// The saved mark is what the learner's saved content says, the completed mark the record's flag;
// a collection without metadata shows empty texts.
TEST_F(CollectionDetailHeaderViewTest, ACollectionShowsItsStoredSavedAndCompletedMarks) {
    zova::DiscoverPersistentService::saveAsset({zova::SavedAsset(zova::AssetType::Collection, 9102, 9101, 1)});
    driver->runUntilIdle();
    struct Case {
        std::int64_t id;
        bool completed, saved;
    } cases[] = {{9101, false, false}, {9102, true, true}, {9103, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto header = shownHeader();
        ASSERT_TRUE(header);
        detailheadertest::DetailHeaderTest::CollectionFields fields;
        fields.id = c.id;
        fields.completed = c.completed;
        header->setCollection(collection(fields));
        EXPECT_EQ(header->collectionImageView()->saved(), c.saved);
        EXPECT_EQ(header->collectionImageView()->completed(), c.completed);
        EXPECT_EQ(header->collectionDescription()->text(), "Everything a new starter needs in the first week.");
        header->removeFromSuperview();
    }

    auto header = shownHeader();
    detailheadertest::DetailHeaderTest::CollectionFields bare;
    bare.metadata = false;
    header->setCollection(collection(bare));
    EXPECT_EQ(header->collectionTitleLabel()->text().value_or(""), "");
    EXPECT_EQ(header->collectionDescription()->text().value_or(""), "");
    EXPECT_FALSE(header->collectionImageView()->saved());
}

// Due soon: "DUE SOON" on purple; new: "NEW" on blue (a task counts as new only when it is not
// due soon, so a never-viewed task due soon keeps the due-soon pill); neither: no pill. The due date is the end day in UTC, whatever the
// device's zone, or nothing without an end date.
TEST_F(CollectionDetailHeaderViewTest, ATaskShowsItsStatusPillAndItsDueDateInUTC) {
    platform::TimeZone::setDefault(platform::TimeZone::named("America/Los_Angeles"));
    // 2033-05-20 03:33 UTC: still 19 May in Los Angeles.
    const std::int64_t inTwoDays = nowMs() + 2 * 24 * 3600 * 1000;
    const std::int64_t inTwoWeeks = nowMs() + 14 * 24 * 3600 * 1000;
    struct Case {
        const char* name;
        std::optional<std::int64_t> end;
        bool viewed;
        std::optional<std::string> pill;
        const char* colour;
        std::string date;
    } cases[] = {
        {"due soon", inTwoDays, true, "DUE SOON", "Purply", "May 20, 2033"},
        {"due soon, never viewed", inTwoDays, false, "DUE SOON", "Purply", "May 20, 2033"},
        {"new", inTwoWeeks, false, "NEW", "Azul", "Jun 1, 2033"},
        {"new without an end", std::nullopt, false, "NEW", "Azul", ""},
        {"viewed, later", inTwoWeeks, true, std::nullopt, nullptr, "Jun 1, 2033"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto header = shownHeader();
        ASSERT_TRUE(header);
        auto made = task(c.end, c.viewed);
        header->setTask(made);
        auto button = header->levelButton();
        EXPECT_FALSE(header->levelStackView()->isHidden());
        EXPECT_EQ(!button->isHidden(), c.pill.has_value());
        if (c.pill) {
            EXPECT_EQ(button->currentTitle(), c.pill);
            EXPECT_EQ(button->backgroundColor(), *platform::Color::named(c.colour));
            EXPECT_EQ(button->contentEdgeInsets(), (platform::EdgeInsets{2, 4, 2, 4}));
            EXPECT_EQ(button->titleLabel()->font().weight(), platform::FontWeight::Semibold);
        }
        EXPECT_EQ(header->dateLabel()->text().value_or(""), c.date);
        header->removeFromSuperview();
    }
    platform::TimeZone::setDefault(std::nullopt);
}

// The required count is in the label colour only when everything required is done; no sections
// give 0 and 0. The spoken labels are the upper-cased formats filled with the numbers.
TEST_F(CollectionDetailHeaderViewTest, RequirementCountsAndTheirColours) {
    auto header = shownHeader();
    ASSERT_TRUE(header);
    header->setCollection(collection({}));
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<zova::CollectionSection>> sections;
        std::string required, completed;
        bool allDone;
    } cases[] = {
        {"3 of 3 done", {section(1, 2, 2, 2), section(2, 1, 1, 1)}, "3 required", "3 completed", true},
        {"2 of 3 done", {section(3, 2, 3, 1), section(4, 1, 1, 1)}, "3 required", "2 completed", false},
        {"no sections", {}, "0 required", "0 completed", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        header->updateRequirementCounts(c.sections);
        EXPECT_EQ(header->requiredLabel()->text(), c.required);
        EXPECT_EQ(header->completedLabel()->text(), c.completed);
        EXPECT_EQ(header->requiredLabel()->textColor(), c.allDone ? platform::SystemColor::label() : platform::SystemColor::systemGray());
        EXPECT_EQ(header->completedLabel()->textColor(), platform::SystemColor::label());
        EXPECT_EQ(header->requiredLabel()->font().weight(), platform::FontWeight::Semibold);
        const std::string requiredNumber = c.required.substr(0, c.required.find(' '));
        const std::string completedNumber = c.completed.substr(0, c.completed.find(' '));
        EXPECT_EQ(header->requiredStackView()->accessibilityLabel(), requiredNumber + " REQUIRED");
        EXPECT_EQ(header->completedStackView()->accessibilityLabel(), completedNumber + " COMPLETED");
        EXPECT_TRUE(header->requiredStackView()->isAccessibilityElement());
    }
}

// A finite fraction of at least 0 sets bar and spoken percentage; anything else (0/0 from a
// collection with only optional sections, a negative or infinite value) moves the bar only.
TEST_F(CollectionDetailHeaderViewTest, ProgressSetsTheBarAndASpokenPercentage) {
    auto header = shownHeader();
    ASSERT_TRUE(header);
    header->setCollection(collection({}));
    auto bar = header->gradientProgressView();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double fraction;
        float bar;
        std::string spoken;  // what is read after this step
    } steps[] = {
        {0.5, 0.5f, "50 percent complete"},
        {0.666, 0.666f, "67 percent complete"},
        {nan, 0.0f, "67 percent complete"},
        {-0.25, 0.0f, "67 percent complete"},
        {std::numeric_limits<double>::infinity(), 1.0f, "67 percent complete"},
        {0.0, 0.0f, "0 percent complete"},
        {1.0, 1.0f, "100 percent complete"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.fraction);
        header->setProgress(step.fraction);
        EXPECT_FLOAT_EQ(bar->progress(), step.bar);
        EXPECT_EQ(bar->accessibilityLabel(), step.spoken);
    }
    EXPECT_TRUE(bar->isAccessibilityElement());
    EXPECT_TRUE(bar->clipsToBounds());
}

// Width class first, then text size: axis, spacing, the picture's geometry kind and the edge
// priorities; at accessibility sizes everything stacks and centres, the pill row too.
TEST_F(CollectionDetailHeaderViewTest, TheArrangementFollowsWidthClassThenTextSize) {
    struct Case {
        const char* name;
        bool tablet;
        ContentSizeCategory category;
        LayoutAxis main;
        double spacing;
        zova::CollectionImageType imageType;
        float edgePriority;
        LayoutAxis counts, level;
        StackView::Alignment mainAlignment;
        bool leadingSpacerHidden, widthConstraintActive;
        int descriptionLines;
    } cases[] = {
        {"phone", false, ContentSizeCategory::Large, LayoutAxis::Vertical, 10, zova::CollectionImageType::CollectionDetailCompact,
         250, LayoutAxis::Horizontal, LayoutAxis::Horizontal, StackView::Alignment::Fill, false, true, 3},
        {"tablet", true, ContentSizeCategory::Large, LayoutAxis::Horizontal, 20, zova::CollectionImageType::CollectionDetailRegular,
         1000, LayoutAxis::Horizontal, LayoutAxis::Horizontal, StackView::Alignment::Leading, true, false, 5},
        {"phone, accessibility size", false, ContentSizeCategory::AccessibilityLarge, LayoutAxis::Vertical, 10,
         zova::CollectionImageType::CollectionDetailCompact, 1000, LayoutAxis::Vertical, LayoutAxis::Vertical,
         StackView::Alignment::Center, true, true, 3},
        {"tablet, accessibility size", true, ContentSizeCategory::AccessibilityLarge, LayoutAxis::Vertical, 20,
         zova::CollectionImageType::CollectionDetailRegular, 250, LayoutAxis::Vertical, LayoutAxis::Vertical,
         StackView::Alignment::Center, true, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->applyProfile(c.tablet ? tablet(c.category) : phone(c.category));
        auto header = shownHeader();
        ASSERT_TRUE(header);
        header->setTask(task(std::nullopt, false));
        EXPECT_EQ(header->mainStackView()->axis(), c.main);
        EXPECT_DOUBLE_EQ(header->mainStackView()->spacing(), c.spacing);
        EXPECT_EQ(header->mainStackView()->alignment(), c.mainAlignment);
        EXPECT_EQ(header->collectionImageView()->collectionImageType(), c.imageType);
        EXPECT_FLOAT_EQ(header->collectionImageViewLeadingConstraint()->priority(), c.edgePriority);
        EXPECT_FLOAT_EQ(header->collectionImageViewTrailingConstraint()->priority(), c.edgePriority);
        EXPECT_EQ(header->sectionBarStackView()->axis(), c.counts);
        EXPECT_EQ(header->levelStackView()->axis(), c.level);
        EXPECT_EQ(header->levelStackSpacerView()->isHidden(), c.leadingSpacerHidden);
        if (!platform::isAccessibilityCategory(c.category)) {
            EXPECT_EQ(header->levelStackViewWidthConstraint()->isActive(), c.widthConstraintActive);
            EXPECT_FALSE(header->levelStackTrailingSpacerView()->isHidden());
        }
        EXPECT_EQ(header->collectionDescription()->numberOfLines(), c.descriptionLines);
        EXPECT_EQ(header->collectionTitleLabel()->textAlignment(),
                  c.tablet ? platform::TextAlignment::Natural : platform::TextAlignment::Center);
        // The bar's height is 10 scaled with the caption style, fully rounded.
        const double barHeight = header->gradientProgressViewHeightConstraint()->constant();
        EXPECT_DOUBLE_EQ(header->gradientProgressView()->layer()->cornerRadius(), barHeight / 2);
        if (platform::isAccessibilityCategory(c.category)) {
            EXPECT_GT(barHeight, 10);
        }
        header->removeFromSuperview();
    }
}

// The separator reaches the screen edges in compact width only; a size change resets it.
TEST_F(CollectionDetailHeaderViewTest, SeparatorInsetsFollowTheWidthClass) {
    auto header = shownHeader();
    ASSERT_TRUE(header);
    header->setCollection(collection({}));
    EXPECT_DOUBLE_EQ(header->separatorLeadingConstraint()->constant(), -20);
    EXPECT_DOUBLE_EQ(header->separatorTrailingConstraint()->constant(), 20);
    driver->applyProfile(tablet());
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(header->separatorLeadingConstraint()->constant(), 0);
    EXPECT_DOUBLE_EQ(header->separatorTrailingConstraint()->constant(), 0);
}

// The description is cut with "... More" in the tint; tapping it or a web link inside the text
// asks the screen for the whole text and opens nothing.
TEST_F(CollectionDetailHeaderViewTest, DescriptionLinksOnlyAskForTheWholeText) {
    std::vector<std::string> opened;
    platform::Application::externalOpenerHook().install([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto header = shownHeader();
    ASSERT_TRUE(header);
    detailheadertest::DetailHeaderTest::CollectionFields fields;
    std::string text = "Start at www.example.com/start before your first shift.";
    for (int i = 0; i < 12; ++i) text += " Every section builds on the one before it, so take them in order.";
    fields.description = text;
    header->setCollection(collection(fields));
    int asked = 0;
    header->showDescriptionBlock = [&] { ++asked; };
    driver->runUntilIdle();

    auto description = header->collectionDescription();
    ASSERT_TRUE(description->attributedTruncationToken());
    const auto& token = *description->attributedTruncationToken();
    EXPECT_EQ(token.string(), "... More");
    EXPECT_EQ(token.attributesAt(0).foregroundColor, zova::NUVColorAdditions::globalTintColor());
    EXPECT_EQ(token.attributesAt(token.length() - 1).link, std::string(CollectionDetailHeaderView::MoreLinkTarget));
    EXPECT_TRUE(description->detectsLinks());
    EXPECT_EQ(description->numberOfLines(), 3);
    EXPECT_EQ(description->lineBreakMode(), platform::LineBreakMode::TruncateTail);

    EXPECT_TRUE(driver->tapLink("... More"));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(driver->tapLink("www.example.com/start"));
    EXPECT_EQ(asked, 2);
    driver->runUntilIdle();
    EXPECT_TRUE(opened.empty()) << opened.front();
    // A tap on the plain text is no link.
    driver->tap(header->collectionTitleLabel());
    EXPECT_EQ(asked, 2);
    platform::Application::externalOpenerHook().reset();
}

// Dark style takes the dark picture only when the collection has a dark address; the light one
// otherwise. A trait change reloads it.
TEST_F(CollectionDetailHeaderViewTest, DarkStyleTakesTheDarkPictureOnlyWithADarkAddress) {
    struct Case {
        const char* name;
        std::int64_t id;
        bool hasDark;
        bool darkStyle;
        std::uint32_t width;  // of the picture shown: 6 light, 12 dark
    } cases[] = {
        {"light style", 9201, true, false, 6},
        {"dark style, dark address", 9202, true, true, 12},
        {"dark style, no dark address", 9203, false, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::writeFileAtomically(*stored(zova::NUVImageTypeCollection, c.id), zovatest::testPNG(1, 6, 6)));
        ASSERT_TRUE(platform::writeFileAtomically(*stored(zova::NUVImageTypeCollectionDark, c.id), zovatest::testPNG(2, 12, 12)));
        driver->setAppearance(platform::UserInterfaceStyle::Light);
        auto header = shownHeader();
        ASSERT_TRUE(header);
        detailheadertest::DetailHeaderTest::CollectionFields fields;
        fields.id = c.id;
        fields.portrait = "/img/c" + std::to_string(c.id) + ".png";
        if (c.hasDark) fields.dark = "/img/c" + std::to_string(c.id) + "-dark.png";
        header->setCollection(collection(fields));
        if (c.darkStyle) driver->setAppearance(platform::UserInterfaceStyle::Dark);
        driver->runUntilIdle();
        ASSERT_TRUE(header->collectionImageView()->image());
        EXPECT_EQ(header->collectionImageView()->image()->width(), c.width);
        header->removeFromSuperview();
    }
    EXPECT_TRUE(imageRequests().empty()) << "every picture was on disk";
    driver->setAppearance(platform::UserInterfaceStyle::Light);
}

// A missing picture is fetched and shown; one arriving after the header moved to another
// collection is dropped; a collection with no picture at all keeps the one shown.
TEST_F(CollectionDetailHeaderViewTest, AFetchedPictureShowsOnlyForItsOwnCollection) {
    backend().setReply("GET", "/img/c9301.png", png(3, 8, 10));
    auto header = shownHeader();
    ASSERT_TRUE(header);
    detailheadertest::DetailHeaderTest::CollectionFields fields;
    fields.id = 9301;
    fields.portrait = "/img/c9301.png";
    header->setCollection(collection(fields));
    ASSERT_TRUE(waitFor([&] {
        driver->runUntilIdle();
        return header->collectionImageView()->image() != nullptr;
    }));
    EXPECT_EQ(header->collectionImageView()->image()->width(), 8u);
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/img/c9301.png"}));

    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/c9302.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(4, 14, 14); }));
    fields.id = 9302;
    fields.portrait = "/img/c9302.png";
    header->setCollection(collection(fields));
    ASSERT_TRUE(gate.waitForArrivals(1));
    ASSERT_TRUE(platform::writeFileAtomically(*stored(zova::NUVImageTypeCollection, 9303), zovatest::testPNG(5, 5, 5)));
    fields.id = 9303;
    fields.portrait.reset();
    header->setCollection(collection(fields));
    EXPECT_EQ(header->collectionImageView()->image()->width(), 5u);
    gate.releaseAll();
    ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(zova::NUVImageTypeCollection, 9302)); }));
    apitest::waitFor([] { return false; }, 0.3);
    driver->runUntilIdle();
    EXPECT_EQ(header->collectionImageView()->image()->width(), 5u) << "the earlier collection's picture reached the header";

    // Nothing on disk and no address: the picture shown stays.
    fields.id = 9304;
    header->setCollection(collection(fields));
    ASSERT_TRUE(header->collectionImageView()->image());
    EXPECT_EQ(header->collectionImageView()->image()->width(), 5u);
}

// A task's picture is read from its kind's file, else fetched under that kind and read again.
TEST_F(CollectionDetailHeaderViewTest, ATaskPictureIsFetchedUnderTheTaskKind) {
    backend().setReply("GET", "/img/t5101.png", png(6, 9, 9));
    auto header = shownHeader();
    ASSERT_TRUE(header);
    auto made = task(std::nullopt, true, true);
    made->setPortraitImageURL(url("/img/t5101.png"));
    header->setTask(made);
    EXPECT_TRUE(header->collectionImageView()->completed());
    ASSERT_TRUE(waitFor([&] {
        driver->runUntilIdle();
        return header->collectionImageView()->image() != nullptr;
    }));
    EXPECT_EQ(header->collectionImageView()->image()->width(), 9u);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(zova::NUVImageTypeProgramTask, 5101)));
}

}  // namespace collectiondetailheadertest

namespace collectiondetailheadertest {

// The screen fits the header to its width: the height follows the texts, never the picture's
// pixel size (a full-size download must not stretch it), and grows with the text size.
TEST_F(CollectionDetailHeaderViewTest, TheFittedHeightFollowsTheTextsNotThePicture) {
    auto fitted = [&](std::int64_t id, std::uint32_t pictureWidth, std::uint32_t pictureHeight) {
        ASSERT_TRUE(platform::writeFileAtomically(*stored(zova::NUVImageTypeCollection, id),
                                                  zovatest::testPNG(7, pictureWidth, pictureHeight)));
        auto header = zova::CollectionDetailHeaderView::loadFromLayout();
        ASSERT_TRUE(header);
        window->addSubview(header);
        detailheadertest::DetailHeaderTest::CollectionFields fields;
        fields.id = id;
        header->setCollection(collection(fields));
        header->updateRequirementCounts({section(1, 2, 3, 1)});
        header->setProgress(0.5);
        heights_.push_back(header->systemLayoutSizeFitting({375, 0}, 1000, 50).height);
        header->removeFromSuperview();
    };
    fitted(9401, 8, 10);
    fitted(9402, 1122, 1402);
    ASSERT_EQ(heights_.size(), 2u);
    EXPECT_GT(heights_[0], 300) << "picture, title, description, counts and bar";
    EXPECT_DOUBLE_EQ(heights_[1], heights_[0]);
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    fitted(9403, 8, 10);
    EXPECT_GT(heights_[2], heights_[0]);
}

// What the catalogue's text shows: title, description, counts and progress for a collection; the
// pill and the due date for a task, without counts.
TEST_F(CollectionDetailHeaderViewTest, DescribeShowsWhatTheHeaderShows) {
    auto header = shownHeader();
    ASSERT_TRUE(header);
    header->setCollection(collection({}));
    header->updateRequirementCounts({section(1, 2, 3, 2), section(2, 1, 1, 0)});
    header->setProgress(2.0 / 3.0);
    auto line = platform::describe(*header);
    for (const char* word : {"title: Store Essentials", "description: Everything a new starter", "3 required", "2 completed",
                             "progress: 67%"})
        EXPECT_NE(line.find(word), std::string::npos) << word << "\n" << line;

    auto other = shownHeader();
    other->setTask(task(nowMs() + 24 * 3600 * 1000, true));
    line = platform::describe(*other);
    EXPECT_NE(line.find("badge: DUE SOON"), std::string::npos) << line;
    EXPECT_NE(line.find("due: "), std::string::npos) << line;
    EXPECT_EQ(line.find("required"), std::string::npos) << line;
}

}  // namespace collectiondetailheadertest
