/*
 * Stands between the features and the stored achievements: it picks a context, has the history or
 * badge work done with it, saves what changed and calls back. Batch imports and the marking of
 * earned badges share one background context per store, while single awards, queries and deletions
 * use the store's main context. Queries by badge ID block their caller and return the records; the
 * other queries answer through a completion. Work for the signed-in learner reports a missing one
 * as an error or as no value. Blocks that save hold the store by reference, so it must outlive
 * them.
 */
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"

#include <atomic>
#include <map>
#include <mutex>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/achievements/data/NUVLearnBadgeIDs.hpp"
#include "Zova/achievements/data/internal/AchievementFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Service = NUVAchievementPersistentService;
using History = NUVAchievementHistoryUserData;
using Badge = NUVAchievementBadgeUserData;
using BadgeDefinition = NUVAchievementBadgeMetaData;

// One achievement context per store. A store made later at the same address has another
// container, so it never inherits the context of one that is gone.
std::shared_ptr<platform::LazyContext> lazyContextFor(NUVPersistentStore& store) {
    // The weak pointer only identifies the container the context was made for; it does not keep
    // that container alive after its store is gone.
    struct Entry {
        std::weak_ptr<platform::PersistentContainer> container;
        std::shared_ptr<platform::LazyContext> lazy;
    };
    struct Entries {
        std::mutex mutex;
        std::map<const NUVPersistentStore*, Entry> byStore;
    };
    // Lives for the process: an import may still be on its way when the process ends.
    static Entries* entries = new Entries();
    // Fetched before the lock is taken, so whatever the store does to provide its container does
    // not hold up callers asking for other stores.
    auto container = store.persistentContainer();
    std::lock_guard lock(entries->mutex);
    Entry& entry = entries->byStore[&store];
    // The entry is rebuilt on first use and when the container has changed. A container that is
    // gone locks to null, so it cannot be mistaken for a new one, even one created at the same
    // address.
    if (!entry.lazy || entry.container.lock() != container) {
        entry.container = container;
        // The callback refers to the store and does not own it.
        entry.lazy = std::make_shared<platform::LazyContext>([&store] { return store.newBackgroundContext(); });
    }
    return entry.lazy;
}

std::optional<std::int64_t> signedInLearner() { return NUVAppSession::sharedSession().learnerID(); }

// The learner's badge records with the IDs meeting the condition, earned first, newest first,
// then by the definition's title.
std::optional<Service::BadgeRecords> lookUpBadges(const std::vector<std::int64_t>& badgeIDs,
                                                  const platform::Where<Badge>& condition, bool localizedTitles,
                                                  NUVPersistentStore& store) {
    auto learner = signedInLearner();
    if (!learner) {
        platform::Log::error(achievements_detail::LogCategory, "learnerID is nil");
        return std::nullopt;
    }
    std::optional<Service::BadgeRecords> found;
    auto context = store.mainObjectContext();
    // Waiting for the block is what allows found to be filled by reference and returned. The
    // caller's thread is blocked for the length of the fetch.
    context->performAndWait([&] {
        // The title belongs to the badge's definition, so the sort key follows the relationship
        // from the learner's record.
        auto title = Badge::metaDataKey / BadgeDefinition::titleKey;
        auto request = platform::Fetch<Badge>(Badge::learnerIDKey == *learner && platform::in(Badge::badgeIDKey, badgeIDs) &&
                                              condition);
        // The earned flag outranks the timestamp: an earned badge stamped 100, an earned one
        // stamped 200 and an unearned one stamped 300 come out as 200, 100, 300. The title decides
        // only between equal timestamps.
        if (localizedTitles)
            request.sortedBy(Badge::earnedBadgeKey.descending(), Badge::timestampKey.descending(), title.localized());
        else
            request.sortedBy(Badge::earnedBadgeKey.descending(), Badge::timestampKey.descending(), title.ascending());
        found = context->fetch<Badge>(request);
    });
    return found;
}

