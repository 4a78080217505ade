/*
 * Merges the back end's badge list into the stored badge definitions, together with the signed-in
 * learner's record of each. The public entry only moves its inputs onto the context's queue; the
 * import there loads the stored rows, groups them by badge ID, then walks the list once and
 * matches in memory. Objects inserted on the way join those groups, so that later list elements
 * find them. Errors are collected badge by badge and reach the completion together, after the save
 * call. Separate functions delete the definitions and register the entities with the model.
 */
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"

#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>
#include <system_error>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"
#include "Zova/achievements/data/NUVLearnBadgeIDs.hpp"
#include "Zova/achievements/data/internal/AchievementFields.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Definition = NUVAchievementBadgeMetaData;
using LearnerBadge = NUVAchievementBadgeUserData;

// An absent field stays absent, so the setter it feeds clears the stored URL rather than keeping
// the old one.
std::optional<std::string> encodedURL(const NUVJSONFields& in, std::string_view key) {
    auto text = in.text(key);
    if (!text) return std::nullopt;
    // Most image URLs arrive encoded already; the encoder would give them back as they are.
    if (achievements_detail::isUnchangedByURLEncoding(*text)) return text;
    return NUVStringAdditions::urlEncodedString(*text);
}

// Runs for a new badge and for one whose timestamp grew. It overwrites the badge image URL, so the
// profile badge's own image has to be set after this call.
void refreshDefinition(Definition& badge, const NUVJSONFields& in) {
    using achievements_detail::storedFlag;
    // Stored along with the attributes it vouches for: the next import with the same timestamp
    // leaves them alone.
    badge.setModifiedTimestamp(in.integer("modifiedTimestamp"));
    badge.setRepeatable(storedFlag(in, "repeatable"));
    badge.setBadgeImageURL(encodedURL(in, "imageURL"));
    badge.setBadgeDensalImageURL(encodedURL(in, "densalImageURL"));
    badge.setProfileImageURL(encodedURL(in, "profileImageURL"));
    badge.setProgramBadgeImageURL(encodedURL(in, "programBadgeImagePath"));
    badge.setRegionalBadge(storedFlag(in, "regionalBadge"));
    badge.setSystemBadge(storedFlag(in, "systemBadge"));
    badge.setCustomBadge(storedFlag(in, "customBadge"));
    badge.setSupersedesID(in.integer("supersedesId"));
    badge.setIsProgramBadge(storedFlag(in, "programBadge"));
    badge.setBadgeCategoryID(in.integer("badgeCategoryId"));
    badge.setInvisible(storedFlag(in, "invisible"));
    badge.setBackgroundColor(in.text("backgroundColor"));
    badge.setTextColor(in.text("textColor"));
}

// The images folder's files, listed once per import when a badge's images must go: most imports
// refresh badges whose files were never downloaded, and asking the file system about each would
// cost two calls per badge. A file the fetcher writes after the listing is the next refresh's.
class BadgeImageFiles {
public:
    // Deletes the badge's downloaded images so that they are fetched again, and drops the
    // achievement badge's image from the memory cache; failures do not matter.
    void drop(std::int64_t badgeID) {
        // The folder is listed on the first badge that needs it, so an import that refreshes and
        // retitles nothing never touches the file system here.
        if (!listed_) list();
        if (!folder_) return;
        auto dropFile = [&](NUVImageType type, bool cached) {
            auto name = NUVImageFiles::identifierForImageType(type, std::to_string(badgeID));
            if (!name) return;
            std::string path = *folder_ + "/" + *name;
            // Comes before the look at the listing, because an image can still be in memory when
            // its file is not among the listed names.
            if (cached) NUVImageAdditions::invalidateImageAtPath(path, NUVPersistentService::BadgeImageCache);
            if (!names_.count(*name)) return;
            std::error_code ignored;
            (void)std::filesystem::remove(path, ignored);
        };
        dropFile(NUVImageTypeAchievementBadge, true);
        dropFile(NUVImageTypeProgramBadge, false);
    }

private:
    void list() {
        // Set before the folder is known: a failed attempt counts too, and later badges do not ask
        // again.
        listed_ = true;
        // Asking for the folder makes it, so it is asked only here.
        folder_ = NUVPersistentService::imagesRootPath();
        if (!folder_) return;
        // With the error code a folder that cannot be read ends the loop instead of throwing; the
        // names gathered so far are kept, and files not among them are left in place.
        std::error_code error;
        for (std::filesystem::directory_iterator entry(*folder_, error), end; !error && entry != end;
             entry.increment(error))
            names_.insert(entry->path().filename().string());
    }

