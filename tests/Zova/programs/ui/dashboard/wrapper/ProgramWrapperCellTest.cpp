// The dashboard's wrapper row: one button with corners of 8 that does not clip; the picture's id
// from the wrapper's learn asset (0 for any other entity, so those wrappers share one picture);
// the picture from the memory cache without the file, from the file, else downloaded; a late
// picture only for the id the row still shows; the spoken label is the title unless blank.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramWrapperCell.hpp"
#include "tests/Zova/programs/ui/journeys/history/ProgramRowsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace programwrappercelltest {

using zova::ProgramMoreResources;
using zova::ProgramWrapperCell;

constexpr std::int64_t CategoryImage = 2;
constexpr std::size_t CategoryCache = 2;

class ProgramWrapperCellTest : public programrowstest::ProgramRowsTest {
protected:
    std::shared_ptr<ProgramWrapperCell> shownCell() {
        auto cell = ProgramWrapperCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({16, 100, 343, 80});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    std::shared_ptr<zova::NUVLearnAssetUserData> asset(std::int64_t id) {
        auto record = main()->insert<zova::NUVLearnAssetUserData>();
        record->setAssetID(id);
        return record;
    }
    ProgramMoreResources wrapper(std::string title, std::shared_ptr<platform::ManagedObject> entity,
                                 std::optional<std::string> imagePath = std::nullopt) {
        ProgramMoreResources value;
        value.title = std::move(title);
        if (imagePath) value.imageURL = url(*imagePath);
        value.darkModeImageURL = url("/img/dark-never-used.png");
        value.entity = std::move(entity);
        return value;
    }
    static std::uint32_t shownWidth(const ProgramWrapperCell& cell) {
        auto image = cell.wrapperImageView()->image();
        return image ? image->width() : 0;
    }
};

TEST_F(ProgramWrapperCellTest, WakesAsOneRoundedButtonThatDoesNotClip) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
    EXPECT_DOUBLE_EQ(cell->layer()->cornerRadius(), 8);
    EXPECT_FALSE(cell->clipsToBounds());
    EXPECT_EQ(cell->assetID(), 0);
    ProgramWrapperCell inCode;
    EXPECT_EQ(inCode.assetID(), 0);
}

// The id is the learn asset's; any other entity, or none, gives 0. The spoken label is the title
// whatever is set on the cell, and empty for a blank one.
TEST_F(ProgramWrapperCellTest, TakesTheLearnAssetsIdAndSpeaksANonBlankTitle) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    struct Case {
        const char* name;
        std::shared_ptr<platform::ManagedObject> entity;
        std::string title;
        std::int64_t id;
        std::string spoken;
    } cases[] = {
        {"a learn asset", asset(41), "Seasonal campaigns", 41, "Seasonal campaigns"},
        {"another record", main()->insert<zova::NUVProgramHistory>(), "  Padded  ", 0, "  Padded  "},
        {"no entity", nullptr, " \n\t ", 0, ""},
        {"a learn asset again", asset(42), "", 42, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->configure(wrapper(c.title, c.entity));
        EXPECT_EQ(cell->assetID(), c.id);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(cell->accessibilityLabel(), c.spoken);
    }
    cell->setAccessibilityLabel("set from outside");
    EXPECT_EQ(cell->accessibilityLabel(), "") << "the blank title still speaks";
}

// A picture in the memory cache shows though its file is gone; a file is read once and cached;
// otherwise the address is downloaded as the category picture of that id; without an address
// nothing is asked and the picture stays.
TEST_F(ProgramWrapperCellTest, ThePictureComesFromTheCacheTheFileOrTheDownload) {
    backend().setReply("GET", "/img/w53.png", png(3, 9, 5));
    auto cell = shownCell();
    ASSERT_TRUE(cell);

    auto cachedPath = stored(CategoryImage, 51);
    ASSERT_TRUE(cachedPath);
    ASSERT_FALSE(platform::FileManager::defaultManager().fileExists(*cachedPath));
    zova::NUVImageAdditions::addImageToCache(platform::Image::imageWithData(zovatest::testPNG(1, 7, 7)), *cachedPath, CategoryCache);
    cell->configure(wrapper("From memory", asset(51), "/img/w51.png"));
    EXPECT_EQ(shownWidth(*cell), 7u) << "the cached picture, with no file to read";

    auto filePath = stored(CategoryImage, 52);
    ASSERT_TRUE(platform::writeFileAtomically(*filePath, zovatest::testPNG(2, 6, 4)));
    cell->configure(wrapper("From the file", asset(52), "/img/w52.png"));
    EXPECT_EQ(shownWidth(*cell), 6u);
    EXPECT_TRUE(zova::NUVImageAdditions::isImageFileCached(*filePath, CategoryCache));

    cell->configure(wrapper("Downloaded", asset(53), "/img/w53.png"));
    EXPECT_EQ(shownWidth(*cell), 6u) << "the earlier picture until the download is in";
    ASSERT_TRUE(waitFor([&] { return shownWidth(*cell) == 9u; }));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(CategoryImage, 53)));

    backend().clearRequests();
    cell->configure(wrapper("No address", asset(54)));
    settle();
    EXPECT_TRUE(imageRequests().empty());
    EXPECT_EQ(shownWidth(*cell), 9u) << "keeps what it showed";
}

// A row reused before the first wrapper's picture is in: dropped when the ids differ, shown when
// both wrappers have id 0 (their entities are no learn assets, so they share the picture).
TEST_F(ProgramWrapperCellTest, ALatePictureShowsOnlyWhileTheRowShowsItsId) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    struct Case {
        const char* name;
        std::optional<std::int64_t> first, second;  // none: an entity that is no learn asset
        bool secondOnDisk;
        std::uint32_t shownAfter;  // the width shown once the late picture is in
    } cases[] = {
        {"another asset with its picture on disk", 61, 62, true, 12},
        {"another asset without a picture", 63, 64, false, 0},
        {"a learn asset after a wrapper of id 0", std::nullopt, 65, false, 0},
        {"two wrappers of id 0", std::nullopt, std::nullopt, false, 8},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (auto zero = stored(CategoryImage, 0)) {
            (void)platform::FileManager::defaultManager().removeItem(*zero);
            zova::NUVImageAdditions::invalidateImageAtPath(*zero, CategoryCache);
        }
        zovatest::HoldGate gate;
        const std::string late = "/img/late" + std::to_string(++round) + ".png";
        backend().setHandler("GET", late, gate.holding([](const zova::backend::RecordedRequest&) { return png(4, 8, 10); }));
        if (c.secondOnDisk) {
            ASSERT_TRUE(platform::writeFileAtomically(*stored(CategoryImage, *c.second), zovatest::testPNG(5, 12, 15)));
        }
        auto entity = [&](const std::optional<std::int64_t>& id) -> std::shared_ptr<platform::ManagedObject> {
            if (id) return asset(*id);
            return main()->insert<zova::NUVProgramHistory>();
        };

        cell->wrapperImageView()->setImage(nullptr);
        cell->configure(wrapper("First", entity(c.first), late));
        ASSERT_TRUE(gate.waitForArrivals(1));
        cell->configure(wrapper("Second", entity(c.second)));
        EXPECT_EQ(shownWidth(*cell), c.secondOnDisk ? 12u : 0u);

        gate.releaseAll();
        ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(CategoryImage, c.first.value_or(0))); }));
        settle();
        EXPECT_EQ(shownWidth(*cell), c.shownAfter);
        EXPECT_EQ(cell->titleLabel()->text(), "Second");
    }
}

}  // namespace programwrappercelltest