// Null stands for the shared store. The pointer is atomic so that it can be replaced while other
// threads read it, and it does not own the store: whoever sets it keeps that store alive.
std::atomic<NUVPersistentStore*> givenStore{nullptr};

}  // namespace

// Reads the pointer once into a local, so a setStore call in between cannot turn the tested
// pointer into null before it is dereferenced.
NUVPersistentStore& NUVAchievementPersistentService::currentStore() {
    NUVPersistentStore* given = givenStore.load();
    return given ? *given : NUVPersistentStore::sharedStore();
}

void NUVAchievementPersistentService::setStore(NUVPersistentStore* store) { givenStore.store(store); }

// Repeated calls for one store go through the same lazy context, so imports and badge marking work
// on the same objects. The methods here treat a null result as a missing learner.
NUVPersistentStore::Context NUVAchievementPersistentService::achievementObjectContext(Store& store) {
    return lazyContextFor(store)->context();
}

// Imports a whole page of awards and saves once at the end, not per award. Without a context the
// completion runs at once on the calling thread; otherwise it runs on the context's queue, after
// the save.
void NUVAchievementPersistentService::updateAchievementsHistory(platform::Array awards, ErrorsCompletion completion,
                                                                Store& store) {
    auto context = achievementObjectContext(store);
    if (!context) {
        auto error = achievements_detail::learnerIdNilError();
        if (completion) completion({error});
        return;
    }
    context->perform([context, &store, awards = std::move(awards), completion = std::move(completion)] {
        History::updateAchievementsHistory(awards, context, [&](const Errors& errors) {
            // Saved even when some awards failed, so the ones that succeeded are kept. The
            // notification follows the save so that its observers can find the new records in the
            // store.
            store.saveContext(context);
            platform::NotificationCenter::defaultCenter().post(StartFetchingAchievementImagesNotification);
            if (completion) completion(errors);
        });
    });
}

// Uses the main context, unlike the batch import, so the record handed to the completion belongs
// to that context and should be used on its queue. The award is moved into the block because the
// block may run after the caller has gone on.
void NUVAchievementPersistentService::updateAchievementHistory(
    platform::Dictionary award,
    std::function<void(const NUVAchievementHistoryUserData::Record&, bool created, const std::optional<platform::Error>&)>
        completion,
    Store& store) {
    auto context = store.mainObjectContext();
    context->perform([context, &store, award = std::move(award), completion = std::move(completion)] {
        History::updateAchievementHistory(award, context, [&](const History::Record& record, bool created,
                                                              const std::optional<platform::Error>& error) {
            // Comes before the completion, which can therefore count on the save having been
            // attempted. It also runs after a failed import, where the completion gets a null
            // record and the error.
            store.saveContext(context);
            if (completion) completion(record, created, error);
        });
    });
}

// The lookup's error is dropped: no value covers both a missing learner and a failed fetch, while
// an empty list means the key has no record.
void NUVAchievementPersistentService::achievementHistoryForKey(
    std::string key, std::function<void(const std::optional<HistoryRecords>&)> completion, Store& store) {
    auto context = store.mainObjectContext();
    context->perform([context, key = std::move(key), completion = std::move(completion)] {
        History::achievementsRecordsForKey(key, context, [&](const std::optional<HistoryRecords>& records,
                                                             const std::optional<platform::Error>&) {
            if (completion) completion(records);
        });
    });
}

// Gives the learner's whole history, newest first, including records whose showInHistory is false.
// No value, as opposed to an empty list, means that nobody was signed in when the block ran or
// that the fetch gave nothing back.
void NUVAchievementPersistentService::achievementsHistorySuccess(
    std::function<void(const std::optional<HistoryRecords>&)> completion, Store& store) {
    auto context = store.mainObjectContext();
    context->perform([context, completion = std::move(completion)] {
        std::optional<HistoryRecords> records;
        if (auto learner = signedInLearner())
            records = context->all(History::learnerIDKey == *learner, History::timestampKey.descending());
        else
            platform::Log::error(achievements_detail::LogCategory, "learnerID is nil");
        if (completion) completion(records);
    });
}

