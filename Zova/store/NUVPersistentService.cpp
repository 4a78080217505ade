/*
 * Builds the paths under the documents folder where learner data, shared data and media are kept,
 * and creates most of the folders on the way, so asking for a path usually touches the disk. A
 * missing learner or locale, or a refused name, becomes an empty optional that passes through the
 * joins and comes out as no path. Relative paths are absolute ones with the documents prefix cut
 * off. On top of these paths, the rest unpacks archives, reads package manifests, deletes stored
 * trees and tells an asset's kind from the folder that lists its ID.
 */
#include "Zova/store/NUVPersistentService.hpp"

#include <atomic>
#include <filesystem>
#include <string_view>

#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVFileManagerAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/store/internal/StoreLog.hpp"
#include "Zova/store/internal/ZipExtractor.hpp"

namespace zova {

namespace {

using Path = NUVPersistentService::Path;

const platform::FileManager& fileManager() { return platform::FileManager::defaultManager(); }

std::string documents() { return NUVApplicationAdditions::applicationDocumentsDirectoryPath(); }

// Puts one slash between the parts without looking at either. The component may hold slashes of
// its own, as "Events/Course" does.
std::string join(std::string path, std::string_view component) {
    path += '/';
    path += component;
    return path;
}

// Carries a missing folder through a chain of joins, so the helpers need no test at each step.
Path join(const Path& path, std::string_view component) {
    if (!path) return std::nullopt;
    return join(*path, component);
}

// Names from outside (award keys, package names, locale codes) must stay one folder deep.
Path component(const std::string& name, const char* what) {
    // An empty name or "." would mean the parent folder itself and ".." the one above it; a slash
    // would add levels, and a NUL would end the path early in C file calls. So "en-US" passes and
    // "../x" is refused.
    bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                 name.find('\0') == std::string::npos;
    if (plain) return name;
    // The logged name stops at its first NUL; without one, find gives npos and substr keeps the
    // whole name.
    detail::storeLog(std::string("Refused ") + what + " as a path component: \"" + name.substr(0, name.find('\0')) +
                     "\"");
    return std::nullopt;
}

// The result of createPath is dropped, so a returned path does not prove that the folder exists. A
// failure shows up when the path is used.
std::string created(std::string folder) {
    (void)NUVFileManagerAdditions::createPath(fileManager(), folder);
    return folder;
}

// Dereferencing selects the string overload above; passing the optional itself would call this
// function again without end.
Path created(Path folder) {
    if (folder) created(*folder);
    return folder;
}

// Asks for the directory first, so createPath is skipped when the folder is already there.
Path createdWhenMissing(Path folder) {
    if (folder && !fileManager().isDirectory(*folder)) created(*folder);
    return folder;
}

// Cuts by length and does not compare the prefix, so the path must have been built from this same
// D. With D "/d", "/d/Media/en" becomes "/Media/en"; the leading slash stays, so D plus the result
// is the absolute path again.
Path relativeTo(const std::string& D, const Path& absolute) {
    if (!absolute) return std::nullopt;
    return absolute->substr(D.size());
}

// The learner folder's ID: the signed-in learner, else the last one who signed in.
Path learnerFolderID() {
    if (auto learnerID = NUVAppSession::sharedSession().learnerID()) return std::to_string(*learnerID);
    // Keeps the learner's files reachable when the session has no learner. signedInLearnerID has
    // no such fallback and gives nothing then.
    if (auto last = NUVLearnerDetails::lastLoggedInLearnerID()) return std::to_string(*last);
    detail::storeLog("learnerID is nil");
    return std::nullopt;
}

Path signedInLearnerID() {
    if (auto learnerID = NUVAppSession::sharedSession().learnerID()) return std::to_string(*learnerID);
    detail::storeLog("learnerID is nil");
    return std::nullopt;
}

// P: the signed-in learner's preferred locale.
Path preferredLocale() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->preferredLocaleCode) {
        detail::storeLog("preferredLocaleCode is nil");
        return std::nullopt;
    }
    return component(*details->preferredLocaleCode, "locale code");
}

