/*
 * Loads the card (tablet) and the row (phone) of the same cell class from their layout files and
 * checks what they show, how they are reused and where taps land. Each test loads a cell through
 * the fixture, stores assets, fills the cell with an update call and reads its views and
 * constraints back. Assets are saved before the cell is filled, and prepareForReuse stands between
 * two fillings where reuse is the subject. Pictures are told apart by the name shownImageName
 * gives, with "(picture)" for one read from disk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellTavix.hpp"
#include "tests/Zova/learn/ui/rows/RowsTestSupport.hpp"

namespace rowstest {
namespace {

using Cell = zova::NUVLearnMultipleAssetCollectionViewCellTavix;

class CollectionCardCellTest : public RowsTest {
protected:
    // The layouts are registered here because load() finds the cell by its nib name.
    void SetUp() override {
        RowsTest::SetUp();
        zova::registerLearnCardLayouts();
    }

    // A card or row from its layout file, in the window and laid out.
    std::shared_ptr<Cell> load(bool tablet, platform::TraitLayoutDirection direction = platform::TraitLayoutDirection::LeftToRight) {
        // The profile, with its layout direction, is applied before the layout file is read, so
        // the cell is built under the traits the test asked for.
        auto profile = tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone();
        profile.layoutDirection = direction;
        app->applyProfile(profile);
        std::shared_ptr<Cell> cell;
        // A layout file yields a list of top-level objects, and the cell is picked out by its
        // type. Null comes back when there is none, which is why callers assert on the result.
        for (auto& object : platform::LayoutResource::load(tablet ? Cell::TavixNibName : Cell::PalmetNibName, nullptr))
            if (auto found = std::dynamic_pointer_cast<Cell>(object)) cell = found;
        if (!cell) return nullptr;
        cell->setFrame(tablet ? platform::Rect{20, 100, 190, 345} : platform::Rect{0, 100, 375, 60});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }

    // Content type and download state are set on the object only. The tests call save() themselves
    // once their assets are ready.
    std::shared_ptr<NUVLearnAssetUserData> typedAsset(std::int64_t id, const std::string& type, bool downloaded = false) {
        auto user = asset({.id = id});
        user->metaData()->setAssetContentType(type);
        user->setIsDownloaded(downloaded);
        return user;
    }

    // A missing path becomes an empty string here, so a test would then fail at the picture it
    // expects and not at this call.
    static std::string cardPicturePath(std::int64_t id) {
        return zova::NUVPersistentService::learnAssetImagePathForType(zova::NUVAssetImageTypeBigThumbnailTavix, id).value_or("");
    }
};

TEST_F(CollectionCardCellTest, CardShowsEachKindOfAssetAsItsTypeAsks) {
    struct Case {
        const char* name;
        std::string type;
        bool downloaded, picture;
        bool controlShown;
        bool shortTitle;
        std::string image;
    };
    const Case cases[] = {
        {"course", "COURSE", false, false, false, true, "learnAssetDetailMediumPlaceholder"},
        {"training shell", "TRAININGSHELL", false, false, false, false, "learnAssetDetailMediumPlaceholder"},
        {"downloaded training shell", "TRAININGSHELL", true, false, false, false, "learnAssetDetailMediumPlaceholder"},
        {"video without its picture", "VIDEO", false, false, true, false, "learnAssetDetailMediumPlaceholder"},
        {"video with its picture on disk", "VIDEO", false, true, true, false, "(picture)"},
    };
    // Raised before each use, so the five cases work on ids 11 to 15 and a picture written for one
    // is not found by another.
    std::int64_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = load(true);
        ASSERT_TRUE(cell);
        auto user = typedAsset(++id, c.type, c.downloaded);
        // The file has to be on disk before the update, since this update is made with scrolling
        // off and its image is checked straight after.
        if (c.picture) writePicture(cardPicturePath(id));
        save();
        cell->updateWithAssetDetails(user, false, {0, 3});
        EXPECT_EQ(cell->currentIndexPath(), (platform::IndexPath{0, 3}));
        EXPECT_EQ(cell->assetTitleLabel()->text().value_or(""), titleOf(id));
        EXPECT_EQ(!cell->downloadButton()->isHidden(), c.controlShown);
        EXPECT_EQ(!cell->flagView()->isHidden(), c.controlShown);
        EXPECT_TRUE(cell->completionImageView()->isHidden());
        EXPECT_EQ(shownImageName(cell->assetImageView()), c.image);
        auto titleToBottom = cell->assetTypeTitleToBottom();
        auto descriptionToBottom = cell->assetTypeDescriptionToBottom();
        // Two bottom constraints compete, and the one at priority 999 beats the one at 250. A
        // course ends at its title, the other kinds end at their description.
        if (c.shortTitle) {
            EXPECT_DOUBLE_EQ(titleToBottom->constant(), -99);
            EXPECT_FLOAT_EQ(titleToBottom->priority(), 999);
            EXPECT_FLOAT_EQ(descriptionToBottom->priority(), 250);
        } else {
            EXPECT_FLOAT_EQ(titleToBottom->priority(), 250);
            EXPECT_FLOAT_EQ(descriptionToBottom->priority(), 999);
        }
        EXPECT_GT(cell->labelBottomConstraint()->constant(), 0) << "the measured title height";
        EXPECT_DOUBLE_EQ(cell->assetTypeLabelHeight()->constant(), 0);
        // Takes the card out of the window so the next case starts with its own card alone.
        cell->removeFromSuperview();
    }
}

// Reuse has to undo everything the first asset set, and the next update has to bring it all back:
// hidden state, alpha and the flag's picture are separate settings, so each is checked on both
// sides.
TEST_F(CollectionCardCellTest, AReusedCardShowsTheDownloadControlOfItsNextAsset) {
    auto cell = load(true);
    ASSERT_TRUE(cell);
    auto first = typedAsset(1, "VIDEO"), second = typedAsset(2, "PDF");
    auto collection = this->collection({.id = 40});
    save();
    cell->updateWithAssetDetails(first, false, {0, 0});
    ASSERT_FALSE(cell->downloadButton()->isHidden());
    cell->prepareForReuse();
    EXPECT_TRUE(cell->downloadButton()->isHidden());
    EXPECT_DOUBLE_EQ(cell->downloadButton()->alpha(), 0);
    EXPECT_DOUBLE_EQ(cell->flagView()->alpha(), 0);
    EXPECT_FALSE(cell->currentIndexPath());
    EXPECT_FALSE(cell->assetImageView()->image());
    cell->updateWithAssetDetails(second, false, {0, 1});
    EXPECT_FALSE(cell->downloadButton()->isHidden());
    EXPECT_DOUBLE_EQ(cell->downloadButton()->alpha(), 1);
    EXPECT_DOUBLE_EQ(cell->flagView()->alpha(), 1);
    EXPECT_FALSE(cell->flagView()->isHidden());
    EXPECT_TRUE(cell->flagView()->image()) << "reuse cleared the flag's picture";
    // The collection kind keeps the button transparent.
    cell->prepareForReuse();
    // The button was at alpha 1 for the PDF just before, so the 0 expected here cannot be left
    // over from an earlier collection.
    cell->updateWithGuidedLearningDetails(collection, false, {0, 2});
    EXPECT_DOUBLE_EQ(cell->downloadButton()->alpha(), 0);
    EXPECT_EQ(cell->assetTitleLabel()->text().value_or(""), "Collection 40");
    EXPECT_FLOAT_EQ(cell->assetTypeTitleToBottom()->priority(), 999);
}

TEST_F(CollectionCardCellTest, FlagCornerTapsGoToTheControlThatIsThere) {
    auto cell = load(true);
    ASSERT_TRUE(cell);
    auto user = typedAsset(5, "VIDEO");
    save();
    cell->updateWithAssetDetails(user, false, {0, 0});
    auto flag = cell->flagView();
    // The points below are in the flag's own coordinates and assume this 60 by 60 size.
    ASSERT_EQ(flag->bounds().size, (platform::Size{60, 60}));
    // Hit testing takes points in the cell's coordinates, so each flag point is converted first.
    auto at = [&](double x, double y) { return flag->convertPoint({x, y}, cell.get()); };
    // The qualified call skips the card's own hitTest and gives the base class's answer, which
    // serves as the measure for points outside the corner.
    auto plain = [&](double x, double y) { return cell->platform::GridCell::hitTest(at(x, y), nullptr); };
    struct Point {
        double x, y;
        bool corner;
    };
    // x minus y is 10 for both corner points, (20, 10) and (50, 40), and 30, -30 and -5 for the
    // others, so the table has misses on either side of the corner.
    const Point points[] = {{40, 10, false}, {20, 10, true}, {50, 40, true}, {10, 40, false}, {45, 50, false}};
    for (const auto& p : points) EXPECT_EQ(Cell::hitTestValid({p.x, p.y}, {60, 60}), p.corner) << p.x << ", " << p.y;

    // Shown button: the corner goes to it, other points as usual.
    for (const auto& p : points) {
        SCOPED_TRACE("button shown " + std::to_string(p.x) + ", " + std::to_string(p.y));
        auto hit = cell->hitTest(at(p.x, p.y), nullptr);
        if (p.corner) {
            EXPECT_EQ(hit, cell->downloadButton());
        } else {
            EXPECT_EQ(hit, plain(p.x, p.y));
        }
    }
    // If ordinary hit testing already found the button at this point, the corner checks above
    // would prove nothing about the card's own routing.
    EXPECT_NE(plain(20, 10), cell->downloadButton()) << "the fixture shows the corner's own routing";

    // Downloading: the button is hidden and the ring takes the corner.
    cell->downloadButton()->setHidden(true);
    // The indicator is asked for only after this call, and its pointer is then compared with the
    // hit view.
    cell->downloadHandler()->showProgressIndicator();
    auto ring = cell->downloadHandler()->progressIndicator();
    ASSERT_TRUE(ring);
    for (const auto& p : points) {
        SCOPED_TRACE("downloading " + std::to_string(p.x) + ", " + std::to_string(p.y));
        auto hit = cell->hitTest(at(p.x, p.y), nullptr);
        if (p.corner) {
            EXPECT_EQ(hit, std::static_pointer_cast<platform::View>(ring));
        } else {
            EXPECT_EQ(hit, plain(p.x, p.y));
        }
    }

    // Downloaded: neither is there, and the card still takes the tap.
    cell->downloadHandler()->hideProgressIndicator();
    for (const auto& p : points) {
        SCOPED_TRACE("downloaded " + std::to_string(p.x) + ", " + std::to_string(p.y));
        auto hit = cell->hitTest(at(p.x, p.y), nullptr);
        // Comparing with plain() alone would also pass if both were null, so the hit is checked by
        // itself first.
        EXPECT_TRUE(hit);
        EXPECT_EQ(hit, plain(p.x, p.y));
    }
}

TEST_F(CollectionCardCellTest, RowHairlineAndArrowFollowTheirSettings) {
    auto cell = load(false);
    ASSERT_TRUE(cell);
    auto leading = cell->bottomHairlineToLeading();
    ASSERT_TRUE(leading);
    // Read before the setting is first changed, so it is the value the layout starts with and the
    // one false must bring back.
    const double inset = cell->initialBottomHairlineLeadingValue();
    EXPECT_GT(inset, 0);
    struct Step {
        bool full;
        double expected;
    };
    // Each setting is applied twice in a row and then switched. A repeated false must give the
    // same inset again, and a repeated true must not lose the stored one.
    const Step steps[] = {{true, 0}, {true, 0}, {false, inset}, {false, inset}, {true, 0}};
    for (const auto& step : steps) {
        cell->setHairlineFullLength(step.full);
        EXPECT_EQ(cell->isHairlineFullLength(), step.full);
        EXPECT_DOUBLE_EQ(leading->constant(), step.expected);
    }
    // The last step left the hairline at full length, so the inset seen next can only come from
    // the reuse.
    cell->prepareForReuse();
    EXPECT_DOUBLE_EQ(leading->constant(), inset) << "reuse restores the inset";
    // One device pixel: at a screen scale of 2 the constant is 0.5 points.
    EXPECT_DOUBLE_EQ(cell->bottompHairlineSizeConstraint()->constant(), 1 / app->screenScale());
    // The row's layout has no flag, so code shared by card and row has to accept a null flag view.
    EXPECT_FALSE(cell->flagView());

    EXPECT_EQ(cell->disclosureView()->image()->imageOrientation(), platform::ImageOrientation::Up);
    // A second row is loaded because the direction is part of the profile that load() applies
    // before building the cell.
    auto mirrored = load(false, platform::TraitLayoutDirection::RightToLeft);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->disclosureView()->image()->imageOrientation(), platform::ImageOrientation::UpMirrored);
}

TEST_F(CollectionCardCellTest, ScrollingReadsThePictureLaterAndOnlyForTheItemStillShown) {
    auto cell = load(true);
    ASSERT_TRUE(cell);
    // Only asset 21 gets a file, so "(picture)" on the card can come from no other asset.
    auto pictured = typedAsset(21, "VIDEO"), plainAsset = typedAsset(22, "VIDEO");
    writePicture(cardPicturePath(21));
    save();
    cell->updateWithAssetDetails(pictured, true, {0, 0});
    // The read runs on a global queue and hands the picture to the main queue.
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return shownImageName(cell->assetImageView()) == "(picture)"; }, 10));

    // Read for item 0, then the cell moved on to item 1 before the picture came: the late picture
    // never replaces item 1's placeholder (given the time the first read took, many times over).
    cell->prepareForReuse();
    // The main loop does not run between these two updates, so the picture for item 0 cannot be
    // delivered until the card already belongs to item 1.
    cell->updateWithAssetDetails(pictured, true, {0, 0});
    cell->updateWithAssetDetails(plainAsset, false, {0, 1});
    // This wait is meant to time out: it ends early only if something other than the placeholder
    // shows up, and false means the placeholder stayed throughout.
    EXPECT_FALSE(platform::RunLoop::main().runUntil(
        [&] { return shownImageName(cell->assetImageView()) != "learnAssetDetailMediumPlaceholder"; }, 1));
    EXPECT_EQ(shownImageName(cell->assetImageView()), "learnAssetDetailMediumPlaceholder");
}

TEST_F(CollectionCardCellTest, DescriptionTellsTitleDownloadStateAndPicture) {
    auto cell = load(true);
    ASSERT_TRUE(cell);
    auto user = typedAsset(31, "VIDEO");
    save();
    cell->updateWithAssetDetails(user, false, {0, 0});
    // Parts of the text are searched for instead of the whole, so other details of the description
    // may change freely. On a failure the full text is printed.
    auto text = platform::describe(*cell);
    EXPECT_NE(text.find("title: Asset 31"), std::string::npos) << text;
    EXPECT_NE(text.find("download: not downloaded"), std::string::npos) << text;
    EXPECT_NE(text.find("placeholder"), std::string::npos) << text;
}

}  // namespace
}  // namespace rowstest
