// The catalogue's zoom, frozen a quarter of a second in: the course page's frozen picture under
// the player that grows out of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/media/ui/PlayerTransitionGallery.hpp"

namespace {

TEST(PlayerTransitionGalleryTest, ThePlayerGrowsAboveTheFrozenSourceScreen) {
    auto folder = std::filesystem::temp_directory_path() / ("player-transition-gallery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto& catalogue = platform::ScreenCatalogue::shared();
    if (!catalogue.contains("media.playerTransition")) zova::registerPlayerTransitionGallery(catalogue);
    platform::Error error;
    auto text = catalogue.write("media.playerTransition", {}, (folder / "zoom.png").string(), &error);
    std::filesystem::remove_all(folder);
    // The screen plays on a scripted engine of its own: later tests get the process's engine back.
    platform::MediaEngine::setDefault(nullptr);
    ASSERT_TRUE(text) << error.localizedDescription();
    auto source = text->find("Label \"Opening the store\"");
    auto snapshot = text->find("SnapshotView");
    auto player = text->find("NUVAVPlayerController");
    ASSERT_NE(source, std::string::npos) << *text;
    ASSERT_NE(snapshot, std::string::npos) << *text;
    ASSERT_NE(player, std::string::npos) << *text;
    EXPECT_LT(source, snapshot) << *text;
    EXPECT_LT(snapshot, player) << "the player above the snapshot\n" << *text;
}

}  // namespace
