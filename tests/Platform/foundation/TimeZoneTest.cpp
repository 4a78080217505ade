#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/foundation/TimeZone.hpp"

namespace {

using platform::TimeZone;

// Puts $TZ and the kept system zone back as they were.
class SystemTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        TimeZone::setDefault(std::nullopt);
    }
    void TearDown() override {
        if (saved_) ::setenv("TZ", saved_->c_str(), 1);
        else ::unsetenv("TZ");
        TimeZone::resetSystemTimeZone();
    }
    static std::string readWith(const char* tz) {
        ::setenv("TZ", tz, 1);
        TimeZone::resetSystemTimeZone();
        return TimeZone::systemTimeZone().identifier();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(SystemTimeZoneTest, TheVariableIsReadInItsUsualForms) {
    struct Case {
        const char* tz;
        const char* identifier;
    } cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},
        {":America/New_York", "America/New_York"},
        {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {"/usr/share/zoneinfo/posix/Europe/Paris", "Europe/Paris"},
        {"UTC", "UTC"},
    };
    for (const auto& c : cases) EXPECT_EQ(readWith(c.tz), c.identifier) << c.tz;
}

TEST_F(SystemTimeZoneTest, TheZoneIsKeptUntilReset) {
    ASSERT_EQ(readWith("Europe/Berlin"), "Europe/Berlin");
    ::setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_EQ(TimeZone::systemTimeZone().identifier(), "Europe/Berlin");
    EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), "Europe/Berlin");
    TimeZone::resetSystemTimeZone();
    EXPECT_EQ(TimeZone::systemTimeZone().identifier(), "Asia/Tokyo");
    EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), "Asia/Tokyo");
    // A default set by the app still wins over the system's zone.
    TimeZone::setDefault(TimeZone::gmt());
    EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), "GMT");
    TimeZone::setDefault(std::nullopt);
}

}  // namespace
