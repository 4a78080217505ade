/*
 * Turns the back end's asset dictionaries into stored records linked to categories and learner
 * records, and builds their search entries, user activities and deep links. An import fetches the
 * known records up front, then walks the assets once, inserting, refreshing or expiring a record
 * for each. Steps that finish later are counted in a shared ImportRun. When the loop is over and
 * the count is 0, the run applies the favourites, replaces the search index, purges sections,
 * calls the completion and starts the downloads. The import works directly on the context, so it
 * must be called on that context's queue, and it does not save.
 */
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"

#include <set>
#include <unordered_map>
#include <string>

#include "Platform/services/SearchableIndex.hpp"
#include "Platform/services/UserActivity.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

namespace zova {

namespace {

using Meta = NUVLearnAssetMetaData;
// The assets' domain of the index holds these items alone.
void replaceAssetSearchIndex(std::vector<platform::SearchableItem> items);
using Records = std::vector<std::shared_ptr<Meta>>;

constexpr const char* CourseFamily = "COURSE";
constexpr const char* RecommendationFamily = "RECOMMENDATION";

// An absent type equals neither name, so it falls outside the course family. The import matches
// records by asset ID and this test together, which lets a course and another asset share an ID.
bool isCourseFamily(const std::optional<std::string>& type) { return type == CourseFamily || type == RecommendationFamily; }

// One import's state, used on the import context's queue only. Every step the import queues or
// starts elsewhere is counted; the import ends when the loop is done and the count is back at 0.
struct ImportRun {
    Meta::Context context;
    Meta::ImportCompletion completion;
    // Collected rather than fatal: the import goes on after a failed asset or step, so the
    // completion can report changes and errors together.
    Meta::Errors errors;
    // Set when an asset is inserted, refreshed or expired. Changed ratings, new marks and category
    // links alone leave it false.
    bool changed = false;
    // Titles of the sections named by the categories that the processed assets refer to; the end
    // of the run deletes the others.
    std::set<std::string> keptSections;
    // The index entries of the assets processed that had not expired.
    std::vector<platform::SearchableItem> indexItems;
    // Started after the completion, once the caller saved: the download's last step looks the
    // learner's record up in the store.
    std::vector<std::int64_t> silentDownloads;
    // The learner records of the listed assets (every learner's), by asset ID: found with one
    // request, the records this import inserts added.
    std::unordered_map<std::int64_t, std::vector<std::shared_ptr<NUVLearnAssetUserData>>> learnerRecords;
    // Each listed category is updated once per import; the assets that name it meanwhile wait.
    struct CategoryUpdate {
        // Set when the update answers, with or without a category. From then on an asset links at
        // once, or not at all if there is no category.
        bool done = false;
        std::shared_ptr<NUVLearnAssetCategory> category;
        std::vector<std::shared_ptr<Meta>> waiting;
    };
    std::unordered_map<std::int64_t, CategoryUpdate> categoryUpdates;
    // The special categories, found or made on first use (none: a breach of the one-record rule).
    std::unordered_map<std::int64_t, std::shared_ptr<NUVLearnAssetCategory>> specials;
    // The favourites-category membership each asset should have, applied once the category updates
    // (which may bring that category) have run.
    std::vector<std::pair<std::shared_ptr<Meta>, bool>> favourites;
    int pending = 0;
    bool loopDone = false;
    // Guards the closing steps, which must run once: they move indexItems away and lead to the
    // completion.
    bool finished = false;

    // Looks an ID up at most once per run. The result is cached even when it is null, so a failed
    // lookup reports one error and not one per asset. The sort order is corrected on found records
    // as well as new ones: ID -3, for example, gets 4.
    std::shared_ptr<NUVLearnAssetCategory> special(std::int64_t id) {
        using Cat = NUVLearnAssetCategory;
        if (auto found = specials.find(id); found != specials.end()) return found->second;
        platform::Error error;
        std::shared_ptr<Cat> category;
        auto fetched = context->fetch<Cat>(platform::Fetch<Cat>(Cat::principalCategoryIDKey == id), &error);
        if (!fetched) {
            errors.push_back(error);
        } else if (fetched->size() > 1) {
            errors.push_back(NUVErrorAdditions::errorWithCode(
                9000, "There can exactly be 0 or 1 category for principal category ID (" + std::to_string(id) + ")"));
        } else if (fetched->empty()) {
            category = context->insert<Cat>(&error);
            if (category) {
                category->setPrincipalCategoryID(id);
                category->setCategoryID(id);
                category->setIsFavorite(false);
            } else {
                errors.push_back(error);
            }
        } else {
            category = fetched->front();
        }
        if (category && category->categorySortOrder() != Cat::sortOrderForCategoryID(id))
            category->setCategorySortOrder(Cat::sortOrderForCategoryID(id));
        specials[id] = category;
        return category;
    }
    // Linking may make the category, but unlinking works on the record's own set by ID, so no
    // category is made just to take a record out of it. Checking membership first avoids a write
    // when the link already exists.
    void link(std::int64_t id, const std::shared_ptr<Meta>& record, bool on) {
        if (on) {
            if (auto category = special(id); category && !isMember(record, category)) record->categories().add(category);
        } else {
            NUVLearnAssetCategory::removeCategory(id, record);
        }
    }
    // Compares pointers, so both objects must come from the run's context.
    static bool isMember(const std::shared_ptr<Meta>& record, const std::shared_ptr<NUVLearnAssetCategory>& category) {
        for (const auto& member : record->categories().objects())
            if (member == category) return true;
        return false;
    }
    // The lookup's error is not asked for: when no category is marked as the favourite, the
    // collected pairs are dropped and the run ends as usual.
    void applyFavourites() {
        if (favourites.empty()) return;
        auto category = NUVLearnAssetCategory::categoryForFavoritesUsingManagedObjectContext(context, nullptr);
        if (!category) return;
        for (const auto& [record, on] : favourites) {
            // An asset listed twice can be refreshed by one entry and expired by the other, so a
            // record collected earlier may be gone by now.
            if (record->isDeleted()) continue;
            bool member = isMember(record, category);
            if (on && !member) record->categories().add(category);
            if (!on && member) record->categories().remove(category);
        }
    }

