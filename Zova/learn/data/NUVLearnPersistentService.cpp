/*
 * Writes learn data to the store and keeps records, download counts and package folders in step.
 * Imports run and are saved on a background learn context, while purges, download counts and
 * deletions work on the main object context. Giving back a download first lowers the count and
 * then, when no holder is left or the caller forces it, removes the package. Results come through
 * callbacks, so a step that depends on another has to be started from its callback and not after
 * the call.
 */
#include "Zova/learn/data/NUVLearnPersistentService.hpp"

#include <atomic>
#include <memory>

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVReadingPositions.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using LearnService = NUVLearnPersistentService;
using Meta = NUVLearnAssetMetaData;
using UserData = NUVLearnAssetUserData;
using Cat = NUVLearnAssetCategory;
using Section = NUVLearnAssetCategorySection;

// Null means the shared store. It is atomic because store() is called from blocks on different
// queues.
std::atomic<NUVPersistentStore*> learnStore{nullptr};

platform::LazyContext& learnContext() {
    // Allocated once and never freed, so blocks that still run while the process exits do not meet
    // a destroyed object.
    static auto* context = new platform::LazyContext([]() -> LearnService::Context {  // lives for the process
        auto made = LearnService::store().newBackgroundContext();
        // When a save conflicts with what the store holds by then, the properties changed in this
        // context win, and the others keep the store's values.
        if (made) made->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
        return made;
    });
    return *context;
}

LearnService::Context mainContext() { return LearnService::store().mainObjectContext(); }
void saveMain() { LearnService::store().saveContext(mainContext()); }

// Logs as well as builds the error, so callers only pass it on.
platform::Error missingLearner() {
    platform::Log::error("learn", "learnerID is nil");
    return NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil.");
}

// An empty result makes deleteAssetPackage fall back on the asset's standard folder, so a missing
// record and a record without a path are handled alike.
std::optional<std::string> packagePathOf(const std::shared_ptr<Meta>& meta) {
    if (!meta) return std::nullopt;
    return meta->assetPackagePath();
}

// A stored relative path stays below the documents folder.
bool isSafeRelativePath(const std::string& path) {
    return path.find("..") == std::string::npos && path.find('\0') == std::string::npos;
}

}  // namespace

// Without a learner the completion has already been called when this returns. The caller must then
// just return, since calling it again would answer twice.
std::optional<std::int64_t> NUVLearnPersistentService::learnerOrComplete(const std::function<void()>& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::error("learn", "learnerID is nil");
        if (completion) completion();
    }
    return learnerID;
}

void NUVLearnPersistentService::useStore(NUVPersistentStore* store) {
    // The store is switched before the old context is dropped. The other way round, a call in
    // between could build a new context from the old store and keep it.
    learnStore = store;
    learnContext().setContext(nullptr);
}