// L: the staging locale while staging is on, else P.
Path mediaLocale() {
    NUVAppSession& session = NUVAppSession::sharedSession();
    if (!session.isStagingOn()) return preferredLocale();
    auto selection = session.userSelectedAudiences();
    std::optional<std::string> code;
    if (selection && selection->locale)
        code = (*selection->locale)[NUVProfileStagingAudienceSelection::LocaleCodeKey].textValue();
    // While staging is on, a missing selection or locale does not fall back to the preferred
    // locale. The caller gets no path, which keeps staged media out of a folder chosen for another
    // locale.
    if (!code) {
        detail::storeLog("staging localeCode is nil");
        return std::nullopt;
    }
    return component(*code, "staging locale code");
}

std::string usersRoot(const std::string& D) { return created(join(D, "Users")); }

// For learner 42 this is D/Users/User42, with both levels created.
Path userFolder(const std::string& D) {
    auto learnerID = learnerFolderID();
    if (!learnerID) return std::nullopt;
    return created(join(usersRoot(D), "User" + *learnerID));
}

// The inner join makes and creates the folder, and the outer one adds the file name, so the file
// itself is not created. For learner 42 the photo is D/Users/User42/UserPhoto/UserPhoto.png.
Path learnerFile(const char* folder, const char* file) { return join(created(join(userFolder(documents()), folder)), file); }

std::string commonRoot(const std::string& D) { return created(join(D, "Common")); }

// Needs neither a learner nor a locale, so there is always a path to return, also before sign-in.
std::string commonFile(const char* folder, const char* file) {
    return join(created(join(commonRoot(documents()), folder)), file);
}

// Creates Common but not the locale folder in it; callers create that, or the subfolder they add
// to it.
Path commonLocaleFolder(const std::string& D, const std::string& localeCode) {
    auto locale = component(localeCode, "locale code");
    if (!locale) return std::nullopt;
    return join(commonRoot(D), *locale);
}

// D/Common/P/name.
Path preferredLocaleCommonFolder(const std::string& D, const char* name) {
    // Uses the preferred locale even while staging is on, unlike the media folders, which follow
    // mediaLocale.
    auto locale = preferredLocale();
    if (!locale) return std::nullopt;
    return created(join(join(commonRoot(D), *locale), name));
}

// With locale "en" and badge 7 this is D/Common/en/Badges/7.
Path badgesFolder(const std::string& D, std::int64_t badgeID) {
    return created(join(preferredLocaleCommonFolder(D, "Badges"), std::to_string(badgeID)));
}

Path achievementFolder(const std::string& D, const std::string& name) {
    // The name is checked before a folder is built, so a refused one leaves nothing new on disk.
    auto key = component(name, "achievement image name");
    if (!key) return std::nullopt;
    return created(join(preferredLocaleCommonFolder(D, "AchievementImages"), *key));
}

std::string mediaRoot(const std::string& D) { return created(join(D, "Media")); }

// D/Media/L.
Path mediaLocaleRoot(const std::string& D) {
    // The locale is resolved before mediaRoot runs, so without one not even the Media folder is
    // created.
    auto locale = mediaLocale();
    if (!locale) return std::nullopt;
    return created(join(mediaRoot(D), *locale));
}

// D/Media/L/folder, created.
Path mediaFolder(const std::string& D, std::string_view folder) { return created(join(mediaLocaleRoot(D), folder)); }

// D/Media/L/folder/ID, created.
Path mediaItemFolder(const std::string& D, std::string_view folder, std::int64_t ID) {
    // The middle level is not created on its own, so createPath has to make it when it is missing.
    // With locale "en", folder "Events/Course" and ID 5 the result is D/Media/en/Events/Course/5.
    return created(join(join(mediaLocaleRoot(D), folder), std::to_string(ID)));
}

Path learnAssetFolder(const std::string& D, std::int64_t assetID) { return mediaItemFolder(D, "LearnAssets", assetID); }

Path communicationFolder(const std::string& D, std::int64_t communicationID) {
    return mediaItemFolder(D, "CommunicationAssets", communicationID);
}