    bool listed_ = false;
    std::optional<std::string> folder_;
    // Bare file names without the folder. A removed file's name stays in the set; removing it
    // again would do no harm, since the error is ignored.
    std::unordered_set<std::string> names_;
};

// Records without a badge ID are left out, as nothing in the list could match them. Several
// records under one ID are kept together, which is how the import notices duplicates.
template <class T>
std::map<std::int64_t, std::vector<std::shared_ptr<T>>> byBadgeID(const std::vector<std::shared_ptr<T>>& records) {
    std::map<std::int64_t, std::vector<std::shared_ptr<T>>> grouped;
    for (const auto& record : records)
        if (auto badgeID = record->badgeID()) grouped[*badgeID].push_back(record);
    return grouped;
}

// Must run on the context's queue, since it reads and changes managed objects directly. The
// completion is called on every path through here, even when the loop ends early.
void importBadges(const platform::Array& definitions, const platform::Array& learnerBadges,
                  const Definition::Context& context, NUVPersistentStore& store,
                  const std::function<void(const Definition::Errors& errors)>& completion) {
    Definition::Errors errors;
    bool changed = false;
    auto applicableIDs = NUVLearnBadgeIDs::ask(NUVLearnBadgeIDs::Question::ApplicableToLearner, context);
    std::set<std::int64_t> applicable(applicableIDs.begin(), applicableIDs.end());
    auto earned = LearnerBadge::earnedBadgesFromList(learnerBadges);
    BadgeImageFiles images;

    // Every definition and every record of the learner, in two fetches rather than two per badge.
    // Both hold about as many rows as the list names (definitions are never deleted, and the back
    // end lists every badge), and a fetch by an IN of a thousand IDs costs more to parse than
    // reading the few rows it leaves out.
    auto learner = NUVAppSession::sharedSession().learnerID();
    platform::Error definitionError, recordError;
    auto storedDefinitions = context->fetch<Definition>(platform::Fetch<Definition>(), &definitionError);
    std::optional<std::vector<std::shared_ptr<LearnerBadge>>> storedRecords;
    if (learner)
        storedRecords =
            context->fetch<LearnerBadge>(platform::Fetch<LearnerBadge>(LearnerBadge::learnerIDKey == *learner), &recordError);
    // A failed fetch gives an empty map here; the loop tests the fetch result itself, so that a
    // failure is not taken for a store without badges and everything inserted anew.
    auto definitionsByID = storedDefinitions ? byBadgeID(*storedDefinitions) : decltype(byBadgeID(*storedDefinitions)){};
    auto recordsByID = storedRecords ? byBadgeID(*storedRecords) : decltype(byBadgeID(*storedRecords)){};

    for (const platform::Value& element : definitions) {
        // Asked again for each element because the learner may sign out during the import. What
        // was changed before that stays in the context, and the save and the completion below
        // still follow.
        if (!NUVAppSession::sharedSession().learnerID()) break;
        const platform::Dictionary* data = element.dictionary();
        if (!data) continue;
        NUVJSONFields in(*data);
        auto badgeID = in.integer("badgeId");
        if (!badgeID) continue;
        if (!storedDefinitions) {
            // The one fetch error is reported per badge: three elements with a badge ID give three
            // errors.
            errors.push_back(definitionError);
            continue;
        }
        // Creates an empty group for an unknown ID. The reference stays valid while other IDs are
        // added, as a std::map does not move its elements.
        auto& matches = definitionsByID[*badgeID];
        if (matches.size() > 1) {
            errors.push_back(achievements_detail::error9000("There can exactly be 0 or 1 badge for type (" +
                                                            std::to_string(*badgeID) + ")"));
            continue;
        }
        std::shared_ptr<Definition> badge;
        bool refresh = false;
        if (matches.size() == 1) {
            badge = matches.front();
            auto modified = in.integer("modifiedTimestamp");
            // A stored badge without a timestamp counts as 0, and an element without one never
            // refreshes. Stored 100 against an incoming 200 refreshes; 200 against 200 does not.
            refresh = modified && NUVCommonContent::isModificationRequired(badge->modifiedTimestamp().value_or(0), modified);
        } else {
            platform::Error error;
            badge = context->insert<Definition>(&error);
            if (!badge) {
                errors.push_back(error);
                continue;
            }
            badge->setBadgeType(in.text("badgeType"));
            badge->setBadgeID(*badgeID);
            // If the list names badge 7 twice, the second element finds this object and updates it
            // instead of inserting a duplicate.
            matches.push_back(badge);
            refresh = true;
        }
        // Only inserts and refreshes ask for the save below; a new title or sort order alone
        // remains an unsaved change in the context.
        if (refresh) changed = true;

        auto storedTitle = badge->title();
        // Has to be worked out before the title is overwritten. A stored "Runner" against a
        // missing title counts as changed; a badge that had no title or an empty one does not.
        bool titleChanged = storedTitle && !storedTitle->empty() && storedTitle != in.text("title");
        badge->setTitle(in.text("title"));
        badge->setDesc(in.text("description"));
        badge->setSortOrder(in.integer("sortOrder"));
        badge->setProfileBadge(achievements_detail::storedFlag(in, "profileBadge"));
        if (refresh) refreshDefinition(*badge, in);
        // Outside the refresh, and after it, so that the profile image replaces the ordinary one
        // just written.
        if (badge->profileBadge() == true) badge->setBadgeImageURL(encodedURL(in, "profileImageURL"));

        auto fail = [&](const platform::Error& error) { errors.push_back(error); };
        // Without the learner's records the definition is still updated; only the record is
        // skipped, with an error for this badge.
        if (!storedRecords) fail(recordError);
        else
            LearnerBadge::updateAchievementWithRecords(*data, badge, recordsByID[*badgeID], context, applicable, earned,
                                                       [&](const LearnerBadge::Record& record, bool created) {
                                                           // Keeps the group current, so a repeated badge ID
                                                           // later in the list meets the record created here.
                                                           if (created) recordsByID[*badgeID].push_back(record);
                                                       },
                                                       fail);
        if (refresh || titleChanged) images.drop(*badgeID);
    }
    if (changed) store.saveContext(context);
    if (completion) completion(errors);
}

}  // namespace

