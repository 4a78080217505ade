/*
 * Tests the star control by touch, the star pictures by their pixels, and the rating row by what
 * it shows for stored assets. The touch tests put one editable control in a phone window, drive it
 * with taps and pans at shares of its star strip, and count the value-changed events it sends. The
 * row tests save an asset with chosen facts, fill a row from it and read back labels, constraint
 * priorities and the average. Ratings travel as a share from 0 to 1, so the tests multiply or
 * divide by 5 to speak in stars.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/learn/ui/NUVStarRatingImages.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/learn/ui/rating/RatingTestSupport.hpp"

namespace ratingtest {
namespace {

using zova::NUVLearnAssetDetailRatingTableViewCell;
using zova::NUVLearnAssetRatingView;
using Row = NUVLearnAssetDetailRatingTableViewCell;

// Expected texts go through the same localizer by key, so the tests do not depend on the wording
// of a language.
std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// A star control 300 wide in a phone window: its strip (5:1) is 200 x 40, from x 50 to 250.
class StarTouchTest : public ::testing::Test {
protected:
    // In window coordinates the strip runs from x 70 to 270, because the control itself starts at
    // 20. The 50 points left on either side belong to the control but not to the strip, which lets
    // a touch miss the strip and still reach the control.
    static constexpr platform::Rect StarsFrame{20, 100, 300, 40};

    void SetUp() override {
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        screen = std::make_shared<platform::ViewController>();
        window->setRootViewController(screen);
        stars = std::make_shared<NUVLearnAssetRatingView>(StarsFrame);
        screen->view()->addSubview(stars);
        stars->setIsEditable(true);
        // The action captures the fixture, so the control must not send events after the fixture
        // is gone; TearDown releases it first.
        stars->addTarget(screen, platform::Action("changed", [this](platform::Object*, const platform::Event*) { ++sent; }),
                         platform::ControlEvent::ValueChanged);
        driver->runUntilIdle();
    }
    // Releases things roughly from the inside out: the control and its controller, then the
    // driver, then the window. The shared application pointer is cleared before the fixture gives
    // up its own reference.
    void TearDown() override {
        stars.reset();
        screen.reset();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
    }

    // The window point at a share of the strip from its left edge (negative or above 1: outside).
    platform::Point atShare(double share) const {
        // The strip's rectangle is in the control's coordinates, so the control's origin is added.
        // A share of 0.37 gives 20 + 50 + 74 = 144, at the control's middle height of 120.
        const auto strip = stars->starStripRect();
        return {StarsFrame.minX() + strip.minX() + share * strip.width(), StarsFrame.midY()};
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> screen;
    std::shared_ptr<NUVLearnAssetRatingView> stars;
    int sent = 0;
};

TEST_F(StarTouchTest, ATapSetsHalfStarsFromTheLeadingEdgeOfTheStrip) {
    ASSERT_EQ(stars->starStripRect(), (platform::Rect{50, 0, 200, 40}));
    struct Case {
        double share;
        bool rightToLeft;
        double stars;
    } cases[] = {
        {0.37, false, 2},  {0.33, false, 1.5}, {-0.2, false, 0}, {1.2, false, 5}, {0.5, false, 2.5},
        // Mirrored: the strip's right edge is where none are given.
        {0.63, true, 2},   {0.67, true, 1.5},  {1.2, true, 0},   {-0.2, true, 5}, {0.95, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.share << (c.rightToLeft ? " rtl" : " ltr"));
        stars->setSemanticContentAttribute(c.rightToLeft ? platform::SemanticContentAttribute::ForceRightToLeft
                                                         : platform::SemanticContentAttribute::ForceLeftToRight);
        // Starts from four stars, a result no case expects, so a tap that changes nothing fails
        // the check. The event count is read after this call, so only what the tap sends is
        // counted.
        stars->setCurrentRating(0.8);
        const int before = sent;
        driver->tapAt(atShare(c.share));
        EXPECT_DOUBLE_EQ(stars->currentRating() * 5, c.stars);
        EXPECT_EQ(sent, before + 1) << "one value-changed when the touch ends";
    }
}

TEST_F(StarTouchTest, ADragFollowsTheFingerAndReportsOnceWhenItLetsGo) {
    // The pan moves in 8 steps and ends at share 0.9, which is 4.5 stars. The single event shows
    // that the steps on the way report nothing.
    driver->pan(atShare(0.1), atShare(0.9), 8);
    EXPECT_DOUBLE_EQ(stars->currentRating() * 5, 4.5);
    EXPECT_EQ(sent, 1);

    // Not editable: half opacity, and neither taps nor drags change or report anything.
    stars->setIsEditable(false);
    EXPECT_DOUBLE_EQ(stars->alpha(), 0.5);
    // If these touches counted, they would leave 1 star and then 2.5, so the unchanged 4.5 shows
    // that both were ignored.
    driver->tapAt(atShare(0.2));
    driver->pan(atShare(0.1), atShare(0.5), 4);
    EXPECT_DOUBLE_EQ(stars->currentRating() * 5, 4.5);
    EXPECT_EQ(sent, 1);
}

// The strip is the largest 5:1 rectangle that fits, centred in the spare direction. In 300 x 40
// the height limits it to 200 wide, with 50 left on each side; in 100 x 80 the width limits it to
// 20 high, with 30 above and below.
TEST_F(StarTouchTest, TheStripKeepsThePicturesProportionsCentredInAnyFrame) {
    struct Case {
        platform::Rect frame;
        platform::Rect strip;
    } cases[] = {
        {{0, 0, 300, 40}, {50, 0, 200, 40}},
        {{0, 0, 100, 80}, {0, 30, 100, 20}},
        {{0, 0, 200, 40}, {0, 0, 200, 40}},
    };
    for (const Case& c : cases) {
        stars->setFrame(c.frame);
        // The mask and the outline picture get their frames in the layout pass, so it has to run
        // before they are compared with the strip.
        stars->layoutIfNeeded();
        EXPECT_EQ(stars->starStripRect(), c.strip) << c.frame.width() << "x" << c.frame.height();
        EXPECT_EQ(stars->starMask()->frame(), c.strip);
        EXPECT_EQ(stars->ratingStarInactive()->frame(), c.strip);
    }
    // The outlines are the control's second subview, drawn in its tint.
    ASSERT_GE(stars->subviews().size(), 1u);
    EXPECT_TRUE(stars->ratingStarInactive()->image()->isTemplate());
    EXPECT_EQ(stars->tintColor(), NUVLearnAssetRatingView::defaultTint());
}

TEST(StarPictures, TheMasksHoldFiveStarsWithGapsBetweenThem) {
    for (const auto& mask : {zova::NUVStarRatingImages::ratingStarMask(), zova::NUVStarRatingImages::starAverageMask()}) {
        ASSERT_TRUE(mask);
        EXPECT_DOUBLE_EQ(mask->size().width, 5 * mask->size().height);
        const auto& px = mask->rgba();
        // Shares are scaled by the size less one, so a share of 1 lands on the last pixel and not
        // past it. Each pixel takes four bytes with alpha as the fourth, and the index is widened
        // to size_t before the multiplication.
        auto alphaAt = [&](double xShare, double yShare) {
            const auto x = static_cast<std::uint32_t>(xShare * (mask->width() - 1));
            const auto y = static_cast<std::uint32_t>(yShare * (mask->height() - 1));
            return static_cast<int>(px[(static_cast<std::size_t>(y) * mask->width() + x) * 4 + 3]);
        };
        for (int star = 0; star < 5; ++star) {
            // Each star owns a fifth of the width, so star 2 has its middle at (2 + 0.5) / 5 =
            // 0.5. The corner probe lies 0.01 into the cell, a twentieth of its width, close to
            // the bottom edge.
            EXPECT_GT(alphaAt((star + 0.5) / 5, 0.55), 200) << mask->name() << " inside star " << star;
            // The corners of a star's cell are outside its points.
            EXPECT_EQ(alphaAt(star / 5.0 + 0.01, 0.95), 0) << mask->name() << " corner of star " << star;
        }
    }
    EXPECT_EQ(zova::NUVStarRatingImages::ratingStarInactive()->name(), "ratingStarInactive.png");
    EXPECT_EQ(zova::NUVStarRatingImages::starAverage()->name(), "starAverage.png");
}

class RatingRowTest : public RatingStoreTest {};

// Being allowed to rate and making room for the message are separate results. "completed only" may
// be rated, hides the message and still gets the layout with room, while "certification
// downloaded, not viewed" shows the message without it. The message follows the content type
// first: a certification video gets the streaming text, and other certification content gets its
// own.
TEST_F(RatingRowTest, TheRowSaysWhyItCannotBeRatedAndMakesRoomForTheMessage) {
    struct Case {
        const char* name;
        AssetFacts facts;
        const char* messageKey;
        bool mayRate;
        bool roomForMessage;
    } cases[] = {
        {"video never played", {.contentType = "VIDEO"}, Row::StreamUnavailableKey, false, true},
        {"audio streamed", {.contentType = "AUDIO", .streamed = true}, Row::StreamUnavailableKey, true, false},
        {"page not downloaded", {}, Row::UnavailableKey, false, true},
        {"page downloaded", {.downloaded = true}, Row::UnavailableKey, true, false},
        {"rated before", {.contentType = "PDF", .learnerRating = 3}, Row::UnavailableKey, true, false},
        {"completed only", {.completed = true}, Row::UnavailableKey, true, true},
        {"certification downloaded, not viewed", {.certification = true, .downloaded = true},
         Row::CertificationUnavailableKey, false, false},
        {"certification viewed", {.certification = true, .viewed = true}, Row::CertificationUnavailableKey, true, true},
        {"certification video completed", {.contentType = "VIDEO", .certification = true, .completed = true},
         Row::StreamUnavailableKey, true, true},
    };
    std::int64_t id = 4100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The id is raised before use, so each case works on its own asset and no facts carry over
        // from the case before.
        auto row = filledRow(storedAsset(++id, c.facts));
        ASSERT_TRUE(row);
        auto stars = row->rating();
        ASSERT_TRUE(stars);
        EXPECT_EQ(stars, row->starRatingView()) << "one control behind both outlets";
        EXPECT_EQ(row->ratingLabel()->text(), localized(Row::TitleKey));
        EXPECT_EQ(row->ratingUnavailableLabel()->text(), localized(c.messageKey));
        EXPECT_EQ(row->ratingUnavailableLabel()->isHidden(), c.mayRate);
        EXPECT_EQ(stars->isEditable(), c.mayRate);
        EXPECT_DOUBLE_EQ(stars->alpha(), c.mayRate ? 1.0 : 0.5);
        EXPECT_EQ(stars->isUserInteractionEnabled(), c.mayRate);
        // The two layouts compete by priority: the centring constraint has 750 when there is no
        // room for the message, and the top and message constraints have 750 when there is. The
        // losing side drops to 250, so both must be switched together or they would pull at the
        // same strength.
        EXPECT_FLOAT_EQ(row->starRatingCenterYConstraint()->priority(), c.roomForMessage ? 250 : 750);
        EXPECT_FLOAT_EQ(row->starRatingRatingDisabledLabelVeriticalConstraint()->priority(), c.roomForMessage ? 750 : 250);
        EXPECT_FLOAT_EQ(row->starRatingTopConstraint()->priority(), c.roomForMessage ? 750 : 250);
        // With the message, the stars sit under it; without, in the middle under the heading.
        if (c.roomForMessage) EXPECT_GE(stars->frame().minY(), row->ratingUnavailableLabel()->frame().maxY());
        else EXPECT_DOUBLE_EQ(stars->frame().midY(), 42 + 1 + 56);
        EXPECT_FALSE(stars->isHidden());
        EXPECT_FALSE(row->separator()->isHidden());
    }
}

TEST_F(RatingRowTest, TrainingHidesTheLearnersStarsAndAdminModeOnlyStopsTheirTouches) {
    auto asset = storedAsset(4201, {.averageRating = 4, .totalRating = 2, .downloaded = true});
    auto& session = zova::NUVAppSession::sharedSession();

    // The session is shared by the whole process, so training mode is on only while the row is
    // filled and is off again before the first assertion that could leave the test. The later
    // checks therefore also show that the row keeps what it was filled with.
    session.setTrainingMode(true);
    auto training = filledRow(asset, 375, 42);
    session.setTrainingMode(false);
    ASSERT_TRUE(training);
    EXPECT_TRUE(training->rating()->isHidden());
    EXPECT_TRUE(training->separator()->isHidden());
    EXPECT_TRUE(training->ratingUnavailableLabel()->isHidden());
    EXPECT_FALSE(training->overallRating()->isHidden()) << "the average stays";
    EXPECT_EQ(training->overallRatingCount()->text(), "(2)");

    setStaging(true, "en_US");
    // Staging is switched back before the assertions for the same reason. The stars stay visible
    // at full opacity, and only their interaction is off, so a hit test inside them finds no view.
    auto admin = filledRow(asset);
    setStaging(false, std::nullopt);
    ASSERT_TRUE(admin);
    EXPECT_FALSE(admin->rating()->isHidden());
    EXPECT_DOUBLE_EQ(admin->rating()->alpha(), 1.0);
    EXPECT_FALSE(admin->rating()->isUserInteractionEnabled());
    EXPECT_EQ(admin->rating()->hitTest({100, 20}, nullptr), nullptr);
}

// The count changes first: up one for a first rating, down one when a rating is taken back. The
// expected average is then (average * (count - 1) + stars) / count. A first 4 on 3.0 from nine
// gives (27 + 4) / 10 = 3.1; a change to 2 on 3.1 from ten gives (27.9 + 2) / 10 = 2.99; taking
// one back from ten at 3.0 gives (24 + 0) / 9. A count of 0 shows 0, which avoids dividing by it.
TEST_F(RatingRowTest, TheAverageCountsTheLearnersStarsOnce) {
    struct Case {
        double learner, average, total, stars;
        std::int64_t count;
        double shown;
    } cases[] = {
        {0, 3.0, 9, 4, 10, 3.1},     // a first rating
        {4, 3.1, 10, 2, 10, 2.99},   // a changed one
        {3, 3.0, 10, 0, 9, 24.0 / 9},  // taken back
        {0, 4.0, 5, 0, 5, 4.0 * 4 / 5},
        {2, 2.0, 1, 0, 0, 0},        // the only rating taken back
        {0, 0, 0, 0, 0, 0},
    };
    std::int64_t id = 4300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.learner << " -> " << c.stars);
        auto asset = storedAsset(++id, {.learnerRating = c.learner, .averageRating = c.average, .totalRating = c.total});
        auto row = filledRow(asset);
        ASSERT_TRUE(row);
        row->starRatingView()->setCurrentRating(c.stars / 5);
        // Starts at -1, which no case expects, so a count that is never written shows up as a
        // failure.
        std::int64_t count = -1;
        const double average = Row::updateCellRating(*row, *asset, &count);
        EXPECT_EQ(count, c.count);
        EXPECT_NEAR(average, c.shown, 1e-9);
        EXPECT_EQ(row->overallRatingCount()->text(), "(" + std::to_string(c.count) + ")");
        EXPECT_NEAR(row->overallRating()->drawnFraction() * 5, c.shown, 1e-9);
        // Only shown: the record keeps its figures until the learner rates.
        EXPECT_DOUBLE_EQ(asset->metaData()->averageRating().value_or(-1), c.average);
    }
}

}  // namespace
}  // namespace ratingtest