// folder/learner ID, created.
Path learnerSubfolder(const Path& folder) {
    if (!folder) return std::nullopt;
    auto learnerID = signedInLearnerID();
    // The caller has already created the outer folder by now, so that folder stays even when
    // nobody is signed in and no path is returned.
    if (!learnerID) return std::nullopt;
    return created(join(*folder, *learnerID));
}

std::optional<platform::Dictionary> manifestIn(const Path& packageFolder) {
    // Without a locale there is no package folder, and the answer is nothing before any file is
    // read.
    if (!packageFolder) return std::nullopt;
    return NUVDictionaryAdditions::dictionaryWithContentsOfJSONFile(join(*packageFolder, NUVPersistentService::ManifestFileName));
}

// The relative folder and file name of a content image kind.
Path relativeImagePath(const std::string& D, NUVAssetImageType type, std::int64_t ID) {
    // The folder argument is created while it is built; then D is cut off and the file name added.
    // For asset 5 in locale "en", the plain asset kind gives "/Media/en/LearnAssets/5/asset.png".
    auto in = [&](const Path& folder, const char* file) { return join(relativeTo(D, folder), file); };
    switch (type) {
        case NUVAssetImageTypeSmallThumbnail: return in(learnAssetFolder(D, ID), "assetSmallThumbnail.png");
        case NUVAssetImageTypeAsset: return in(learnAssetFolder(D, ID), "asset.png");
        case NUVAssetImageTypeBigThumbnailWithoutBlur:
            return in(learnAssetFolder(D, ID), "assetBigThumbnailWithoutBlur.png");
        case NUVAssetImageTypeBigThumbnailTavix: return in(learnAssetFolder(D, ID), "assetBigThumbnailTavix.png");
        case NUVAssetImageTypeLandscape: return in(learnAssetFolder(D, ID), "assetLandscape.png");
        case NUVAssetImageTypeFeatured: return in(learnAssetFolder(D, ID), "featuredAsset.png");
        case NUVAssetImageTypeGuidedLearningPortrait:
            return in(mediaItemFolder(D, "GuidedLearning", ID), "guidedLearningPortrait.png");
        case NUVAssetImageTypeGuidedLearningAssetCard:
            return in(mediaItemFolder(D, "GuidedLearning", ID), "guidedLearningAssetCard.png");
        case NUVAssetImageTypeGuidedLearningLandscape:
            return in(mediaItemFolder(D, "GuidedLearning", ID), "guidedLearningLandscape.png");
        case NUVAssetImageTypeGuidedLearningThumbnailWithoutBlur:
            return in(mediaItemFolder(D, "GuidedLearning", ID), "guidedLearningThumbnailWithoutBlur.png");
        case NUVAssetImageTypeCategory: return in(mediaItemFolder(D, "Categories", ID), "Category.png");
        case NUVAssetImageTypeEvent: return in(mediaItemFolder(D, "Events", ID), "Event.png");
        // Course folders lie below Events, so "Course" is listed there beside the numeric event
        // folders. Program and its History folder are laid out the same way.
        case NUVAssetImageTypeCoursePortrait: return in(mediaItemFolder(D, "Events/Course", ID), "coursePortrait.png");
        case NUVAssetImageTypeCourseLandscape: return in(mediaItemFolder(D, "Events/Course", ID), "courseLandscape.png");
        case NUVAssetImageTypeProgramEntityPortrait: return in(mediaItemFolder(D, "Program", ID), "portrait.png");
        case NUVAssetImageTypeProgramEntityLandscape: return in(mediaItemFolder(D, "Program", ID), "landscape.png");
        case NUVAssetImageTypeProgramHistory: return in(mediaItemFolder(D, "Program/History", ID), "history.png");
    }
    // Reached by a value that no case names. The result is then the learn asset's folder, without
    // a file name.
    return relativeTo(D, learnAssetFolder(D, ID));
}

// Skips an absent path and drops the result of the removal, so callers carry on whether or not
// something was deleted.
void removeIgnoringFailure(const Path& path) {
    if (path) (void)fileManager().removeItem(*path);
}

