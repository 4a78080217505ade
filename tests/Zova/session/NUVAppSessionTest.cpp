#include <gtest/gtest.h>

#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

using zova::NUVAppSession;

TEST(NUVAppSessionTest, LearnerIDComesFromTheLearnerDetails) {
    auto& session = NUVAppSession::sharedSession();
    EXPECT_EQ(&session, &NUVAppSession::sharedSession());
    EXPECT_EQ(session.learnerID(), std::nullopt);
    EXPECT_FALSE(session.isCorpUser());

    auto details = std::make_shared<zova::NUVLearnerDetails>();
    session.setLearnerDetails(details);
    EXPECT_EQ(session.learnerID(), std::nullopt);
    details->learnerID = 1234;
    EXPECT_EQ(session.learnerID(), 1234);

    session.setCorpUser(true);
    EXPECT_TRUE(session.isCorpUser());
    session.setLearnerDetails(nullptr);
    session.setCorpUser(false);
    EXPECT_EQ(session.learnerID(), std::nullopt);
}

TEST(NUVLearnerProgramTest, ReadersAnswerTheirDictionaryKeys) {
    zova::NUVLearnerProgram program;
    EXPECT_EQ(program.programID(), std::nullopt);
    EXPECT_EQ(program.levelID(), std::nullopt);
    program.programInfo.set("programID", 12);
    program.currentLevelInfo.set("levelID", "L3");
    program.currentSublevelInfo.set("levelID", "not this one");
    EXPECT_EQ(program.programID(), platform::Value(12));
    EXPECT_EQ(program.levelID(), platform::Value("L3"));
}
