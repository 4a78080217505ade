/*
 * Runs the TOS storage service against a real folder tree: one folder per locale code, deleted on
 * its own, with a package unpacked in place. Tests ask the service for a locale's file URL, turn
 * it into a path, put a package there and then look at the disk. The service reports a refusal in
 * three ways: no URL, a filled error argument, or an error handed to a completion.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ArchiveTestSupport.hpp"
#include "Platform/foundation/URL.hpp"
#include "Zova/archive/NUVTOSPersistentService.hpp"
#include "tests/support/SourceTree.hpp"

namespace archivetest {
namespace {

class NUVTOSPersistentServiceTest : public ArchiveTest {
protected:
    // The parse result is dereferenced unchecked, so pass only a URL the service has already
    // returned.
    static std::string folderOf(const std::string& fileURL) { return platform::URL::parse(fileURL)->path(); }
    // The demo tenant's HTML package, copied into the folder.
    static std::string placePackage(const std::string& folder) {
        // The helper returns a value, and gtest allows its fatal ASSERT_ macros only in void
        // functions, hence EXPECT_ here.
        auto bytes = platform::readFile(zovatest::sourcePath("tools/backend/data/packages/html-package.zip"));
        EXPECT_TRUE(bytes);
        std::string path = folder + "/TOS.zip";
        EXPECT_TRUE(platform::writeFileAtomically(path, *bytes));
        return path;
    }
};

TEST_F(NUVTOSPersistentServiceTest, FolderPerPlainLocaleCodeCreatedWhenAskedFor) {
    auto first = NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode("fr_FR");
    ASSERT_TRUE(first);
    EXPECT_TRUE(platform::FileManager::defaultManager().isDirectory(folderOf(*first)));
    // The second call finds the folder already there and must give the same URL instead of
    // failing.
    EXPECT_EQ(NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode("fr_FR"), first);
    // Besides a missing or empty code, anything that would act as a path is refused: "../x" would
    // climb out of the parent folder and "a/b" would nest.
    for (const std::optional<std::string>& refused : {std::optional<std::string>(), std::optional<std::string>(""),
                                                      std::optional<std::string>("../x"),
                                                      std::optional<std::string>("a/b")}) {
        SCOPED_TRACE(refused.value_or("(none)"));
        EXPECT_FALSE(NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode(refused));
    }
}

TEST_F(NUVTOSPersistentServiceTest, DeleteRemovesTheLocaleFolderOnlyAndReportsARefusedCode) {
    std::string french = folderOf(*NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode("fr_FR"));
    std::string english = folderOf(*NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode("en_US"));
    placePackage(french);
    platform::Error error;
    NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode("fr_FR", &error);
    EXPECT_FALSE(exists(french));
    EXPECT_TRUE(exists(english));

    // Taken literally, ".." would name a directory above the locale folder, so the English folder
    // must survive the call.
    NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode("..", &error);
    EXPECT_EQ(error.code, 9000);
    EXPECT_TRUE(exists(english));
    // Callers may pass a null error pointer, even when the code is refused.
    NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode(std::nullopt, nullptr);
    EXPECT_TRUE(exists(english));
}

TEST_F(NUVTOSPersistentServiceTest, UnpackAnswersBothWays) {
    std::string folder = folderOf(*NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode("fr_FR"));
    std::string package = placePackage(folder);
    int calls = 0;
    std::optional<platform::Error> reported;
    // The lambda captures locals by reference and the results are checked straight after the call,
    // so the completion has to run before the method returns, exactly once.
    NUVTOSPersistentService::unzipTOSWithTosPackage(package, [&](const std::optional<platform::Error>& error) {
        ++calls;
        reported = error;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(exists(folder + "/index.html"));
    // A successful unpack removes the package and leaves only its contents.
    EXPECT_FALSE(exists(package));

    // Not an archive, or no path at all: an error, and the file stays where it is.
    std::string page = folder + "/page.zip";
    ASSERT_TRUE(platform::writeFileAtomically(page, platform::Data{'<', 'h', '>'}));
    auto error = NUVTOSPersistentService::unzipContent(page);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 9000);
    EXPECT_TRUE(exists(page));
    EXPECT_TRUE(NUVTOSPersistentService::unzipContent(std::nullopt));
    calls = 0;
    NUVTOSPersistentService::unzipTOSWithTosPackage(std::nullopt, [&](const std::optional<platform::Error>& failed) {
        ++calls;
        reported = failed;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace archivetest