// Whether the folder lists an entry named exactly the ID's decimal text.
bool folderHoldsID(const Path& folder, std::int64_t ID, platform::Error* error) {
    if (!folder) {
        // Having no folder is reported as an error, which lets the caller tell "could not look"
        // from "looked and did not find it". Both return false.
        if (error) *error = NUVErrorAdditions::errorWithCode(9000, "No media folder without a learner locale");
        return false;
    }
    auto names = fileManager().contentsOfDirectory(*folder, error);
    if (!names) return false;
    // Comparing the whole text keeps ID 12 from matching an entry "123" or "012".
    std::string wanted = std::to_string(ID);
    for (const auto& name : *names)
        if (name == wanted) return true;
    return false;
}

}  // namespace

// Learner folders.

std::string NUVPersistentService::currentUserDataRootFolderPath() { return usersRoot(documents()); }

Path NUVPersistentService::currentUserDataFolderPath() { return userFolder(documents()); }

// Nothing is created here, so the code that writes a submission has to make the folder. It lies
// beside the learner folders and not inside one: D/Users/FeedbackSubmitions/42 for learner 42.
Path NUVPersistentService::feedbackSubmitionsFolderPath() {
    auto learnerID = signedInLearnerID();
    if (!learnerID) return std::nullopt;
    return join(join(join(documents(), "Users"), "FeedbackSubmitions"), *learnerID);
}

Path NUVPersistentService::learnerPhotoFilePath() { return learnerFile("UserPhoto", "UserPhoto.png"); }

// The ID has no part in the path: a learner has one details file, whichever communication is asked
// for.
Path NUVPersistentService::learnerCommunicationDetailsFilePath(std::int64_t) {
    return learnerFile("Communications", "communicationDetails.plist");
}

Path NUVPersistentService::learnerDetailsFilePath() { return learnerFile("UserDetails", "UserDetails.archive"); }

Path NUVPersistentService::learnerAssessmentsFilePath() { return learnerFile("Assessments", "UserAssessments.archive"); }

Path NUVPersistentService::audiencesSelectionFilePath() {
    // The spelling is the name on disk. Changing it would leave selections that are already saved
    // unfound.
    return learnerFile("AudieceSelection", "AudieceSelection.archive");
}

// As with the communication details, the argument does not change the path.
Path NUVPersistentService::leaderboardDetailsFilePath(std::int64_t) {
    return learnerFile("Leaderboards", "LeaderboardDetails.plist");
}

// Common data.

std::string NUVPersistentService::commonDataRootFolderPath() { return commonRoot(documents()); }

std::string NUVPersistentService::audiencesFilePath() { return commonFile("Audience", "Audiences.archive"); }

std::string NUVPersistentService::viewAsSelectionPath() {
    return commonFile("viewAsSelection", "viewAsSelection.archive");
}

// NUVConfiguration decides this location, so changes to commonFile or commonRoot here need not
// move it.
std::string NUVPersistentService::configurationFilePath() { return NUVConfiguration::configurationFilePath(); }

std::string NUVPersistentService::feedbackCategoriesFilePath() {
    return commonFile("FeedbackCategories", "FeedbackCategories.Archieve");
}

std::string NUVPersistentService::tosRootPath() { return created(join(commonRoot(documents()), "TOS")); }

Path NUVPersistentService::localizedTOSFolderPath(const std::string& localeCode) {
    auto locale = component(localeCode, "locale code");
    if (!locale) return std::nullopt;
    return createdWhenMissing(join(tosRootPath(), *locale));
}

// The FAQ, help and welcome roots are one folder, D/Common and the locale; their contents are kept
// apart by the FAQ, HELP and WELCOME subfolders.
Path NUVPersistentService::faqRootPath(const std::string& localeCode) {
    return created(commonLocaleFolder(documents(), localeCode));
}

Path NUVPersistentService::helpRootPath(const std::string& localeCode) { return faqRootPath(localeCode); }

Path NUVPersistentService::welcomeRootPath(const std::string& localeCode) { return faqRootPath(localeCode); }

Path NUVPersistentService::localizedFAQFolderPath(const std::string& localeCode) {
    return createdWhenMissing(join(commonLocaleFolder(documents(), localeCode), "FAQ"));
}

