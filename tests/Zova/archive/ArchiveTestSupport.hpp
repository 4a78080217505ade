/*
 * Gives each test a known starting point: the shared session and configuration are cleared before
 * and after it, while a temporary container takes the files it writes. A test signs a learner in
 * by putting a record with just an id into the shared session, runs a service, then looks for the
 * result below the documents folder. Session and configuration are process-wide, so whatever a
 * test left there would otherwise reach the next one.
 */
#pragma once
// A fresh container, a signed-out session and helpers to sign a learner in.

#include <gtest/gtest.h>

#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace archivetest {

using namespace zova;

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        NUVLearnerDetails::resetKeyChainDataIfAppReinstalled();
    }
    void TearDown() override { reset(); }

    static void reset() {
        NUVAppSession& session = NUVAppSession::sharedSession();
        session.setLearnerDetails(nullptr);
        session.setViewAsSelection(nullptr);
        session.setUserSelectedAudiences(nullptr);
        session.setCorpUser(false);
        NUVConfiguration::sharedConfiguration().clear();
    }

    static void signIn(std::int64_t learnerID) {
        auto details = std::make_shared<NUVLearnerDetails>();
        details->learnerID = learnerID;
        NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static void signOut() { NUVAppSession::sharedSession().setLearnerDetails(nullptr); }

    static std::string documents() { return NUVApplicationAdditions::applicationDocumentsDirectoryPath(); }
    static bool exists(const std::string& path) { return platform::FileManager::defaultManager().fileExists(path); }
    // A folder where the file should go makes every write of it fail.
    static void blockWrites(const std::string& path) {
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(path + "/blocked", true));
    }
    static std::string text(const std::string& path) {
        // A file that cannot be read and an empty one both come back as an empty string; a caller
        // that must tell them apart asks exists() first.
        auto bytes = platform::readFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    static platform::Dictionary archivedFields(const platform::Archivable& object) {
        platform::KeyedArchiver coder;
        object.encodeWithCoder(coder);
        return coder.fields();
    }

    // A member is built before SetUp and destroyed after TearDown, so both resets run while the
    // temporary container is still in place.
    platform::TemporaryContainer container_;
};

}  // namespace archivetest
