/*
 * Pins the values of the focus indicator's component: what a new one starts with, what the two
 * presets hold, and how a plane entity copies its anchor. The presets are shared by the whole
 * process and read by value, so the tests compare whole components. classic() can also be replaced
 * through setClassic(), and the test that does so restores it, as the other tests expect the
 * original.
 */
#include <gtest/gtest.h>

#include <thread>
#include <variant>
#include <vector>

#include "Platform/ar/PlaneAnchor.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntityComponent.hpp"
#include "Zova/achievements/ui/ar/focus/Plane.hpp"

namespace focustest {
namespace {

using namespace platform::ar;
using zova::ColoredStyle;
using zova::FocusEntityComponent;

// Resolves a system colour in the light appearance and replaces its alpha, giving the form in
// which the coloured preset holds its colours.
MaterialColor light(const platform::Color& color, float alpha) {
    const platform::Color c = color.resolved(platform::UserInterfaceStyle::Light);
    return {float(c.r), float(c.g), float(c.b), alpha};
}

TEST(FocusEntityComponentTest, ANewComponentOfEitherStyleIsOpenWithoutSegmentsAndRaycastsEstimatedPlanes) {
    // One value of each alternative of the style, so the defaults are shown not to depend on which
    // is chosen.
    const FocusEntityComponent::Style styles[] = {
        FocusEntityComponent::Classic{platform::Color::red()},
        ColoredStyle{MaterialColor{0, 1, 0, 1}, MaterialColor{1, 0.5f, 0, 1}, MaterialColor{1, 0, 0, 0.2f},
                     MeshResource::plane(0.3f, 0.3f)},
    };
    for (const auto& style : styles) {
        const FocusEntityComponent component(style);
        EXPECT_EQ(component.style, style);
        EXPECT_TRUE(component.isOpen);
        EXPECT_TRUE(component.segments.empty());
        EXPECT_EQ(component.allowedRaycast, RaycastTarget::EstimatedPlane);
        // Pins the number behind the enumerator too, so reordering the enumeration would be
        // noticed.
        EXPECT_EQ(int(component.allowedRaycast), 2);
    }
}

TEST(FocusEntityComponentTest, TheClassicPresetIsSystemYellowAndOneValueHoweverManyThreadsReadIt) {
    // Sized in advance, so no element moves while the threads write; each thread assigns only its
    // own.
    std::vector<FocusEntityComponent> reads(8, FocusEntityComponent(FocusEntityComponent::Classic{}));
    std::vector<std::thread> threads;
    for (auto& read : reads) threads.emplace_back([&read] { read = FocusEntityComponent::classic(); });
    // All threads are joined before the results are read, so the comparisons below do not race
    // with the writes.
    for (auto& thread : threads) thread.join();
    const FocusEntityComponent first = FocusEntityComponent::classic();
    for (const auto& read : reads) EXPECT_EQ(read, first);
    const auto* classic = std::get_if<FocusEntityComponent::Classic>(&first.style);
    ASSERT_TRUE(classic);
    EXPECT_EQ(classic->color, platform::SystemColor::systemYellow());
    EXPECT_TRUE(first.isOpen);
    EXPECT_TRUE(first.segments.empty());
}

// The colours are fixed to the light appearance, with the red at an alpha of 0.2, and the mesh is
// a flat 0.1 by 0.1 square with no height or rounding.
TEST(FocusEntityComponentTest, TheColoredPresetIsGreenOrangeAndFaintRedOverATenCentimetreSquare) {
    const FocusEntityComponent colored = FocusEntityComponent::colored();
    // Two reads must be equal, mesh included.
    EXPECT_EQ(colored, FocusEntityComponent::colored());
    const auto* style = std::get_if<ColoredStyle>(&colored.style);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->onColor, MaterialColorParameter(light(platform::SystemColor::systemGreen(), 1)));
    EXPECT_EQ(style->offColor, MaterialColorParameter(light(platform::SystemColor::systemOrange(), 1)));
    EXPECT_EQ(style->nonTrackingColor, MaterialColorParameter(light(platform::SystemColor::systemRed(), 0.2f)));
    EXPECT_EQ(style->mesh.shape, MeshResource::Shape::Plane);
    EXPECT_EQ(style->mesh.size, (Float3{0.1f, 0, 0.1f}));
    EXPECT_EQ(style->mesh.cornerRadius, 0);
    EXPECT_EQ(style->mesh, FocusEntityComponent::squareMesh());
    EXPECT_TRUE(colored.isOpen);
    EXPECT_EQ(colored.allowedRaycast, RaycastTarget::EstimatedPlane);
}

// Replacing one preset must not leak into the other, so the coloured one is read both before and
// after.
TEST(FocusEntityComponentTest, APresetReplacedIsWhatLaterReadsGiveTheOtherStaysAsItWas) {
    const FocusEntityComponent original = FocusEntityComponent::classic();
    const FocusEntityComponent colored = FocusEntityComponent::colored();
    FocusEntityComponent replacement(FocusEntityComponent::Classic{platform::Color::blue()});
    // Differs from the original in both colour and ray cast target, so the comparison covers more
    // than the style.
    replacement.allowedRaycast = RaycastTarget::ExistingPlaneGeometry;
    FocusEntityComponent::setClassic(replacement);
    EXPECT_EQ(FocusEntityComponent::classic(), replacement);
    EXPECT_EQ(FocusEntityComponent::colored(), colored);
    // Restores the process-wide preset for the tests that run afterwards.
    FocusEntityComponent::setClassic(original);
    EXPECT_EQ(FocusEntityComponent::classic(), original);
}

TEST(FocusEntityComponentTest, APlaneEntityTakesTheAnchorsOutlineAndExtentWithoutClassification) {
    PlaneAnchor anchor;
    // Half the extent is 1 along x and 2 along z. Around the centre (0.5, -1) that gives corners
    // from (0.5 - 1, -1 - 2) = (-0.5, -3) to (0.5 + 1, -1 + 2) = (1.5, 1), the opposite vertices 0
    // and 2 checked below.
    anchor.center = {0.5f, 0, -1};
    anchor.extent = {2, 0, 4};
    const zova::Plane plane(anchor);
    EXPECT_EQ(plane.mesh, anchor.geometry());
    EXPECT_EQ(plane.mesh.boundaryVertices[0], (Float3{-0.5f, 0, -3}));
    EXPECT_EQ(plane.mesh.boundaryVertices[2], (Float3{1.5f, 0, 1}));
    EXPECT_EQ(plane.extent, anchor.extent);
    EXPECT_FALSE(plane.classification);
}

}  // namespace
}  // namespace focustest