Path NUVPersistentService::localizedHelpFolderPath(const std::string& localeCode) {
    return createdWhenMissing(join(commonLocaleFolder(documents(), localeCode), "HELP"));
}

Path NUVPersistentService::localizedWelcomeFolderPath(const std::string& localeCode) {
    return createdWhenMissing(join(commonLocaleFolder(documents(), localeCode), "WELCOME"));
}

Path NUVPersistentService::LeaderBoardRootPath() { return preferredLocaleCommonFolder(documents(), "Leaderboard"); }

Path NUVPersistentService::relativeLeaderBoardFolderPath() {
    // D is fetched once and used both to build the path and to cut it, because relativeTo trusts
    // its length. The other relative getters do the same.
    std::string D = documents();
    return relativeTo(D, preferredLocaleCommonFolder(D, "Leaderboard"));
}

Path NUVPersistentService::badgesRootPath() { return preferredLocaleCommonFolder(documents(), "Badges"); }

Path NUVPersistentService::badgesFolderPath(std::int64_t badgeID) { return badgesFolder(documents(), badgeID); }

Path NUVPersistentService::relativeBadgesFolderPath(std::int64_t badgeID) {
    std::string D = documents();
    return relativeTo(D, badgesFolder(D, badgeID));
}

// With locale "en" and badge 7 this gives "/Common/en/Badges/7/Badge.png".
Path NUVPersistentService::relativeBadgeImagePath(std::int64_t badgeID) {
    return join(relativeBadgesFolderPath(badgeID), "Badge.png");
}

Path NUVPersistentService::badgeImagePath(std::int64_t badgeID) {
    std::string D = documents();
    auto relative = join(relativeTo(D, badgesFolder(D, badgeID)), "Badge.png");
    if (!relative) return std::nullopt;
    // Plain concatenation is enough, since the relative path kept its leading slash.
    // badgeImagePath thus names the same file as relativeBadgeImagePath.
    return D + *relative;
}

Path NUVPersistentService::profileBadgePath(std::int64_t badgeID) {
    std::string D = documents();
    auto relative = join(relativeTo(D, badgesFolder(D, badgeID)), "ProfileBadge.png");
    if (!relative) return std::nullopt;
    return D + *relative;
}

Path NUVPersistentService::achievementImagesRootPath() {
    return preferredLocaleCommonFolder(documents(), "AchievementImages");
}

Path NUVPersistentService::achievementImagesFolderPath(const std::string& name) {
    return achievementFolder(documents(), name);
}

Path NUVPersistentService::relativeAchievementImagesFolderPath(const std::string& name) {
    std::string D = documents();
    return relativeTo(D, achievementFolder(D, name));
}

// The file name is the same as for badges, and the folder tells them apart: the name "gold" leads
// to AchievementImages/gold/Badge.png.
Path NUVPersistentService::relativeAchievementImagePath(const std::string& name) {
    return join(relativeAchievementImagesFolderPath(name), "Badge.png");
}

Path NUVPersistentService::achievementImagePath(const std::string& name) {
    std::string D = documents();
    auto relative = join(relativeTo(D, achievementFolder(D, name)), "Badge.png");
    if (!relative) return std::nullopt;
    return D + *relative;
}

// Media.

std::string NUVPersistentService::mediaPath() { return mediaRoot(documents()); }

std::string NUVPersistentService::relativeMediaPath() {
    std::string D = documents();
    // The result is "/Media", and the folder is created along the way.
    return mediaRoot(D).substr(D.size());
}

// Lies directly under Media and outside the locale folders, so a dependency package is stored once
// for all locales.
std::string NUVPersistentService::depencyContentRootFolderPath() {
    return created(join(mediaRoot(documents()), "zova-dependencies"));
}

Path NUVPersistentService::depencyContentFolderPathForContentNamed(const std::string& name) {
    auto package = component(name, "package name");
    if (!package) return std::nullopt;
    return created(join(depencyContentRootFolderPath(), *package));
}