NUVPersistentStore& NUVLearnPersistentService::store() {
    NUVPersistentStore* store = learnStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

NUVLearnPersistentService::Context NUVLearnPersistentService::learnAssetsObjectContext() { return learnContext().context(); }

// The work moves between two contexts: import and save on the learn context, then the purge on the
// main one, then the notifications and the completion. The completion gets the errors of the
// import and runs even if there were some.
void NUVLearnPersistentService::saveAssetData(platform::Dictionary categories, platform::Array assets,
                                              std::optional<platform::Dictionary> newAssets,
                                              std::optional<platform::Dictionary> recentlyViewedAssets,
                                              std::function<void(const Errors&)> completion) {
    Context context = learnAssetsObjectContext();
    if (!context) {
        if (completion) completion({missingLearner()});
        return;
    }
    // The reply moves along: a reply of thousands of assets is not copied.
    context->perform([categories = std::move(categories), assets = std::move(assets), newAssets = std::move(newAssets),
                      recentlyViewedAssets = std::move(recentlyViewedAssets), context,
                      completion = std::move(completion)] {
        Meta::createLearnAssets(
            assets, categories, newAssets, recentlyViewedAssets, context,
            [context, completion](bool changed, const Errors& errors) {
                // Saved before the purge starts, because the purge reads through another context
                // and would not see unsaved records.
                store().saveContext(context);
                purgeLearnAssetsOnlyExpired(true, [changed, errors, completion] {
                    auto& center = platform::NotificationCenter::defaultCenter();
                    // Posted only if the import changed something, whereas the image fetch below
                    // is announced after every import.
                    if (changed) center.post(LearnAssetsMetaDataChangedNotification);
                    // The fetcher observes the next broadcast once it exists.
                    (void)NUVNetworkImageFetcher::sharedInstance();
                    center.post(StartFetchingLearnAssetsImagesNotification);
                    if (completion) completion(errors);
                });
            });
    });
}

// An empty list returns at once and the completion is not called, so callers have to answer that
// case themselves, as the network service does.
void NUVLearnPersistentService::saveRecommendationsData(platform::Array recommendations,
                                                        std::function<void(const Errors&)> completion) {
    if (recommendations.empty()) return;
    Context context = learnAssetsObjectContext();
    if (!context) {
        if (completion) completion({missingLearner()});
        return;
    }
    context->perform([recommendations = std::move(recommendations), context, completion = std::move(completion)] {
        NUVGuidedLearningMetaData::createGuidedAssets(
            recommendations, context, [&context, &completion](bool changed, const Errors& errors) {
                // The save comes before the notifications, so that observers who read the store
                // find the new collections.
                store().saveContext(context);
                auto& center = platform::NotificationCenter::defaultCenter();
                if (changed) center.post(RecommendationsMetaDataChangedNotification);
                center.post(StartFetchingLearnAssetsImagesNotification);
                center.post(StartFetchingCourseImagesNotification);
                if (completion) completion(errors);
            });
    });
}

// With onlyExpired false, every asset record and its package is deleted. In both cases the
// completion runs on the main context's queue, after the categories have been purged.
void NUVLearnPersistentService::purgeLearnAssetsOnlyExpired(bool onlyExpired, std::function<void()> completion) {
    Context main = mainContext();
    main->perform([main, onlyExpired, completion = std::move(completion)] {
        // Only the expired ones are read (the same test as isExpired, in SQL): the others may be
        // thousands.
        std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
        // The lower bound of 1 keeps assets whose expiry is 0, as these do not expire. With now at
        // 5000, the times 1 to 5000 match, while 0 and 5001 do not.
        auto request = onlyExpired ? platform::Fetch<Meta>(Meta::expirationTimestampKey >= std::int64_t{1} &&
                                                           Meta::expirationTimestampKey <= now)
                                   : platform::Fetch<Meta>();
        if (auto records = main->fetch<Meta>(request)) {
            for (const auto& record : *records) {
                if (onlyExpired && !NUVCommonContent::isExpired(record->expirationTimestamp())) continue;
                // The ID and the path are taken before the record is deleted, because the package
                // removal still needs them afterwards.
                auto assetID = record->assetID().value_or(0);
                auto path = packagePathOf(record);
                main->deleteObject(record);
                deleteAssetPackage(assetID, path, nullptr);
            }
        }
        // One save covers all deletions. It has to come before the category purge, which looks for
        // categories that no longer have any assets.
        saveMain();
        // Also when nothing expired: the import itself may have left categories empty.
        purgeCategoriesAndSectionsIfNeeded(main);
        if (completion) completion();
    });
}

// Categories go before sections, since deleting the last category of a section is what makes that
// section empty. Call it on the queue of the given context. A null context is ignored.
void NUVLearnPersistentService::purgeCategoriesAndSectionsIfNeeded(const Context& context) {
    if (!context) return;
    // The collections category is judged by its collections, which another feature keeps.
    if (auto empty = context->fetch<Cat>(platform::Fetch<Cat>(Cat::isFavoriteKey == false &&
                                                              platform::noneRelated(Cat::metaDataKey) &&
                                                              Cat::principalCategoryIDKey != std::int64_t{NUVSpecialCategoryCollections}))) {
        for (const auto& category : *empty) {
            context->deleteObject(category);
            store().saveContext(context);
        }
    }
    // The collections category holds no assets of its own to go by, so it is deleted only when no
    // collection is linked to it.
    if (auto empty = context->fetch<Cat>(platform::Fetch<Cat>(Cat::principalCategoryIDKey == std::int64_t{NUVSpecialCategoryCollections} &&
                                                              platform::noneRelated(Cat::guidedLearningMetadataKey)))) {
        for (const auto& category : *empty) {
            context->deleteObject(category);
            store().saveContext(context);
        }
    }
    if (auto empty = context->fetch<Section>(platform::Fetch<Section>(platform::noneRelated(Section::categoriesKey)))) {
        for (const auto& section : *empty) {
            context->deleteObject(section);
            store().saveContext(context);
        }
    }
}

// Reads the signed-in learner at the time of the call. The version for a given learner does the
// work and reports a missing one.
void NUVLearnPersistentService::changeAssetDownloadStatusAndReferenceCount(std::int64_t assetID,
                                                                           const std::optional<std::string>& contentType,
                                                                           bool increase, ChangeSuccess success,
                                                                           FailureBlock failure) {
    changeAssetDownloadStatusAndReferenceCountForLearner(assetID, NUVAppSession::sharedSession().learnerID(),
                                                         contentType, increase, std::move(success), std::move(failure));
}

// Two values are kept together: the count on the shared asset record says how many downloads are
// held, and the flag on the learner's record says whether this learner holds one. Success gets the
// flag as it was before the call and the count after it. Both records are read and changed in a
// single block on the main context, so another change on that queue cannot come between.
void NUVLearnPersistentService::changeAssetDownloadStatusAndReferenceCountForLearner(
    std::int64_t assetID, std::optional<std::int64_t> learnerID, const std::optional<std::string>& contentType,
    bool increase, ChangeSuccess success, FailureBlock failure) {
    auto fail = [failure](const platform::Error& error) {
        if (failure) failure(error);
    };
    if (!learnerID) return fail(missingLearner());
    Context main = mainContext();
    main->perform([main, assetID, learnerID, contentType, increase, success = std::move(success), fail] {
        platform::Error error;
        auto found = main->fetch<UserData>(
            platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::assetIDKey == assetID), &error);
        if (!found) return fail(error);
        // A learner record without its asset record cannot be counted either.
        std::shared_ptr<Meta> meta = found->size() == 1 ? found->front()->metaData() : nullptr;
        if (!meta)
            return fail(NUVErrorAdditions::errorWithCode(9000, "There should exactly 1 assets for ID " + std::to_string(assetID)));
        const auto& record = found->front();
        // A count that was never set reads as 0.
        auto old = static_cast<std::int32_t>(meta->referenceCount().value_or(0));
        bool wasDownloaded = record->isDownloaded().value_or(false);
        if (increase) {
            meta->setReferenceCount(old + 1);
            meta->setAssetContentType(contentType);
            record->setIsDownloaded(true);
            // The package path is set only when the count goes from 0 to 1. Later downloads share
            // the same folder and leave the stored path alone.
            if (old + 1 == 1) meta->setAssetPackagePath(NUVPersistentService::relativeLearnAssetPackageFolderPath(assetID));
            saveMain();
            // The count is saved first, then the asset is put into the downloaded category, and
            // the link is saved in the callback. For a first download, success gets false and 1.
            Cat::addCategory(
                NUVSpecialCategoryDownloaded, meta, main,
                [wasDownloaded, old, success] {
                    saveMain();
                    if (success) success(wasDownloaded, old + 1);
                },
                fail);
            return;
        }
        // Only a learner who holds the download gives one back: a release by another learner
        // (a stale record that never downloaded, say) would take a holder's count.
        bool gives = old >= 1 && wasDownloaded;
        // If the learner holds the download, a count of 2 becomes 1. If the learner does not, a
        // count of 1 stays 1 and success gets false and 1, which tells deleteAssetAtPath to leave
        // the package in place.
        if (gives) {
            meta->setReferenceCount(old - 1);
            record->setIsDownloaded(false);
        }
        saveMain();
        // The asset leaves the downloaded category only when its last holder gives it back, as the
        // category is shared by all learners on the device.
        if (gives && old == 1) {
            Cat::removeAsset(
                meta, NUVSpecialCategoryDownloaded, main,
                [wasDownloaded, success] {
                    saveMain();
                    if (success) success(wasDownloaded, 0);
                },
                fail);
            return;
        }
        if (success) success(wasDownloaded, gives ? old - 1 : old);
    });
}

