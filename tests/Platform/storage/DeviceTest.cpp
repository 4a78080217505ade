/*
 * Checks the shared Device: its defaults, the overrides laid over them, and the two identifiers it
 * keeps in files. The fixture gives a test its own TemporaryContainer, so identifier files are
 * made there and a simulated re-install deletes only folders inside it. Device::current() outlives
 * the tests, so overrides would leak from one to the next without the reset in TearDown. The
 * identifier tests read a value, disturb the files or the override, then read again to see whether
 * the value held.
 */
#include "Platform/storage/Device.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "Platform/foundation/UUID.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "StorageTestSupport.hpp"

namespace platform {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the reset happens while the container
    // still exists.
    void TearDown() override { device.reset(); }

    // What a re-install removes.
    void reinstall() {
        auto& files = FileManager::defaultManager();
        // The secure store's folder is not among these, which is what lets the advertising
        // identifier survive. Results are dropped, so a folder that is absent does not fail the
        // test.
        for (const char* folder : {"/Documents", "/Library", "/tmp"}) (void)files.removeItem(container.path() + folder);
    }

    TemporaryContainer container;
    Device& device = Device::current();
};

// The round trip through UUID also rejects text that parses but is not spelled as uuidString()
// writes it. An absent value gives false before anything is dereferenced.
bool isCanonicalUUID(const std::optional<std::string>& text) {
    return text && text->size() == 36 && UUID::parse(*text) && UUID::parse(*text)->uuidString() == *text;
}

TEST_F(DeviceTest, DefaultsAndReset) {
    device.setIdiom(Device::Idiom::Tablet);
    device.setMainScreenSize({1024, 1366});
    device.setMainScreenScale(2);
    device.setOrientation(Device::Orientation::LandscapeLeft);
    device.setLayoutDirection(Device::LayoutDirection::RightToLeft);
    device.setSystemName("Other");
    device.setSystemVersion("17.2");
    device.setMachineIdentifier("Tablet8,1");
    EXPECT_EQ(device.idiom(), Device::Idiom::Tablet);
    // No model has been set yet, so this one follows from the idiom; setModel below then takes
    // precedence over it.
    EXPECT_EQ(device.model(), "Tablet");
    EXPECT_EQ(device.mainScreenSize(), (Device::ScreenSize{1024, 1366}));
    EXPECT_EQ(device.mainScreenScale(), 2);
    EXPECT_EQ(device.orientation(), Device::Orientation::LandscapeLeft);
    EXPECT_EQ(device.layoutDirection(), Device::LayoutDirection::RightToLeft);
    EXPECT_EQ(device.systemName(), "Other");
    EXPECT_EQ(device.systemVersion(), "17.2");
    EXPECT_EQ(device.machineIdentifier(), "Tablet8,1");
    device.setModel("Kiosk");
    EXPECT_EQ(device.model(), "Kiosk");

    device.reset();
    // Release and machine differ from host to host, so the expected values come from the running
    // kernel.
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(device.idiom(), Device::Idiom::Phone);
    EXPECT_EQ(device.model(), "Phone");
    EXPECT_EQ(device.mainScreenSize(), (Device::ScreenSize{375, 812}));
    EXPECT_EQ(device.mainScreenScale(), 3);
    EXPECT_EQ(device.orientation(), Device::Orientation::Portrait);
    EXPECT_EQ(device.layoutDirection(), Device::LayoutDirection::LeftToRight);
    EXPECT_EQ(device.systemName(), "Linux");
    EXPECT_EQ(device.systemVersion(), names.release);
    EXPECT_EQ(device.machineIdentifier(), names.machine);
}

TEST_F(DeviceTest, MachineFieldIsTheKernelsWholeField) {
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    // The explicit length compares the whole array, including the bytes after the terminating
    // zero.
    EXPECT_EQ(device.machineField(), std::string(names.machine, sizeof names.machine));

    // Without the length 7 the string would end at the first zero and hold only "ab".
    const std::string raw("ab\0cd\0\0", 7);
    device.setMachineField(raw);
    EXPECT_EQ(device.machineField(), raw);
    // The identifier keeps its own value: the text up to the first zero byte.
    EXPECT_EQ(device.machineIdentifier(), names.machine);

    device.reset();
    EXPECT_EQ(device.machineField(), std::string(names.machine, sizeof names.machine));
}

TEST_F(DeviceTest, VendorIdentifierIsStableUntilReinstall) {
    auto first = device.vendorIdentifier();
    // Stops here on failure, because *first is dereferenced below.
    ASSERT_TRUE(isCanonicalUUID(first)) << first.value_or("nothing");
    EXPECT_EQ(device.vendorIdentifier(), first);
    EXPECT_EQ(storagetest::readText(AppContainer::applicationSupportPath() + "/VendorIdentifier"), *first);

    reinstall();
    auto second = device.vendorIdentifier();
    EXPECT_TRUE(isCanonicalUUID(second));
    EXPECT_NE(second, first);
}

TEST_F(DeviceTest, AdvertisingIdentifierOutlivesReinstall) {
    auto first = device.advertisingIdentifier();
    ASSERT_TRUE(isCanonicalUUID(first)) << first.value_or("nothing");
    EXPECT_NE(first, device.vendorIdentifier());
    reinstall();
    EXPECT_EQ(device.advertisingIdentifier(), first);
    EXPECT_EQ(storagetest::readText(AppContainer::secureStorePath() + "/AdvertisingIdentifier"), *first);
}

TEST_F(DeviceTest, DamagedIdentifierFileIsReplaced) {
    std::string path = AppContainer::applicationSupportPath() + "/VendorIdentifier";
    storagetest::writeText(path, "not-a-uuid");
    auto made = device.vendorIdentifier();
    EXPECT_TRUE(isCanonicalUUID(made));
    // A second read returning the same value shows that the replacement was kept, not made anew
    // per call.
    EXPECT_EQ(device.vendorIdentifier(), made);
}

TEST_F(DeviceTest, IdentifiersCanBeSetOrWithheld) {
    auto stored = device.vendorIdentifier();
    device.setVendorIdentifier(std::nullopt);
    device.setAdvertisingIdentifier("00000000-0000-0000-0000-000000000000");
    // An override of nullopt means "withheld", which differs from having no override.
    EXPECT_FALSE(device.vendorIdentifier());
    EXPECT_EQ(device.advertisingIdentifier(), "00000000-0000-0000-0000-000000000000");
    device.reset();
    // Overriding left the stored identifier alone, so reset brings back the earlier value instead
    // of a new one.
    EXPECT_EQ(device.vendorIdentifier(), stored);
    EXPECT_TRUE(isCanonicalUUID(device.advertisingIdentifier()));
}

}  // namespace
}  // namespace platform