// This is D/Media/QSP, independent of locale. QSPRootFolderPath gives a different folder, inside
// the media locale's root.
std::string NUVPersistentService::courseQSPPath() { return created(join(mediaRoot(documents()), "QSP")); }

// Takes the locale from the caller, so the staging switch has no effect here.
Path NUVPersistentService::localizedMediaRootFolderPath(const std::string& localeCode) {
    auto locale = component(localeCode, "locale code");
    if (!locale) return std::nullopt;
    return created(join(mediaRoot(documents()), *locale));
}

// Follows mediaLocale, so while staging is on this is the staging locale's root.
Path NUVPersistentService::prefrerredLocaleMediaRootFolderPath() { return mediaLocaleRoot(documents()); }

Path NUVPersistentService::imagesRootPath() { return mediaFolder(documents(), "Images"); }

Path NUVPersistentService::videosRootPath() { return mediaFolder(documents(), "Videos"); }

Path NUVPersistentService::learAssetRootFolderPath() { return mediaFolder(documents(), "LearnAssets"); }

Path NUVPersistentService::learnAssetFolderPath(std::int64_t assetID) { return learnAssetFolder(documents(), assetID); }

Path NUVPersistentService::relativeLearnAssetFolderPath(std::int64_t assetID) {
    std::string D = documents();
    return relativeTo(D, learnAssetFolder(D, assetID));
}

// Creates the asset's folder and then Package inside it. An existing Package folder therefore does
// not show that content was unpacked, since asking for the path is enough to make it.
Path NUVPersistentService::learnAssetPackageFolderPath(std::int64_t assetID) {
    return created(join(learnAssetFolder(documents(), assetID), "Package"));
}

Path NUVPersistentService::relativeLearnAssetPackageFolderPath(std::int64_t assetID) {
    std::string D = documents();
    return relativeTo(D, created(join(learnAssetFolder(D, assetID), "Package")));
}

// Asset 5 and learner 42 give LearnAssets/5/42, which keeps learners on one device apart. With
// nobody signed in there is no path.
Path NUVPersistentService::QSPLearnAssetFolderPath(std::int64_t assetID) {
    return learnerSubfolder(learnAssetFolder(documents(), assetID));
}

Path NUVPersistentService::communicationAssetRootFolderPath() {
    return mediaFolder(documents(), "CommunicationAssets");
}

Path NUVPersistentService::communicationAssetFolderPath(std::int64_t communicationID) {
    return communicationFolder(documents(), communicationID);
}

Path NUVPersistentService::communicationAssetPackageFolderPath(std::int64_t communicationID) {
    return created(join(communicationFolder(documents(), communicationID), "Package"));
}

Path NUVPersistentService::relativeCommunicationAssetPackageFolderPath(std::int64_t communicationID) {
    std::string D = documents();
    return relativeTo(D, created(join(communicationFolder(D, communicationID), "Package")));
}

Path NUVPersistentService::QSPCommunicationAssetFolderPath(std::int64_t communicationID) {
    return learnerSubfolder(communicationFolder(documents(), communicationID));
}

Path NUVPersistentService::categoryFolderPath(std::int64_t categoryID) {
    return mediaItemFolder(documents(), "Categories", categoryID);
}

Path NUVPersistentService::relativeCategoryFolderPath(std::int64_t categoryID) {
    std::string D = documents();
    return relativeTo(D, mediaItemFolder(D, "Categories", categoryID));
}

Path NUVPersistentService::guidedLearningFolderPath(std::int64_t collectionID) {
    return mediaItemFolder(documents(), "GuidedLearning", collectionID);
}

// Resources go straight into the collection's own folder and have no level of their own.
Path NUVPersistentService::guidedLearningResourcesFolderPath(std::int64_t collectionID) {
    return guidedLearningFolderPath(collectionID);
}

Path NUVPersistentService::relativeGuidedLearningFolderPath(std::int64_t collectionID) {
    std::string D = documents();
    return relativeTo(D, mediaItemFolder(D, "GuidedLearning", collectionID));
}

Path NUVPersistentService::QSPRootFolderPath() { return mediaFolder(documents(), "QSP"); }

