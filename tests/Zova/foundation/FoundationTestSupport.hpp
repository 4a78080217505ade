/*
 * Points process-wide state at a throwaway folder before each test and puts it back afterwards.
 * SetUp creates the folder and makes it the main bundle, the write helpers fill it with property
 * lists, and TearDown resets the bundle path, the device and the session, because these shared
 * objects outlive the fixture. A subclass that overrides either hook must call the base version as
 * well.
 */
#pragma once
// A fresh app container per test, and a bundle folder inside it that a test fills with its own
// resources (or the app's bundled ones).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/support/SourceTree.hpp"

namespace zovatest {

class FoundationTest : public testing::Test {
protected:
    void SetUp() override {
        bundlePath_ = container_.path() + "/TestBundle";
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(bundlePath_, true));
        platform::Bundle::setMainPath(bundlePath_);
        ::unsetenv("ZOVA_LOCAL_BACKEND_PORT");
    }

    void TearDown() override {
        ::unsetenv("ZOVA_LOCAL_BACKEND_PORT");
        platform::Bundle::setMainPath("");
        platform::Device::current().reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVAppSession::sharedSession().setCorpUser(false);
    }

    // Only the bundle path moves to the source tree: writeResource still writes under bundlePath_,
    // so the app's own resources stay unchanged.
    void useBundledResources() { platform::Bundle::setMainPath(zovatest::sourcePath("resources")); }

    // Writes the environments resource and points the bundle at it again.
    void writeEnvironments(const std::string& current, platform::Dictionary environments) {
        platform::Dictionary resource{{"Environment", current}, {"Environments", std::move(environments)}};
        writeResource("NUV-Environments.plist", platform::Value(std::move(resource)));
    }

    void writeResource(const std::string& fileName, const platform::Value& value) {
        // ASSERT_TRUE returns from this helper alone, so after a failed write the bundle path is
        // not set and the calling test carries on.
        ASSERT_TRUE(platform::PropertyList::writeFile(bundlePath_ + "/" + fileName, value,
                                                      platform::PropertyList::Format::XML));
        // This also switches the main bundle back to the test folder after useBundledResources.
        platform::Bundle::setMainPath(bundlePath_);
    }

    const std::string& bundlePath() const { return bundlePath_; }
    const std::string& containerPath() const { return container_.path(); }

private:
    platform::TemporaryContainer container_;
    std::string bundlePath_;
};

}  // namespace zovatest