    // Call before starting the step, and pair it with one end() on the context's queue after the
    // step's changes are made. A step that never calls end() would hold back the completion for
    // good.
    void begin() { ++pending; }
    void end(const std::shared_ptr<ImportRun>& self) {
        --pending;
        finishIfDone(self);
    }
    // Called when the loop ends and after each counted step, since either may come last. With two
    // category updates and one package removal outstanding, pending is 3 and the third end()
    // closes the run; with nothing outstanding, the loop's own call does. The section purge must
    // wait for the category updates, which bring the sections in, and the completion is called
    // from the purge.
    void finishIfDone(const std::shared_ptr<ImportRun>& self) {
        if (!loopDone || pending > 0 || finished) return;
        finished = true;
        applyFavourites();
        replaceAssetSearchIndex(std::move(indexItems));
        NUVLearnAssetCategorySection::removeSectionsExcluding(keptSections, context, [self] {
            if (self->completion) self->completion(self->changed, self->errors);
            for (auto assetID : self->silentDownloads)
                (void)NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(assetID);
        });
    }
};
using Run = std::shared_ptr<ImportRun>;

// Takes a JSON boolean or a number, where 0 is false and other numbers are true. Anything else,
// text included, reads as missing.
std::optional<bool> flagValue(const NUVJSONFields& fields, const char* key) {
    const platform::Value* value = fields.value(key);
    if (!value) return std::nullopt;
    if (value->isBool()) return value->boolValue();
    if (value->isNumber()) return *value->numberValue() != 0;
    return std::nullopt;
}
std::optional<std::int64_t> integerValue(const NUVJSONFields& fields, const char* key) {
    return fields.integer(key);
}
// Wraps the array as a Value, the form in which the list attributes are compared and stored. A
// value that is not an array reads as missing.
std::optional<platform::Value> listValue(const NUVJSONFields& fields, const char* key) {
    if (const platform::Array* list = fields.array(key)) return platform::Value(*list);
    return std::nullopt;
}
std::optional<std::string> encodedURL(const NUVJSONFields& fields, const char* key) {
    auto text = fields.text(key);
    if (!text) return std::nullopt;
    return NUVStringAdditions::urlEncodedString(*text);
}
// Cuts blanks at both ends and keeps those inside; text made of blanks alone becomes empty.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
// Compares at float precision, so a difference too small for a float causes no write: 4.3 and
// 4.300000001 count as equal. One missing side is a difference, two missing sides are not.
bool differAsFloats(std::optional<double> stored, std::optional<double> received) {
    if (!stored || !received) return stored.has_value() != received.has_value();
    return static_cast<float>(*stored) != static_cast<float>(*received);
}

// Overwrites the record from the dictionary, so a key that is absent clears its attribute unless
// noted below. The asset ID must be set beforehand, because its sign decides visibleInCategory.
// The download state is reset too, so this must run for new or refreshed content only, not on
// every import.
void copyFields(Meta& record, const NUVJSONFields& fields) {
    record.setTitle(fields.text("title"));
    record.setDesc(fields.text("description"));
    auto tags = fields.text("searchTags");
    record.setSearchTags(tags ? std::optional<std::string>(trimmed(*tags)) : std::nullopt);
    record.setExpirationTimestamp(integerValue(fields, "expirationTimestamp"));
    record.setPrincipalAssetID(integerValue(fields, "principalAssetID"));
    record.setPublishedTimestamp(integerValue(fields, "publishedTimestamp"));
    record.setModifiedTimestamp(integerValue(fields, "modifiedTimestamp"));
    record.setPartNumber(fields.text("partNumber"));
    record.setLocaleCode(fields.text("localeCode"));
    auto ext = fields.text("assetContentExt");
    record.setAssetContentExt(ext);
    record.setAssetSize(integerValue(fields, "assetSize"));
    record.setHasAssessments(flagValue(fields, "hasAssessments"));
    auto featured = flagValue(fields, "isFeatured");
    record.setIsFeatured(featured);
    record.setExperiencePoints(integerValue(fields, "experiencePoints"));
    // First of three choices of content type; the certification flag and then the resource type
    // may replace it below.
    record.setAssetContentType(NUVCommonContent::createLearnContentTypeFromExt(ext ? *ext : std::string()));
    record.setVisibleInTrainingMode(flagValue(fields, "visibleInTrainingMode"));
    record.setVideoID(integerValue(fields, "videoID"));
    auto family = fields.text("resourceAssetType");
    record.setResourceAssetType(family);
    record.setTimeOnTask(integerValue(fields, "timeOnTask"));
    record.setCourseDeliveryTypes(fields.text("courseDeliveryTypes"));
    record.setSearchSuppressed(flagValue(fields, "searchSuppressed"));
    record.setUploadLinkID(integerValue(fields, "uploadLinkId"));
    record.setBoostTopicID(integerValue(fields, "boostTopicId"));
    // An asset with a negative ID is shown in its categories whatever the dictionary says.
    bool negativeID = record.assetID().value_or(0) < 0;
    record.setVisibleInCategory(negativeID ? std::optional<bool>(true) : flagValue(fields, "visibleInCategory"));
    record.setVisibleInWhatsNew(flagValue(fields, "visibleInWhatsNew"));
    auto certification = flagValue(fields, "certificationAsset");
    record.setIsCertificationContent(certification);
    if (certification.value_or(false)) record.setAssetContentType(std::string("CERTIFICATION"));
    // The last choice wins: a certification whose resource type is COURSE ends up as COURSE, not
    // CERTIFICATION.
    if (family == "TRAININGSHELL" || family == CourseFamily || family == RecommendationFamily)
        record.setAssetContentType(family);
    record.setProgramID(integerValue(fields, "programID"));
    record.setPrimaryCollectionPrincipalId(integerValue(fields, "primaryCollectionPrincipalId"));
    record.setTokenizedTitle(listValue(fields, "tokenizedTitle"));
    record.setTokenizedDescription(listValue(fields, "tokenizedDescription"));
    // Text without a scheme gets one in front. When the key is absent the stored link stays,
    // unlike the fields above, which are cleared.
    if (auto link = fields.text("certificationURL")) {
        bool hasScheme = link->find("://") != std::string::npos;
        record.setCertificationURL(hasScheme ? *link : "http://" + *link);
    }
    // New content: nobody holds it yet.
    record.setReferenceCount(0);
    // The flags are cleared together with the count because the two must agree. For an inserted
    // record, relinkLearnerRecords works the count out again after this.
    for (const auto& learner : record.userData().objects()) learner->setIsDownloaded(false);
    record.setAssetImageURL(encodedURL(fields, "densalImageURL"));
    record.setDarkImageURL(encodedURL(fields, "darkModeImageURL"));
    record.setAssetLandscapeImageURL(encodedURL(fields, "TavixDensalImageURL"));
    // The featured image follows the flag: when the asset is not featured, a URL sent along is
    // ignored and the stored one is cleared.
    record.setAssetFeaturedImageURL(featured.value_or(false) ? encodedURL(fields, "featuredImageURL") : std::nullopt);
}

// A new record of an asset that learners already hold (the sign-in sweep removes asset records
// and leaves the learner records and packages): every learner's record is linked again, and the
// count is what the records say while the package is on disk.
void relinkLearnerRecords(const Run& run, const std::shared_ptr<Meta>& record, std::int64_t assetID, bool packageOnDisk) {
    bool certification = record->isCertificationContent().value_or(false);
    std::int64_t holders = 0;
    for (const auto& learner : run->learnerRecords[assetID]) {
        if (learner->metaData() != record) record->userData().add(learner);
        // Certifications get the link to the learner but take no part in the download bookkeeping.
        if (certification) continue;
        // A flag without a package is stale and must not be counted. With three flagged learners
        // and the package on disk the count is 3; without the package it is 0 and the three flags
        // are cleared.
        if (!packageOnDisk && learner->isDownloaded().value_or(false)) learner->setIsDownloaded(false);
        if (learner->isDownloaded().value_or(false)) ++holders;
    }
    if (certification) return;
    record->setReferenceCount(holders);
    // The path goes with a holder. With none it stays unset here, and adoptPackageOnDisk sets it
    // if the signed-in learner becomes the first.
    if (holders > 0) record->setAssetPackagePath(NUVPersistentService::relativeLearnAssetPackageFolderPath(assetID));
}

// An inserted record whose package was on disk: the signed-in learner holds it unless it is out
// of date (then it is fetched again).
void adoptPackageOnDisk(const Run& run, const std::shared_ptr<Meta>& record,
                        const std::shared_ptr<NUVLearnAssetUserData>& learner) {
    if (record->isCertificationContent().value_or(false)) return;
    // relinkLearnerRecords has run by now, so the count may already include this learner. This
    // flag keeps the learner from being counted twice.
    bool held = learner->isDownloaded().value_or(false);
    std::int64_t count = record->referenceCount().value_or(0);
    if (Meta::needsDownloadUpdateForAsset(*record)) {
        // The package is older than the asset, so the learner gives up the hold until the new
        // download arrives. Only a learner who was counted lowers the count, for example from 2 to
        // 1, and it never goes below 0.
        if (held) {
            learner->setIsDownloaded(false);
            record->setReferenceCount(count > 0 ? count - 1 : 0);
        }
        if (record->assetID()) run->silentDownloads.push_back(*record->assetID());
        return;
    }
    if (held) return;
    learner->setIsDownloaded(true);
    record->setReferenceCount(count + 1);
    // For a first holder the count goes from 0 to 1 and the path is set here; with earlier holders
    // relinkLearnerRecords has set it already.
    if (count == 0 && record->assetID())
        record->setAssetPackagePath(NUVPersistentService::relativeLearnAssetPackageFolderPath(*record->assetID()));
}

// The records whose key is among the IDs, the IDs taken a slice at a time: SQLite looks its
// parameters up one by one, so one statement with thousands of them costs more than many small ones.
template <class T, class K>
std::optional<std::vector<std::shared_ptr<T>>> fetchInSlices(const Meta::Context& context, const K& key,
                                                             const std::vector<std::int64_t>& ids,
                                                             std::vector<std::string> prefetch, platform::Error* error) {
    constexpr std::size_t Slice = 500;
    std::vector<std::shared_ptr<T>> all;
    // 1200 IDs are taken as 0 to 499, 500 to 999 and 1000 to 1199. An empty list still makes one
    // request, with an empty slice.
    for (std::size_t start = 0; start < ids.size() || start == 0; start += Slice) {
        std::vector<std::int64_t> slice(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                        ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), start + Slice)));
        platform::Fetch<T> request(platform::in(key, slice));
        request.relationshipKeyPathsForPrefetching = prefetch;
        auto found = context->template fetch<T>(request, error);
        // One failed slice fails the whole fetch. With a partial list, stored records would look
        // missing and the import would insert them a second time.
        if (!found) return std::nullopt;
        all.insert(all.end(), found->begin(), found->end());
        if (ids.empty()) break;
    }
    return all;
}

