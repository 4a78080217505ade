/*
 * Places achievement badges in a simulated room and checks the entities built from them: an
 * anchor, a frame under it, and a canvas and a picture plate inside the frame. The surface's
 * alignment chooses the frame model and the plates' geometry, while the badge's type decides
 * whether a frame is built at all. The tests call place() with a made-up raycast result and then
 * read the badge's fields and the materials of its parts. Failures to load an image or a frame,
 * placing twice and recolouring are covered too.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/RotationOrder.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Bundle.hpp"
#include "tests/Zova/achievements/ui/ar/ARTestRoom.hpp"

namespace arbadgetest {
namespace {

using namespace platform::ar;
using zova::ARBadge;
using zova::BadgeType;

constexpr float Pi = std::numbers::pi_v<float>;

// Builds a hit with a position and an alignment; the transform is a pure translation, so rotations
// found later come from the badge itself.
RaycastResult resultAt(Float3 position, PlaneAlignment alignment) {
    RaycastResult result;
    result.worldTransform = Float4x4::translation(position);
    result.targetAlignment = alignment;
    return result;
}

void expectNear(Quaternion actual, Quaternion expected) {
    // q and −q are one rotation.
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    // For unit quaternions the dot product is 1 or −1 when the rotations agree. A half turn about
    // z may come back as (0, 0, 1, 0) or (0, 0, −1, 0): the dot is −1, and its absolute value
    // passes.
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f);
}

void expectNear(Float3 actual, Float3 expected) {
    // Compared with a tolerance because the values come out of float arithmetic.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Every part of the frame's own (not the canvas or the plate) in one simple material.
void expectFrameColour(const ARBadge& badge, MaterialColor colour) {
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(badge.frameEntity);
    int parts = 0;
    for (const auto& child : badge.frameEntity->children()) {
        // Canvas and plate are children of the frame as well but keep materials of their own, so
        // they are left out of the colour check.
        if (child == badge.canvasEntity || child == badge.badgeEntity) continue;
        auto model = child->components().get<ModelComponent>();
        ASSERT_TRUE(model) << child->name();
        ASSERT_EQ(model->materials.size(), 1u);
        // get_if gives null for another kind of material, so a wrong kind is reported as a failure
        // and does not throw.
        const auto* simple = std::get_if<SimpleMaterial>(&model->materials.front());
        ASSERT_TRUE(simple);
        EXPECT_EQ(simple->color, colour);
        EXPECT_EQ(simple->roughness, 0);
        EXPECT_EQ(simple->metallic, 0);
        ++parts;
    }
    // Without this, a frame with no parts of its own would pass unchecked.
    EXPECT_GT(parts, 0);
}

class ARBadgeTest : public artestroom::ARRoomTest {};

TEST_F(ARBadgeTest, PlacingBuildsTheFrameCanvasAndPlateOfTheSurfacesOrientation) {
    struct Case {
        const char* name;
        PlaneAlignment alignment;
        bool vertical;
        const char* frame;
        float thickness;
        Quaternion plateRotation;
        Float3 plateTranslation;
    };
    // Only Vertical counts as a wall. Any gets the same upright frame as a table, with thin plates
    // tilted by 1.3 radians and moved up and forward; on a wall the plates are thicker, stay at
    // the frame's origin and are turned half round about z.
    const Case cases[] = {
        {"wall", PlaneAlignment::Vertical, true, "SimpleFrame-Dark.usdz", 0.0125f,
         Quaternion::fromEulerAngles({0, 0, Pi}, RotationOrder::YXZ), {}},
        {"table", PlaneAlignment::Horizontal, false, "SimpleFrame-Upright-Dark.usdz", 0.000625f,
         Quaternion::fromEulerAngles({1.3f, Pi, 0}, RotationOrder::YXZ), {0, 0.11f, 0.0245f}},
        {"any", PlaneAlignment::Any, false, "SimpleFrame-Upright-Dark.usdz", 0.000625f,
         Quaternion::fromEulerAngles({1.3f, Pi, 0}, RotationOrder::YXZ), {0, 0.11f, 0.0245f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto subject = badge(7, 1);
        subject->place(resultAt({0.5f, -1, -2}, c.alignment), platform::Color::red());

        ASSERT_TRUE(subject->anchor);
        // Compared exactly, as the hit's position must pass into the anchor unchanged.
        EXPECT_EQ(subject->anchor->anchoringTarget().transform.translation, (Float3{0.5f, -1, -2}));
        ASSERT_TRUE(subject->initialRaycastResult);
        EXPECT_EQ(subject->initialRaycastResult->targetAlignment, c.alignment);
        EXPECT_EQ(subject->isVertical, c.vertical);
        ASSERT_TRUE(subject->modelEntity);
        // The model is the frame itself and not a wrapper around it, so moving one moves the
        // other.
        EXPECT_EQ(subject->modelEntity, subject->frameEntity);
        EXPECT_EQ(subject->modelEntity->parent(), subject->anchor);
        EXPECT_EQ(subject->frameEntity->name(), c.frame);
        expectNear(subject->frameEntity->orientation(), Quaternion::fromEulerAngles({0, Pi, 0}, RotationOrder::YXZ));
        EXPECT_EQ(subject->frameEntity->scale(), (Float3{1, 1, 1}));
        expectFrameColour(*subject, {1, 0, 0, 1});

        // Canvas and picture share size, rotation and position, so one set of expected values
        // serves both.
        for (const auto& plate : {subject->canvasEntity, subject->badgeEntity}) {
            ASSERT_TRUE(plate);
            EXPECT_EQ(plate->parent(), subject->frameEntity);
            auto model = plate->model();
            ASSERT_TRUE(model);
            // Both are squares of 0.1775 a side; the orientation changes just the thickness,
            // 0.0125 on a wall against 0.000625 upright.
            expectNear(model->mesh.bounds().extents(), {0.1775f, c.thickness, 0.1775f});
            expectNear(plate->orientation(), c.plateRotation);
            expectNear(plate->position(), c.plateTranslation);
            EXPECT_TRUE(plate->collision()) << "a tap on the picture must find the badge";
        }
        const auto canvas = std::get<SimpleMaterial>(subject->canvasEntity->model()->materials.front());
        EXPECT_EQ(canvas.color, MaterialColor::white());
        // The canvas is plain white, without a picture; the badge's image belongs to the other
        // plate.
        EXPECT_FALSE(canvas.texture);
        const auto image = std::get<SimpleMaterial>(subject->badgeEntity->model()->materials.front());
        EXPECT_EQ(image.color, (MaterialColor{1, 1, 1, 0.99f}));
        ASSERT_TRUE(image.texture);
        EXPECT_EQ(image.texture->path, subject->badgePath);
    }
}

TEST_F(ARBadgeTest, AMissingImageLeavesThePlateBlankAndAMissingFrameBuildsNoModel) {
    // The path names a file that was not created, so loading the image fails while the frame still
    // loads.
    auto blank = badge(3, 1, (folder / "gone.png").string());
    blank->place(resultAt({}, PlaneAlignment::Vertical), platform::Color::white());
    ASSERT_TRUE(blank->modelEntity);
    EXPECT_FALSE(std::get<SimpleMaterial>(blank->badgeEntity->model()->materials.front()).texture);

    // A bundle without the frame models: nothing a learner could not see gets built.
    const auto emptyBundle = folder / "bundle";
    std::filesystem::create_directories(emptyBundle);
    // The main path holds for the whole process, so it is set back right after placing, before the
    // results are checked.
    platform::Bundle::setMainPath(emptyBundle.string());
    platform::LogCapture log;
    auto frameless = badge(4, 1);
    frameless->place(resultAt({}, PlaneAlignment::Vertical), platform::Color::white());
    platform::Bundle::setMainPath(platform::Bundle::defaultMainPath());
    EXPECT_FALSE(frameless->modelEntity);
    // The anchor is made even so, but stays empty, and the missing frame is logged once.
    EXPECT_TRUE(frameless->anchor->children().empty());
    EXPECT_EQ(log.countContaining("badge frame"), 1u);
}

TEST_F(ARBadgeTest, PlacingAgainKeepsOnlyTheSecondAnchorAndEntities) {
    auto subject = badge(5, 1);
    subject->place(resultAt({0, 0, -1}, PlaneAlignment::Vertical), platform::Color::white());
    // Copies are taken because the second place() overwrites these members.
    const auto firstAnchor = subject->anchor;
    const auto firstFrame = subject->frameEntity;
    subject->place(resultAt({1, -1.4f, -2}, PlaneAlignment::Horizontal), platform::Color::white());
    EXPECT_NE(subject->anchor, firstAnchor);
    EXPECT_NE(subject->frameEntity, firstFrame);
    EXPECT_EQ(subject->modelEntity->parent(), subject->anchor);
    // The first surface was a wall and the second is not, so the orientation must be worked out
    // anew at each placing.
    EXPECT_EQ(subject->isVertical, false);
    EXPECT_EQ(subject->anchor->children().size(), 1u);
}

TEST_F(ARBadgeTest, TypesDecideWhatIsBuiltAndBadgesAreEqualOnlyToThemselves) {
    auto a = badge(9, 2), b = badge(9, 2);
    // Both were made from the same arguments, so equality goes by identity and not by content.
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(*a == *a);
    EXPECT_NE(a->id, a->uuid);
    EXPECT_EQ(a->badgetype, BadgeType::framedBadge);
    EXPECT_FALSE(a->isVertical);
    EXPECT_FALSE(a->anchor);

    a->badgetype = BadgeType::animatedBadge;
    a->place(resultAt({}, PlaneAlignment::Horizontal), platform::Color::white());
    ASSERT_TRUE(a->modelEntity);
    // An animated badge gets a model entity with no model in it and no parent, so the anchor has
    // nothing to show.
    EXPECT_FALSE(a->modelEntity->model());
    EXPECT_FALSE(a->modelEntity->parent());
    EXPECT_TRUE(a->anchor->children().empty());

    // The capture starts after the first badge was placed, so the single message counted belongs
    // to the badge without a type.
    platform::LogCapture log;
    b->badgetype.reset();
    b->place(resultAt({}, PlaneAlignment::Horizontal), platform::Color::white());
    EXPECT_FALSE(b->modelEntity);
    EXPECT_FALSE(b->frameEntity);
    EXPECT_EQ(log.countContaining("DEBUG: BadgeType not set"), 1u);
}

TEST_F(ARBadgeTest, AColourWriteIsHeardBeforeItLandsAndARecolourSparesCanvasAndPlate) {
    auto subject = badge(1, 1);
    std::vector<bool> stillOld;
    // The observer reads the colour while it is being notified. Seeing white, the old colour,
    // shows that the notice goes out before the new value is stored.
    auto watch = subject->objectWillChange().subscribe(
        [&](const std::uint64_t&) { stillOld.push_back(subject->selectedFrameColor.value() == platform::Color::white()); });
    stillOld.clear();  // what subscribing itself reported
    subject->selectedFrameColor.set(platform::Color::blue());
    // Exactly one entry: a single write gives one notice.
    EXPECT_EQ(stillOld, std::vector<bool>{true});
    EXPECT_EQ(subject->selectedFrameColor.value(), platform::Color::blue());

    // Placed in white, so the blue found afterwards must come from applyFrameColor().
    subject->place(resultAt({}, PlaneAlignment::Vertical), platform::Color::white());
    subject->applyFrameColor(platform::Color::blue());
    expectFrameColour(*subject, {0, 0, 1, 1});
    EXPECT_EQ(std::get<SimpleMaterial>(subject->canvasEntity->model()->materials.front()).color, MaterialColor::white());
}

}  // namespace
}  // namespace arbadgetest
