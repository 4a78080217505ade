/*
 * Checks which image BundleHelpers::appIcon() picks from the main bundle's information file. A
 * throwaway bundle directory holds two square icons, and each case writes its own information file
 * there before asking for the icon. The icons differ in size alone, so the width tells which file
 * was loaded.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/signin/ui/BundleHelpers.hpp"

namespace {

using zova::BundleHelpers;

// A bundle of the test's own: two icon files of different widths and the information file given.
class PollingIconBundle {
public:
    // The process id keeps test processes that run at the same time in separate directories, and
    // whatever an earlier process with the same id left there is removed first.
    PollingIconBundle() : path_(std::filesystem::temp_directory_path().string() + "/zova-icon-bundle-" + std::to_string(::getpid())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        writeIcon("PollIconSmall", 20);
        writeIcon("PollIconLarge", 60);
    }
    // The main path is process-wide state, so it stops naming this directory before the directory
    // is deleted.
    ~PollingIconBundle() {
        platform::Bundle::setMainPath("");
        std::filesystem::remove_all(path_);
    }
    // The path is set only after the file is written, so a failed write returns with the main path
    // untouched.
    void use(const platform::Value& info) {
        ASSERT_TRUE(platform::PropertyList::writeFile(path_ + "/Info.plist", info, platform::PropertyList::Format::XML));
        platform::Bundle::setMainPath(path_);
    }

private:
    // A pixel takes four bytes, so a side of 20 needs 20 * 20 * 4 = 1600 of them; the cast makes
    // the product a std::size_t throughout.
    void writeIcon(const std::string& name, std::uint32_t side) {
        auto image = platform::Image::withPixels(side, side, platform::Data(std::size_t(side) * side * 4, 0xff));
        ASSERT_TRUE(image);
        auto png = image->pngData();
        ASSERT_TRUE(png);
        std::ofstream(path_ + "/" + name + ".png", std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
    std::string path_;
};

platform::Value iconEntry(platform::Value files) {
    return platform::Dictionary{{BundleHelpers::IconsKey, platform::Dictionary{{BundleHelpers::PrimaryIconKey,
                                                                                platform::Dictionary{{BundleHelpers::IconFilesKey, std::move(files)}}}}}};
}

TEST(LearnerPollingBundleIcon, TheLastPrimaryIconFileOrNothingWhenAnyLevelIsMissing) {
    PollingIconBundle bundle;
    struct Case {
        const char* name;
        platform::Value info;
        std::optional<std::uint32_t> width;
    } cases[] = {
        {"no icons entry", platform::Dictionary{{"BundleName", "Zova"}}, std::nullopt},
        {"icons without a primary icon", platform::Dictionary{{BundleHelpers::IconsKey, platform::Dictionary{}}}, std::nullopt},
        {"primary icon without files",
         platform::Dictionary{{BundleHelpers::IconsKey, platform::Dictionary{{BundleHelpers::PrimaryIconKey, platform::Dictionary{}}}}},
         std::nullopt},
        {"files not a list", iconEntry("PollIconLarge"), std::nullopt},
        {"an empty list", iconEntry(platform::Array{}), std::nullopt},
        {"a name without an image", iconEntry(platform::Array{"PollIconLarge", "PollIconMissing"}), std::nullopt},
        {"one file", iconEntry(platform::Array{"PollIconSmall"}), 20},
        {"the last of several", iconEntry(platform::Array{"PollIconSmall", "PollIconLarge"}), 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.use(c.info);
        auto icon = BundleHelpers::appIcon();
        // A wrong presence ends the test here, which keeps the width below from being read out of
        // an empty optional.
        ASSERT_EQ(icon != nullptr, c.width.has_value());
        if (icon) {
            EXPECT_EQ(icon->width(), *c.width);
        }
    }
}

}  // namespace