// The resource images are fetched again: their files and their cached copies go.
void dropResourceImages(std::int64_t assetID) {
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    for (auto kind : {NUVImageTypeResources, NUVImageTypeResourcesDark}) {
        auto path = fetcher.imagePathForType(kind, assetID);
        if (!path) continue;
        const auto& files = platform::FileManager::defaultManager();
        if (files.fileExists(*path)) (void)files.removeItem(*path);
        // Done even when there was no file, since an image cached under that path could otherwise
        // still be shown.
        NUVImageAdditions::invalidateImageAtPath(*path, NUVImageAdditions::ContentImageCache);
    }
}

// Splits at commas and keeps the pieces as they are, so a blank after a comma stays in the keyword
// and empty text gives one empty keyword. The loop also runs with start equal to the size, which
// yields the empty piece after a trailing comma.
std::vector<std::string> keywordsOf(const std::optional<std::string>& tags) {
    std::vector<std::string> keywords;
    if (!tags) return keywords;
    std::size_t start = 0;
    while (start <= tags->size()) {
        auto comma = tags->find(',', start);
        if (comma == std::string::npos) comma = tags->size();
        keywords.push_back(tags->substr(start, comma - start));
        start = comma + 1;
    }
    return keywords;
}

// The special categories of the asset for the learner's record (see setSpecialCategory).
void linkSpecialCategories(const Run& run, const std::shared_ptr<Meta>& record,
                           const std::shared_ptr<NUVLearnAssetUserData>& learner) {
    // Links are set in both directions, so a flag that was cleared since the last import takes the
    // record out of its category again.
    run->link(NUVSpecialCategoryFeatured, record, record->isFeatured().value_or(false));
    bool favorite = learner->isFavorite().value_or(false);
    run->link(NUVSpecialCategoryFavorites, record, favorite);
    run->favourites.emplace_back(record, favorite);
    run->link(NUVSpecialCategoryRecentlyViewed, record, learner->isRecentlyViewed().value_or(false));
    if (learner->isDownloaded().value_or(false)) {
        // For a downloaded certification the membership is neither added nor removed, but left as
        // it stands.
        if (!record->isCertificationContent().value_or(false)) run->link(NUVSpecialCategoryDownloaded, record, true);
    } else {
        run->link(NUVSpecialCategoryDownloaded, record, false);
    }
}

