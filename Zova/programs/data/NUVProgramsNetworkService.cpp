/*
 * The operations send a GET or POST, pick what they need out of the loosely typed reply and hand
 * it to the persistence imports or straight to the completion. The program list takes the longest
 * path: one shared ListFetch passes from callback to callback through afterJourneys, saveCourses,
 * requestStreaks, removeAndImport and finishList, each step started by the end of the one before.
 * The learner's list in the session is changed through changeLearnerPrograms alone, which the list
 * fetch and the opt-out share. Imports run away from the main thread, so their results hop to the
 * main queue before that list is touched.
 */
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"

#include <algorithm>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"

namespace zova {

namespace {

using Service = NUVProgramsNetworkService;
using Persistence = NUVProgramPersistenceService;
using LearnerPrograms = Service::LearnerPrograms;
// One answer: nothing, or the error.
using Outcome = NUVOutcomeOf<const std::optional<platform::Error>&>;

// Both callbacks hold their own copy of the completion, so an Outcome can be captured by several
// steps and outlive the operation that made it.
Outcome outcomeOf(Service::Completion completion) {
    return Outcome([completion] { callIfGiven(completion, std::nullopt); },
                   [completion](const std::optional<platform::Error>& error) { callIfGiven(completion, error); });
}

// A list whose every element is an object; nothing otherwise.
const platform::Array* objectsOf(const platform::Value* value) {
    // Null passes through as no list, so callers can hand over the result of a lookup without
    // testing it first.
    const platform::Array* list = value ? value->array() : nullptr;
    if (!list) return nullptr;
    // One element of another kind rejects the whole list: [{...}, 5] gives nothing, while an empty
    // list is accepted. Callers rely on this when they dereference element.dictionary() without a
    // test.
    for (const platform::Value& element : *list)
        if (!element.dictionary()) return nullptr;
    // The pointer leads into the value passed in, so that value must stay alive and unchanged
    // while the list is read.
    return list;
}
const platform::Array* objectsOf(const platform::Dictionary& object, std::string_view key) {
    return objectsOf(object.find(key));
}

// Lower case lets "Program" match "program". An item without the type reads as an empty string,
// which matches none of the types compared here.
std::string loweredType(const platform::Dictionary& item) {
    return platform::Text::lowercased(NUVJSONFields(item).text("recommendationType").value_or(""));
}

// The number 1 (a true boolean counts: the back end's JSON numbers and booleans are one kind).
bool isNumberOne(const platform::Value* value) {
    if (!value) return false;
    // Booleans are settled before the numeric comparison: true counts as 1, false does not.
    if (value->isBool()) return value->boolValue() == true;
    return value->numberValue() == 1.0;
}

// Only the name's pointer is captured, so it must still be valid when the block runs. The class's
// static constants are; a temporary string's characters would not be.
void postOnMain(const char* name, platform::Value userInfo = {}) {
    platform::DispatchQueue::main()->async([name, userInfo = std::move(userInfo)] {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
    });
}

// A missing or non-integer value reads as 0, so a record without a store id compares equal to one
// whose store id is 0.
std::int64_t integerOf(const std::optional<platform::Value>& value) {
    return value ? NUVJSONFields::integerOf(*value).value_or(0) : 0;
}
// Both ids must agree: (12, 1) and (12, 3) are two different programs, even though the program id
// is the same.
bool sameProgram(const NUVLearnerProgram& a, const NUVLearnerProgram& b) {
    return integerOf(a.programID()) == integerOf(b.programID()) && integerOf(a.storeTrelbyId()) == integerOf(b.storeTrelbyId());
}

// Changes the learner's program list (none while the details hold no list) on the main thread,
// orders it by title and saves the learner details (a failed save is not reported). A change
// that answers false leaves the list as it is and saves nothing.
void changeLearnerPrograms(const std::function<bool(std::optional<LearnerPrograms>&)>& change) {
    auto& session = NUVAppSession::sharedSession();
    // Set from inside the closure, as the result of updateLearnerDetails is dropped. If the
    // closure does not run, this stays false and nothing is saved.
    bool changed = false;
    (void)session.updateLearnerDetails([&](NUVLearnerDetails& details) {
        // The change gets the optional itself, so it can also create a list where there was none,
        // as the full fetch does.
        changed = change(details.learnerPrograms);
        // Sorting here lets the callers simply append a record; its final place comes from its
        // title.
        if (changed && details.learnerPrograms) Service::sortByTitle(*details.learnerPrograms);
    });
    if (!changed) return;
    // The details are read again after the update, so what is saved includes the change and its
    // new order.
    if (auto details = session.learnerDetails()) NUVLearnerDetailsPersistentService::saveLearnerDetails(*details, nullptr, nullptr);
}

// One program-list fetch, from the list request to the completion.
struct ListFetch {
    std::int64_t programID;
    Outcome outcome;
    platform::Value reply;
    // Stays valid only while reply is neither replaced nor destroyed. Later steps must keep the
    // ListFetch alive until the import has read the list.
    const platform::Array* items = nullptr;  // in reply
    // Pairs of program id and store id, one for each listed item of type "program", in reply
    // order.
    std::vector<Persistence::ProgramKey> keys;
    std::shared_ptr<platform::DispatchQueue> httpQueue;  // the HTTP layer's completion queue
    bool allPrograms() const { return programID < 1; }
    // An unusable reply answers on the HTTP completion queue, also after the journeys' import.
    void answerUnusable() const {
        // Answers in place when already on that queue, or when there is none to move to.
        if (!httpQueue || httpQueue->isCurrent()) return outcome.succeed();
        // Copies the outcome instead of capturing this, so the block does not depend on the
        // ListFetch still being there.
        httpQueue->async([outcome = outcome] { outcome.succeed(); });
    }
};
using Fetch = std::shared_ptr<ListFetch>;

// Called on the main queue by removeAndImport, whether or not an import took place.
void finishList(const Fetch& fetch, const std::optional<NUVProgram::LearnerPrograms>& imported,
                const std::optional<platform::Error>& importFailure) {
    // Staging imports but leaves the list; so does an import that could not read the stored programs.
    if (!NUVAppSession::sharedSession().isStagingOn() && !importFailure) {
        // The lambda may capture by reference because changeLearnerPrograms has finished with it
        // before returning.
        changeLearnerPrograms([&](std::optional<LearnerPrograms>& programs) {
            if (fetch->allPrograms()) {
                // Nothing imported (no learner) empties the list.
                programs = imported ? LearnerPrograms(imported->begin(), imported->end()) : LearnerPrograms{};
                return true;
            }
            // One program joins a list the details hold; it makes none.
            if (!programs) return false;
            // With nothing imported the list keeps its records, but answering true still has it
            // sorted and saved.
            if (!imported || imported->empty()) return true;
            std::shared_ptr<const NUVLearnerProgram> first = imported->front();
            // The old record goes before the new one is added, so the pair of ids appears once.
            // With (5, 1) and (7, 1) in the list, importing (5, 1) leaves (7, 1), (5, 1), which is
            // then sorted by title. Null entries are kept.
            std::erase_if(*programs, [&](const auto& program) { return program && sameProgram(*program, *first); });
            programs->push_back(first);
            return true;
        });
    }
    // Posted after the list change, so observers that read the learner details find the new list.
    // It is posted in staging and after a failed import too.
    platform::NotificationCenter::defaultCenter().post(Service::ProgramsFetchedNotification);
    // An import failure is not handed to the completion; its effect here is that the list was left
    // alone.
    fetch->outcome.succeed();
}

void removeAndImport(const Fetch& fetch) {
    // Only a full reply can show which stored programs are gone. A reply for one program names
    // just that one, so the same removal would take the others for dropped.
    if (fetch->allPrograms()) Persistence::deleteProgramsNotInList(fetch->keys);
    auto context = Persistence::backgroundContext();
    // The import's results are taken by value, as they must survive the hop from the context's
    // queue to the main queue.
    auto onMain = [fetch](std::optional<NUVProgram::LearnerPrograms> imported, std::optional<platform::Error> failure) {
        platform::DispatchQueue::main()->async([fetch, imported = std::move(imported), failure = std::move(failure)] {
            finishList(fetch, imported, failure);
        });
    };
    // Without a context the chain still ends normally. finishList sees no programs and no failure,
    // so a full fetch empties the learner's list and a single-program fetch keeps its records.
    if (!context) return onMain(std::nullopt, std::nullopt);
    // Capturing fetch keeps the reply alive, and with it the list that items points into, until
    // the import has read it.
    context->perform([fetch, context, onMain] {
        Persistence::saveProgramList(*fetch->items, context, &Persistence::store(),
                                     [onMain](const auto& imported, const auto& failure) { onMain(imported, failure); });
    });
}

void requestStreaks(const Fetch& fetch) {
    std::vector<std::int64_t> programIDs;
    programIDs.reserve(fetch->keys.size());
    // The store id is dropped, so one program in two stores is named twice: keys (5, 1) and (5, 2)
    // give 5, 5.
    for (const auto& key : fetch->keys) programIDs.push_back(key.first);
    NUVStreaksNetworkService::requestMonthlyStreaks(
        programIDs, [fetch](const std::optional<platform::Array>&, const std::optional<platform::Error>& error) {
            // A cancellation is the one error that ends the chain. After any other streak failure
            // the programs are still imported.
            if (NUVNetworkService::isCancellation(error)) return fetch->outcome.fail(error);
            removeAndImport(fetch);
        });
}

void saveCourses(const Fetch& fetch) {
    // The reply is known to be an object by now: the fetch enters afterJourneys, and from there
    // this step, only with a usable reply.
    const platform::Value* courses = fetch->reply.dictionary()->find("courses");
    platform::Array assets = courses && courses->array() ? NUVLearnNetworkService::assetMetaDataFromCourse(*courses)
                                                         : platform::Array{};
    // Called even with no assets, because its completion is what starts the streak request. The
    // result is ignored, so a failed asset save does not stop the program list.
    NUVLearnPersistentService::saveAssetData(platform::Dictionary{}, std::move(assets), std::nullopt, std::nullopt,
                                             [fetch](const auto&) { requestStreaks(fetch); });
}

void afterJourneys(const Fetch& fetch) {
    // Set only after the reply has been stored in the fetch, since the pointer leads into that
    // copy.
    fetch->items = objectsOf(*fetch->reply.dictionary(), "recommendations");
    if (!fetch->items) return fetch->answerUnusable();
    for (const platform::Value& element : *fetch->items) {
        const platform::Dictionary& item = *element.dictionary();
        // Other types give no key, and so take no part in the streak request or the removal. They
        // stay in items, which the import receives whole.
        if (loweredType(item) != "program") continue;
        NUVJSONFields fields(item);
        // A missing id becomes 0: an item with "ulmarProgramID" 12 and no store id gives the key
        // (12, 0).
        fetch->keys.emplace_back(fields.integer("ulmarProgramID").value_or(0), fields.integer("storeTrelbyId").value_or(0));
    }
    saveCourses(fetch);
}

}  // namespace

std::string NUVProgramsNetworkService::programListPath(std::int64_t programID, std::int64_t storeID) {
    // Any id below 1 asks for the whole list, and the store id is then ignored.
    if (programID < 1) return ProgramListPath;
    std::string path = "/program/" + std::to_string(programID);
    // A store id below 1 is left out: (12, 3) gives "/program/12?storeTrelbyId=3", and (12, 0)
    // gives "/program/12".
    if (storeID >= 1) path += "?storeTrelbyId=" + std::to_string(storeID);
    return path;
}

std::string NUVProgramsNetworkService::historyPath(std::int64_t programID, std::int64_t storeID) {
    // Unlike the list path, the store id is written whatever its value: (12, 0) gives
    // "/program/history/12?storeTrelbyId=0".
    return "/program/history/" + std::to_string(programID) + "?storeTrelbyId=" + std::to_string(storeID);
}

void NUVProgramsNetworkService::sortByTitle(LearnerPrograms& programs) {
    // A null record or a missing title counts as an empty string and so sorts first.
    auto title = [](const std::shared_ptr<const NUVLearnerProgram>& program) {
        auto value = program ? program->programTitle() : std::nullopt;
        return value ? value->textValue().value_or("") : std::string();
    };
    // Plain string comparison, with no regard to language or case: "Zeta" comes before "alpha".
    std::stable_sort(programs.begin(), programs.end(),
                     [&](const auto& a, const auto& b) { return title(a) < title(b); });
}

void NUVProgramsNetworkService::fetchProgramsListWithProgramID(std::int64_t programID, std::int64_t storeID,
                                                               Completion completion) {
    // Shared, because the request callbacks run after this function has returned and each step
    // needs the same state.
    auto fetch = std::make_shared<ListFetch>(ListFetch{programID, outcomeOf(std::move(completion)), {}, nullptr, {}, nullptr});
    auto service = sharedService();
    // Kept from the start, so that an unusable reply found later, on another queue, can still be
    // answered on this one.
    fetch->httpQueue = service->completionQueue();
    service->GET(
        appendBaseName(programListPath(programID, storeID)), platform::Value(),
        [fetch](const TaskPointer&, const std::optional<platform::Value>& reply) {
            bool usable = reply && reply->dictionary();
            // Copied because the chain reads the reply long after this callback has ended. An
            // unusable reply is remembered by the flag alone.
            if (usable) fetch->reply = *reply;
            // The journeys come first, whatever they give, unless they were cancelled.
            fetchJourneyDetailsWithProgramID(-1, -1, [fetch, usable](const std::optional<platform::Error>& error) {
                // Tested before the reply's shape, so a cancelled fetch reports the cancellation
                // even when its list reply was unusable. Other journey errors are passed over.
                if (isCancellation(error)) return fetch->outcome.fail(error);
                if (!usable) return fetch->answerUnusable();
                afterJourneys(fetch);
            });
        },
        [fetch](const TaskPointer&, const platform::Error& error) { fetch->outcome.fail(error); });
}

// Both ids are unnamed because the request does not use them; the list fetch passes -1 for each.
void NUVProgramsNetworkService::fetchJourneyDetailsWithProgramID(std::int64_t, std::int64_t, Completion completion) {
    Outcome outcome = outcomeOf(std::move(completion));
    sharedService()->GET(
        appendBaseName(LevelJourneysPath), platform::Value(),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            const platform::Array* journeys = object ? objectsOf(*object, "programLevelJourneys") : nullptr;
            // A context is asked for only when there are journeys to store, so the one test below
            // covers both a bad reply and a missing context.
            auto context = journeys ? Persistence::backgroundContext() : nullptr;
            if (!context) return outcome.succeed();
            // The journeys are copied into the block, as the reply they come from belongs to the
            // callback and may be gone when the block runs.
            context->perform([outcome, context, journeys = *journeys] {
                // The import's result is ignored, so the completion gets success even when the
                // journeys could not be saved.
                Persistence::saveLevelJourneys(journeys, context, &Persistence::store(),
                                               [outcome](const auto&) { outcome.succeed(); });
            });
        },
        outcome.onFailure());
}

void NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(std::int64_t programID, std::int64_t storeID,
                                                                 Completion completion) {
    Outcome outcome = outcomeOf(std::move(completion));
    sharedService()->GET(
        appendBaseName(historyPath(programID, storeID)), platform::Value(),
        [outcome, programID, storeID](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            const platform::Array* recommendations = object ? objectsOf(*object, "recommendations") : nullptr;
            if (!recommendations) return outcome.succeed();
            platform::Array kept;
            for (const platform::Value& element : *recommendations) {
                const platform::Dictionary& item = *element.dictionary();
                std::string type = loweredType(item);
                // Both conditions must hold: a "Task" with "ulmarCompletion" true is kept, one
                // with 0 or without the field is dropped. The kept list may end up empty and is
                // still handed on.
                if ((type == "sublevel" || type == "task") && isNumberOne(item.find("ulmarCompletion")))
                    kept.push_back(element);
            }
            // No value means the reply had no usable badge list, which stays distinct from a list
            // that is empty.
            std::optional<platform::Array> badges;
            if (const platform::Array* list = objectsOf(*object, "badges")) badges = *list;
            // Shared by the path with an import and the one without. The post is queued on the
            // main thread while the completion is called directly, so the completion may run
            // first.
            auto announce = [outcome, programID, storeID] {
                postOnMain(StartFetchingProgramHistoryImagesNotification,
                           platform::Dictionary{{ProgramIDKey, programID}, {StoreIDKey, storeID}});
                outcome.succeed();
            };
            auto context = Persistence::backgroundContext();
            // Nothing can be stored without a context, but the notification and the completion
            // still follow.
            if (!context) return announce();
            Persistence::saveProgramHistory(programID, storeID, std::move(badges), context, std::move(kept),
                                            &Persistence::store(), announce);
        },
        outcome.onFailure());
}