// The first match decides, so the order counts for a file that more than one test accepts. A path
// that none accepts gets InvalidContentType.
std::string NUVLearnPersistentService::assetContentType(const std::string& path) {
    if (NUVCommonContent::isHTMLContentFile(path)) return NUVCommonContent::HTMLContentType;
    if (NUVCommonContent::isSimulationContentFile(path)) return NUVCommonContent::SimulationContentType;
    if (NUVCommonContent::isVideoFile(path)) return NUVCommonContent::VideoContentType;
    if (NUVCommonContent::isPDFFile(path)) return NUVCommonContent::PDFContentType;
    if (NUVCommonContent::isAudioFile(path)) return NUVCommonContent::AudioContentType;
    return NUVCommonContent::InvalidContentType;
}

// Unpacks an archive, or renames a single file after its asset, once the content type is known.
// Everything but the release of an unusable download happens before this returns, and so do the
// calls to success or failure, which is why fail can borrow failure by reference.
void NUVLearnPersistentService::performPostLearnAssetDownloadSuccessTasks(
    const std::string& path, const std::shared_ptr<UserData>& userData, std::function<void()> success,
    std::function<void(const std::optional<platform::Error>&)> failure) {
    auto fail = [&failure](const std::optional<platform::Error>& error) {
        if (failure) failure(error);
    };
    bool archive = NUVCommonContent::isZipFile(path);
    if (archive) {
        platform::Error error;
        if (!NUVPersistentService::unzipContent(path, &error)) return fail(error);
    }
    std::string type = assetContentType(path);
    std::int64_t assetID = userData ? userData->assetID().value_or(0) : 0;
    if (type == "INVALID_CONTENT_TYPE") {
        // Not forced, so the package stays if another learner still holds the asset. The release
        // is not waited for.
        deleteAssetAtPath(assetID, userData ? packagePathOf(userData->metaData()) : std::nullopt, false, nullptr);
        // Failing without an error means that the content was of no known type.
        // completeSilentDownload turns this into an error of its own.
        return fail(std::nullopt);
    }
    // An archive is already unpacked at this point, so there is no single file to rename.
    if (archive) {
        if (success) success();
        return;
    }
    platform::Error error;
    if (!moveFileAtPath(path, std::to_string(assetID), &error)) return fail(error);
    if (success) success();
}