// Links the record to the ordinary categories it names. A category update is queued, so the first
// asset that names a category starts it and later ones wait for the answer or, once it is there,
// link at once. Only a refresh clears old links first; an unmodified asset keeps a category that
// its list no longer names.
void linkCategories(const Run& run, const std::shared_ptr<Meta>& record, const NUVJSONFields& fields,
                    bool fieldCopy, const platform::Dictionary& categories) {
    const platform::Array* ids = fields.array("principalCategoryIDs");
    // No list means no statement about categories, so even a refresh leaves the links alone.
    if (!ids) return;
    if (fieldCopy) {
        // Only IDs above 0 are unlinked. The special categories have IDs below 0 and follow flags
        // instead, so their links must survive a refresh; a missing ID reads as 0 and stays too.
        for (const auto& category : record->categories().objects())
            if (category->principalCategoryID().value_or(0) > 0) record->categories().remove(category);
    }
    for (const auto& idValue : *ids) {
        auto id = NUVJSONFields::integerOf(idValue);
        if (!id) continue;
        // The dictionary is keyed by the ID as text, so 12 is looked up as "12". An ID without an
        // entry is skipped.
        const platform::Value* entry = categories.find(std::to_string(*id));
        if (!entry || !entry->dictionary()) continue;
        // Noted here rather than when the update answers, so that a failed update does not cost
        // the section its place in the purge.
        if (const platform::Value* section = entry->dictionary()->find("section"); section && section->text())
            run->keptSections.insert(*section->text());
        auto [update, first] = run->categoryUpdates.try_emplace(*id);
        if (update->second.done) {
            if (update->second.category && !ImportRun::isMember(record, update->second.category))
                record->categories().add(update->second.category);
            continue;
        }
        update->second.waiting.push_back(record);
        // If three assets name category 7 before its update answers, one update runs and its
        // completion links all three.
        if (!first) continue;
        run->begin();
        NUVLearnAssetCategory::updateCategory(
            *id, *entry->dictionary(), run->context,
            [run, id = *id](const NUVLearnAssetCategory::Category& category, const Meta::Errors& errors) {
                auto& state = run->categoryUpdates[id];
                state.done = true;
                state.category = category;
                // Without a category the waiting records stay unlinked and only the errors are
                // passed on. A record deleted while it waited is skipped.
                if (category)
                    for (const auto& member : state.waiting)
                        if (!member->isDeleted() && !ImportRun::isMember(member, category)) member->categories().add(category);
                state.waiting.clear();
                run->errors.insert(run->errors.end(), errors.begin(), errors.end());
                // Must come last: it may close the run, which reads the links and errors set
                // above.
                run->end(run);
            });
    }
}

}  // namespace

