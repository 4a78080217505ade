#pragma once
// Where things lie on the device: every learner, content, image, package and database path under
// the app's documents folder D, the package unzip and the two bulk deletions of downloaded files.
// Class operations only; the persistent services derive from it.
//
// Folders are created on the way as each path is asked for; a failed creation is not reported
// (the first write fails). Relative forms are the absolute path without D's prefix and begin
// with "/".
//
// A path that needs the learner or a locale, or takes a name from outside (an award key, a
// package name, a locale code), is nothing when the learner or locale is missing or the name is
// not one plain path component (empty, ".", "..", or holding "/" or NUL); such a refusal is logged.
// The learner folder falls back to the last learner who signed in; the QSP and feedback folders
// need the signed-in learner. P is the learner's preferred locale; L, the media locale, is the
// staging locale while staging is on, else P.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

enum NUVAssetImageType : std::int64_t {
    NUVAssetImageTypeSmallThumbnail = 0,
    NUVAssetImageTypeAsset = 1,
    NUVAssetImageTypeBigThumbnailWithoutBlur = 2,
    NUVAssetImageTypeBigThumbnailTavix = 3,
    NUVAssetImageTypeLandscape = 4,
    NUVAssetImageTypeFeatured = 5,
    NUVAssetImageTypeGuidedLearningPortrait = 6,
    NUVAssetImageTypeGuidedLearningAssetCard = 7,
    NUVAssetImageTypeGuidedLearningLandscape = 8,
    NUVAssetImageTypeGuidedLearningThumbnailWithoutBlur = 9,
    NUVAssetImageTypeCategory = 10,
    NUVAssetImageTypeEvent = 11,
    NUVAssetImageTypeCoursePortrait = 12,
    NUVAssetImageTypeCourseLandscape = 13,
    NUVAssetImageTypeProgramEntityPortrait = 14,
    NUVAssetImageTypeProgramEntityLandscape = 15,
    NUVAssetImageTypeProgramHistory = 16,
};

class NUVPersistentService {
public:
    using Path = std::optional<std::string>;
    using CompletionBlock = std::function<void()>;

    static constexpr const char* ManifestFileName = "manifest.json";
    static constexpr const char* DependenciesKey = "dependencies";
    static constexpr const char* SharedContentKey = "sharedContentURL";
    // The cache of badge images, emptied with the badges.
    static constexpr std::size_t BadgeImageCache = 3;

protected:
    NUVPersistentService() = default;

public:

    // Learner folders under D/Users.
    static std::string currentUserDataRootFolderPath();
    static Path currentUserDataFolderPath();
    static Path feedbackSubmitionsFolderPath();
    static Path learnerPhotoFilePath();
    static Path learnerCommunicationDetailsFilePath(std::int64_t learnerID);
    static Path learnerDetailsFilePath();
    static Path learnerAssessmentsFilePath();
    static Path audiencesSelectionFilePath();
    static Path leaderboardDetailsFilePath(std::int64_t learnerID);

    // Common data under D/Common.
    static std::string commonDataRootFolderPath();
    static std::string audiencesFilePath();
    static std::string viewAsSelectionPath();
    static std::string configurationFilePath();
    static std::string feedbackCategoriesFilePath();
    static std::string tosRootPath();
    static Path localizedTOSFolderPath(const std::string& localeCode);
    static Path faqRootPath(const std::string& localeCode);
    static Path helpRootPath(const std::string& localeCode);
    static Path welcomeRootPath(const std::string& localeCode);
    static Path localizedFAQFolderPath(const std::string& localeCode);
    static Path localizedHelpFolderPath(const std::string& localeCode);
    static Path localizedWelcomeFolderPath(const std::string& localeCode);
    static Path LeaderBoardRootPath();
    static Path relativeLeaderBoardFolderPath();
    static Path badgesRootPath();
    static Path badgesFolderPath(std::int64_t badgeID);
    static Path relativeBadgesFolderPath(std::int64_t badgeID);
    static Path relativeBadgeImagePath(std::int64_t badgeID);
    static Path badgeImagePath(std::int64_t badgeID);
    static Path profileBadgePath(std::int64_t badgeID);
    static Path achievementImagesRootPath();
    static Path achievementImagesFolderPath(const std::string& name);
    static Path relativeAchievementImagesFolderPath(const std::string& name);
    static Path relativeAchievementImagePath(const std::string& name);
    static Path achievementImagePath(const std::string& name);