// Renames the file within its folder and keeps its extension: "packages/42/lesson.pdf" for asset
// "42" becomes "packages/42/42.pdf".
bool NUVLearnPersistentService::moveFileAtPath(const std::string& path, const std::string& assetID, platform::Error* error) {
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Looked for in the file name only, so a dot in a folder name is not taken for the start of an
    // extension.
    auto dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::string target = folder + assetID + "." + ext;
    // A file the server already named after its asset is where it belongs: renaming it onto
    // itself would fail the download.
    if (target == path && platform::FileManager::defaultManager().fileExists(path)) return true;
    platform::Error moveError;
    if (platform::FileManager::defaultManager().moveItem(path, target, &moveError)) return true;
    if (error)
        *error = NUVErrorAdditions::errorWithCode(9000, "Could not rename the file " + path + " to file " + target +
                                                            ", error " + moveError.localizedDescription());
    return false;
}

// Counts the asset as downloaded for the signed-in learner. The former flag and the new count are
// dropped, because callers only need to know that it worked.
void NUVLearnPersistentService::updateDownloadStatusForAsset(const std::shared_ptr<UserData>& userData,
                                                             const std::optional<std::string>& contentType,
                                                             std::function<void()> success, FailureBlock failure) {
    std::int64_t assetID = userData ? userData->assetID().value_or(0) : 0;
    changeAssetDownloadStatusAndReferenceCount(
        assetID, contentType, true,
        [success = std::move(success)](bool, std::int32_t) {
            if (success) success();
        },
        std::move(failure));
}

// Finishes a download in three steps, each started by the success of the one before: get the
// learner's record, prepare the content, then count the download. Counting comes last, so content
// that could not be prepared is never marked as downloaded.
void NUVLearnPersistentService::completeSilentDownload(
    std::int64_t assetID, const std::string& path, std::function<void(const std::optional<platform::Error>&)> completion) {
    auto done = [completion](const std::optional<platform::Error>& error) {
        if (completion) completion(error);
    };
    Context main = mainContext();
    UserData::assetUserData(
        assetID, main,
        [path, done](const UserData::Record& record) {
            performPostLearnAssetDownloadSuccessTasks(
                path, record,
                [path, record, done] {
                    updateDownloadStatusForAsset(
                        record, assetContentType(path), [done] { done(std::nullopt); },
                        [done](const platform::Error& error) { done(error); });
                },
                [done, assetID = record->assetID().value_or(0)](const std::optional<platform::Error>& error) {
                    // The completion reads an empty error as success, so a failure that carries
                    // none has to be given one here.
                    done(error ? *error
                               : NUVErrorAdditions::errorWithCode(9000, "The download of asset " +
                                                                            std::to_string(assetID) + " holds no content"));
                });
        },
        [done](const platform::Error& error) { done(error); });
}

