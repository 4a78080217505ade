/*
 * Turns a course's stored pre-work and post-work into item lists, asset IDs and counts of open
 * work, and finds the learning collections that list the course. Items handed out are copies with
 * extra keys, so the stored values stay unchanged. The to-do answers join the counts with the
 * state of the event, reached through the course's session. Collection lookups fetch records first
 * and then read their metadata inside a block on the context.
 */
#include "Zova/events/data/NUVTrainingCourse.hpp"

#include <algorithm>
#include <limits>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Items = NUVTrainingCourse::Items;

const char* listKey(bool postWork) { return postWork ? "postWork" : "preWork"; }

// The stored object's list for the kind, when every element is an object.
const platform::Array* listOf(const std::optional<platform::Value>& stored, bool postWork) {
    // The pointers reach into the stored value, so the result must not be used after that value is
    // gone or changed.
    const platform::Dictionary* object = stored ? stored->dictionary() : nullptr;
    const platform::Value* list = object ? object->find(listKey(postWork)) : nullptr;
    const platform::Array* items = list ? list->array() : nullptr;
    if (!items) return nullptr;
    // One element that is not an object rejects the whole list. Callers rely on this and
    // dereference each element's dictionary without a check.
    for (const platform::Value& item : *items)
        if (!item.dictionary()) return nullptr;
    return items;
}

double displayPosition(const platform::Dictionary& item) {
    // An item without a readable position gets minus infinity and so sorts ahead of all numbered
    // ones.
    return NUVJSONFields::realOf(item["displayPosition"]).value_or(-std::numeric_limits<double>::infinity());
}

void sortByDisplayPosition(Items& items) {
    // Stable, so equal positions keep their stored order: 2, none, 1, 2 becomes none, 1, 2, 2,
    // with the earlier 2 still first.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return displayPosition(a) < displayPosition(b); });
}

// The flag the item carries under key; none when missing or not a boolean.
std::optional<bool> booleanOf(const platform::Dictionary& item, std::string_view key) {
    const platform::Value* value = item.find(key);
    if (!value || !value->isBool()) return std::nullopt;
    return value->boolValue();
}

// Null when either link is missing, and callers read that differently: isEventClosed says no, the
// to-do checks find nothing to do, and isAccessible says yes.
std::shared_ptr<NUVTrainingEvent> eventOf(const NUVTrainingCourse& course) {
    auto session = course.session();
    return session ? session->event() : nullptr;
}

// Whether the collection's sections list the course; on the record's context queue.
bool collectionListsCourse(const NUVTrainingCourse::Collection& record, std::int64_t courseID) {
    auto collection = record ? record->guidedLearningMetaData() : nullptr;
    if (!collection) return false;
    bool listed = false;
    for (const platform::Value& entry : collection->courseEntityIDs()) {
        auto ID = NUVJSONFields::integerOf(entry);
        // An unreadable entry makes the answer false even after a match, which is why the loop
        // does not stop at the first hit. For course 7, the entries 7 and 9 give true, while 7 and
        // an unreadable one give false.
        if (!ID) return false;
        listed = listed || *ID == courseID;
    }
    return listed;
}

// The learner's collections listing the course, learning paths and those of exceptPrincipalID aside.
NUVTrainingCourse::Collections collectionsListingCourse(std::int64_t courseID, std::optional<std::int64_t> exceptPrincipalID,
                                                        const NUVTrainingCourse::Context& context) {
    NUVTrainingCourse::Collections listing;
    auto records = NUVLearnPersistentService::fetchCollectionsNewestFirst(exceptPrincipalID, context);
    if (records.empty()) return listing;
    // The metadata must be read on the context's queue. The call blocks until the block is done,
    // so filling the local list by reference works.
    context->performAndWait([&] {
        for (const auto& record : records)
            if (collectionListsCourse(record, courseID)) listing.push_back(record);
    });
    return listing;
}

NUVTrainingCourse::Collection primaryCollectionOf(std::int64_t principalID, std::int64_t courseID) {
    auto found = NUVLearnPersistentService::fetchRecommendationForPrincipalIDs({principalID});
    if (found.empty()) return nullptr;
    NUVTrainingCourse::Collection primary;
    NUVLearnPersistentService::store().mainObjectContext()->performAndWait([&] {
        // A recommendation that is found but does not list the course is dropped, and the result
        // stays null.
        if (collectionListsCourse(found.front(), courseID)) primary = found.front();
    });
    return primary;
}

}  // namespace

NUVTrainingCourse::Collection NUVTrainingCourse::primaryCollection() const {
    auto principalID = primaryCollectionPrincipalID();
    return principalID ? primaryCollectionOf(*principalID, courseID().value_or(0)) : nullptr;
}