Path NUVPersistentService::QSPAssessmentFolderPath(std::int64_t assessmentID) {
    return mediaItemFolder(documents(), "QSP", assessmentID);
}

// Assessment 9 and learner 42 give QSP/9/42 under the media locale's root.
Path NUVPersistentService::QSPAssessmentLearnerFolderPath(std::int64_t assessmentID) {
    return learnerSubfolder(mediaItemFolder(documents(), "QSP", assessmentID));
}

Path NUVPersistentService::eventFolderPath(std::int64_t eventID) { return mediaItemFolder(documents(), "Events", eventID); }

Path NUVPersistentService::relativeEventFolderPath(std::int64_t eventID) {
    std::string D = documents();
    return relativeTo(D, mediaItemFolder(D, "Events", eventID));
}

Path NUVPersistentService::courseRootPath() { return mediaFolder(documents(), "Events/Course"); }

Path NUVPersistentService::courseFolderPath(std::int64_t courseID) {
    return mediaItemFolder(documents(), "Events/Course", courseID);
}

Path NUVPersistentService::relativeCourseFolderPath(std::int64_t courseID) {
    std::string D = documents();
    return relativeTo(D, mediaItemFolder(D, "Events/Course", courseID));
}

Path NUVPersistentService::programEntityRootPath() { return mediaFolder(documents(), "Program"); }

Path NUVPersistentService::programEntityFolderPath(std::int64_t entityID) {
    return mediaItemFolder(documents(), "Program", entityID);
}

Path NUVPersistentService::relativeProgramEntityFolderPath(std::int64_t entityID) {
    std::string D = documents();
    return relativeTo(D, mediaItemFolder(D, "Program", entityID));
}

Path NUVPersistentService::programHistoryFolderPath(std::int64_t entityID) {
    return mediaItemFolder(documents(), "Program/History", entityID);
}

Path NUVPersistentService::relativeProgramHistoryFolderPath(std::int64_t entityID) {
    std::string D = documents();
    return relativeTo(D, mediaItemFolder(D, "Program/History", entityID));
}

Path NUVPersistentService::filePathWithFileName(const std::string& fileName, const std::string& folderName) {
    // Both names are checked before mediaFolder runs, so a refused file name does not leave a new
    // folder behind. Each refused name gets its own log entry.
    auto folder = component(folderName, "folder name");
    auto file = component(fileName, "file name");
    if (!folder || !file) return std::nullopt;
    return join(mediaFolder(documents(), *folder), *file);
}

Path NUVPersistentService::relativeLearnAssetImagePathForType(NUVAssetImageType type, std::int64_t ID) {
    return relativeImagePath(documents(), type, ID);
}

Path NUVPersistentService::learnAssetImagePathForType(NUVAssetImageType type, std::int64_t ID) {
    std::string D = documents();
    // The item's folder is created here but the image is not, so a returned path does not mean
    // that the image is present.
    auto relative = relativeImagePath(D, type, ID);
    if (!relative) return std::nullopt;
    return D + *relative;
}

std::string NUVPersistentService::abslutePathForRelativePath(const std::string& relativePath) {
    // Leading slashes are dropped because join adds one: "/Media/x" and "Media/x" both lead to
    // D/Media/x, while "" and "/" give D itself. This accepts what the relative getters return.
    std::string_view rest = relativePath;
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return rest.empty() ? documents() : join(documents(), rest);
}

// Manifests.

std::optional<platform::Dictionary> NUVPersistentService::learnAssetPackageManifest(std::int64_t assetID) {
    return manifestIn(learnAssetPackageFolderPath(assetID));
}

std::optional<platform::Value> NUVPersistentService::learnAssetDepencies(std::int64_t assetID) {
    auto manifest = learnAssetPackageManifest(assetID);
    if (!manifest) return std::nullopt;
    const platform::Value* dependencies = manifest->find(DependenciesKey);
    if (!dependencies) return std::nullopt;
    // find points into the local manifest, so the value is copied out before the manifest is
    // destroyed.
    return *dependencies;
}

