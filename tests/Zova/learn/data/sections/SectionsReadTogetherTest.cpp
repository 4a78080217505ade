// Sections read together share their fetches; each must still get what it would read alone: a
// record shared by two sections in both, a collection matched under another kind only where the
// section lists it, nested collections and their loops as before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Zova/learn/data/sections/SectionsTestSupport.hpp"

namespace sectionsreadtogethertest {

using namespace sectionstest;

using SectionsReadTogetherTest = SectionsTest;

TEST_F(SectionsReadTogetherTest, EachSectionGetsWhatItWouldReadAlone) {
    holdAsset(7);
    holdAsset(21);
    auto nested = collection(20);
    section(nested, 201, {entity("ASSET", 21)});
    auto byPrincipal = collection(40);
    section(byPrincipal, 401, {entity("ASSET", 7)});
    auto owner = collection(1);
    section(owner, 11, {entity("ASSET", 7), entity("RECOMMENDATION", 20)}, 1);
    // Collection 20 is fetched for the section above; this one lists it under another kind only.
    section(owner, 12, {entity("ZOVAPLUS", 20), entity("ASSET", 8)}, 2);
    section(owner, 13, {entity("RECOMMENDATION", 540), entity("SECTION", 40)}, 3);
    section(owner, 14, {entity("ASSET", 7), entity("RECOMMENDATION", 1)}, 4);  // back to the owner
    auto sections = linkedSections(owner);

    const std::vector<std::vector<std::int64_t>> expected{{7, 20}, {}, {540, 40}, {7}};
    auto together = Section::fetchSections(sections, true);
    ASSERT_EQ(together.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(idsOf(together[i].entities), expected[i]);
        EXPECT_EQ(idsOf(Section::filterOutMissingEntitiesFromSection(sections[i], main())), expected[i]);
    }
    ASSERT_EQ(together[0].entities.size(), 2u);
    ASSERT_EQ(together[3].entities.size(), 1u);
    EXPECT_EQ(together[0].entities[0].assetUserData(), together[3].entities[0].assetUserData());
    ASSERT_EQ(together[2].entities.size(), 2u);
    auto byID = together[2].entities[1].collectionUserData();
    EXPECT_EQ(byID ? byID->guidedLearningID().value_or(0) : 0, 40);
    // Without sections to fetch for, nothing is found.
    EXPECT_TRUE(Section::fetchSections({}, true).empty());
}

}  // namespace sectionsreadtogethertest