// Gives back the signed-in learner's download. The given path says which folder to remove, and
// without one the asset's standard folder is used.
void NUVLearnPersistentService::deleteAssetAtPath(std::int64_t assetID, const std::optional<std::string>& relativePackagePath,
                                                  bool force, ReleaseCompletion completion) {
    deleteAssetAtPathForLearner(assetID, NUVAppSession::sharedSession().learnerID(), relativePackagePath, force,
                                std::move(completion));
}

void NUVLearnPersistentService::deleteAssetAtPathForLearner(std::int64_t assetID, std::optional<std::int64_t> learnerID,
                                                            const std::optional<std::string>& relativePackagePath,
                                                            bool force, ReleaseCompletion completion) {
    changeAssetDownloadStatusAndReferenceCountForLearner(
        assetID, learnerID, std::nullopt, false,
        [assetID, relativePackagePath, force, completion](bool wasDownloaded, std::int32_t count) {
            // While others still hold the asset, the package stays and the call counts as a
            // success. Force removes it whatever the count is, but only after the release itself
            // has worked.
            if (count != 0 && !force) {
                if (completion) completion(wasDownloaded, std::nullopt);
                return;
            }
            // The completion's error tells about the release only. A package that could not be
            // removed is not reported through it.
            deleteAssetPackage(assetID, relativePackagePath, [wasDownloaded, completion](const std::optional<platform::Error>&) {
                if (completion) completion(wasDownloaded, std::nullopt);
            });
        },
        [completion](const platform::Error& error) {
            if (completion) completion(false, error);
        });
}

// Removes the folder and then the assessments of the asset. The completion runs before this
// returns.
void NUVLearnPersistentService::deleteAssetPackage(std::int64_t assetID,
                                                   const std::optional<std::string>& relativePackagePath,
                                                   std::function<void(const std::optional<platform::Error>&)> completion) {
    std::optional<std::string> folder;
    // A path that is given but not accepted leaves folder empty and ends in an error. It does not
    // fall back on the standard folder, which is meant for a missing path only.
    if (relativePackagePath && isSafeRelativePath(*relativePackagePath))
        folder = NUVPersistentService::abslutePathForRelativePath(*relativePackagePath);
    else if (!relativePackagePath)
        folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    // The reading positions go for all users and before the folder is tried, so they are gone even
    // if the folder cannot be removed.
    NUVReadingPositions::deleteChapterIndexForAllUsers(assetID);
    NUVReadingPositions::deleteContentOffsetsForAllUsers(assetID);
    platform::Error error;
    std::optional<platform::Error> result;
    if (!folder) {
        result = NUVErrorAdditions::errorWithCode(9000, "There is no package folder for asset " + std::to_string(assetID));
    } else if (!platform::FileManager::defaultManager().removeItem(*folder, &error)) {
        result = error;
    } else {
        platform::Error assessmentsError;
        (void)NUVAssessmentsPersistentService::deleteAssessments(assetID, true, &assessmentsError);
        // The assessments call reports through its error argument, and a filled domain is taken as
        // the sign of a failure.
        if (!assessmentsError.domain.empty()) result = assessmentsError;
    }
    if (completion) completion(result);
}