// Each asset is matched to at most one record and then expired, refreshed or inserted. New marks
// are set for each, and ratings, lists and links for each that has not expired, even when its
// modification time has not moved. An asset that fails adds its error and the loop goes on. The
// completion comes through finishIfDone, not from the end of this method, and is not called
// without a context.
void NUVLearnAssetMetaData::createLearnAssets(const platform::Array& assets, const platform::Dictionary& categories,
                                              const std::optional<platform::Dictionary>& newAssets,
                                              const std::optional<platform::Dictionary>& recentlyViewedAssets,
                                              const Context& context, ImportCompletion completion) {
    auto run = std::make_shared<ImportRun>();
    run->context = context;
    run->completion = std::move(completion);
    if (!context) return;

    // Every record of the listed IDs in one request; matching per asset is done in memory, and the
    // records this import inserts join the list.
    std::vector<std::int64_t> ids;
    ids.reserve(assets.size());
    for (const auto& asset : assets)
        if (const auto* fields = asset.dictionary())
            if (auto id = NUVJSONFields(*fields).integer("assetID")) ids.push_back(*id);
    platform::Error fetchError;
    // copyFields goes through the learner records of each refreshed asset; prefetching them spares
    // a request per asset.
    auto fetched = fetchInSlices<Meta>(context, Meta::assetIDKey, ids, {"userData"}, &fetchError);
    // Allows several records per ID, because a course and another asset may share one.
    std::unordered_multimap<std::int64_t, std::shared_ptr<Meta>> known;
    if (fetched)
        for (auto& record : *fetched)
            if (record->assetID()) known.emplace(*record->assetID(), record);
    {
        using UserData = NUVLearnAssetUserData;
        platform::Error error;
        if (auto learners = fetchInSlices<UserData>(context, UserData::assetIDKey, ids, {}, &error)) {
            for (auto& learner : *learners)
                if (learner->assetID()) run->learnerRecords[*learner->assetID()].push_back(learner);
        } else {
            run->errors.push_back(error);
        }
    }

    for (const auto& asset : assets) {
        const platform::Dictionary* dictionary = asset.dictionary();
        if (!dictionary) continue;  // would add nothing but a record without an ID
        NUVJSONFields fields(*dictionary);
        auto assetID = fields.integer("assetID");
        if (!assetID) continue;
        // Learner records need a signed-in learner. If there is none the loop stops, but what was
        // done so far stays and the run still ends in the usual way.
        if (!NUVAppSession::sharedSession().learnerID()) break;
        bool courseFamily = isCourseFamily(fields.text("resourceAssetType"));
        // The stored records are unknown, so inserting could double them; each asset that has an
        // ID reports the failed fetch instead.
        if (!fetched) {
            run->errors.push_back(fetchError);
            continue;
        }
        Records matches;
        // Deleted records stay in the map until the import ends, so they are filtered out here.
        for (auto [at, end] = known.equal_range(*assetID); at != end; ++at)
            if (!at->second->isDeleted() && isCourseFamily(at->second->resourceAssetType()) == courseFamily)
                matches.push_back(at->second);
        // With two matches nothing tells which record is right, so neither is touched.
        if (matches.size() > 1) {
            run->errors.push_back(NUVErrorAdditions::errorWithCode(
                9000, "There can exactly be 0 or 1 asset meta data for an asset ID (" + std::to_string(*assetID) + ")"));
            continue;
        }
        auto expiration = integerValue(fields, "expirationTimestamp");
        auto modified = integerValue(fields, "modifiedTimestamp");
        std::shared_ptr<Meta> record = matches.empty() ? nullptr : matches.front();
        bool fieldCopy = false, refreshImage = false, expired = false, inserted = false, packageOnDisk = false;
        if (record) {
            auto packagePath = record->assetPackagePath().operator std::optional<std::string>();
            if (NUVCommonContent::isExpired(expiration)) {
                expired = true;
                run->changed = true;
                run->begin();
                NUVLearnPersistentService::deleteAssetAtPath(
                    *assetID, packagePath, true, [run, record](bool, const std::optional<platform::Error>& error) {
                        // Whatever thread the removal answers on, the record and the run are
                        // touched on the context's queue only. The record goes even when its files
                        // could not be removed, and the error is reported.
                        run->context->perform([run, record, error] {
                            run->context->deleteObject(record);
                            if (error) run->errors.push_back(*error);
                            run->end(run);
                        });
                    });
            } else if (NUVCommonContent::isModificationRequired(record->modifiedTimestamp().value_or(0),
                                                          fields.value("modifiedTimestamp") ? modified : std::nullopt)) {
                // The content changed but the record stays, with its links to learners. Its fields
                // and flags are reset further down without waiting for the old package to be
                // removed; the run waits for that removal before it ends.
                fieldCopy = refreshImage = true;
                run->changed = true;
                run->begin();
                NUVLearnPersistentService::deleteAssetAtPath(
                    *assetID, packagePath, true, [run](bool, const std::optional<platform::Error>& error) {
                        run->context->perform([run, error] {
                            if (error) run->errors.push_back(*error);
                            run->end(run);
                        });
                    });
            }
        } else {
            // Expired on arrival: never stored, never indexed.
            if (NUVCommonContent::isExpired(expiration)) continue;
            platform::Error error;
            record = context->insert<Meta>(&error);
            if (!record) {
                run->errors.push_back(error);
                continue;
            }
            // Set before copyFields runs, which reads the ID.
            record->setAssetID(*assetID);
            record->setReferenceCount(0);
            fieldCopy = inserted = true;
            auto image = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeAsset, *assetID);
            refreshImage = !image || NUVCommonContent::isItemUpdateRequired(modified.value_or(0), *image);
            auto package = learnAssetPackageFolderPath(*assetID);
            // A package can outlast its asset record. When one is found, relinkLearnerRecords and
            // adoptPackageOnDisk decide who holds it and whether it must be fetched again.
            packageOnDisk = package && platform::FileManager::defaultManager().isDirectory(*package);
            run->changed = true;
            // Added at once, so that a second entry with the same ID in this import finds this
            // record instead of inserting another.
            known.emplace(*assetID, record);
        }

        std::string key = std::to_string(*assetID);
        // Flag and link change together, and only when the flag does. Without a newAssets
        // dictionary, a marked record loses its mark just as if the dictionary did not list it.
        if (newAssets && newAssets->contains(key)) {
            if (!record->isNew().value_or(false)) {
                record->setIsNew(true);
                run->link(NUVSpecialCategoryNew, record, true);
            }
        } else if (record->isNew().value_or(false)) {
            record->setIsNew(false);
            NUVLearnAssetCategory::removeCategory(NUVSpecialCategoryNew, record);
        }
        // The record is about to be deleted, so it gets no index entry, no copied fields and no
        // further links.
        if (expired) continue;

        // Handled outside copyFields, so ratings follow the back end even when the modification
        // time has not moved.
        if (auto total = fields.real("totalRating"); differAsFloats(record->totalRating(), total)) record->setTotalRating(total);
        if (auto average = fields.real("averageRating"); differAsFloats(record->averageRating(), average))
            record->setAverageRating(average);
        // Built from the received dictionary, so unmodified assets are included. They must be,
        // because the finished list replaces the whole domain of the index.
        run->indexItems.push_back(searchableItem(fields.text("title"), fields.text("description"), fields.text("searchTags"),
                                                 integerValue(fields, "publishedTimestamp"), fields.text("partNumber")));

        if (fieldCopy) copyFields(*record, fields);
        // Must follow copyFields, which sets the count to 0 and settles whether the asset is a
        // certification.
        if (inserted) relinkLearnerRecords(run, record, *assetID, packageOnDisk);

        // Set only when they differ: an unchanged import writes nothing.
        if (auto assessments = listValue(fields, "assessmentIDs"); assessments && record->assessmentIDs() != assessments)
            record->setAssessmentIDs(assessments);
        // A missing badge or search category list is stored as an empty one, while missing
        // assessment IDs leave the stored list alone.
        auto badges = listValue(fields, "badgeIDs").value_or(platform::Value(platform::Array()));
        if (record->badgeIDs() != badges) record->setBadgeIDs(badges);
        auto searchCategories = listValue(fields, "searchCategoryIDs").value_or(platform::Value(platform::Array()));
        if (record->searchCategoryIDs() != searchCategories) record->setSearchCategoryIDs(searchCategories);
        linkCategories(run, record, fields, fieldCopy, categories);

        // The signed-in learner's record, among those found at the start.
        std::vector<NUVLearnAssetUserData::Record> own;
        auto learnerID = NUVAppSession::sharedSession().learnerID();
        // This reference stays valid in the callback below even when later assets add keys, since
        // an unordered_map does not move its elements as it grows, and the captured run keeps the
        // map alive.
        auto& holders = run->learnerRecords[*assetID];
        for (const auto& learner : holders)
            if (!learner->isDeleted() && learner->learnerID() == learnerID) own.push_back(learner);
        NUVLearnAssetUserData::applyLearnAssetUserData(
            own, *dictionary, recentlyViewedAssets, context,
            [run, record, inserted, packageOnDisk, &holders](const NUVLearnAssetUserData::Record& learner, bool created) {
                // A new learner record joins the list as well, so a second entry for the same
                // asset finds it and does not need another.
                if (created) {
                    record->userData().add(learner);
                    holders.push_back(learner);
                }
                // Adoption comes first because it may change isDownloaded, which decides the link
                // to the downloaded category.
                if (inserted && packageOnDisk) adoptPackageOnDisk(run, record, learner);
                linkSpecialCategories(run, record, learner);
            },
            [run](const platform::Error& error) { run->errors.push_back(error); });
        if (refreshImage) dropResourceImages(*assetID);
    }
    // Steps that answered during the loop could not close the run, so it is checked once more
    // here. This is also reached after an early break.
    run->loopDone = true;
    run->finishIfDone(run);
}

