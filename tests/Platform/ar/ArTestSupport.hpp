/*
 * Turns comparisons of vectors, rotations and matrices into GoogleTest assertion results, so a
 * test can wrap them in EXPECT_TRUE and still see the values on failure. The comparisons use an
 * absolute tolerance of 1e-5 unless told otherwise, and the text functions format the values for
 * the failure messages.
 */
#pragma once
// Near-equality for the AR maths, with messages that show both sides.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/Quaternion.hpp"

namespace artest {

inline std::string text(platform::ar::Float3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline std::string text(const platform::ar::Quaternion& q) {
    std::ostringstream out;
    out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return out.str();
}

inline ::testing::AssertionResult near(platform::ar::Float3 actual, platform::ar::Float3 expected, float tolerance = 1e-5f) {
    if (platform::ar::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(actual) << " is not " << text(expected);
}

// q and -q are the same rotation.
inline ::testing::AssertionResult sameRotation(const platform::ar::Quaternion& actual, const platform::ar::Quaternion& expected,
                                               float tolerance = 1e-5f) {
    // For unit quaternions this is the cosine of half the angle between the two rotations, so 1
    // means they are equal. The length check is needed as well: an actual of length 2 lying 60
    // degrees away as a 4-vector also gives 2 × 0.5 = 1.
    float d = std::fabs(platform::ar::dot(actual, expected));
    if (std::fabs(d - 1.0f) <= tolerance && std::fabs(actual.length() - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(actual) << " is not " << text(expected);
}

inline ::testing::AssertionResult near(const platform::ar::Float4x4& actual, const platform::ar::Float4x4& expected,
                                       float tolerance = 1e-5f) {
    // Compares w along with x, y and z, and stops at the first column that differs.
    for (int c = 0; c < 4; ++c)
        if (platform::ar::length(actual.columns[c] - expected.columns[c]) > tolerance)
            return ::testing::AssertionFailure() << "column " << c << " differs: " << text(actual.columns[c].xyz())
                                                 << " w " << actual.columns[c].w << " against "
                                                 << text(expected.columns[c].xyz()) << " w " << expected.columns[c].w;
    return ::testing::AssertionSuccess();
}

constexpr float degrees(float d) { return d * 3.14159265f / 180.0f; }

}  // namespace artest
