#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "FooterTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/collections/ui/CollectionCell.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace collectioncelltest {

using platform::ContentSizeCategory;
using zova::CollectionCell;
using zova::CollectionImageType;

class CollectionCellTest : public footertest::FooterTest {
protected:
    std::shared_ptr<CollectionCell> shownCard() {
        auto card = CollectionCell::loadFromLayout();
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        card->setFrame({20, 100, 134, 220});
        window->addSubview(card);
        driver->runUntilIdle();
        return card;
    }
    static bool barShown(const CollectionCell& card) {
        auto image = card.imageView();
        return image->shouldShowProgress() && image->progressView() && !image->progressView()->isHidden();
    }
};

TEST_F(CollectionCellTest, WakesAsOneButtonWithASemiboldTitleAndTheImageKindOfItsWidth) {
    struct Case {
        const char* name;
        bool tablet;
        CollectionImageType kind;
    } cases[] = {{"phone", false, CollectionImageType::LearningNowCompact}, {"tablet", true, CollectionImageType::LearningNowRegular}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.tablet, ContentSizeCategory::Large);
        auto card = shownCard();
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->isAccessibilityElement());
        EXPECT_TRUE(card->accessibilityTraits() & platform::AccessibilityTrait::Button);
        EXPECT_EQ(card->titleLabel()->font().weight(), platform::FontWeight::Semibold);
        EXPECT_EQ(card->imageView()->collectionImageType(), c.kind);
        card->removeFromSuperview();
    }
}

// The kind line, title and ID from the record; the marks and the bar from its state. The bar only
// for a collection under way: neither untouched, nor finished, nor completed whatever its progress.
TEST_F(CollectionCellTest, FillsTextsMarksAndTheBarFromTheRecord) {
    struct Case {
        const char* name;
        bool completed;
        std::optional<double> progress;
        bool bar;
    } cases[] = {
        {"progress 0", false, 0.0, false},      {"progress 1", false, 1.0, false}, {"no progress", false, std::nullopt, false},
        {"completed at 0.5", true, 0.5, false}, {"under way", false, 0.25, true},  {"just started", false, 0.01, true},
    };
    auto card = shownCard();
    ASSERT_TRUE(card);
    std::int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card->prepareForReuse();
        // The bar lies on the picture: each card has one on disk.
        ASSERT_TRUE(platform::writeFileAtomically(*stored(zova::NUVImageTypeCollection, ++id), zovatest::testPNG(4, 12, 12)));
        card->configure(*collection({.id = id, .title = std::string("Store safety"), .completed = c.completed, .progress = c.progress}));
        ASSERT_TRUE(waitFor([&] { return card->imageView()->image() != nullptr; }));
        EXPECT_EQ(card->subtitleLabel()->text(), "COLLECTION");
        EXPECT_EQ(card->titleLabel()->text(), "Store safety");
        EXPECT_EQ(card->guidedLearningID(), id);
        EXPECT_EQ(card->isCompleted(), c.completed);
        EXPECT_EQ(card->imageView()->completed(), c.completed);
        EXPECT_EQ(card->imageView()->completedImageView()->isHidden(), !c.completed);
        EXPECT_EQ(barShown(*card), c.bar);
        if (c.bar) {
            EXPECT_FLOAT_EQ(card->imageView()->progress(), static_cast<float>(*c.progress));
        }
    }
}

// Reuse clears picture, completed mark and bar; the saved mark is set by every configure, so a
// card reused for an unsaved collection shows none.
TEST_F(CollectionCellTest, ReuseClearsTheCardAndTheNextConfigureSetsTheSavedMark) {
    markSaved(201, 2010);
    auto card = shownCard();
    ASSERT_TRUE(card);
    card->configure(*collection({.id = 201, .title = std::string("Saved"), .completed = true, .principal = 2010}));
    card->imageView()->setImage(std::make_shared<platform::Image>(*platform::Image::withPixels(2, 2, platform::Data(16, 0xFF))));
    EXPECT_TRUE(card->isSaved());
    EXPECT_TRUE(card->imageView()->saved());
    EXPECT_FALSE(card->imageView()->savedImageView()->isHidden());

    card->prepareForReuse();
    EXPECT_FALSE(card->imageView()->image());
    EXPECT_FALSE(card->imageView()->completed());
    EXPECT_FALSE(card->imageView()->shouldShowProgress());
    EXPECT_EQ(card->guidedLearningID(), 0);

    ASSERT_TRUE(platform::writeFileAtomically(*stored(zova::NUVImageTypeCollection, 202), zovatest::testPNG(5, 12, 12)));
    card->configure(*collection({.id = 202, .title = std::string("Not saved"), .progress = 0.5, .principal = 2020}));
    ASSERT_TRUE(waitFor([&] { return card->imageView()->image() != nullptr; }));
    EXPECT_FALSE(card->isSaved());
    EXPECT_FALSE(card->imageView()->saved());
    EXPECT_TRUE(card->imageView()->savedImageView()->isHidden());
    EXPECT_TRUE(barShown(*card));
}

