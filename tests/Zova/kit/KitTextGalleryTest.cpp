// The catalogue's text and progress screens build and show what they are for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/KitRegistration.hpp"

namespace {

// The folder name carries the process ID, so test processes running side by side keep their
// pictures apart. TearDown deletes the folder with all that was written to it.
class KitTextGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("kit-text-gallery-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& catalogue = platform::ScreenCatalogue::shared();
        // The catalogue is shared and outlives a single test, so a later test in the same process
        // finds the screens already there. One name stands for the whole set here.
        if (!catalogue.contains("kit.text")) zova::registerKitScreens(catalogue);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Draws the named screen to a PNG in the test's folder and returns the catalogue's text for
    // it. On failure the expectation reports the error and the result is an empty string, so a
    // search for wanted text fails too.
    std::string write(const std::string& name, platform::ContentSizeCategory category) {
        platform::ScreenCatalogue::Options options;
        options.profile.contentSizeCategory = category;
        // The whole page, also where the larger text runs past the screen.
        options.fullHeight = true;
        platform::Error error;
        auto text = platform::ScreenCatalogue::shared().write(name, options, (folder / (name + ".png")).string(), &error);
        EXPECT_TRUE(text) << error.localizedDescription();
        EXPECT_TRUE(std::filesystem::exists(folder / (name + ".png")));
        return text.value_or("");
    }
    std::filesystem::path folder;
};

TEST_F(KitTextGalleryTest, TheDescriptionIsStyledTextWithoutItsScript) {
    for (auto category : {platform::ContentSizeCategory::Large, platform::ContentSizeCategory::AccessibilityExtraLarge}) {
        auto text = write("kit.text", category);
        EXPECT_NE(text.find("Store leadership summit brings"), std::string::npos) << text;
        EXPECT_NE(text.find("\u2022 Walk the new floor layout"), std::string::npos) << text;
        EXPECT_EQ(text.find("never"), std::string::npos) << "the script's text is dropped";
        EXPECT_NE(text.find("image=\"doc.pdf\""), std::string::npos) << text;
    }
}

TEST_F(KitTextGalleryTest, TheBarsShowTheirGradients) {
    auto text = write("kit.progress", platform::ContentSizeCategory::Large);
    EXPECT_NE(text.find("progress=0.6 gradient=#B8860B-#F2C94C"), std::string::npos) << text;
    // The line break directly after 0.2 is the point of this search: a gradient on the same line
    // would come between them and fail it.
    EXPECT_NE(text.find("progress=0.2\n"), std::string::npos) << "the bar never given a colour has no gradient";
}

}  // namespace