void NUVAchievementBadgeMetaData::updateAchievementsBadges(platform::Array definitions, platform::Array learnerBadges,
                                                           const Context& context, NUVPersistentStore& store,
                                                           std::function<void(const Errors& errors)> completion) {
    // The arrays and the completion are moved into the task because it outlives this call. The
    // store is held by reference only and must live until the task has run.
    context->perform([context, &store, definitions = std::move(definitions), learnerBadges = std::move(learnerBadges),
                      completion = std::move(completion)] {
        importBadges(definitions, learnerBadges, context, store, completion);
    });
}

void NUVAchievementBadgeMetaData::removeAllAchievementsBadges(const Context& context, std::function<void()> success,
                                                              std::function<void(const platform::Error& error)> failure) {
    context->perform([context, success = std::move(success), failure = std::move(failure)] {
        platform::Error error;
        // Fetches IDs only, as deleting needs no attribute values. When the fetch fails nothing
        // has been deleted yet.
        auto ids = context->fetchObjectIDs(platform::Fetch<Definition>(), &error);
        if (!ids) {
            if (failure) failure(error);
            return;
        }
        for (const auto& id : *ids) context->deleteObject(context->objectWithID(id));
        if (success) success();
    });
}

bool registerAchievementEntities(platform::ManagedObjectModelBuilder& builder) {
    // Both registrations run before the results are combined; joining the calls directly with &&
    // would skip the badge entities once the history failed.
    bool history = NUVPersistentStore::registerEntities(builder, NUVPersistentStore::HistoryConfig,
                                                        {platform::entity<NUVAchievementHistoryUserData>()});
    bool badges = NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {platform::entity<NUVAchievementBadgeMetaData>(), platform::entity<NUVAchievementBadgeUserData>()});
    return history && badges;
}

}  // namespace zova
