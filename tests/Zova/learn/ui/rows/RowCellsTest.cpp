/*
 * Loads learn row cells straight from their layout files and checks what each one shows, then
 * checks how a whole row answers a scroll-to-top request. The cell tests insert records through
 * the fixture, save them, and write or withhold picture files at the path the service gives for
 * each record. They then call initCell and read the cell's views back. Handing the same cell one
 * record after another is what exposes state left from the record before. The gradient test needs
 * no records, because it looks only at views the cell has built on loading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCardCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetCategorySingleRowCollectionViewController.hpp"
#include "tests/Zova/learn/ui/rows/RowsTestSupport.hpp"

namespace rowstest {
namespace {

using CardCell = zova::NUVLearnAssetSingleRowCardCollectionViewCell;
using SingleCell = zova::NUVLearnAssetSingleRowCollectionViewCell;
using MultiCell = zova::NUVLearnAssetMultiRowCollectionViewCell;

// The cells' reuse identifiers double as layout names here. The first loaded object of type T
// wins, and a layout without one gives null, so the tests assert the result before using it.
template <class T>
std::shared_ptr<T> loaded(const std::string& name) {
    for (auto& object : platform::LayoutResource::load(name, nullptr))
        if (auto made = std::dynamic_pointer_cast<T>(object)) return made;
    return nullptr;
}

// Asks the service for the path, so pictures land where it says they belong; a missing path
// becomes an empty string.
std::string imagePath(zova::NUVAssetImageType type, std::int64_t id) {
    return zova::NUVPersistentService::learnAssetImagePathForType(type, id).value_or("");
}

class RowCellsTest : public RowsTest {};

TEST_F(RowCellsTest, ACardShowsItsThumbnailOrThePlaceholderAndItsMarkExactlyWhileCompleted) {
    auto withPicture = collection({.id = 41, .completed = true});
    auto without = collection({.id = 42, .completed = false});
    save();
    // Only collection 41 gets a file, so 42 has to fall back to the placeholder.
    writePicture(imagePath(zova::NUVAssetImageTypeGuidedLearningThumbnailWithoutBlur, 41));
    auto card = loaded<CardCell>(CardCell::ReuseIdentifier);
    ASSERT_TRUE(card && card->cellImage() && card->cellTitleLabel() && card->completionImageView());
    struct Case {
        std::shared_ptr<NUVGuidedLearningUserData> record;
        std::string image, title;
        bool mark;
    };
    // The same card configured again and again, as a reused cell is.
    const Case cases[] = {{withPicture, "(picture)", "Collection 41", true},
                          {without, "learnAssetDetailMediumPlaceholder", "Collection 42", false},
                          {withPicture, "(picture)", "Collection 41", true}};
    // The second pass must undo the first one's picture and mark, and the third must bring both
    // back.
    for (const auto& c : cases) {
        card->initCell(c.record);
        EXPECT_EQ(shownImageName(card->cellImage()), c.image) << c.title;
        EXPECT_EQ(card->cellTitleLabel()->text().value_or(""), c.title);
        EXPECT_EQ(card->isCompleted(), c.mark) << c.title;
        EXPECT_EQ(!card->completionImageView()->isHidden(), c.mark) << c.title;
    }
    // The last case left the mark showing, so the setter alone has to hide it, without another
    // initCell.
    card->setCompleted(false);
    EXPECT_TRUE(card->completionImageView()->isHidden());
}

TEST_F(RowCellsTest, AssetCellsShowTheirOwnPictureOrTheirKindsPlaceholder) {
    auto stored = asset({.id = 51});
    auto missing = asset({.id = 52});
    auto damaged = asset({.id = 53});
    save();
    writePicture(imagePath(zova::NUVAssetImageTypeBigThumbnailWithoutBlur, 51));
    writePicture(imagePath(zova::NUVAssetImageTypeSmallThumbnail, 51));
    // Asset 53 has files at both paths, but their bytes are not an image. This differs from 52,
    // which has no file at all. writePicture can't stand in here, since it encodes a real PNG.
    for (auto type : {zova::NUVAssetImageTypeBigThumbnailWithoutBlur, zova::NUVAssetImageTypeSmallThumbnail}) {
        auto path = imagePath(type, 53);
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(path.substr(0, path.rfind('/')), true));
        ASSERT_TRUE(platform::writeFileAtomically(path, platform::Data{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, 0600));
    }
    auto single = loaded<SingleCell>(SingleCell::ReuseIdentifier);
    auto multi = loaded<MultiCell>(MultiCell::ReuseIdentifier);
    ASSERT_TRUE(single && multi);
    struct Case {
        std::shared_ptr<NUVLearnAssetUserData> record;
        std::string single, multi;
    };
    const Case cases[] = {{stored, "(picture)", "(picture)"},
                          {missing, "learnAssetDetailMediumPlaceholder", "learnAssetDetailSmallPlaceholder"},
                          {damaged, "learnAssetDetailMediumPlaceholder", "learnAssetDetailSmallPlaceholder"}};
    // The stored asset goes first on purpose: a cell that left its image alone when loading failed
    // would still show "(picture)" for 52 and 53.
    for (const auto& c : cases) {
        const auto id = c.record->assetID().value_or(0);
        single->initCell(c.record);
        multi->initCell(c.record);
        EXPECT_EQ(shownImageName(single->cellImage()), c.single) << id;
        EXPECT_EQ(shownImageName(multi->assetImageView()), c.multi) << id;
        EXPECT_EQ(single->cellTitleLabel()->text().value_or(""), titleOf(id));
        EXPECT_EQ(multi->titleLabel()->text().value_or(""), titleOf(id));
        EXPECT_EQ(multi->downloadHandler()->asset(), c.record) << "the download control follows the asset";
    }
    // Both cells hold a placeholder after the last case, so "(none)" proves that reuse clears
    // placeholders too.
    single->prepareForReuse();
    multi->prepareForReuse();
    EXPECT_EQ(shownImageName(single->cellImage()), "(none)");
    EXPECT_EQ(shownImageName(multi->assetImageView()), "(none)");
}

TEST_F(RowCellsTest, TheSingleRowCellLaysItsGradientOverThePictureOnce) {
    auto cell = loaded<SingleCell>(SingleCell::ReuseIdentifier);
    ASSERT_TRUE(cell && cell->gradientView());
    // Holding the view keeps it alive after the cell replaces it, so its superview can still be
    // asked for.
    auto first = cell->gradientView();
    EXPECT_EQ(first->superview(), cell->cellImage());
    cell->setupGradients();
    EXPECT_FALSE(first->superview()) << "the earlier gradient goes";
    EXPECT_EQ(cell->gradientView()->superview(), cell->cellImage());
    // Exactly one sublayer, which also makes index 0 valid on the next line.
    ASSERT_EQ(cell->gradientView()->layer()->sublayers().size(), 1u);
    auto gradient = std::dynamic_pointer_cast<platform::GradientLayer>(cell->gradientView()->layer()->sublayers()[0]);
    ASSERT_TRUE(gradient);
    // Locations pair with colours by index: fully clear at 0.35, 0.55 opaque at 1.0.
    EXPECT_EQ(gradient->locations, (std::vector<double>{0.35, 1.0}));
    ASSERT_EQ(gradient->colors.size(), 2u);
    EXPECT_DOUBLE_EQ(gradient->colors[0].a, 0);
    EXPECT_DOUBLE_EQ(gradient->colors[1].a, 0.55);
}

TEST_F(RowCellsTest, AStatusBarTapDoesNotScrollARowBack) {
    for (std::int64_t id = 1; id <= 8; ++id) collection({.id = id, .published = id});
    save();
    auto row = zova::NUVLearnAssetCategorySingleRowCollectionViewController::make();
    auto grid = zova::NUVLearnAssetSingleRowCollectionView::make();
    row->attachCollectionView(grid);
    show(grid, {0, 100, 375, 139});
    grid->setContentOffset({522, 0});
    EXPECT_FALSE(grid->scrollToTop());
    // Drains queued work first, so a scroll merely posted to the loop would show in the offset.
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(grid->contentOffset().x, 522);
}

}  // namespace
}  // namespace rowstest