// Lists a badge when it is visible and not a program badge, or when its ID is among those answered
// for the active tasks. The second way in ignores both flags: a hidden program badge with ID 7
// appears as long as 7 is in that answer. Order is by timestamp, then title; unlike the queries by
// ID, earned badges are not put first.
void NUVAchievementPersistentService::achievementsBadgesCompletion(
    std::function<void(const std::optional<BadgeRecords>&)> completion, Store& store) {
    auto context = store.mainObjectContext();
    context->perform([context, completion = std::move(completion)] {
        std::optional<BadgeRecords> records;
        if (auto learner = signedInLearner()) {
            // Asked inside the block because the question is put to this context, which must be
            // used on its own queue.
            auto taskBadges = NUVLearnBadgeIDs::ask(NUVLearnBadgeIDs::Question::ActiveTasks, context);
            auto listed = (Badge::isVisibleToUserKey == true && Badge::metaDataKey / BadgeDefinition::isProgramBadgeKey == false) ||
                          platform::in(Badge::badgeIDKey, taskBadges);
            records = context->all(Badge::learnerIDKey == *learner && listed, Badge::timestampKey.descending(),
                                   (Badge::metaDataKey / BadgeDefinition::titleKey).ascending());
        } else {
            platform::Log::error(achievements_detail::LogCategory, "learnerID is nil");
        }
        if (completion) completion(records);
    });
}

// The narrowest query by ID, leaving out hidden and program badges, and the only one that sorts
// titles by the localized comparison.
std::optional<Service::BadgeRecords> NUVAchievementPersistentService::achievementsBadgesWithIDs(
    const std::vector<std::int64_t>& badgeIDs, Store& store) {
    return lookUpBadges(badgeIDs,
                        Badge::isVisibleToUserKey == true && Badge::metaDataKey / BadgeDefinition::isProgramBadgeKey == false,
                        true, store);
}

// Differs from achievementsBadgesWithIDs in letting visible program badges through.
std::optional<Service::BadgeRecords> NUVAchievementPersistentService::allAchievementsBadgesWithIDs(
    const std::vector<std::int64_t>& badgeIDs, Store& store) {
    return lookUpBadges(badgeIDs, Badge::isVisibleToUserKey == true, false, store);
}

// Adds no condition of its own, so hidden badges are included. Despite the name it returns the
// learner's badge records, not the definitions.
std::optional<Service::BadgeRecords> NUVAchievementPersistentService::achievementsBadgesMetadataWithIDs(
    const std::vector<std::int64_t>& badgeIDs, Store& store) {
    return lookUpBadges(badgeIDs, platform::Where<Badge>(), false, store);
}

// Program badges only, whether or not they are visible to the learner.
std::optional<Service::BadgeRecords> NUVAchievementPersistentService::programBadgesWithIDs(
    const std::vector<std::int64_t>& badgeIDs, Store& store) {
    return lookUpBadges(badgeIDs, Badge::metaDataKey / BadgeDefinition::isProgramBadgeKey == true, false, store);
}

// Leaves the import of definitions and learner badges to the definition class and adds the closing
// steps: save, then the notification for the images, then the caller's completion. The lambda
// holds the context so that it is still there to be saved when the import ends.
void NUVAchievementPersistentService::updateAchievementsBadges(platform::Array definitions, platform::Array learnerBadges,
                                                               ErrorsCompletion completion, Store& store) {
    auto context = achievementObjectContext(store);
    if (!context) {
        auto error = achievements_detail::learnerIdNilError();
        if (completion) completion({error});
        return;
    }
    BadgeDefinition::updateAchievementsBadges(std::move(definitions), std::move(learnerBadges), context, store,
                                              [context, &store, completion = std::move(completion)](const Errors& errors) {
                                                  store.saveContext(context);
                                                  platform::NotificationCenter::defaultCenter().post(
                                                      StartFetchingBadgesImagesNotification);
                                                  if (completion) completion(errors);
                                              });
}