// A wrapper's picture is fetched as its square crop and filed under the collection kind's name, so
// the next card finds it on disk and asks nothing; an ordinary collection is fetched at its width.
TEST_F(CollectionCellTest, AWrapperIsFetchedAsItsCropAndFoundNextTimeOnDisk) {
    backend().setReply("GET", "/img/c301.png", png(1, 8, 10));
    backend().setReply("GET", "/img/c302.png", png(2, 8, 10));
    struct Case {
        const char* name;
        std::int64_t id;
        const char* type;
        const char* path;
        bool crop;
    } cases[] = {{"wrapper in another letter case", 301, "Wrapper", "/img/c301.png", true},
                 {"collection", 302, "COLLECTION", "/img/c302.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        auto card = shownCard();
        ASSERT_TRUE(card);
        const auto record = collection({.id = c.id, .title = std::string("Pictured"), .type = std::string(c.type), .portrait = std::string(c.path)});
        card->configure(*record);
        ASSERT_TRUE(waitFor([&] { return card->imageView()->image() != nullptr; }));
        const auto requests = imageRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].find("crop=") != std::string::npos, c.crop) << requests[0];
        ASSERT_TRUE(stored(zova::NUVImageTypeCollection, c.id));
        EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(zova::NUVImageTypeCollection, c.id)));

        backend().clearRequests();
        auto next = shownCard();
        next->configure(*record);
        ASSERT_TRUE(waitFor([&] { return next->imageView()->image() != nullptr; }));
        EXPECT_EQ(next->imageView()->image()->width(), 8u);
        EXPECT_TRUE(imageRequests().empty()) << "found on disk, not fetched again";
    }
}

// A picture arriving after the card was reused for another collection stays off it, whether it
// comes from the network or from the file read in the background.
TEST_F(CollectionCellTest, APictureArrivingAfterReuseForAnotherCollectionIsDropped) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    {
        zovatest::HoldGate gate;
        backend().setHandler("GET", "/img/c401.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 8, 10); }));
        card->configure(*collection({.id = 401, .title = std::string("First"), .portrait = std::string("/img/c401.png")}));
        ASSERT_TRUE(gate.waitForArrivals(1));
        card->prepareForReuse();
        card->configure(*collection({.id = 402, .title = std::string("Second")}));
        gate.releaseAll();
        ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(zova::NUVImageTypeCollection, 401)); }));
        settle(0.3);
        EXPECT_FALSE(card->imageView()->image()) << "the first collection's download reached the reused card";
        EXPECT_EQ(card->titleLabel()->text(), "Second");
    }
    // On disk now: configure for 401 starts a background read; reused for 402 before it lands.
    card->prepareForReuse();
    card->configure(*collection({.id = 401, .title = std::string("First again")}));
    card->prepareForReuse();
    card->configure(*collection({.id = 402, .title = std::string("Second again")}));
    settle(0.3);
    EXPECT_FALSE(card->imageView()->image()) << "the first collection's file reached the reused card";

    card->prepareForReuse();
    card->configure(*collection({.id = 401, .title = std::string("Shown")}));
    ASSERT_TRUE(waitFor([&] { return card->imageView()->image() != nullptr; }));
}

// The spoken label is made on each read from what the card shows, skipping blank parts; what is
// assigned to it is never read back. The input label is the title (empty without one).
TEST_F(CollectionCellTest, SpeaksTitleKindProgressCompletedAndSaved) {
    markSaved(501, 5010);
    markSaved(502, 5020);
    struct Case {
        const char* name;
        CollectionFixture record;
        std::string spoken;
        std::string input;
    } cases[] = {
        {"completed and saved", {.id = 501, .title = std::string("Opening checklist"), .completed = true, .principal = 5010},
         "Opening checklist, Collection, Completed, Saved", "Opening checklist"},
        {"blank title", {.id = 502, .title = std::string("  \n"), .completed = true, .principal = 5020}, "Collection, Completed, Saved", "  \n"},
        {"under way, not saved", {.id = 503, .title = std::string("Returns"), .progress = 0.25}, "Returns, Collection, 25 percent complete",
         "Returns"},
        {"no title", {.id = 504}, "Collection", ""},
    };
    auto card = shownCard();
    ASSERT_TRUE(card);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card->prepareForReuse();
        card->configure(*collection(c.record));
        card->setAccessibilityLabel("assigned");
        EXPECT_EQ(card->accessibilityLabel(), c.spoken);
        EXPECT_EQ(card->accessibilityUserInputLabels(), std::vector<std::string>{c.input});
    }
}

}  // namespace collectioncelltest
