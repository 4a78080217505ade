#pragma once
// A photo library fixture with a host screen the pickers are presented from, the picker driver,
// and the camera stand-in emptied (the machine's setting must not make a camera).

#include <memory>
#include <string>

#include "Platform/pickers/testing/PickerDriver.hpp"
#include "Platform/services/CameraStandIn.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "tests/Platform/services/photos/PhotoLibraryFixture.hpp"

namespace zovatest {

class PickerHost : public platform::ViewController {
public:
    std::string_view className() const override { return "PickerHost"; }
};

class PickerTest : public PhotoLibraryTest {
protected:
    void SetUp() override {
        PhotoLibraryTest::SetUp();
        platform::CameraStandIn::reset();
        platform::CameraStandIn::setDemoFolder(container.path() + "/no-camera");
        host = std::make_shared<PickerHost>();
        window->setRootViewController(host);
        driver->runUntilIdle();
        pickers = std::make_unique<platform::PickerDriver>(*driver);
    }
    void TearDown() override {
        pickers.reset();
        host.reset();
        platform::CameraStandIn::reset();
        PhotoLibraryTest::TearDown();
    }
    void show(const std::shared_ptr<platform::ViewController>& picker) {
        host->present(picker, false);
        driver->settle();
    }
    // A PNG whose columns are told apart by their red channel (x * 10), rows by green (y * 10).
    std::string addColumnsPhoto(std::uint32_t width, std::uint32_t height) {
        platform::Data rgba(std::size_t(width) * height * 4);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t* pixel = &rgba[(std::size_t(y) * width + x) * 4];
                pixel[0] = static_cast<std::uint8_t>(x * 10);
                pixel[1] = static_cast<std::uint8_t>(y * 10);
                pixel[2] = 200;
                pixel[3] = 255;
            }
        auto identifier = library().addImageData(*platform::Image::withPixels(width, height, std::move(rgba))->pngData(), "png");
        EXPECT_TRUE(identifier);
        return identifier.value_or("");
    }
    std::string fileNameOf(const std::string& identifier) {
        auto assets = library().fetchAssetsWithLocalIdentifiers({identifier});
        return assets.empty() ? "" : assets.front().filename;
    }

    std::shared_ptr<PickerHost> host;
    std::unique_ptr<platform::PickerDriver> pickers;
};

}  // namespace zovatest
