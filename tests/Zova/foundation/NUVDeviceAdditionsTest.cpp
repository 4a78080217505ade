/*
 * Checks what the Zova helpers report about the device, its screen, the application and the
 * bundle. Most tests set properties on the shared Device object and then compare the helper's
 * answer, so the results do not depend on the machine that runs them. The bundle test works the
 * same way with an Info.plist written into the resources. Where information cannot be had, the
 * tests fix the fallback: the raw model identifier, the system name or no value.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "FoundationTestSupport.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/foundation/Plivex.hpp"

using platform::Device;
using zova::NUVDeviceAdditions;

namespace {

class NUVDeviceAdditionsTest : public zovatest::FoundationTest {};

TEST_F(NUVDeviceAdditionsTest, PlatformTypeNamesKnownModelsAndSimulators) {
    auto& device = Device::current();
    // Several identifiers may share one name, and an identifier without a known name is returned
    // unchanged, so callers get some text either way.
    EXPECT_EQ(NUVDeviceAdditions::platformType("Palmet5,1"), "Palmet 6");
    EXPECT_EQ(NUVDeviceAdditions::platformType("Palmet5,2"), "Palmet 6");
    EXPECT_EQ(NUVDeviceAdditions::platformType("Unknown9,9"), "Unknown9,9");
    // A processor name does not tell which device is simulated, so the screen size decides:
    // 375x812 gives the Palmet name and 768x1024 the Tavix name.
    device.setMainScreenSize({375, 812});
    EXPECT_EQ(NUVDeviceAdditions::platformType("x86_64"), "Palmet Simulator");
    EXPECT_EQ(NUVDeviceAdditions::platformType("i86"), "Palmet Simulator");
    device.setMainScreenSize({768, 1024});
    EXPECT_EQ(NUVDeviceAdditions::platformType("x86_64"), "Tavix Simulator");

    device.setMachineIdentifier("Tavix2,5");
    EXPECT_EQ(NUVDeviceAdditions::modelIdentifier(), "Tavix2,5");
    EXPECT_EQ(NUVDeviceAdditions::machine(), "Tavix mini");
}

TEST_F(NUVDeviceAdditionsTest, IdiomAndLargeTablet) {
    auto& device = Device::current();
    struct Case {
        Device::Idiom idiom;
        Device::ScreenSize size;
        bool large;
    };
    // Idiom and size must both match. 1024x1366 counts in either orientation, but a phone of that
    // size does not, nor does a tablet of 834x1194.
    const Case cases[] = {
        {Device::Idiom::Tablet, {1024, 1366}, true},
        {Device::Idiom::Tablet, {1366, 1024}, true},
        {Device::Idiom::Tablet, {834, 1194}, false},
        {Device::Idiom::Phone, {1024, 1366}, false},
    };
    for (const auto& c : cases) {
        device.setIdiom(c.idiom);
        device.setMainScreenSize(c.size);
        EXPECT_EQ(NUVDeviceAdditions::isTavixPro_12_9(), c.large) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(NUVDeviceAdditions::isTavix(), c.idiom == Device::Idiom::Tablet);
        EXPECT_EQ(NUVDeviceAdditions::isPalmet(), c.idiom == Device::Idiom::Phone);
    }
    EXPECT_TRUE(NUVDeviceAdditions::is64BitProcessor());
}

TEST_F(NUVDeviceAdditionsTest, SimulatorModelNameWithoutItsSettingIsTheSystemName) {
    ::unsetenv("SIMULATOR_MODEL_IDENTIFIER");
    // The variable is removed first because the environment running the tests may define it.
    // Without it, a simulator identifier leaves no model to name.
    Device::current().setMachineIdentifier("x86_64");
    EXPECT_EQ(NUVDeviceAdditions::modelName(), "Movos");
}

TEST_F(NUVDeviceAdditionsTest, AbsentDeviceInformationLibraryAnswersNothing) {
    // The two calls report absence differently, one with a null pointer and the other with
    // nullopt, so callers need the matching check.
    EXPECT_EQ(zova::Plivex::queryValue("SerialNumber"), nullptr);
    EXPECT_EQ(zova::Plivex::valueForProperty("InternationalMobileEquipmentIdentity"), std::nullopt);
}

TEST_F(NUVDeviceAdditionsTest, ApplicationAndScreenFacts) {
    auto& device = Device::current();
    EXPECT_EQ(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath(), containerPath() + "/Documents");
    // Either landscape direction counts, while portrait held upside down does not.
    for (auto orientation : {Device::Orientation::LandscapeLeft, Device::Orientation::LandscapeRight}) {
        device.setOrientation(orientation);
        EXPECT_TRUE(zova::NUVApplicationAdditions::isOrientationLandscape());
    }
    device.setOrientation(Device::Orientation::PortraitUpsideDown);
    EXPECT_FALSE(zova::NUVApplicationAdditions::isOrientationLandscape());
    device.setLayoutDirection(Device::LayoutDirection::RightToLeft);
    EXPECT_EQ(zova::NUVApplicationAdditions::userInterfaceLayoutDirection(), Device::LayoutDirection::RightToLeft);
    EXPECT_TRUE(zova::NUVScreenAdditions::isHighScaleDisplay());  // the default screen has scale 3
}

TEST_F(NUVDeviceAdditionsTest, SystemFactsComeFromTheBundleInformation) {
    useBundledResources();
    EXPECT_EQ(zova::NUVSystem::sharedSystem().version(), "1.0.0");
    EXPECT_EQ(zova::NUVSystem::sharedSystem().buildNumber(), "1");
    // Replaces the plist after the shared NUVSystem has already been read, so the next answers
    // show that the first values are not held on to. The build number comes from NUVBuildNumber,
    // not from the usual CFBundleVersion, which this dictionary lacks.
    writeResource("Info.plist", platform::Dictionary{{"CFBundleShortVersionString", "2.3"}, {"NUVBuildNumber", "417"}});
    EXPECT_EQ(zova::NUVSystem::sharedSystem().version(), "2.3");
    EXPECT_EQ(zova::NUVSystem::sharedSystem().buildNumber(), "417");
}

}  // namespace
