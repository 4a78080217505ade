/*
 * Puts the process-wide session back to known values around each test and loads the data the tests
 * compare. Fixtures are read from the source tree and must hold a JSON object at the top level.
 * Records are compared through the fields they encode, so no equality operator is needed on them.
 */
#pragma once
// A fresh container and a signed-out session for each test.

#include <gtest/gtest.h>

#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/support/SourceTree.hpp"

namespace sessiontest {

using namespace zova;

inline void resetSession() {
    NUVAppSession& session = NUVAppSession::sharedSession();
    session.setLearnerDetails(nullptr);
    session.setViewAsSelection(nullptr);
    session.setUserSelectedAudiences(nullptr);
    session.setCorpUser(false);
    session.setIsKeyloomLogin(false);
    session.setPdToken(std::nullopt);
}

// Throws for an unreadable file, invalid JSON or a top-level array, so a bad fixture fails the
// test instead of passing as an empty dictionary.
inline platform::Dictionary jsonFixture(const std::string& name) {
    auto bytes = platform::readFile(zovatest::sourcePath("tests/Zova/session/data/" + name));
    if (!bytes) throw std::runtime_error("missing fixture " + name);
    auto value = platform::JSON::parse(*bytes);
    if (!value || !value->dictionary()) throw std::runtime_error("bad fixture " + name);
    return *value->dictionary();
}

// What an object writes to its archive, to compare two records field by field.
inline platform::Dictionary archivedFields(const platform::Archivable& object) {
    platform::KeyedArchiver coder;
    object.encodeWithCoder(coder);
    return coder.fields();
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { resetSession(); }
    // The session and the clock are shared singletons and outlive the fixture, so both are put
    // back for whichever test runs next.
    void TearDown() override {
        resetSession();
        platform::Clock::shared().useSystemTime();
    }

    platform::TemporaryContainer container_;
};

}  // namespace sessiontest
