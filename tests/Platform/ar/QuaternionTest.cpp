/*
 * Pins the conventions of Quaternion by the effect of a rotation on known vectors, mostly quarter
 * turns that carry one axis onto another. Products, Euler angles and matrices are checked against
 * these conventions and against each other. Inputs where the usual formulas break down, such as
 * half turns, zero axes, identical ends and negated quaternions, have cases of their own. Since q
 * and -q are one rotation, most results are compared as rotations and not component by component.
 */
#include "Platform/ar/Quaternion.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ArTestSupport.hpp"
#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {
namespace {

using artest::degrees;

constexpr Float3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

TEST(QuaternionTest, ProductTurnsByTheRightFactorFirst) {
    Quaternion quarterZ = Quaternion::fromAngleAxis(degrees(90), Z);
    Quaternion quarterX = Quaternion::fromAngleAxis(degrees(90), X);
    struct Case {
        const char* name;
        Quaternion a, b;
        Float3 v, expected;
    } cases[] = {
        // X first takes Z to -Y, then Z takes -Y to X.
        {"Z after X", quarterZ, quarterX, Z, X},
        // Z leaves Z alone, then X takes it to -Y.
        {"X after Z", quarterX, quarterZ, Z, -Y},
        {"X after Z on X", quarterX, quarterZ, X, Z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(artest::near((c.a * c.b).rotate(c.v), c.expected));
        // The general rule behind the table: rotating by a * b equals rotating by b and then by a.
        // Swapping the factors would break the Euler and slerp cases below as well.
        EXPECT_TRUE(artest::near((c.a * c.b).rotate(c.v), c.a.rotate(c.b.rotate(c.v))));
    }
}

TEST(QuaternionTest, RotatesTheAxesCounterClockwise) {
    // Axes need not have unit length: {0, 0, 5} must act like Z. A turn of 120° about {1, 1, 1}
    // moves the axes round in a cycle, X to Y to Z to X.
    struct Case {
        Float3 axis;
        float angle;
        Float3 v, expected;
    } cases[] = {
        {Z, 90, X, Y},  {X, 90, Y, Z},   {Y, 90, Z, X},         {Y, 180, X, -X},
        {Z, -90, X, -Y}, {{0, 0, 5}, 90, Y, -X}, {{1, 1, 1}, 120, X, Y}, {Y, 45, Z, {0.70710678f, 0, 0.70710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(artest::text(c.axis) + " by " + std::to_string(c.angle));
        Quaternion q = Quaternion::fromAngleAxis(degrees(c.angle), c.axis);
        EXPECT_NEAR(q.length(), 1.0f, 1e-6f);
        EXPECT_TRUE(artest::near(q.rotate(c.v), c.expected));
        EXPECT_TRUE(artest::near(q.matrix() * c.v, c.expected));
        // The conjugate undoes the rotation only because the quaternion has unit length, as
        // checked above.
        EXPECT_TRUE(artest::near(q.conjugate().rotate(c.expected), c.v));
        // The angle comes back without its sign: -90° about Z reads as 90°, with the direction
        // carried by the axis.
        EXPECT_NEAR(q.angle(), degrees(std::fabs(c.angle)), 1e-5f);
    }
    // An axis of zero length can't be normalised, so the result is exactly the identity and not
    // NaN.
    EXPECT_EQ(Quaternion::fromAngleAxis(1.0f, {0, 0, 0}), Quaternion::identity());
}

TEST(QuaternionTest, MatrixRoundTripsIncludingHalfTurns) {
    // In a half turn w is 0 and the matrix trace, 4w² - 1, is -1. A conversion that divides by w
    // fails there, and close to a half turn it loses precision, hence the 179.5° case.
    struct Case {
        const char* name;
        Quaternion q;
    } cases[] = {
        {"identity", Quaternion::identity()},
        {"half turn about X", Quaternion::fromAngleAxis(degrees(180), X)},
        {"half turn about Y", Quaternion::fromAngleAxis(degrees(180), Y)},
        {"half turn about Z", Quaternion::fromAngleAxis(degrees(180), Z)},
        {"half turn about Y constant", Quaternion::halfTurnY()},
        {"half turn about a diagonal", Quaternion::fromAngleAxis(degrees(180), {1, 1, 0})},
        {"nearly a half turn", Quaternion::fromAngleAxis(degrees(179.5f), {0.2f, -1, 0.4f})},
        {"quarter turn", Quaternion::fromAngleAxis(degrees(90), {0, 1, 1})},
        {"small turn", Quaternion::fromAngleAxis(degrees(2), {3, 1, -2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The matrix is the same for q and -q, so the sign can't be recovered and only the
        // rotation is compared.
        EXPECT_TRUE(artest::sameRotation(Quaternion::fromMatrix(c.q.matrix()), c.q));
        // The translation must not leak into the rotation read from the upper left part.
        Float4x4 affine = Float4x4::affine(c.q.matrix(), {4, 5, 6});
        EXPECT_TRUE(artest::sameRotation(Quaternion::fromMatrix(affine), c.q));
    }
    // The exact matrices of half turns, trace -1.
    EXPECT_TRUE(artest::sameRotation(Quaternion::fromMatrix(Float3x3::diagonal({1, -1, -1})), {1, 0, 0, 0}));
    // X and Z are flipped and Y is kept, which is a half turn about Y.
    EXPECT_TRUE(artest::sameRotation(Quaternion::fromMatrix(Float3x3::diagonal({-1, 1, -1})), {0, 1, 0, 0}));
    EXPECT_TRUE(artest::sameRotation(Quaternion::fromMatrix(Float3x3::diagonal({-1, -1, 1})), {0, 0, 1, 0}));
}

TEST(QuaternionTest, EulerAnglesComposeInTheirOrder) {
    // The angles are held per axis, not in order of use: x turns about X, y about Y and z about Z.
    // Following "all three on Y": Z takes Y to -X, X leaves it there, and Y takes -X to Z.
    struct Case {
        const char* name;
        Float3 angles;
        RotationOrder order;
        Float3 v, expected;
    } cases[] = {
        // YXZ: about Z first, then X, then Y.
        {"pitch then yaw", {degrees(90), degrees(90), 0}, RotationOrder::YXZ, Y, X},
        {"roll then yaw", {0, degrees(90), degrees(90)}, RotationOrder::YXZ, X, Y},
        {"roll then pitch", {degrees(90), 0, degrees(90)}, RotationOrder::YXZ, X, Z},
        {"all three on X", {degrees(90), degrees(90), degrees(90)}, RotationOrder::YXZ, X, X},
        {"all three on Y", {degrees(90), degrees(90), degrees(90)}, RotationOrder::YXZ, Y, Z},
        // The other order turns the same angles elsewhere.
        {"XYZ: yaw then pitch", {degrees(90), degrees(90), 0}, RotationOrder::XYZ, Y, Z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(artest::near(Quaternion::fromEulerAngles(c.angles, c.order).rotate(c.v), c.expected));
    }
    // Three unequal angles with mixed signs, so that a swapped axis, order or sign can't cancel
    // out as it might with quarter turns.
    Float3 angles{degrees(20), degrees(-35), degrees(50)};
    Quaternion composed = Quaternion::fromAngleAxis(angles.y, Y) * Quaternion::fromAngleAxis(angles.x, X) *
                          Quaternion::fromAngleAxis(angles.z, Z);
    EXPECT_TRUE(artest::sameRotation(Quaternion::fromEulerAngles(angles, RotationOrder::YXZ), composed));
}

TEST(QuaternionTest, InterpolatesAlongTheShorterArc) {
    Quaternion q = Quaternion::fromAngleAxis(degrees(70), {1, 2, 3});
    for (float t : {0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(t);
        // q and -q are one rotation: nothing to travel.
        EXPECT_TRUE(artest::sameRotation(slerp(q, -q, t), q));
        // With equal ends the angle between them is 0, and the plain slerp formula would divide by
        // its sine. Components are compared here, so the sign must be kept as well.
        Quaternion same = slerp(q, q, t);
        EXPECT_NEAR(same.x, q.x, 1e-6f);
        EXPECT_NEAR(same.y, q.y, 1e-6f);
        EXPECT_NEAR(same.z, q.z, 1e-6f);
        EXPECT_NEAR(same.w, q.w, 1e-6f);
    }

    // Angles grow evenly with t: 0.15 of 90° is 13.5°, and from 30° to 90° a quarter of the way is
    // 45°. For the negated quarter turn, going without a sign flip would take the long way and
    // stop at 135° about -Z.
    struct Case {
        const char* name;
        Quaternion a, b;
        float t;
        float angle;
        Float3 axis;
    } cases[] = {
        {"one 0.15 step toward a quarter turn", {}, Quaternion::fromAngleAxis(degrees(90), Y), 0.15f, 13.5f, Y},
        {"halfway", {}, Quaternion::fromAngleAxis(degrees(90), Z), 0.5f, 45, Z},
        {"halfway toward the negated quarter turn", {}, -Quaternion::fromAngleAxis(degrees(90), Z), 0.5f, 45, Z},
        {"the end", {}, Quaternion::fromAngleAxis(degrees(120), X), 1.0f, 120, X},
        {"from a turn", Quaternion::fromAngleAxis(degrees(30), X), Quaternion::fromAngleAxis(degrees(90), X), 0.25f, 45, X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion r = slerp(c.a, c.b, c.t);
        EXPECT_NEAR(r.angle() * 180.0f / 3.14159265f, c.angle, 1e-3f);
        EXPECT_TRUE(artest::near(r.axis(), c.axis));
    }
    // Zero quaternions describe no rotation and can't be normalised; the identity is the defined
    // result.
    EXPECT_EQ(slerp({0, 0, 0, 0}, {0, 0, 0, 0}, 0.5f), Quaternion::identity());
}

TEST(QuaternionTest, ComparesRotationsByWhereTheProbeGoes) {
    Quaternion q = Quaternion::fromAngleAxis(degrees(40), {1, -2, 0.5f});
    // The 3° and 3.3° cases bracket the default threshold: the probe's dot is about 0.99909 for
    // the first and 0.99889 for the second, so the limit lies between them.
    struct Case {
        const char* name;
        Quaternion a, b;
        bool same;
    } cases[] = {
        {"equal", q, q, true},
        {"negated", q, -q, true},
        {"3 degrees apart", q, q * Quaternion::fromAngleAxis(degrees(3), Z), true},
        {"3.3 degrees apart", q, q * Quaternion::fromAngleAxis(degrees(3.3f), Z), false},
        {"a quarter turn apart", q, q * Quaternion::fromAngleAxis(degrees(90), X), false},
        {"half turns about Y", Quaternion::halfTurnY(), Quaternion::fromAngleAxis(degrees(180), Y), true},
        // The probe lies on the axis of the difference, so it cannot see it.
        {"a turn about the probe", Quaternion::identity(), Quaternion::fromAngleAxis(degrees(120), {1, 1, 1}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSameRotation(c.a, c.b), c.same);
        // The answer must not depend on which rotation is given first.
        EXPECT_EQ(isSameRotation(c.b, c.a), c.same);
    }
    // Three degrees about Z move the probe to a dot of 1/3 + 2/3 cos 3° = 0.99909.
    Quaternion three = Quaternion::fromAngleAxis(degrees(3), Z);
    // One dot against two explicit thresholds: 0.99909 passes 0.999 and fails 0.9995.
    EXPECT_TRUE(isSameRotation(Quaternion::identity(), three, 0.999f));
    EXPECT_FALSE(isSameRotation(Quaternion::identity(), three, 0.9995f));
}

}  // namespace
}  // namespace platform::ar