    // Media under D/Media.
    static std::string mediaPath();
    static std::string relativeMediaPath();
    static std::string depencyContentRootFolderPath();
    static Path depencyContentFolderPathForContentNamed(const std::string& name);
    static std::string courseQSPPath();
    static Path localizedMediaRootFolderPath(const std::string& localeCode);
    static Path prefrerredLocaleMediaRootFolderPath();
    static Path imagesRootPath();
    static Path videosRootPath();
    static Path learAssetRootFolderPath();
    static Path learnAssetFolderPath(std::int64_t assetID);
    static Path relativeLearnAssetFolderPath(std::int64_t assetID);
    static Path learnAssetPackageFolderPath(std::int64_t assetID);
    static Path relativeLearnAssetPackageFolderPath(std::int64_t assetID);
    static Path QSPLearnAssetFolderPath(std::int64_t assetID);
    static Path communicationAssetRootFolderPath();
    static Path communicationAssetFolderPath(std::int64_t communicationID);
    static Path communicationAssetPackageFolderPath(std::int64_t communicationID);
    static Path relativeCommunicationAssetPackageFolderPath(std::int64_t communicationID);
    static Path QSPCommunicationAssetFolderPath(std::int64_t communicationID);
    static Path categoryFolderPath(std::int64_t categoryID);
    static Path relativeCategoryFolderPath(std::int64_t categoryID);
    static Path guidedLearningFolderPath(std::int64_t collectionID);
    static Path guidedLearningResourcesFolderPath(std::int64_t collectionID);
    static Path relativeGuidedLearningFolderPath(std::int64_t collectionID);
    static Path QSPRootFolderPath();
    static Path QSPAssessmentFolderPath(std::int64_t assessmentID);
    static Path QSPAssessmentLearnerFolderPath(std::int64_t assessmentID);
    static Path eventFolderPath(std::int64_t eventID);
    static Path relativeEventFolderPath(std::int64_t eventID);
    static Path courseRootPath();
    static Path courseFolderPath(std::int64_t courseID);
    static Path relativeCourseFolderPath(std::int64_t courseID);
    static Path programEntityRootPath();
    static Path programEntityFolderPath(std::int64_t entityID);
    static Path relativeProgramEntityFolderPath(std::int64_t entityID);
    static Path programHistoryFolderPath(std::int64_t entityID);
    static Path relativeProgramHistoryFolderPath(std::int64_t entityID);
    static Path filePathWithFileName(const std::string& fileName, const std::string& folderName);

    // Content images: the folder and file name the kind selects; an unknown kind gives the learn
    // asset folder itself.
    static Path relativeLearnAssetImagePathForType(NUVAssetImageType type, std::int64_t ID);
    static Path learnAssetImagePathForType(NUVAssetImageType type, std::int64_t ID);

    // D joined with a relative form; nothing is created.
    static std::string abslutePathForRelativePath(const std::string& relativePath);

    // Package manifests ("manifest.json" of the package folder).
    [[nodiscard]] static std::optional<platform::Dictionary> learnAssetPackageManifest(std::int64_t assetID);
    static std::optional<platform::Value> learnAssetDepencies(std::int64_t assetID);
    // The manifest's "dependencies" value, not the whole manifest.
    [[nodiscard]] static std::optional<platform::Value> communicationAssetPackageManifest(std::int64_t communicationID);

    // The local folder of the shared web content ("sharedContentURL" of the environment), read
    // once per process.
    static Path sharedContentFolderPath();

    // Unpacks the ZIP archive at path into the folder that holds it and removes the archive.
    // Refuses the whole archive (writing nothing) when an entry is absolute, climbs with "..", or
    // is a link, or when its entries declare more than the unzip limit or the free space; refuses
    // to write through a link already in the folder; an entry holding more than it declares is
    // damaged. New files are 0600 and new folders 0700. false always comes with an error
    // (NUVDomain 9000); a refused or failed archive is left in place, and what a failed unpack
    // wrote is removed again.
    [[nodiscard]] static bool unzipContent(const std::string& path, platform::Error* error);
    // The most that one archive may declare, far above any real package.
    static constexpr std::uint64_t DefaultUnzipLimit = std::uint64_t{2} << 30;
    // Replaces the limit for the process; DefaultUnzipLimit restores it.
    static void setUnzipLimit(std::uint64_t bytes);

    // Removes D/Media and everything below it, ignoring failures, then calls the completion.
    static void deleteAllAssetsWithCompletionBlock(const CompletionBlock& completion);
    // Removes the badge and achievement image folders of P, empties the badge image cache, then
    // calls the completion.
    static void deleteAllBadgesWithCompletionBlock(const CompletionBlock& completion);

    // 2 when the communication root of L holds an entry named the ID, else 1 when the learn asset
    // root does, else 0.
    static std::int64_t assetType(std::int64_t ID);
    // Kind 1: the learn asset root; any other kind: the communication root.
    static bool isAssetType(std::int64_t kind, std::int64_t ID, platform::Error* error);
};

}  // namespace zova