NUVTrainingCourse::Collections NUVTrainingCourse::collectionsContainingCourse() const {
    auto context = managedObjectContext();
    if (!context || !NUVAppSession::sharedSession().learnerID()) return {};
    return collectionsListingCourse(courseID().value_or(0), std::nullopt, context);
}

NUVTrainingCourse::Collections NUVTrainingCourse::parentCollections() const {
    Collections collections;
    if (auto primary = primaryCollection()) collections.push_back(primary);
    // The primary goes in first and keeps its place; a later collection with an ID already held is
    // skipped. Primary 5 with candidates 5, 8 and 8 gives 5, 8.
    for (const auto& candidate : collectionsContainingCourse()) {
        if (!candidate) continue;
        const auto ID = candidate->guidedLearningID();
        const bool listed =
            std::any_of(collections.begin(), collections.end(), [&ID](const Collection& held) { return held->guidedLearningID() == ID; });
        if (!listed) collections.push_back(candidate);
    }
    return collections;
}

NUVTrainingCourse::Collections NUVTrainingCourse::collectionsForCourse(std::int64_t courseID,
                                                                       std::optional<std::int64_t> primaryCollectionPrincipalID) {
    Collections collections;
    if (primaryCollectionPrincipalID)
        if (auto primary = primaryCollectionOf(*primaryCollectionPrincipalID, courseID)) collections.push_back(primary);
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    // Checked after the primary lookup, so a primary collection already found is returned even
    // when there is no learner ID.
    if (!context || !NUVAppSession::sharedSession().learnerID()) return collections;
    // The primary is kept out by the query itself, so no comparison of IDs is needed as in
    // parentCollections.
    auto others = collectionsListingCourse(courseID, primaryCollectionPrincipalID.value_or(0), context);
    collections.insert(collections.end(), others.begin(), others.end());
    return collections;
}

bool NUVTrainingCourse::isEventClosed() const {
    auto event = eventOf(*this);
    return event && event->isClosed();
}

// An empty list answers 0 without asking the store.
std::int64_t NUVTrainingCourse::incompleteAssetCount(const std::vector<std::int64_t>& assetIDs) {
    return assetIDs.empty() ? 0 : NUVLearnPersistentService::getCompletionStatusCount(assetIDs, false);
}

Items NUVTrainingCourse::courseWorkResources(bool postWork) const {
    Items copies;
    if (const platform::Array* items = listOf(resources(), postWork))
        for (const platform::Value& item : *items) {
            // The dictionary is copied before the course ID is added, so the stored item never
            // carries the extra key.
            platform::Dictionary copy = *item.dictionary();
            copy.set("courseID", courseID().value_or(0));
            copies.push_back(std::move(copy));
        }
    return copies;
}

Items NUVTrainingCourse::sortedCourseWorkResources(bool postWork) const {
    Items items = courseWorkResources(postWork);
    sortByDisplayPosition(items);
    return items;
}

Items NUVTrainingCourse::courseWorkAssessments(bool postWork) const {
    Items copies;
    // Read once and stamped on each item: a closed event turns them all off, while a course
    // without an event leaves them on.
    bool enabled = !isEventClosed();
    if (const platform::Array* items = listOf(assessments(), postWork))
        for (const platform::Value& item : *items) {
            platform::Dictionary copy = *item.dictionary();
            copy.set("isQSPEnabled", enabled);
            copy.set("courseID", courseID().value_or(0));
            copies.push_back(std::move(copy));
        }
    return copies;
}

// Two runs, not one merged order: assessments in stored order, then resources by display position.
Items NUVTrainingCourse::courseWorkItems(bool postWork) const {
    Items items = courseWorkAssessments(postWork);
    Items resourceItems = sortedCourseWorkResources(postWork);
    items.insert(items.end(), resourceItems.begin(), resourceItems.end());
    return items;
}

// Pre-work and post-work are sorted as one list: pre-work at 1 and 3 with post-work at 2 gives 1,
// 2, 3. On a tie pre-work comes first, because it was added first and the sort is stable.
Items NUVTrainingCourse::sortedByDisplayPosition() const {
    Items items = courseWorkResources(false);
    Items post = courseWorkResources(true);
    items.insert(items.end(), post.begin(), post.end());
    sortByDisplayPosition(items);
    return items;
}

std::vector<std::int64_t> NUVTrainingCourse::resourceAssetIDs(bool postWork) const {
    const platform::Array* items = listOf(resources(), postWork);
    if (!items || items->empty()) return {};
    std::vector<std::int64_t> IDs;
    for (const platform::Value& item : *items) {
        auto ID = NUVJSONFields::integerOf((*item.dictionary())["assetID"]);
        // One unreadable ID empties the result: 11, none, 13 gives no IDs here, while
        // courseWorkResourceIDs gives 11 and 13.
        if (!ID) return {};
        IDs.push_back(*ID);
    }
    return IDs;
}

