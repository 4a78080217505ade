// The compliance periods' circles, checked on their pixels (colour of the mark, the rings' weight
// and the active ring's lift), the spoken status texts, the circles per row across the
// accessibility boundary, the section titles, and the system stand-ins for missing colours.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/programs/data/ProgramComplianceKinds.hpp"
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"
#include "tests/Zova/programs/ui/dashboard/header/DashboardCellTestSupport.hpp"

namespace compliancecircletest {

using platform::ContentSizeCategory;
using platform::UserInterfaceStyle;
using zova::ComplianceActivityCircle;
using zova::ProgramComplianceKinds;
using Status = ProgramComplianceKinds::ActivityStatus;
using Type = ProgramComplianceKinds::ActivityType;

struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(const platform::Image& image, std::uint32_t x, std::uint32_t y) {
    const auto* p = &image.rgba()[(std::size_t(y) * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool sameColour(const Pixel& pixel, const platform::Color& colour) {
    auto near = [](int value, double component) { return std::abs(value - int(std::lround(component * 255))) <= 2; };
    return pixel.a > 200 && near(pixel.r, colour.r) && near(pixel.g, colour.g) && near(pixel.b, colour.b);
}

// The colour that covers most of the opaque pixels: the mark's ink.
bool inkedIn(const platform::Image& image, const platform::Color& colour) {
    int opaque = 0, matching = 0;
    for (std::uint32_t y = 0; y < image.height(); ++y)
        for (std::uint32_t x = 0; x < image.width(); ++x) {
            const auto pixel = pixelAt(image, x, y);
            if (pixel.a < 250) continue;
            ++opaque;
            matching += sameColour(pixel, colour);
        }
    return opaque > 20 && matching == opaque;
}

// The first opaque row from the top and from the bottom of the centre column.
std::pair<std::uint32_t, std::uint32_t> opaqueRows(const platform::Image& image) {
    const std::uint32_t x = image.width() / 2;
    std::uint32_t top = 0, bottom = image.height() - 1;
    while (top < image.height() && pixelAt(image, x, top).a < 128) ++top;
    while (bottom > 0 && pixelAt(image, x, bottom).a < 128) --bottom;
    return {top, bottom};
}

class ComplianceActivityCircleTest : public dashboardcelltest::DashboardCellTest {};

TEST_F(ComplianceActivityCircleTest, TicksAndCrossInTheirColoursForBothAppearances) {
    for (auto style : {UserInterfaceStyle::Light, UserInterfaceStyle::Dark}) {
        SCOPED_TRACE(style == UserInterfaceStyle::Dark ? "dark" : "light");
        const auto fill = ComplianceActivityCircle::fillColor(style);
        const auto neutral = style == UserInterfaceStyle::Dark ? platform::Color::white() : platform::Color::lightGray();
        struct Case {
            Status status;
            platform::Color ink;
        };
        for (const Case& c : {Case{Status::complete, fill}, Case{Status::pastComplete, fill},
                              Case{Status::pastCompleteWithOutJourney, neutral}, Case{Status::completeWithOutJourney, neutral},
                              Case{Status::missed, neutral}}) {
            SCOPED_TRACE(int(c.status));
            auto image = ComplianceActivityCircle::circleImage(c.status, style, 2);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->renderingMode(), platform::ImageRenderingMode::AlwaysOriginal) << "never tinted again by its view";
            EXPECT_TRUE(inkedIn(*image, c.ink));
        }
        // complete and pastComplete are one drawing; the tick and the cross are not.
        auto complete = ComplianceActivityCircle::circleImage(Status::complete, style, 2);
        EXPECT_EQ(complete->rgba(), ComplianceActivityCircle::circleImage(Status::pastComplete, style, 2)->rgba());
        EXPECT_NE(ComplianceActivityCircle::circleImage(Status::missed, style, 2)->rgba(),
                  ComplianceActivityCircle::circleImage(Status::completeWithOutJourney, style, 2)->rgba());
    }
    // The named fill colour, not the system blue in its place.
    EXPECT_NE(ComplianceActivityCircle::fillColor(UserInterfaceStyle::Light), platform::SystemColor::systemBlue());
}

TEST_F(ComplianceActivityCircleTest, TheActiveRingSitsOnePointAboveItsWhiteBaseTheInactiveOneIsLevelAndThinner) {
    const auto style = UserInterfaceStyle::Light;
    auto active = ComplianceActivityCircle::circleImage(Status::active, style, 2);
    auto inactive = ComplianceActivityCircle::circleImage(Status::inactive, style, 2);
    ASSERT_TRUE(active && inactive);
    const auto fill = ComplianceActivityCircle::fillColor(style);
    const auto border = ComplianceActivityCircle::inactiveBorderColor(style);
    const std::uint32_t x = active->width() / 2;

    // Active: the ring starts at the very top (its top point cut off), and the white base shows
    // below it: two rows of white (one point at scale 2) at the bottom, then the ring.
    auto [top, bottom] = opaqueRows(*active);
    EXPECT_EQ(top, 0u);
    EXPECT_EQ(bottom, active->height() - 1);
    EXPECT_TRUE(sameColour(pixelAt(*active, x, top), fill));
    std::uint32_t whiteBelow = 0;
    while (sameColour(pixelAt(*active, x, bottom - whiteBelow), platform::Color::white())) ++whiteBelow;
    EXPECT_EQ(whiteBelow, 2u);
    EXPECT_TRUE(sameColour(pixelAt(*active, x, bottom - 3), fill));
    // Inside the ring, the white base.
    EXPECT_TRUE(sameColour(pixelAt(*active, x, active->height() / 2), platform::Color::white()));

    // Inactive: the border ring at both ends, level with its base, one pixel thick.
    auto [itop, ibottom] = opaqueRows(*inactive);
    EXPECT_TRUE(sameColour(pixelAt(*inactive, x, ibottom), border)) << "no base showing below the ring";
    EXPECT_FALSE(sameColour(pixelAt(*inactive, x, ibottom - 1), border));
    EXPECT_FALSE(sameColour(pixelAt(*inactive, x, itop + 1), border));
    EXPECT_TRUE(sameColour(pixelAt(*inactive, x, inactive->height() / 2), ComplianceActivityCircle::secondaryFillColor(style)));
    // The active ring's line is several times as thick.
    int activeLine = 0;
    for (std::uint32_t at = 0; at < active->width() / 2; ++at) activeLine += sameColour(pixelAt(*active, at, active->height() / 2 - 1), fill);
    EXPECT_GE(activeLine, 6);
}

TEST_F(ComplianceActivityCircleTest, SpokenStatusTextsByStatus) {
    useTexts({{ProgramComplianceKinds::CompletedSpokenKey, "completed"},
              {ProgramComplianceKinds::InactiveSpokenKey, "not active"},
              {ProgramComplianceKinds::ActiveSpokenKey, "in progress"},
              {ProgramComplianceKinds::MonthlyHeaderKey, "Monthly activities"},
              {ProgramComplianceKinds::QuarterlyHeaderKey, "Quarterly activities"}});
    struct Case {
        Status status;
        const char* spoken;
    };
    for (const Case& c : {Case{Status::complete, "completed"}, Case{Status::pastComplete, "completed"},
                          Case{Status::pastCompleteWithOutJourney, "completed"}, Case{Status::completeWithOutJourney, "completed"},
                          Case{Status::inactive, "not active"}, Case{Status::missed, "not active"},
                          Case{Status::active, "in progress"}})
        EXPECT_EQ(ProgramComplianceKinds::spokenStatusText(c.status), c.spoken) << int(c.status);
    EXPECT_EQ(ProgramComplianceKinds::headerTitle(Type::monthly), "Monthly activities");
    EXPECT_EQ(ProgramComplianceKinds::headerTitle(Type::quarterly), "Quarterly activities");
}

TEST_F(ComplianceActivityCircleTest, CirclesPerRowHalveAtTheAccessibilitySizes) {
    struct Case {
        ContentSizeCategory category;
        int monthly, quarterly;
    };
    for (const Case& c : {Case{ContentSizeCategory::ExtraSmall, 6, 4}, Case{ContentSizeCategory::ExtraExtraExtraLarge, 6, 4},
                          Case{ContentSizeCategory::AccessibilityMedium, 3, 2},
                          Case{ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 3, 2}}) {
        useTraits(c.category);
        // Read from the window's text size at each call.
        EXPECT_EQ(ComplianceActivityCircle::itemsPerRow(Type::monthly), c.monthly) << int(c.category);
        EXPECT_EQ(ComplianceActivityCircle::itemsPerRow(Type::quarterly), c.quarterly) << int(c.category);
    }
}

TEST_F(ComplianceActivityCircleTest, NamedColoursComeFromTheResourcesAndMissingOnesFallBack) {
    const auto light = UserInterfaceStyle::Light, dark = UserInterfaceStyle::Dark;
    EXPECT_EQ(ComplianceActivityCircle::fillColor(light), platform::Color::named("ComplianceCellFillColor")->resolved(light));
    EXPECT_EQ(ComplianceActivityCircle::fillColor(dark), platform::Color::named("ComplianceCellFillColor")->resolved(dark));
    EXPECT_EQ(ComplianceActivityCircle::secondaryFillColor(dark),
              platform::Color::named("ComplianceCellSecondaryFillColor")->resolved(dark));
    EXPECT_EQ(ComplianceActivityCircle::namedOr("NoSuchComplianceColour", platform::SystemColor::systemGray5(), dark),
              platform::SystemColor::systemGray5().resolved(dark));
    EXPECT_EQ(ComplianceActivityCircle::namedOr("NoSuchComplianceColour", platform::SystemColor::systemBlue(), light),
              platform::SystemColor::systemBlue().resolved(light));
}

}  // namespace compliancecircletest