// Sets the earned flag and the timestamp on badge records the learner already has; an award for a
// badge without a record changes nothing. The learner is read here and carried into the block, so
// a logout or a change of learner before it runs does not redirect the marks. Success is reported
// as no value, not as an empty list.
void NUVAchievementPersistentService::markBadgesEarned(platform::Array awards,
                                                       std::function<void(const std::optional<Errors>&)> completion,
                                                       Store& store) {
    auto learner = signedInLearner();
    auto context = learner ? achievementObjectContext(store) : nullptr;
    if (!context) {
        auto error = achievements_detail::learnerIdNilError();
        if (completion) completion(Errors{error});
        return;
    }
    context->perform([context, &store, learner, awards = std::move(awards), completion = std::move(completion)] {
        std::vector<std::int64_t> badgeIDs;
        // Collects the IDs first so that one fetch serves all awards; elements that are not
        // dictionaries or have no badgeId are left out.
        for (const platform::Value& element : awards)
            if (const platform::Dictionary* award = element.dictionary())
                if (auto badgeID = NUVJSONFields(*award).integer("badgeId")) badgeIDs.push_back(*badgeID);
        if (auto records = context->all(Badge::learnerIDKey == *learner && platform::in(Badge::badgeIDKey, badgeIDs)))
            for (const auto& record : *records)
                for (const platform::Value& element : awards) {
                    const platform::Dictionary* award = element.dictionary();
                    if (!award) continue;
                    NUVJSONFields in(*award);
                    // The record was fetched by one of the collected IDs, so an award without a
                    // badgeId cannot match it.
                    if (in.integer("badgeId") != record->badgeID()) continue;
                    record->setEarnedBadge(true);
                    // An award without a timestamp leaves the badge earned but with no timestamp.
                    record->setTimestamp(in.integer("timestamp"));
                    // The first matching award wins: with two awards for badge 5, stamped 200 and
                    // then 100, the record keeps 200.
                    break;
                }
        store.saveContext(context);
        if (completion) completion(std::nullopt);
    });
}

// Works from the given IDs and not from the session, so it can clear learners who are not signed
// in. The completion takes no result and is called even if the fetch gave no records.
void NUVAchievementPersistentService::deleteAllHistoryLogForLearners(std::vector<std::int64_t> learnerIDs,
                                                                     std::function<void()> completion, Store& store) {
    auto context = store.mainObjectContext();
    context->perform([context, &store, learnerIDs = std::move(learnerIDs), completion = std::move(completion)] {
        if (auto records = context->all(platform::in(History::learnerIDKey, learnerIDs)))
            for (const auto& record : *records) context->deleteObject(record);
        store.saveContext(context);
        if (completion) completion();
    });
}

// Follows the same steps as the history deletion, for the learners' badge records.
void NUVAchievementPersistentService::deleteAllAchievementsBadgesForLearners(std::vector<std::int64_t> learnerIDs,
                                                                             std::function<void()> completion,
                                                                             Store& store) {
    auto context = store.mainObjectContext();
    context->perform([context, &store, learnerIDs = std::move(learnerIDs), completion = std::move(completion)] {
        if (auto records = context->all(platform::in(Badge::learnerIDKey, learnerIDs)))
            for (const auto& record : *records) context->deleteObject(record);
        store.saveContext(context);
        if (completion) completion();
    });
}

// The name must match an image in the app's bundle; the same holds for the two larger placeholders
// below.
std::shared_ptr<const platform::Image> NUVAchievementPersistentService::badgeSmallPlaceholder() {
    return NUVImageAdditions::bundledImageNamed("badgeSmallPlaceholder");
}

std::shared_ptr<const platform::Image> NUVAchievementPersistentService::badgeMediumPlaceholder() {
    return NUVImageAdditions::bundledImageNamed("badgeMediumPlaceholder");
}

std::shared_ptr<const platform::Image> NUVAchievementPersistentService::badgeBigPlaceholder() {
    return NUVImageAdditions::bundledImageNamed("badgeBigPlaceholder");
}

}  // namespace zova