// Walks the stored list directly instead of through listOf, so a bad element or ID is skipped and
// the rest still counts.
std::vector<std::int64_t> NUVTrainingCourse::courseWorkResourceIDs(bool postWork) const {
    const platform::Dictionary* object = resources() ? resources()->dictionary() : nullptr;
    const platform::Value* list = object ? object->find(listKey(postWork)) : nullptr;
    std::vector<std::int64_t> IDs;
    if (!list || !list->array()) return IDs;
    for (const platform::Value& item : *list->array())
        if (const platform::Dictionary* resource = item.dictionary())
            if (auto ID = NUVJSONFields::integerOf((*resource)["assetID"])) IDs.push_back(*ID);
    return IDs;
}

bool NUVTrainingCourse::isAssessmentIncomplete(const platform::Dictionary& item) {
    std::string type = NUVJSONFields::textOf(item["type"]).value_or("");
    // A quiz stays open until it is passed, even if it was completed; other types need only
    // completion. An item without the flag is not counted as incomplete.
    auto flag = booleanOf(item, type == "QUIZ" ? "isPassed" : "isCompleted");
    return flag && !*flag;
}

std::int64_t NUVTrainingCourse::openAssessmentCount(bool postWork) const {
    const platform::Array* items = listOf(assessments(), postWork);
    if (!items) return 0;
    return std::count_if(items->begin(), items->end(),
                         [](const platform::Value& item) { return isAssessmentIncomplete(*item.dictionary()); });
}

// Looks at completion alone, whatever the type: a quiz completed but not passed is counted by
// openAssessmentCount and not here.
std::int64_t NUVTrainingCourse::incompleteAssessmentCount(bool postWork) const {
    const platform::Array* items = listOf(assessments(), postWork);
    if (!items) return 0;
    return std::count_if(items->begin(), items->end(), [](const platform::Value& item) {
        auto completed = booleanOf(*item.dictionary(), "isCompleted");
        return completed && !*completed;
    });
}

bool NUVTrainingCourse::isPostWorkAvailable(const std::shared_ptr<NUVTrainingSession>& session) {
    return session && session->isPostResourceActive();
}

bool NUVTrainingCourse::hasPreWorkToDo() const {
    auto event = eventOf(*this);
    if (!event || event->isClosed()) return false;
    // Assessments and resources are added up, so a single open item of either sort is enough.
    return openAssessmentCount(false) + incompleteAssetCount(resourceAssetIDs(false)) > 0;
}

bool NUVTrainingCourse::hasPostWorkToDo() const {
    if (isEventClosed()) return false;
    auto event = eventOf(*this);
    // An absent status reads as Invited, which isPostWorkStatus refuses, so such an event has no
    // post-work to do.
    if (!event || !eventtype::isPostWorkStatus(eventtype::statusOf(event->status()))) return false;
    // The two halves open separately: resources by the session's flag, assessments by the course's
    // own. With two incomplete resources still shut and one open assessment active, pending is 1
    // and the answer is true.
    std::int64_t pending = isPostWorkAvailable(session()) ? incompleteAssetCount(resourceAssetIDs(true)) : 0;
    if (isPostWorkActive().value_or(false)) pending += openAssessmentCount(true);
    return pending > 0;
}

bool NUVTrainingCourse::isAccessible() const {
    auto event = eventOf(*this);
    if (!event) return true;
    // An absent status reads as Invited here too, so the course is not accessible.
    EventStatus status = eventtype::statusOf(event->status());
    return status != EventStatus::Waitlisted && status != EventStatus::Declined && status != EventStatus::Invited;
}

platform::Array NUVTrainingCourse::badgeIDsOfLearner(std::int64_t learnerID, const Context& context) {
    platform::Array badges;
    if (!context) return badges;
    // Only the badge list is fetched for each course, not whole records. A failed fetch gives an
    // empty result.
    auto rows = context->fetchDictionaries(
        platform::Fetch<NUVTrainingCourse>(NUVTrainingCourse::learnerIDKey == learnerID).properties(NUVTrainingCourse::badgeIDsKey));
    if (!rows) return badges;
    // Rows without a list are skipped, and a badge held by two courses appears twice: lists 4, 6
    // and 6 give 4, 6, 6.
    for (const auto& row : *rows)
        if (const platform::Value* list = row.find("badgeIDs"); list && list->array())
            for (const auto& entry : *list->array()) badges.push_back(entry);
    return badges;
}

}  // namespace zova
