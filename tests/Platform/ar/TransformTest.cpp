/*
 * Checks the arithmetic that poses are built on: Transform to matrix and back, matrix products and
 * inverses, and vector operations. Expected values are worked out by hand or come from an identity
 * such as inverse times original. Matrices are written column by column and multiply column
 * vectors, so the right-hand factor acts first.
 */
#include "Platform/ar/Transform.hpp"

#include <gtest/gtest.h>

#include "ArTestSupport.hpp"
#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {
namespace {

using artest::degrees;

TEST(TransformTest, MatrixHoldsScaledRotationColumnsAndTheTranslation) {
    Transform t({2, 3, 4}, Quaternion::fromAngleAxis(degrees(90), {0, 0, 1}), {1, 2, 3});
    // The quarter turn about Z takes X to Y and Y to -X, so the scaled axes (2, 0, 0) and (0, 3,
    // 0) become (0, 2, 0) and (-3, 0, 0). The last column is the translation.
    Float4x4 expected({0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1});
    EXPECT_TRUE(artest::near(t.matrix(), expected));
    // Scale, then turn, then move.
    EXPECT_TRUE(artest::near(t.matrix().transformPoint({1, 1, 1}), {-2, 4, 7}));
    // A direction is scaled and turned but not moved: the point's (-2, 4, 7) less the translation
    // (1, 2, 3).
    EXPECT_TRUE(artest::near(t.matrix().transformDirection({1, 1, 1}), {-3, 2, 4}));
    EXPECT_EQ(Transform().matrix(), Float4x4::identity());
}

TEST(TransformTest, RoundTripsThroughTheMatrix) {
    // Half turns have a quaternion w of 0, so a conversion that divides by w would fail on them. A
    // mirrored matrix does not say which axis was flipped; the last case expects the minus sign to
    // come back on X.
    struct Case {
        const char* name;
        Transform t;
    } cases[] = {
        {"identity", {}},
        {"translation only", {{1, 1, 1}, {}, {-0.5f, 0.25f, 2}}},
        {"uneven scale and a turn", {{0.5f, 2, 1.5f}, Quaternion::fromAngleAxis(degrees(35), {1, 2, 3}), {4, -1, 0}}},
        {"half turn about Y", {{1, 1, 1}, Quaternion::halfTurnY(), {0, 0, -1}}},
        {"half turn about X", {{3, 3, 3}, Quaternion::fromAngleAxis(degrees(180), {1, 0, 0}), {1, 0, 0}}},
        {"mirrored", {{-2, 1, 1}, Quaternion::fromAngleAxis(degrees(60), {0, 1, 0}), {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform back(c.t.matrix());
        EXPECT_TRUE(artest::near(back.scale, c.t.scale));
        EXPECT_TRUE(artest::sameRotation(back.rotation, c.t.rotation));
        EXPECT_TRUE(artest::near(back.translation, c.t.translation));
        EXPECT_TRUE(artest::near(back.matrix(), c.t.matrix()));
    }
}

TEST(TransformTest, MatrixProductsAndInverses) {
    Float4x4 a = Transform({2, 2, 2}, Quaternion::fromAngleAxis(degrees(90), {0, 1, 0}), {1, 0, 0}).matrix();
    Float4x4 b = Transform({1, 0.5f, 1}, Quaternion::fromAngleAxis(degrees(-30), {1, 0, 1}), {0, 3, -2}).matrix();
    Float3 p{0.3f, -1.2f, 2};
    // a × b applies b first.
    EXPECT_TRUE(artest::near((a * b).transformPoint(p), a.transformPoint(b.transformPoint(p))));
    // Scaled to (0, 0, 2), turned about Y to (2, 0, 0), then moved to (3, 0, 0).
    EXPECT_TRUE(artest::near(a.transformPoint({0, 0, 1}), {3, 0, 0}));
    EXPECT_TRUE(artest::near(a.affineInverse() * a, Float4x4::identity()));
    // The uneven scale in b means the inverse cannot simply transpose the rotation part.
    EXPECT_TRUE(artest::near((a * b).affineInverse().transformPoint((a * b).transformPoint(p)), p));
    EXPECT_TRUE(artest::near(a.transposed().transposed(), a, 0));

    Float3x3 m({2, 0, 1}, {0, 1, 0}, {1, 0, 3});
    Float3x3 product = m * m.inverted();
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(artest::near(product.columns[c], Float3x3::identity().columns[c]));
    EXPECT_FLOAT_EQ(m.determinant(), 5);
    // The second column is twice the first, so the determinant is 0 and there is no inverse. The
    // result is then the zero matrix, which callers can test for.
    EXPECT_EQ(Float3x3({1, 2, 3}, {2, 4, 6}, {0, 0, 1}).inverted(), Float3x3({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
}

TEST(TransformTest, VectorArithmetic) {
    Float3 a{1, 2, 3}, b{-2, 0.5f, 4};
    EXPECT_EQ(a + b, Float3(-1, 2.5f, 7));
    EXPECT_EQ(a - b, Float3(3, 1.5f, -1));
    EXPECT_EQ(a * 2.0f, Float3(2, 4, 6));
    EXPECT_EQ(a * b, Float3(-2, 1, 12));
    EXPECT_FLOAT_EQ(dot(a, b), 11);
    EXPECT_EQ(cross(Float3(1, 0, 0), Float3(0, 1, 0)), Float3(0, 0, 1));
    EXPECT_TRUE(artest::near(cross(a, b), {6.5f, -10, 4.5f}));
    EXPECT_FLOAT_EQ(length(Float3(3, 4, 12)), 13);
    EXPECT_TRUE(artest::near(normalize(Float3(0, 0, -7)), {0, 0, -1}));
    // A zero vector has no direction and comes back as zero instead of dividing by its length.
    EXPECT_EQ(normalize(Float3()), Float3());
    EXPECT_FLOAT_EQ(length(Float4(1, 1, 1, 1)), 2);
    EXPECT_EQ(normalize(Float4(0, 0, 0, 2)), Float4(0, 0, 0, 1));
}

}  // namespace
}  // namespace platform::ar
