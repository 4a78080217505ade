/*
 * Checks how a category cell fills its picture: with a placeholder set during initCategory when no
 * file is stored, or with a stored picture that shows up only after later turns of the main loop.
 * Each test inserts and saves its category records, writes a picture file for the one meant to
 * have it, loads a cell from its layout and hands it the records. The file has to be written
 * before initCategory, because that call starts the lookup.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/ui/NUVLearnAssetViewCategoryCell.hpp"
#include "tests/Zova/learn/ui/rows/RowsTestSupport.hpp"

namespace rowstest {
namespace {

using CategoryCell = zova::NUVLearnAssetViewCategoryCell;

// Picks the first object in the layout that is a category cell. The result is null when there is
// none, so callers assert on it before use.
std::shared_ptr<CategoryCell> loadedCategoryCell() {
    for (auto& object : platform::LayoutResource::load(CategoryCell::ReuseIdentifier, nullptr))
        if (auto made = std::dynamic_pointer_cast<CategoryCell>(object)) return made;
    return nullptr;
}

std::string categoryPicturePath(std::int64_t id) {
    return zova::NUVPersistentService::learnAssetImagePathForType(zova::NUVAssetImageTypeCategory, id).value_or("");
}

class CategoryCellPictureTest : public RowsTest {};

TEST_F(CategoryCellPictureTest, ACategoryWithoutAPictureFileShowsItsPlaceholderAtOnceAndAStoredOneLater) {
    auto plain = main_->insert<zova::NUVLearnAssetCategory>();
    plain->setCategoryID(61);
    plain->setTitle("Safety");
    auto pictured = main_->insert<zova::NUVLearnAssetCategory>();
    pictured->setCategoryID(62);
    pictured->setTitle("Service");
    save();
    writePicture(categoryPicturePath(62));
    auto cell = loadedCategoryCell();
    ASSERT_TRUE(cell && cell->categoryImage() && cell->categoryTitle());

    cell->initCategory(plain);
    // Nothing may run the main loop between initCategory and this check, or it would no longer
    // show that the placeholder is set within the call.
    EXPECT_EQ(shownImageName(cell->categoryImage()), "learnAssetCategoryPlaceholder") << "at once, before any turn";
    EXPECT_EQ(cell->categoryTitle()->text().value_or(""), "Safety");

    cell->prepareForReuse();
    cell->initCategory(pictured);
    EXPECT_EQ(shownImageName(cell->categoryImage()), "(none)") << "read off the main thread";
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return cell->categoryImage()->image() != nullptr; }, 10.0));
    EXPECT_EQ(shownImageName(cell->categoryImage()), "(picture)");
    EXPECT_EQ(cell->category(), pictured);
}

TEST_F(CategoryCellPictureTest, AStoredPictureArrivingForACategoryTheCellNoLongerShowsIsDropped) {
    auto pictured = main_->insert<zova::NUVLearnAssetCategory>();
    pictured->setCategoryID(71);
    auto plain = main_->insert<zova::NUVLearnAssetCategory>();
    plain->setCategoryID(72);
    save();
    writePicture(categoryPicturePath(71));
    auto cell = loadedCategoryCell();
    ASSERT_TRUE(cell);
    cell->initCategory(pictured);
    // The second category replaces the first without prepareForReuse and without a loop turn in
    // between, so a picture for 71 can only arrive once the cell already shows 72.
    cell->initCategory(plain);
    // Let the background read finish and hand its result to the main queue.
    for (int i = 0; i < 50; ++i) {
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.01);
        // The condition above never holds, so each pass waits out its 0.01, about 0.5 over the 50
        // passes, before queued work is drained here.
        driver->runUntilIdle();
    }
    EXPECT_EQ(shownImageName(cell->categoryImage()), "learnAssetCategoryPlaceholder");
}

}  // namespace
}  // namespace rowstest