// Removes what the signed-in learner has stored beyond the IDs in the list. For each stale record
// it gives back the download, deletes the learner's record and then the asset record if no learner
// uses it any more.
void NUVLearnPersistentService::deleteStaleAssets(const std::vector<std::int64_t>& assetIDs,
                                                  std::function<void()> completion) {
    auto learnerID = learnerOrComplete(completion);
    if (!learnerID) return;
    Context main = mainContext();
    main->perform([main, assetIDs, learnerID, completion = std::move(completion)] {
        auto found = main->fetch<UserData>(platform::Fetch<UserData>(
            UserData::learnerIDKey == *learnerID && UserData::assetIDKey > std::int64_t{0} &&
            platform::notIn(UserData::assetIDKey, assetIDs)));
        std::vector<std::shared_ptr<UserData>> stale;
        if (found) {
            for (const auto& record : *found) {
                // Courses and recommendations stand for collections in asset lists.
                auto meta = record->metaData();
                auto type = meta ? meta->assetContentType().operator std::optional<std::string>() : std::nullopt;
                if (type != "COURSE" && type != "RECOMMENDATION") stale.push_back(record);
            }
        }
        // With no records the countdown below would never reach zero, so the completion is called
        // here.
        if (stale.empty()) {
            if (completion) completion();
            return;
        }
        // Shared by the callbacks of all releases. With three stale records it goes 3, 2, 1, 0,
        // and the last callback saves once and completes.
        auto remaining = std::make_shared<std::size_t>(stale.size());
        for (const auto& record : stale) {
            auto assetID = record->assetID().value_or(0);
            deleteAssetAtPath(assetID, packagePathOf(record->metaData()), false,
                              [main, record, assetID, remaining, completion](bool, const std::optional<platform::Error>&) {
                                  // The learner's record goes first, because
                                  // deleteAssetMetaDataIfNeeded keeps an asset that still has user
                                  // data. It is deleted even if the release reported an error.
                                  main->deleteObject(record);
                                  deleteAssetMetaDataIfNeeded({assetID}, nullptr);
                                  if (--*remaining == 0) {
                                      saveMain();
                                      if (completion) completion();
                                  }
                              });
        }
    });
}

namespace {

// On the main context's queue: each asset record of the IDs, then (when any was found) the
// category purge, then the completion, also when nothing was found.
void forEachAssetRecord(const std::vector<std::int64_t>& assetIDs,
                        std::function<void(const LearnService::Context&, const std::shared_ptr<Meta>&)> body,
                        std::function<void()> completion) {
    LearnService::Context main = mainContext();
    main->perform([main, assetIDs, body = std::move(body), completion = std::move(completion)] {
        auto found = main->fetch<Meta>(platform::Fetch<Meta>(platform::in(Meta::assetIDKey, assetIDs)));
        if (found && !found->empty()) {
            // The body may start work that ends later, and neither the purge nor the completion
            // waits for it.
            for (const auto& record : *found) body(main, record);
            LearnService::purgeCategoriesAndSectionsIfNeeded(main);
        }
        if (completion) completion();
    });
}

}  // namespace

// Deletes the asset records that no learner's record points to any more. IDs without an asset
// record are passed over.
void NUVLearnPersistentService::deleteAssetMetaDataIfNeeded(const std::vector<std::int64_t>& assetIDs,
                                                            std::function<void()> completion) {
    forEachAssetRecord(
        assetIDs,
        [](const Context& main, const std::shared_ptr<Meta>& record) {
            // Other learners on the device may still have this asset, and their records depend on
            // it.
            if (record->userData().count() > 0) return;
            deleteAssetAtPath(record->assetID().value_or(0), packagePathOf(record), true,
                              [main, record](bool, const std::optional<platform::Error>&) {
                                  main->deleteObject(record);
                                  saveMain();
                              });
        },
        std::move(completion));
}

void NUVLearnPersistentService::forceDeleteAssets(const std::vector<std::int64_t>& assetIDs,
                                                  std::function<void()> completion) {
    // No package, file or reading position is touched: the caller removes what it must.
    forEachAssetRecord(
        assetIDs,
        [](const Context& main, const std::shared_ptr<Meta>& record) {
            main->deleteObject(record);
            saveMain();
        },
        std::move(completion));
}

// Stores the learner's own rating. The offline flag is passed on to the record, and
// offlineRatedAssetsListSuccess later looks for records whose rating is marked as changed.
void NUVLearnPersistentService::updateUserAssetRating(std::int64_t assetID, double rating, bool offline,
                                                      std::function<void()> success, FailureBlock failure) {
    UserData::updateRating(
        rating, assetID, offline, mainContext(),
        [success = std::move(success)](const UserData::Record&) {
            // The change is made in the main context only, so it has to be saved before success is
            // reported.
            saveMain();
            if (success) success();
        },
        std::move(failure));
}

}  // namespace zova