std::optional<std::string> NUVLearnAssetMetaData::learnAssetPackageFolderPath(std::int64_t assetID) {
    auto folder = NUVPersistentService::learnAssetFolderPath(assetID);
    if (!folder) return std::nullopt;
    return *folder + "/Package";
}

// Asks for a download when in doubt: a package folder without a path or attributes counts as out
// of date.
bool NUVLearnAssetMetaData::needsDownloadUpdateForAsset(const NUVLearnAssetMetaData& asset) {
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(asset.assetID().value_or(0));
    if (!folder) return true;
    auto attributes = platform::FileManager::defaultManager().attributesOfItem(*folder);
    if (!attributes) return true;
    // The folder's date is in seconds and the asset's timestamp in milliseconds, so 1700000000.5
    // becomes 1700000000500. Against an asset stamped 1700000000501 the package is out of date;
    // equal times count as current.
    auto modified = static_cast<std::int64_t>(attributes->modificationDate.timeIntervalSince1970 * 1000.0);
    return modified < asset.modifiedTimestamp().value_or(0);
}

// Does for a single asset, through queued category operations, what linkSpecialCategories does
// within an import. There is no run to wait for, so the back end's favourites category is changed
// in turn with the others. No callbacks are passed, so failures are not reported to the caller.
void NUVLearnAssetMetaData::setSpecialCategory(const std::shared_ptr<NUVLearnAssetMetaData>& asset,
                                               const std::shared_ptr<NUVLearnAssetUserData>& userData,
                                               const Context& context) {
    using Cat = NUVLearnAssetCategory;
    if (!asset || !userData) return;
    auto link = [&](std::int64_t id, bool on) {
        if (on) Cat::addCategory(id, asset, context, nullptr, nullptr);
        else Cat::removeCategory(id, asset, context, nullptr, nullptr);
    };
    link(NUVSpecialCategoryFeatured, asset->isFeatured().value_or(false));
    bool favorite = userData->isFavorite().value_or(false);
    link(NUVSpecialCategoryFavorites, favorite);
    if (favorite) Cat::addAssetToFavoriteCategory(asset, context, nullptr, nullptr);
    else Cat::removeAssetFromFavoriteCategory(asset, context, nullptr, nullptr);
    link(NUVSpecialCategoryRecentlyViewed, userData->isRecentlyViewed().value_or(false));
    if (userData->isDownloaded().value_or(false)) {
        if (!asset->isCertificationContent().value_or(false)) link(NUVSpecialCategoryDownloaded, true);
    } else {
        link(NUVSpecialCategoryDownloaded, false);
    }
}

