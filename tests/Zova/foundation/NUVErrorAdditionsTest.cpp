/*
 * Checks the two ways NUVErrorAdditions builds an error: one turns the message into the localized
 * description, the other takes the user info from the dictionary alone.
 */
#include <gtest/gtest.h>

#include "Zova/foundation/NUVErrorAdditions.hpp"

using zova::NUVErrorAdditions;

TEST(NUVErrorAdditionsTest, ErrorWithCodeCarriesTheMessageAsDescription) {
    auto error = NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil.");
    EXPECT_EQ(error.domain, "NUVDomain");
    EXPECT_EQ(error.code, 9000);
    EXPECT_EQ(error.localizedDescription(), "LearnerId cannot be nil.");

    // A message is optional; the code is still carried without one.
    auto silent = NUVErrorAdditions::errorWithCode(-1, std::nullopt);
    EXPECT_EQ(silent.code, -1);
    EXPECT_EQ(silent.localizedDescription(), "");
}

TEST(NUVErrorAdditionsTest, ErrorWithCodeUserInfoKeepsExactlyTheDictionary) {
    // The message is not added even to an empty dictionary.
    auto empty = NUVErrorAdditions::errorWithCodeUserInfo(8000, "ignored", {});
    EXPECT_EQ(empty.domain, "NUVDomain");
    EXPECT_TRUE(empty.userInfo.empty());

    platform::Dictionary info{{"currentStage", 1}, {"totalStages", 3}};
    EXPECT_EQ(NUVErrorAdditions::errorWithCodeUserInfo(8000, "ignored", info).userInfo, info);
}
