/*
 * Pins down the folder layout under the documents folder: where a path lies, which calls create
 * folders, and when a call gives nullopt instead of a path. Learner data lies under Users, shared
 * data under Common and content under Media, with the learner ID and locale filled in from the
 * session that signIn and setStaging prepare. Many tests use the path calls themselves as setup,
 * because asking for a folder path also creates the folder. Later tests build on that to check
 * manifests, deletion and the lookup of an asset's type from the folders on disk.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/runtime/Cache.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVKeyChain.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/store/NUVPersistentService.hpp"

using zova::NUVPersistentService;
using Path = NUVPersistentService::Path;

namespace {

// Adds a file-writing helper to the shared store fixture. A failed ASSERT_TRUE inside the helper
// leaves just the helper, so the calling test is marked as failed but carries on with its next
// line.
class NUVPersistentServiceTest : public zovatest::StoreTest {
protected:
    void writeText(const std::string& path, const std::string& text) {
        ASSERT_TRUE(platform::writeFileAtomically(path, platform::Text::data(text)));
    }
};

// One row of the layout table. The path is a callable rather than a ready string so that the
// folder is made inside the checking loop, under the row's own trace name.
struct PathCase {
    const char* name;
    std::function<Path()> path;
    const char* expected;  // after D
    const char* folder;    // the folder the call leaves behind (after D); nullptr: none is made
};

TEST_F(NUVPersistentServiceTest, EveryPathLiesWhereTheLayoutSaysAndMakesItsFolder) {
    signIn(1234, "en_US");
    // Adapts the functions that return a plain string, which need neither learner nor locale, to
    // the optional result the table works with. The inner lambda copies the function pointer, so
    // it stays valid after this call returns.
    auto fixed = [](std::string (*op)()) { return [op] { return Path(op()); }; };
    // The expected paths are written out in full rather than built from shared pieces, so a change
    // to the layout on disk shows up as a failing row. Learner files follow the signed-in learner:
    // the 99 passed for communication and leaderboard details does not appear in the path, which
    // has User1234. The learner-specific QSP folders end in the same ID, as in
    // LearnAssets/42/1234. The faq, help and welcome roots for one locale are the same folder, so
    // the later two rows also cover a folder that already exists.
    const PathCase cases[] = {
        {"users root", fixed(&NUVPersistentService::currentUserDataRootFolderPath), "/Users", "/Users"},
        {"learner folder", &NUVPersistentService::currentUserDataFolderPath, "/Users/User1234", "/Users/User1234"},
        {"photo", &NUVPersistentService::learnerPhotoFilePath, "/Users/User1234/UserPhoto/UserPhoto.png",
         "/Users/User1234/UserPhoto"},
        {"communication details", [] { return NUVPersistentService::learnerCommunicationDetailsFilePath(99); },
         "/Users/User1234/Communications/communicationDetails.plist", "/Users/User1234/Communications"},
        {"learner details", &NUVPersistentService::learnerDetailsFilePath,
         "/Users/User1234/UserDetails/UserDetails.archive", "/Users/User1234/UserDetails"},
        {"assessments", &NUVPersistentService::learnerAssessmentsFilePath,
         "/Users/User1234/Assessments/UserAssessments.archive", "/Users/User1234/Assessments"},
        {"audience selection", &NUVPersistentService::audiencesSelectionFilePath,
         "/Users/User1234/AudieceSelection/AudieceSelection.archive", "/Users/User1234/AudieceSelection"},
        {"leaderboard details", [] { return NUVPersistentService::leaderboardDetailsFilePath(99); },
         "/Users/User1234/Leaderboards/LeaderboardDetails.plist", "/Users/User1234/Leaderboards"},
        {"common root", fixed(&NUVPersistentService::commonDataRootFolderPath), "/Common", "/Common"},
        {"audiences", fixed(&NUVPersistentService::audiencesFilePath), "/Common/Audience/Audiences.archive",
         "/Common/Audience"},
        {"view as", fixed(&NUVPersistentService::viewAsSelectionPath),
         "/Common/viewAsSelection/viewAsSelection.archive", "/Common/viewAsSelection"},
        {"configuration", fixed(&NUVPersistentService::configurationFilePath),
         "/Common/Configuration/Configuration.plist", "/Common/Configuration"},
        {"feedback categories", fixed(&NUVPersistentService::feedbackCategoriesFilePath),
         "/Common/FeedbackCategories/FeedbackCategories.Archieve", "/Common/FeedbackCategories"},
        {"tos root", fixed(&NUVPersistentService::tosRootPath), "/Common/TOS", "/Common/TOS"},
        {"localized tos", [] { return NUVPersistentService::localizedTOSFolderPath("fr_FR"); }, "/Common/TOS/fr_FR",
         "/Common/TOS/fr_FR"},
        {"faq root", [] { return NUVPersistentService::faqRootPath("de_DE"); }, "/Common/de_DE", "/Common/de_DE"},
        {"help root", [] { return NUVPersistentService::helpRootPath("de_DE"); }, "/Common/de_DE", "/Common/de_DE"},
        {"welcome root", [] { return NUVPersistentService::welcomeRootPath("de_DE"); }, "/Common/de_DE",
         "/Common/de_DE"},
        {"faq", [] { return NUVPersistentService::localizedFAQFolderPath("ja_JP"); }, "/Common/ja_JP/FAQ",
         "/Common/ja_JP/FAQ"},
        {"help", [] { return NUVPersistentService::localizedHelpFolderPath("ja_JP"); }, "/Common/ja_JP/HELP",
         "/Common/ja_JP/HELP"},
        {"welcome", [] { return NUVPersistentService::localizedWelcomeFolderPath("ja_JP"); }, "/Common/ja_JP/WELCOME",
         "/Common/ja_JP/WELCOME"},
        {"leaderboard root", &NUVPersistentService::LeaderBoardRootPath, "/Common/en_US/Leaderboard",
         "/Common/en_US/Leaderboard"},
        {"badges root", &NUVPersistentService::badgesRootPath, "/Common/en_US/Badges", "/Common/en_US/Badges"},
        {"badge folder", [] { return NUVPersistentService::badgesFolderPath(5); }, "/Common/en_US/Badges/5",
         "/Common/en_US/Badges/5"},
        {"badge image", [] { return NUVPersistentService::badgeImagePath(6); }, "/Common/en_US/Badges/6/Badge.png",
         "/Common/en_US/Badges/6"},
        {"profile badge", [] { return NUVPersistentService::profileBadgePath(7); },
         "/Common/en_US/Badges/7/ProfileBadge.png", "/Common/en_US/Badges/7"},
        {"achievement root", &NUVPersistentService::achievementImagesRootPath, "/Common/en_US/AchievementImages",
         "/Common/en_US/AchievementImages"},
        {"achievement image", [] { return NUVPersistentService::achievementImagePath("LEVEL_UP"); },
         "/Common/en_US/AchievementImages/LEVEL_UP/Badge.png", "/Common/en_US/AchievementImages/LEVEL_UP"},
        {"media", fixed(&NUVPersistentService::mediaPath), "/Media", "/Media"},
        {"dependency root", fixed(&NUVPersistentService::depencyContentRootFolderPath), "/Media/zova-dependencies",
         "/Media/zova-dependencies"},
        {"dependency", [] { return NUVPersistentService::depencyContentFolderPathForContentNamed("player-2.1"); },
         "/Media/zova-dependencies/player-2.1", "/Media/zova-dependencies/player-2.1"},
        {"course qsp", fixed(&NUVPersistentService::courseQSPPath), "/Media/QSP", "/Media/QSP"},
        {"localized media", [] { return NUVPersistentService::localizedMediaRootFolderPath("es_MX"); },
         "/Media/es_MX", "/Media/es_MX"},
        {"media locale", &NUVPersistentService::prefrerredLocaleMediaRootFolderPath, "/Media/en_US", "/Media/en_US"},
        {"images", &NUVPersistentService::imagesRootPath, "/Media/en_US/Images", "/Media/en_US/Images"},
        {"videos", &NUVPersistentService::videosRootPath, "/Media/en_US/Videos", "/Media/en_US/Videos"},
        {"learn asset root", &NUVPersistentService::learAssetRootFolderPath, "/Media/en_US/LearnAssets",
         "/Media/en_US/LearnAssets"},
        {"learn asset", [] { return NUVPersistentService::learnAssetFolderPath(42); }, "/Media/en_US/LearnAssets/42",
         "/Media/en_US/LearnAssets/42"},
        {"learn package", [] { return NUVPersistentService::learnAssetPackageFolderPath(42); },
         "/Media/en_US/LearnAssets/42/Package", "/Media/en_US/LearnAssets/42/Package"},
        {"qsp learn asset", [] { return NUVPersistentService::QSPLearnAssetFolderPath(42); },
         "/Media/en_US/LearnAssets/42/1234", "/Media/en_US/LearnAssets/42/1234"},
        {"communication root", &NUVPersistentService::communicationAssetRootFolderPath,
         "/Media/en_US/CommunicationAssets", "/Media/en_US/CommunicationAssets"},
        {"communication", [] { return NUVPersistentService::communicationAssetFolderPath(8); },
         "/Media/en_US/CommunicationAssets/8", "/Media/en_US/CommunicationAssets/8"},
        {"communication package", [] { return NUVPersistentService::communicationAssetPackageFolderPath(8); },
         "/Media/en_US/CommunicationAssets/8/Package", "/Media/en_US/CommunicationAssets/8/Package"},
        {"qsp communication", [] { return NUVPersistentService::QSPCommunicationAssetFolderPath(8); },
         "/Media/en_US/CommunicationAssets/8/1234", "/Media/en_US/CommunicationAssets/8/1234"},
        {"category", [] { return NUVPersistentService::categoryFolderPath(-3); }, "/Media/en_US/Categories/-3",
         "/Media/en_US/Categories/-3"},
        {"collection", [] { return NUVPersistentService::guidedLearningFolderPath(11); },
         "/Media/en_US/GuidedLearning/11", "/Media/en_US/GuidedLearning/11"},
        {"collection resources", [] { return NUVPersistentService::guidedLearningResourcesFolderPath(12); },
         "/Media/en_US/GuidedLearning/12", "/Media/en_US/GuidedLearning/12"},
        {"qsp root", &NUVPersistentService::QSPRootFolderPath, "/Media/en_US/QSP", "/Media/en_US/QSP"},
        {"qsp assessment", [] { return NUVPersistentService::QSPAssessmentFolderPath(3); }, "/Media/en_US/QSP/3",
         "/Media/en_US/QSP/3"},
        {"qsp assessment learner", [] { return NUVPersistentService::QSPAssessmentLearnerFolderPath(3); },
         "/Media/en_US/QSP/3/1234", "/Media/en_US/QSP/3/1234"},
        {"event", [] { return NUVPersistentService::eventFolderPath(4); }, "/Media/en_US/Events/4",
         "/Media/en_US/Events/4"},
        {"course root", &NUVPersistentService::courseRootPath, "/Media/en_US/Events/Course", "/Media/en_US/Events/Course"},
        {"course", [] { return NUVPersistentService::courseFolderPath(9); }, "/Media/en_US/Events/Course/9",
         "/Media/en_US/Events/Course/9"},
        {"program root", &NUVPersistentService::programEntityRootPath, "/Media/en_US/Program", "/Media/en_US/Program"},
        {"program entity", [] { return NUVPersistentService::programEntityFolderPath(10); }, "/Media/en_US/Program/10",
         "/Media/en_US/Program/10"},
        {"program history", [] { return NUVPersistentService::programHistoryFolderPath(10); },
         "/Media/en_US/Program/History/10", "/Media/en_US/Program/History/10"},
        {"file in folder", [] { return NUVPersistentService::filePathWithFileName("a.pdf", "Docs"); },
         "/Media/en_US/Docs/a.pdf", "/Media/en_US/Docs"},
        {"feedback", &NUVPersistentService::feedbackSubmitionsFolderPath, "/Users/FeedbackSubmitions/1234", nullptr},
    };
    const std::string D = documents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call has to come before the folder check below, since it is what creates the folder.
        // For a file path the folder is the file's parent: asking for Badges/6/Badge.png makes
        // Badges/6 but not the image.
        Path path = c.path();
        // Stops the whole test on a missing path, because the next line dereferences it.
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, D + c.expected);
        // A row without a folder must leave nothing at its path, not even an empty directory.
        if (c.folder) EXPECT_TRUE(isDirectory(D + c.folder));
        else EXPECT_FALSE(exists(*path));
    }
}

// The table above cannot show this fully, because its earlier rows have already made Users. Here
// the feedback path is the first one asked for, so even the parent folder must be absent
// afterwards.
TEST_F(NUVPersistentServiceTest, FeedbackFolderCreatesNothing) {
    signIn(1234);
    ASSERT_TRUE(NUVPersistentService::feedbackSubmitionsFolderPath());
    EXPECT_FALSE(exists(documents() + "/Users"));
}

// A relative form is the absolute path with the documents folder cut off, leaving the leading
// slash. Joining is therefore plain concatenation: "/Media/en_US/LearnAssets/42" goes directly
// after the documents path. This is what lets a stored path survive a change of the container's
// location.
TEST_F(NUVPersistentServiceTest, RelativeFormsStartWithASlashAndJoinBackAlsoInAMovedContainer) {
    signIn(1234);
    // Both halves of a pair are computed here, while the first container is still in use. The
    // absolute halves would not match once the container moves.
    const std::pair<Path, Path> pairs[] = {
        {NUVPersistentService::relativeLearnAssetFolderPath(42), NUVPersistentService::learnAssetFolderPath(42)},
        {NUVPersistentService::relativeLearnAssetPackageFolderPath(42),
         NUVPersistentService::learnAssetPackageFolderPath(42)},
        {NUVPersistentService::relativeCommunicationAssetPackageFolderPath(8),
         NUVPersistentService::communicationAssetPackageFolderPath(8)},
        {NUVPersistentService::relativeBadgesFolderPath(5), NUVPersistentService::badgesFolderPath(5)},
        {NUVPersistentService::relativeBadgeImagePath(5), NUVPersistentService::badgeImagePath(5)},
        {NUVPersistentService::relativeAchievementImagePath("K"), NUVPersistentService::achievementImagePath("K")},
        {NUVPersistentService::relativeAchievementImagesFolderPath("K"),
         NUVPersistentService::achievementImagesFolderPath("K")},
        {NUVPersistentService::relativeLeaderBoardFolderPath(), NUVPersistentService::LeaderBoardRootPath()},
        {NUVPersistentService::relativeCategoryFolderPath(2), NUVPersistentService::categoryFolderPath(2)},
        {NUVPersistentService::relativeGuidedLearningFolderPath(2), NUVPersistentService::guidedLearningFolderPath(2)},
        {NUVPersistentService::relativeEventFolderPath(2), NUVPersistentService::eventFolderPath(2)},
        {NUVPersistentService::relativeCourseFolderPath(2), NUVPersistentService::courseFolderPath(2)},
        {NUVPersistentService::relativeProgramEntityFolderPath(2), NUVPersistentService::programEntityFolderPath(2)},
        {NUVPersistentService::relativeProgramHistoryFolderPath(2), NUVPersistentService::programHistoryFolderPath(2)},
        {NUVPersistentService::relativeMediaPath(), NUVPersistentService::mediaPath()},
    };
    std::vector<std::string> relatives;
    for (const auto& [relative, absolute] : pairs) {
        // Both halves are dereferenced below, so a missing one ends the test here.
        ASSERT_TRUE(relative && absolute);
        EXPECT_TRUE(relative->starts_with("/")) << *relative;
        EXPECT_EQ(NUVPersistentService::abslutePathForRelativePath(*relative), *absolute);
        relatives.push_back(*relative);
    }
    EXPECT_EQ(relatives.front(), "/Media/en_US/LearnAssets/42");

    // A new installation place: the stored relative forms resolve under the new documents folder.
    platform::TemporaryContainer moved;
    for (const auto& relative : relatives)
        EXPECT_EQ(NUVPersistentService::abslutePathForRelativePath(relative), moved.path() + "/Documents" + relative);
}

// The image kind picks both the parent folder and the file name, while the ID 7 picks the folder
// between them. Kinds 0, 3 and 5 lie with the learn assets, 6 and 9 with guided learning, 10 with
// categories, 11 and 13 under Events, and 14 and 16 under Program. The values 17 and -1 have no
// image of their own and give the bare learn asset folder, so a caller can get a folder where it
// expects a file.
TEST_F(NUVPersistentServiceTest, ImageKindsChooseFolderAndFileName) {
    signIn(1234);
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "/Media/en_US/LearnAssets/7/assetSmallThumbnail.png"},
        {3, "/Media/en_US/LearnAssets/7/assetBigThumbnailTavix.png"},
        {5, "/Media/en_US/LearnAssets/7/featuredAsset.png"},
        {6, "/Media/en_US/GuidedLearning/7/guidedLearningPortrait.png"},
        {9, "/Media/en_US/GuidedLearning/7/guidedLearningThumbnailWithoutBlur.png"},
        {10, "/Media/en_US/Categories/7/Category.png"},
        {11, "/Media/en_US/Events/7/Event.png"},
        {13, "/Media/en_US/Events/Course/7/courseLandscape.png"},
        {14, "/Media/en_US/Program/7/portrait.png"},
        {16, "/Media/en_US/Program/History/7/history.png"},
        {17, "/Media/en_US/LearnAssets/7"},
        {-1, "/Media/en_US/LearnAssets/7"},
    };
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(kind);
        // The table holds plain numbers so that it can include 17 and -1, and the cast passes them
        // on as the enum type the functions take.
        auto type = static_cast<zova::NUVAssetImageType>(kind);
        EXPECT_EQ(NUVPersistentService::relativeLearnAssetImagePathForType(type, 7), expected);
        EXPECT_EQ(NUVPersistentService::learnAssetImagePathForType(type, 7), documents() + expected);
    }
}

// Two locales are in play while staging is on: Media paths take the staging locale, fr_CA, and the
// Common folders for badges and leaderboards keep the learner's, en_US.
TEST_F(NUVPersistentServiceTest, StagingMovesMediaButNotTheCommonLocaleFolders) {
    signIn(1234, "en_US");
    setStaging(true, "fr_CA");
    EXPECT_EQ(NUVPersistentService::learnAssetFolderPath(3), documents() + "/Media/fr_CA/LearnAssets/3");
    EXPECT_EQ(NUVPersistentService::badgesRootPath(), documents() + "/Common/en_US/Badges");
    EXPECT_EQ(NUVPersistentService::LeaderBoardRootPath(), documents() + "/Common/en_US/Leaderboard");

    // The staging locale stays set here, but with the switch off it has no effect and Media
    // returns to en_US.
    setStaging(false, "fr_CA");
    EXPECT_EQ(NUVPersistentService::learnAssetFolderPath(3), documents() + "/Media/en_US/LearnAssets/3");

    // Staging on without a staging locale: no media path rather than the learner's folders.
    setStaging(true, std::nullopt);
    EXPECT_EQ(NUVPersistentService::learnAssetFolderPath(3), std::nullopt);
    EXPECT_EQ(NUVPersistentService::badgesRootPath(), documents() + "/Common/en_US/Badges");
}

// With nobody signed in, the learner ID is read from the keychain's authDetails item, so ID 77
// gives Users/User77. The installed flag must be set beforehand, or the item would count as left
// over from an earlier installation, as the next test shows. A signed-in learner takes precedence
// over the stored one.
TEST_F(NUVPersistentServiceTest, SignedOutTheLearnerFolderIsTheLastLearnersAfterTheReinstallCheck) {
    EXPECT_TRUE(platform::UserDefaults::standard().set(zova::NUVLearnerDetails::AppInstalledKey, "YES"));
    zova::NUVKeyChain::saveObject(platform::Value(platform::Dictionary{{"learnerID", 77}}), "authDetails");
    EXPECT_EQ(NUVPersistentService::currentUserDataFolderPath(), documents() + "/Users/User77");
    EXPECT_EQ(NUVPersistentService::learnerDetailsFilePath(), documents() + "/Users/User77/UserDetails/UserDetails.archive");
    // The QSP and feedback folders need a signed-in learner.
    EXPECT_EQ(NUVPersistentService::feedbackSubmitionsFolderPath(), std::nullopt);

    signIn(5);
    EXPECT_EQ(NUVPersistentService::currentUserDataFolderPath(), documents() + "/Users/User5");
}

// The stored item is the same as in the test above, but the installed flag is not set. Once the
// path call has returned, the flag reads YES and the old item is gone, so the stale ID cannot turn
// up on a later call either. The test relies on starting with the flag unset.
TEST_F(NUVPersistentServiceTest, AnItemLeftByAnEarlierInstallationNamesNoLearner) {
    zova::NUVKeyChain::saveObject(platform::Value(platform::Dictionary{{"learnerID", 77}}), "authDetails");
    EXPECT_EQ(NUVPersistentService::currentUserDataFolderPath(), std::nullopt);
    EXPECT_EQ(platform::UserDefaults::standard().string("AppInstalled"), "YES");
    EXPECT_EQ(zova::NUVKeyChain::objectForKey("authDetails"), std::nullopt);
    // A missing ID must not be treated as empty text, which would produce a folder named just
    // "User".
    EXPECT_FALSE(exists(documents() + "/Users/User"));
}

// Covers the two missing inputs in turn: first no learner at all, then a learner without a locale.
// The relative image path is in the first list too, since it also contains the locale.
TEST_F(NUVPersistentServiceTest, WithoutLearnerOrLocaleNoPathIsMade) {
    const std::function<Path()> needsLearner[] = {
        &NUVPersistentService::currentUserDataFolderPath, &NUVPersistentService::learnerPhotoFilePath,
        &NUVPersistentService::feedbackSubmitionsFolderPath, &NUVPersistentService::badgesRootPath,
        [] { return NUVPersistentService::badgeImagePath(1); }, &NUVPersistentService::learAssetRootFolderPath,
        [] { return NUVPersistentService::relativeLearnAssetImagePathForType(zova::NUVAssetImageTypeAsset, 1); },
    };
    for (const auto& path : needsLearner) EXPECT_EQ(path(), std::nullopt);

    // The learner folder has no locale in it, so it still works. The paths that contain a locale
    // give nullopt, including the assessment folder, whose learner ID is known.
    signIn(1234, std::nullopt);
    EXPECT_EQ(NUVPersistentService::currentUserDataFolderPath(), documents() + "/Users/User1234");
    EXPECT_EQ(NUVPersistentService::badgesRootPath(), std::nullopt);
    EXPECT_EQ(NUVPersistentService::learnAssetFolderPath(1), std::nullopt);
    EXPECT_EQ(NUVPersistentService::QSPAssessmentLearnerFolderPath(1), std::nullopt);
    // These are the folders that would appear if a missing part were simply skipped:
    // Common/Badges, for instance, is Common/en_US/Badges without its locale.
    EXPECT_FALSE(exists(documents() + "/Users/User"));
    EXPECT_FALSE(exists(documents() + "/Common/Badges"));
    EXPECT_FALSE(exists(documents() + "/Media/LearnAssets"));
}

TEST_F(NUVPersistentServiceTest, NamesFromOutsideMustBeOnePlainComponent) {
    signIn(1234);
    // The list covers empty text, the two dot names, slashes at the start and in the middle, and
    // an embedded zero byte. The zero byte needs the explicit length 3, or the string would shrink
    // to the acceptable name "a".
    const std::string hostile[] = {"", ".", "..", "../../etc", "a/b", "/abs", std::string("a\0b", 3)};
    for (const auto& name : hostile) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NUVPersistentService::depencyContentFolderPathForContentNamed(name), std::nullopt);
        EXPECT_EQ(NUVPersistentService::achievementImagesFolderPath(name), std::nullopt);
        EXPECT_EQ(NUVPersistentService::achievementImagePath(name), std::nullopt);
        EXPECT_EQ(NUVPersistentService::localizedTOSFolderPath(name), std::nullopt);
        EXPECT_EQ(NUVPersistentService::localizedWelcomeFolderPath(name), std::nullopt);
        EXPECT_EQ(NUVPersistentService::faqRootPath(name), std::nullopt);
        EXPECT_EQ(NUVPersistentService::localizedMediaRootFolderPath(name), std::nullopt);
        // The file name and the folder name are tested separately, with a good value in the other
        // position, so that a nullopt can be traced to one argument.
        EXPECT_EQ(NUVPersistentService::filePathWithFileName(name, "Docs"), std::nullopt);
        EXPECT_EQ(NUVPersistentService::filePathWithFileName("a.pdf", name), std::nullopt);

        // The locale is a path component as well, so the same names are tried as the learner's
        // locale and then as the staging locale.
        signIn(1234, name);
        EXPECT_EQ(NUVPersistentService::badgesRootPath(), std::nullopt);
        EXPECT_EQ(NUVPersistentService::learAssetRootFolderPath(), std::nullopt);
        // The good locale is restored before staging is switched on, which leaves the staging
        // locale as the sole reason for the nullopt below.
        signIn(1234, "en_US");
        setStaging(true, name);
        EXPECT_EQ(NUVPersistentService::learAssetRootFolderPath(), std::nullopt);
        // Staging has to be off again for the next pass. The Docs path lies under the Media
        // locale, so a bad locale left in place would give nullopt whatever the name was, and the
        // check would prove nothing.
        setStaging(false, std::nullopt);
    }
    // Nothing was made outside the documents folder.
    EXPECT_FALSE(exists(containerPath() + "/etc"));
    // This is where "/abs" would land if it were appended to Media with its leading slash dropped
    // or doubled.
    EXPECT_FALSE(exists(documents() + "/Media/abs"));
}

// The two manifest calls return different things. For a learn asset the result is the whole JSON
// object, with the dependencies available through a second call. For a communication asset it is
// the dependencies array itself, here just "shared". A manifest that has not been written yet
// gives nullopt.
TEST_F(NUVPersistentServiceTest, ManifestsAndTheirDependencies) {
    signIn(1234);
    EXPECT_EQ(NUVPersistentService::learnAssetPackageManifest(42), std::nullopt);
    EXPECT_EQ(NUVPersistentService::learnAssetDepencies(42), std::nullopt);
    EXPECT_EQ(NUVPersistentService::communicationAssetPackageManifest(8), std::nullopt);

    // Asking for the package folder path also creates the folder, so the manifest has a place to
    // be written to.
    writeText(*NUVPersistentService::learnAssetPackageFolderPath(42) + "/manifest.json",
              R"({"name":"course","dependencies":[{"name":"player","version":"2"}]})");
    writeText(*NUVPersistentService::communicationAssetPackageFolderPath(8) + "/manifest.json",
              R"({"dependencies":["shared"]})");
    writeText(*NUVPersistentService::learnAssetPackageFolderPath(43) + "/manifest.json", R"({"name":"plain"})");

    auto manifest = NUVPersistentService::learnAssetPackageManifest(42);
    ASSERT_TRUE(manifest);
    EXPECT_EQ((*manifest)["name"], platform::Value("course"));
    platform::Value dependencies(platform::Array{platform::Dictionary{{"name", "player"}, {"version", "2"}}});
    EXPECT_EQ(NUVPersistentService::learnAssetDepencies(42), dependencies);
    // Asset 43 has a manifest but no dependencies key, and the result is nullopt rather than an
    // empty array.
    EXPECT_EQ(NUVPersistentService::learnAssetDepencies(43), std::nullopt);
    EXPECT_EQ(NUVPersistentService::communicationAssetPackageManifest(8), platform::Value(platform::Array{"shared"}));
}

// The completion block runs before the call returns, which is why the counter can be checked on
// the next line. It also runs when there is no Media folder to delete, so a caller waiting for it
// is not left hanging.
TEST_F(NUVPersistentServiceTest, DeletingAllAssetsRemovesMediaAndAlwaysCompletes) {
    signIn(1234);
    int completions = 0;
    NUVPersistentService::deleteAllAssetsWithCompletionBlock([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(exists(documents() + "/Media"));

    writeText(*NUVPersistentService::learnAssetPackageFolderPath(1) + "/index.html", "<html/>");
    // Called for its side effect: it adds a dependency folder under Media, so that the deletion
    // has more than learn assets to remove.
    NUVPersistentService::depencyContentFolderPathForContentNamed("player");
    // Badges lie under Common and must survive the deletion of Media.
    auto badges = NUVPersistentService::badgesFolderPath(1);
    NUVPersistentService::deleteAllAssetsWithCompletionBlock([&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(exists(documents() + "/Media"));
    EXPECT_TRUE(isDirectory(*badges));
    // A null completion block is accepted, here with Media already gone.
    NUVPersistentService::deleteAllAssetsWithCompletionBlock(nullptr);
}

// Badge images and achievement images are sibling folders under the Common locale folder, and one
// call removes both. It also drops the matching cache entries, since a cached badge would
// otherwise outlive its file.
TEST_F(NUVPersistentServiceTest, DeletingAllBadgesRemovesBothImageFoldersAndEmptiesTheBadgeCache) {
    signIn(1234);
    writeText(*NUVPersistentService::badgeImagePath(1), "png");
    writeText(*NUVPersistentService::achievementImagePath("LEVEL"), "png");
    auto& cache = zova::NUVCache::sharedCache();
    // The last argument selects the part of the cache: the entry stored with 3 must go and the one
    // stored with 2 must stay.
    cache.setObject(1, "badge", 3);
    cache.setObject(2, "other", 2);

    bool completed = false;
    NUVPersistentService::deleteAllBadgesWithCompletionBlock([&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(exists(documents() + "/Common/en_US/Badges"));
    EXPECT_FALSE(exists(documents() + "/Common/en_US/AchievementImages"));
    EXPECT_FALSE(cache.objectForKey("badge", 3).has_value());
    EXPECT_TRUE(cache.objectForKey("other", 2).has_value());
    // The cache is shared across the process, so the surviving entry is cleared here to keep it
    // out of later tests.
    cache.removeAllObjects();
}

// The type is worked out from the folders on disk: 1 when the ID has a learn asset folder, 2 when
// it has a communication asset folder, and 0 when it has neither. Asset 6 has both and counts as
// 2, so the communication root takes precedence. Asking for a path creates its folder, so merely
// calling learnAssetFolderPath for an unknown ID would change the answer.
TEST_F(NUVPersistentServiceTest, AssetTypeLooksForTheIDInTheMediaRoots) {
    signIn(1234);
    NUVPersistentService::learnAssetFolderPath(5);
    NUVPersistentService::communicationAssetFolderPath(6);
    NUVPersistentService::learnAssetFolderPath(6);
    // Folder 70 is there to show that the whole name is compared: ID 7 must still give 0, although
    // "70" begins with it.
    NUVPersistentService::learnAssetFolderPath(70);
    EXPECT_EQ(NUVPersistentService::assetType(5), 1);
    EXPECT_EQ(NUVPersistentService::assetType(6), 2);
    EXPECT_EQ(NUVPersistentService::assetType(7), 0);

    platform::Error error;
    EXPECT_TRUE(NUVPersistentService::isAssetType(1, 5, &error));
    EXPECT_FALSE(NUVPersistentService::isAssetType(2, 5, &error));
    EXPECT_TRUE(NUVPersistentService::isAssetType(2, 6, &error));
    EXPECT_FALSE(NUVPersistentService::isAssetType(1, 7, &error));

    // The media roots need the learner's locale. After signing out the folders are still on disk
    // but cannot be located, so the type falls to 0 and isAssetType reports an error in the app's
    // own domain.
    signOut();
    EXPECT_EQ(NUVPersistentService::assetType(5), 0);
    EXPECT_FALSE(NUVPersistentService::isAssetType(1, 5, &error));
    EXPECT_EQ(error.domain, zova::NUVDomain);
}

// The configured value is a relative path and is joined to the container itself, not to its
// documents folder. No learner is signed in, so this path depends on the environment alone.
TEST_F(NUVPersistentServiceTest, SharedContentFolderComesFromTheEnvironment) {
    writeEnvironment("QA", platform::Dictionary{{"sharedContentURL", "Library/SharedContent"}});
    EXPECT_EQ(NUVPersistentService::sharedContentFolderPath(), containerPath() + "/Library/SharedContent");
}

}  // namespace