// Identifies the asset both in its index entry and in its user activity, so the two must go on
// being built by this one function.
std::string NUVLearnAssetMetaData::deepLink(const std::string& partNumber) { return "zova://asset/part/" + partNumber; }

platform::SearchableItemAttributeSet NUVLearnAssetMetaData::attributeSet(const std::optional<std::string>& title,
                                                                         const std::optional<std::string>& description,
                                                                         const std::optional<std::string>& keywords,
                                                                         std::optional<std::int64_t> timestamp) {
    platform::SearchableItemAttributeSet attributes;
    attributes.title = title;
    attributes.contentDescription = description;
    // Without a timestamp the date stays unset instead of becoming the date of timestamp 0.
    if (timestamp) attributes.contentCreationDate = NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*timestamp));
    attributes.keywords = keywordsOf(keywords);
    return attributes;
}

platform::SearchableItem NUVLearnAssetMetaData::searchableItem(const std::optional<std::string>& title,
                                                               const std::optional<std::string>& description,
                                                               const std::optional<std::string>& keywords,
                                                               std::optional<std::int64_t> timestamp,
                                                               const std::optional<std::string>& partNumber) {
    return platform::SearchableItem{deepLink(partNumber.value_or("")), SearchDomainIdentifier,
                                    attributeSet(title, description, keywords, timestamp)};
}