void NUVProgramsNetworkService::fetchProgramHistoryInfoWithCompletion(HistoryInfoCompletion completion) {
    sharedService()->GET(
        appendBaseName(HistorySummaryPath), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // Here the reply itself must be the list, not an object with a list under a key.
            const platform::Array* history = objectsOf(reply ? &*reply : nullptr);
            callIfGiven(completion, history ? std::optional<platform::Array>(*history) : std::nullopt, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

void NUVProgramsNetworkService::selfProgramRegistrationWithOptIn(bool optIn, std::int64_t programID, std::int64_t storeID,
                                                                 RegistrationCompletion completion) {
    platform::Dictionary body{{"type", optIn ? "Opt_In" : "Opt_Out"}, {"ulmarProgramID", programID}, {"storeTrelbyId", storeID}};
    sharedService()->POST(
        appendBaseName(RegistrationPath), platform::Value(std::move(body)),
        [completion, optIn, programID, storeID](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            // Neither a reply nor an error tells the caller that the answer was unusable. No times
            // are stored and no notification is posted.
            if (!object) return callIfGiven(completion, std::nullopt, std::nullopt);
            NUVJSONFields fields(*object);
            // A time the reply lacks is passed on as no value, not as 0.
            Persistence::updateOptInOutTimestamps(
                programID, storeID, fields.integer("optInTimestamp"), fields.integer("optOutTimestamp"),
                [completion, optIn, programID, storeID, reply = *object] {
                    // Runs after the times have been stored, and before the list change and the
                    // notification are queued.
                    AlertsDataSource::makeShared()->generateAlerts();
                    // On the main thread (the times were stored there).
                    platform::DispatchQueue::main()->async([completion, optIn, programID, storeID, reply] {
                        if (optIn) {
                            // An opt-in leaves the learner's list as it is; only the opt-out
                            // changes it here.
                            platform::NotificationCenter::defaultCenter().post(UserOptedInProgramNotification);
                        } else {
                            // Saved also without a matching record, or without a list.
                            changeLearnerPrograms([&](std::optional<LearnerPrograms>& programs) {
                                auto key = [&](const auto& program) {
                                    return program && integerOf(program->programID()) == programID &&
                                           integerOf(program->storeTrelbyId()) == storeID;
                                };
                                // Answering true without touching anything is what makes the
                                // details get saved.
                                if (!programs) return true;
                                auto first = std::find_if(programs->begin(), programs->end(), key);
                                if (first == programs->end()) return true;
                                // The list holds pointers to const records, so the flag is set on
                                // a copy. Anyone still holding the old record sees no change.
                                auto left = std::make_shared<NUVLearnerProgram>(**first);
                                left->setVisible(false);
                                // Must come after the copy, since it removes the record first
                                // points to, and before the append, since the copy has the same
                                // ids and would be removed as well.
                                std::erase_if(*programs, key);
                                programs->push_back(std::move(left));
                                return true;
                            });
                            platform::NotificationCenter::defaultCenter().post(UserOptedOutOfProgramNotification);
                        }
                        // Comes after the save and the notification, so the caller finds the list
                        // already updated.
                        callIfGiven(completion, reply, std::nullopt);
                    });
                });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

void NUVProgramsNetworkService::fetchListOfProgramsForStagingWithCompletion(StagingCompletion completion) {
    // A separate service, since the two headers set below would otherwise go out with the shared
    // service's later requests.
    auto service = createNewService();
    auto serializer = service->requestSerializer();
    serializer->setValue("BOTH", "Scope");
    serializer->setValue("true", "Stage");
    service->GET(
        appendBaseName(StagingListPath), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return callIfGiven(completion, std::nullopt, std::nullopt);
            // The reply is copied into the block, and the records are built and sorted on the main
            // queue, where the completion is also called.
            platform::DispatchQueue::main()->async([completion, reply = *object] {
                const platform::Array* list = objectsOf(reply, "programs");
                LearnerPrograms programs;
                if (list)
                    for (const platform::Value& element : *list)
                        if (auto program = NUVLearnerProgram::initWithProgramDetails(*element.dictionary()))
                            programs.push_back(std::move(program));
                // A missing list, a malformed one and one that yields no records all end here, so
                // a caller that gets a list can count on at least one program.
                if (programs.empty()) return callIfGiven(completion, std::nullopt, std::nullopt);
                sortByTitle(programs);
                callIfGiven(completion, programs, std::nullopt);
            });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

}  // namespace zova