// Returns the manifest's dependencies entry, so its counterpart is learnAssetDepencies;
// learnAssetPackageManifest returns the whole dictionary.
std::optional<platform::Value> NUVPersistentService::communicationAssetPackageManifest(std::int64_t communicationID) {
    auto manifest = manifestIn(communicationAssetPackageFolderPath(communicationID));
    if (!manifest) return std::nullopt;
    const platform::Value* dependencies = manifest->find(DependenciesKey);
    if (!dependencies) return std::nullopt;
    return *dependencies;
}

Path NUVPersistentService::sharedContentFolderPath() {
    // Worked out once, on the first call, and the language makes that initialization thread-safe.
    // The result then stays for the process, so a value missing at that moment stays missing.
    static const Path path = [] {
        auto details = NUVCommon::environmentDetails();
        return details ? (*details)[SharedContentKey].textValue() : std::nullopt;
    }();
    return path;
}

namespace {

// Atomic, so one thread may set the limit while another reads it in unzipContent.
std::atomic<std::uint64_t> unzipLimit{NUVPersistentService::DefaultUnzipLimit};

}  // namespace

void NUVPersistentService::setUnzipLimit(std::uint64_t bytes) { unzipLimit = bytes; }

bool NUVPersistentService::unzipContent(const std::string& path, platform::Error* error) {
    std::string failure;
    // The archive is unpacked beside itself: "/d/Package/a.zip" goes into "/d/Package".
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path, and "." then names the current directory for the
    // free-space query and the extraction.
    if (folder.empty()) folder = ".";
    auto space = fileManager().attributesOfFileSystem(folder);
    if (!space) failure = "cannot read the free space of " + folder;
    // The order matters: without the free space the extractor is not called, so the empty result
    // is not dereferenced and failure keeps the text set above.
    if (!space || !detail::extractZipArchive(path, folder, space->freeSize, unzipLimit, failure)) {
        std::string message = "Could not unzip " + path + ": " + failure;
        // Logged in either case, since a caller may pass no error object.
        detail::storeLog(message);
        if (error) *error = NUVErrorAdditions::errorWithCode(9000, message);
        return false;
    }
    (void)fileManager().removeItem(path);
    // The archive is deleted after a successful extraction and kept after a failed one. A failed
    // deletion still counts as success, because the content is in place.
    return true;
}

void NUVPersistentService::deleteAllAssetsWithCompletionBlock(const CompletionBlock& completion) {
    // Takes the whole Media tree: all locales, the dependency packages and the QSP folder. The
    // media getters create their folders again when next asked.
    removeIgnoringFailure(mediaPath());
    // Runs on the calling thread before this method returns, and also when the removal failed.
    if (completion) completion();
}

void NUVPersistentService::deleteAllBadgesWithCompletionBlock(const CompletionBlock& completion) {
    // Reaches the badges of the preferred locale, and those of other locales stay. Without a
    // preferred locale no files are removed, but the cache is still emptied and the completion
    // still runs.
    removeIgnoringFailure(badgesRootPath());
    removeIgnoringFailure(achievementImagesRootPath());
    // The cached images go with the files, or badges just deleted could still be served from the
    // cache.
    NUVCache::sharedCache().removeObjectsFromCache(BadgeImageCache);
    if (completion) completion();
}

std::int64_t NUVPersistentService::assetType(std::int64_t ID) {
    // Communications are searched first, so an ID listed in both folders gives 2. Passing no error
    // means that a folder that cannot be listed counts as not holding the ID; when neither holds
    // it, the answer is 0.
    if (folderHoldsID(communicationAssetRootFolderPath(), ID, nullptr)) return 2;
    if (folderHoldsID(learAssetRootFolderPath(), ID, nullptr)) return 1;
    return 0;
}

bool NUVPersistentService::isAssetType(std::int64_t kind, std::int64_t ID, platform::Error* error) {
    // Kind 1 searches the learn assets, and any other value searches the communications. Unlike
    // assetType, this passes the error on, so a caller can tell a failed lookup from an absent ID.
    return folderHoldsID(kind == 1 ? learAssetRootFolderPath() : communicationAssetRootFolderPath(), ID, error);
}

}  // namespace zova