// Replaces the whole domain, not just the entries of these assets: those not listed leave the
// index, and an empty list clears it. Unlike the import, this does not filter out expired assets.
void NUVLearnAssetMetaData::updateAssetInSearchIndex(const platform::Array& assets) {
    std::vector<platform::SearchableItem> items;
    items.reserve(assets.size());
    for (const auto& asset : assets) {
        const platform::Dictionary* dictionary = asset.dictionary();
        if (!dictionary) continue;
        NUVJSONFields fields(*dictionary);
        items.push_back(searchableItem(fields.text("title"), fields.text("description"), fields.text("searchTags"),
                                       integerValue(fields, "publishedTimestamp"),
                                       fields.text("partNumber")));
    }
    replaceAssetSearchIndex(std::move(items));
}

namespace {

// Indexing starts from the deletion's completion, because a deletion still under way could take
// the new items with it. It goes ahead even when the deletion reports an error. The block holds
// the index and the items until then.
void replaceAssetSearchIndex(std::vector<platform::SearchableItem> items) {
    auto index = platform::SearchableIndex::defaultSearchableIndex();
    index->deleteSearchableItemsWithDomainIdentifiers(
        {Meta::SearchDomainIdentifier}, [index, items = std::move(items)](const std::optional<platform::Error>&) mutable {
            if (!items.empty()) index->indexSearchableItems(std::move(items), nullptr);
        });
}

}  // namespace

// Updates a given activity in place and makes a new one only when none is passed, so a caller can
// keep one activity and refresh it as the asset changes.
std::shared_ptr<platform::UserActivity> NUVLearnAssetMetaData::updateUserActivity(
    const NUVLearnAssetMetaData& asset, std::shared_ptr<platform::UserActivity> activity) {
    if (!activity) activity = std::make_shared<platform::UserActivity>(SearchDomainIdentifier);
    activity->title = asset.title();
    auto keywords = asset.searchTags().operator std::optional<std::string>();
    activity->contentAttributeSet = attributeSet(asset.title(), asset.desc(), keywords, asset.publishedTimestamp());
    auto list = keywordsOf(keywords);
    // The set drops repeated tags here, while the attribute set keeps the full list.
    activity->keywords = std::set<std::string>(list.begin(), list.end());
    activity->eligibleForSearch = true;
    activity->eligibleForPublicIndexing = true;
    activity->eligibleForHandoff = false;
    activity->userInfo = platform::Dictionary{{"id", deepLink(asset.partNumber().value_or(""))}};
    return activity;
}

// Builds on the network service's base address instead of the app's own scheme used by deepLink.
// Without a part number the result ends at the slash.
std::string NUVLearnAssetMetaData::deepLinkURL() const {
    return NUVNetworkService::baseDeepLinkURL() + "/home/resource/" + partNumber().value_or("");
}

// Searches in the record's own context, so call it on that context's queue. A record without an ID
// gives an empty list.
std::vector<std::shared_ptr<NUVGuidedLearningUserData>> NUVLearnAssetMetaData::parentCollections() const {
    auto id = assetID();
    if (!id) return {};
    return NUVGuidedLearningMetaData::learnerCollectionsListing(managedObjectContext(), true, *id);
}

}  // namespace zova
