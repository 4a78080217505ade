/*
 * Runs the wrapper cell through what a list does to it: load from the layout file, configure from
 * a store record, empty for reuse, measure and press. Records come from the fixture's store and
 * pictures from its local back end, from disk or from the memory cache. Two clocks are in play:
 * animations move with the driver's manual clock, while downloads finish in real time and have to
 * be waited for. Pictures are told apart by their pixel width, so each source in a test gets its
 * own size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "HeadersTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/CollectionWrapperCell.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace collectionwrappercelltest {

using platform::ContentSizeCategory;
using zova::CollectionWrapperCell;

// The collection-category picture's kind and in-memory cache.
constexpr std::int64_t WrapperImage = 2;
// Used here just to look a picture up by its path; it has to name the same cache the cell fills,
// or the lookup after a disk load fails.
constexpr std::size_t WrapperCache = 2;

class CollectionWrapperCellTest : public headerstest::HeadersImagesTest {
protected:
    // ASSERT macros need a function returning void, so a failed load is recorded with EXPECT and
    // comes back as null. Callers therefore assert on the result before they use the cell.
    std::shared_ptr<CollectionWrapperCell> shownCell() {
        auto cell = CollectionWrapperCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({20, 100, 195, 320});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // Waits (in real time) for the fetcher and the main queue.
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) { return apitest::waitFor(done, seconds); }
};

// 2 lines up to large, 3 from extra large, 4 from accessibility large: on waking and on each
// text-size change.
TEST_F(CollectionWrapperCellTest, TitleLinesFollowTheTextSize) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->numberOfLines(), 2);
    struct Case {
        ContentSizeCategory category;
        int lines;
    } cases[] = {
        {ContentSizeCategory::Small, 2},
        {ContentSizeCategory::Large, 2},
        {ContentSizeCategory::ExtraLarge, 3},
        {ContentSizeCategory::ExtraExtraExtraLarge, 3},
        {ContentSizeCategory::AccessibilityMedium, 3},
        {ContentSizeCategory::AccessibilityLarge, 4},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 4},
        {ContentSizeCategory::Large, 2},
    };
    // One cell goes through the whole table in order, so the last row also shows the count falling
    // back from 4 lines to 2, not just rising.
    for (const auto& c : cases) {
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), c.lines) << platform::contentSizeCategoryName(c.category);
    }
}

// A long title wraps over more lines, so the measured cell grows with the text size.
TEST_F(CollectionWrapperCellTest, AMeasuredCellGrowsWithItsTitleLines) {
    // The text size is set before the cell is loaded, so the cell wakes at that size. The width of
    // 195 is held at priority 1000 and the height of 0 is asked for at just 50, which lets the
    // content decide the height.
    auto measure = [&](ContentSizeCategory category) {
        driver->setContentSizeCategory(category);
        auto cell = CollectionWrapperCell::loadFromLayout();
        cell->setFrame({0, 0, 195, 0});
        cell->configure(*wrapper(1, "Leading teams through change, one conversation at a time, with care", std::nullopt));
        return cell->systemLayoutSizeFitting({195, 0}, 1000, 50).height;
    };
    const double regular = measure(ContentSizeCategory::Large);
    // 195 * 1.25 is 243.75, the height of a picture with sides 4 to 5 across the full width;
    // anything above that is room for the title.
    EXPECT_GT(regular, 195 * 1.25) << "the picture, then the title";
    EXPECT_GT(measure(ContentSizeCategory::AccessibilityLarge), regular);
}

TEST_F(CollectionWrapperCellTest, WakesAsOneButtonWithARoundedGreyPicture) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isAccessibilityElement());
    // Traits are a set of bits, so this passes as long as the button bit is among them.
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
    auto image = cell->wrapperImageView();
    EXPECT_DOUBLE_EQ(image->layer()->cornerRadius(), 5);
    EXPECT_TRUE(image->clipsToBounds());
    EXPECT_EQ(image->backgroundColor(), platform::SystemColor::systemGray5());
    EXPECT_TRUE(image->accessibilityIgnoresInvertColors());
    EXPECT_EQ(cell->titleLabel()->font().weight(), platform::FontWeight::Semibold);
}

// The title and the id come from the record; a missing one leaves none and 0. The spoken label is
// the title, whatever is set on the cell.
TEST_F(CollectionWrapperCellTest, FillsTitleAndIdAndSpeaksTheTitle) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->configure(*wrapper(41, "Onboarding", std::nullopt));
    EXPECT_EQ(cell->titleLabel()->text(), "Onboarding");
    EXPECT_EQ(cell->guidedLearningID(), 41);
    EXPECT_EQ(cell->accessibilityLabel(), "Onboarding");
    cell->setAccessibilityLabel("something else");
    EXPECT_EQ(cell->accessibilityLabel(), "Onboarding");

    cell->prepareForReuse();
    EXPECT_EQ(cell->titleLabel()->text(), std::nullopt);
    EXPECT_EQ(cell->guidedLearningID(), 0);
    // Without metadata the helper returns before it uses the title or the picture path, so this
    // record carries nothing but its id.
    cell->configure(*wrapper(42, std::nullopt, "/img/w42.png", false));
    EXPECT_EQ(cell->titleLabel()->text(), std::nullopt);
    EXPECT_EQ(cell->accessibilityLabel(), std::nullopt);
    EXPECT_EQ(cell->guidedLearningID(), 42);

    // Inserted directly because the helper always sets an id. The cell still holds 42 and isn't
    // emptied first, so reading 0 shows that configuring overwrites the old id.
    auto context = store_->mainObjectContext();
    auto nameless = context->insert<zova::NUVGuidedLearningUserData>();
    cell->configure(*nameless);
    EXPECT_EQ(cell->guidedLearningID(), 0);
    // The condition is never true, so this waits out the full 0.2 s. A request that should not
    // happen can't be waited for; it can only be given time to show up.
    apitest::waitFor([] { return false; }, 0.2);
    EXPECT_TRUE(imageRequests().empty()) << "no metadata, no picture to fetch";
    EXPECT_FALSE(cell->wrapperImageView()->image());
}

// A picture already on disk (or in the memory cache) shows at once and asks the network nothing;
// otherwise the portrait is downloaded, stored and shown; without an address nothing is asked.
TEST_F(CollectionWrapperCellTest, ThePictureComesFromTheCacheTheFileOrTheFetcher) {
    // Served 8 pixels wide, against 6 for the file written below. Number 50 gets no reply here, so
    // its picture has to come from the disk.
    backend().setReply("GET", "/img/w51.png", png(1, 8, 10));
    auto cell = shownCell();
    ASSERT_TRUE(cell);

    auto path = stored(WrapperImage, 50);
    ASSERT_TRUE(path);
    ASSERT_TRUE(platform::writeFileAtomically(*path, zovatest::testPNG(9, 6, 6)));
    cell->configure(*wrapper(50, "On disk", "/img/w50.png"));
    ASSERT_TRUE(cell->wrapperImageView()->image());
    EXPECT_EQ(cell->wrapperImageView()->image()->width(), 6u);
    EXPECT_TRUE(zova::NUVImageAdditions::isImageFileCached(*path, WrapperCache));
    // From memory after that, even with the file gone.
    ASSERT_TRUE(platform::FileManager::defaultManager().removeItem(*path));
    // Emptying the cell first means the picture seen after the next configure was put there by
    // that call and not left over.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->wrapperImageView()->image());
    cell->configure(*wrapper(50, "On disk", "/img/w50.png"));
    EXPECT_TRUE(cell->wrapperImageView()->image());

    cell->prepareForReuse();
    cell->configure(*wrapper(51, "Downloaded", "/img/w51.png"));
    EXPECT_FALSE(cell->wrapperImageView()->image()) << "nothing until the download is in";
    ASSERT_TRUE(waitFor([&] { return cell->wrapperImageView()->image() != nullptr; }));
    EXPECT_EQ(cell->wrapperImageView()->image()->width(), 8u);
    // The exact list also proves that number 50, configured twice, never reached the back end.
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/img/w51.png"}));
    // Checked without a further wait: the file has to be in place by the time the picture is
    // visible.
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(WrapperImage, 51)));

    cell->prepareForReuse();
    // Drops the request for number 51, which would otherwise make the empty check below fail.
    backend().clearRequests();
    cell->configure(*wrapper(52, "No picture", std::nullopt));
    apitest::waitFor([] { return false; }, 0.2);
    EXPECT_TRUE(imageRequests().empty());
    EXPECT_FALSE(cell->wrapperImageView()->image());
    EXPECT_EQ(cell->wrapperImageView()->backgroundColor(), platform::SystemColor::systemGray5());
}

// A cell reused for another wrapper before the first one's picture is in keeps the second one's
// picture (from its file, or none at all): the late one is dropped, though stored for next time.
TEST_F(CollectionWrapperCellTest, ALatePictureForTheWrapperBeforeReuseIsDropped) {
    struct Case {
        const char* name;
        std::int64_t first, second;
        bool secondOnDisk;
    } cases[] = {
        {"the second wrapper's picture on disk", 61, 62, true},
        {"the second wrapper without a picture", 63, 64, false},
    };
    // The same cell serves both cases, so the second starts from one that still shows the first
    // case's picture until it is emptied.
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zovatest::HoldGate gate;
        const std::string late = "/img/w" + std::to_string(c.first) + ".png";
        backend().setHandler("GET", late, gate.holding([](const zova::backend::RecordedRequest&) { return png(2, 8, 10); }));
        if (c.secondOnDisk) {
            ASSERT_TRUE(platform::writeFileAtomically(*stored(WrapperImage, c.second), zovatest::testPNG(3, 12, 15)));
        }

        cell->prepareForReuse();
        cell->configure(*wrapper(c.first, "First", late));
        // The request must have reached the back end before the cell is reused; otherwise there
        // might be no late picture to drop.
        ASSERT_TRUE(gate.waitForArrivals(1));
        cell->prepareForReuse();
        // With no address on the second record, a picture showing right after this call can only
        // be the one from its file.
        cell->configure(*wrapper(c.second, "Second", std::nullopt));
        EXPECT_EQ(cell->wrapperImageView()->image() != nullptr, c.secondOnDisk);

        gate.releaseAll();
        // The stored file proves that the late download went through. The further 0.3 s then gives
        // a wrong delivery to the cell time to happen before the picture is checked: 12 pixels
        // wide is the second wrapper's, 8 the late one.
        ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(WrapperImage, c.first)); }));
        apitest::waitFor([] { return false; }, 0.3);
        if (c.secondOnDisk) {
            ASSERT_TRUE(cell->wrapperImageView()->image());
            EXPECT_EQ(cell->wrapperImageView()->image()->width(), 12u) << "the first wrapper's picture reached the reused cell";
        } else {
            EXPECT_FALSE(cell->wrapperImageView()->image()) << "the first wrapper's picture reached the reused cell";
        }
        EXPECT_EQ(cell->titleLabel()->text(), "Second");
    }
}

// Pressed, the cell shrinks to 0.975 over 0.2 s; let go, it grows back.
TEST_F(CollectionWrapperCellTest, PressingScalesTheCellOverAFifthOfASecond) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    const auto pressed = platform::AffineTransform::makeScale(0.975, 0.975);
    cell->setHighlighted(true);
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_EQ(cell->transform(), pressed) << "the model value at once";
    ASSERT_TRUE(cell->layer()->hasAnimations()) << "animated, not jumped";
    // The two steps add up to 0.21 s, just past the 0.2 s the animation lasts: the first stops
    // inside it, the second beyond its end.
    advance(0.1);
    EXPECT_TRUE(cell->layer()->hasAnimations()) << "still running half way";
    advance(0.11);
    EXPECT_FALSE(cell->layer()->hasAnimations());
    cell->setHighlighted(false);
    EXPECT_FALSE(cell->isHighlighted());
    driver->settle();
    EXPECT_EQ(cell->transform(), platform::AffineTransform::identity());
}

}  // namespace collectionwrappercelltest
