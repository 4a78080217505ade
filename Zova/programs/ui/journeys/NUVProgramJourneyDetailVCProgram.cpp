// The journey detail's program: chosen from the learner's programs, read on the background
// context and taken as the main context's copy, refreshed from the back end, its current
// sublevel and its viewed event.

#include <algorithm>
#include <tuple>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailVC.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Gives both ids or none: a missing id, or one that does not read as an integer, voids the pair,
// so callers never start a read with half a key.
std::optional<std::pair<std::int64_t, std::int64_t>> integerIdentifiers(const NUVLearnerProgram& learnerProgram) {
    auto programID = learnerProgram.programID();
    auto storeID = learnerProgram.storeTrelbyId();
    if (!programID || !storeID || !programID->integerValue() || !storeID->integerValue()) return std::nullopt;
    return std::make_pair(*programID->integerValue(), *storeID->integerValue());
}

// The set is unordered: the lowest display position, then the lowest id, so every run shows the same.
template <class Record, class Id>
std::shared_ptr<Record> firstCurrent(const std::vector<std::shared_ptr<Record>>& records, Id id) {
    std::shared_ptr<Record> chosen;
    // A missing position or id counts as 0 and so sorts ahead of positive ones. With current
    // records of (position, id) (2, 7), (1, 9) and (1, 4), the second replaces the first and the
    // third replaces the second, so (1, 4) is chosen.
    auto key = [&](const Record& record) { return std::make_tuple(record.displayPosition().value_or(0), (record.*id)().value_or(0)); };
    for (const auto& record : records) {
        // An unset current flag counts as not current; when no record qualifies the result is
        // null.
        if (!record || !record->isCurrent().value_or(false)) continue;
        if (!chosen || key(*record) < key(*chosen)) chosen = record;
    }
    return chosen;
}

}  // namespace

// The key for reading the shown program again. There is none before a program is set or when it
// lacks either id, and the refresh methods then finish at once.
std::optional<std::pair<std::int64_t, std::int64_t>> NUVProgramJourneyDetailVC::programIdentifiers() const {
    if (!program) return std::nullopt;
    auto programID = program->ulmarProgramID();
    auto storeID = program->storeTrelbyID();
    if (!programID || !storeID) return std::nullopt;
    return std::make_pair(*programID, *storeID);
}

void NUVProgramJourneyDetailVC::loadProgram() {
    // A program already held is not read again here; its task lists are rebuilt and the rows
    // reloaded, while the title and sublevel stay as they are.
    if (program) {
        sectionList = {NUVProgramSectionType::ProgramActivities, NUVProgramSectionType::LevelUpActivities};
        buildTaskLists();
        listView()->reloadData();
        return;
    }
    std::shared_ptr<const NUVLearnerProgram> chosen;
    if (auto current = NUVLearnerDetails::currentProgram()) {
        auto ids = integerIdentifiers(*current);
        if (!ids) return;
        // A current program that is not in the store is passed over, and the first of the
        // learner's programs is taken below.
        if (NUVProgramPersistenceService::programExists(ids->first, ids->second)) chosen = current;
    }
    if (!chosen) {
        auto details = NUVAppSession::sharedSession().learnerDetails();
        if (!details || !details->learnerPrograms || details->learnerPrograms->empty() || !details->learnerPrograms->front()) return;
        chosen = details->learnerPrograms->front();
    }
    // Recorded before the read starts, so a program taken from the list also becomes the learner's
    // current one, even if the read then finds nothing.
    NUVLearnerDetails::setCurrentProgram(*chosen);
    if (auto ids = integerIdentifiers(*chosen)) fetchProgram(ids->first, ids->second);
}

void NUVProgramJourneyDetailVC::readProgram(std::int64_t programID, std::int64_t storeID,
                                            std::function<void(std::shared_ptr<NUVProgram>)> done) {
    NUVProgramPersistenceService::fetchProgramByUlmarProgramID(
        programID, storeID, [done = std::move(done)](const std::shared_ptr<NUVProgram>& found) {
            // Found on the background context: the screen reads the main context's copy.
            std::optional<platform::ObjectID> id;
            // A managed object belongs to the context that fetched it and must not be used from
            // another queue. Only its object id crosses to the main queue, where the main context
            // looks up its own copy.
            if (found) id = found->objectID();
            platform::DispatchQueue::main()->async([done, id] {
                std::shared_ptr<NUVProgram> record;
                if (id) {
                    auto main = NUVProgramPersistenceService::store().mainObjectContext();
                    // A missing main context, or a record deleted since it was found, ends as
                    // null, the same answer as not found, so callers have one case to handle.
                    record = main ? std::dynamic_pointer_cast<NUVProgram>(main->existingObjectWithID(*id)) : nullptr;
                }
                done(std::move(record));
            });
        });
}

void NUVProgramJourneyDetailVC::fetchProgram(std::int64_t programID, std::int64_t storeID) {
    auto weak = weakSelf();
    readProgram(programID, storeID, [weak](std::shared_ptr<NUVProgram> found) {
        if (auto screen = weak.lock()) screen->applyFetchedProgram(found);
    });
}

// Shows a program by its ids without checking first that it is stored and without changing the
// learner's current program.
void NUVProgramJourneyDetailVC::setProgramWithUlmarProgramID(std::int64_t programID, std::int64_t storeID) {
    fetchProgram(programID, storeID);
}

// A read that found nothing leaves the screen as it was. Otherwise program is set before
// updateNavigationTitle, which takes the title and the task lists from it.
void NUVProgramJourneyDetailVC::applyFetchedProgram(const std::shared_ptr<NUVProgram>& fetched) {
    if (!fetched) return;
    sectionList = {NUVProgramSectionType::ProgramActivities, NUVProgramSectionType::LevelUpActivities};
    program = fetched;
    updateNavigationTitle();
    // With staging on, a sublevel already found is kept and no viewed event is sent. Otherwise
    // each program fetched this way has its sublevel looked up and is reported as viewed.
    if (isStagingOn) {
        if (!currentSublevel) findCurrentSublevel();
    } else {
        findCurrentSublevel();
        captureProgramViewedEvent();
    }
}

void NUVProgramJourneyDetailVC::updateNavigationTitle() {
    applyTitleRule();
    if (auto title = navigationTitleViewTitleLabel()) title->setText(program ? std::optional<std::string>(program->title()) : std::nullopt);
    // The lists are rebuilt before the reload so that the rows are counted from the new program
    // and not the previous one.
    buildTaskLists();
    if (isViewLoaded()) listView()->reloadData();
}

// Goes from the program to its current level and then to that level's current sublevel. If either
// is missing it returns early, and the earlier sublevel and subtitle stay.
void NUVProgramJourneyDetailVC::findCurrentSublevel() {
    if (!program) return;
    auto level = firstCurrent(program->levels().objects(), &NUVProgramLevel::ulmarLevelID);
    if (!level) return;
    auto sublevel = firstCurrent(level->subLevels().objects(), &NUVProgramSublevel::ulmarSublevelID);
    if (!sublevel) return;
    currentSublevel = sublevel;
    if (auto subtitle = navigationTitleViewSubtitleLabel()) {
        auto owner = currentSublevel->level();
        subtitle->setText(owner ? std::optional<std::string>(owner->title()) : std::nullopt);
    }
    // updateNavigationTitle reloaded before this sublevel was known, so the level-up section needs
    // a second reload.
    if (isViewLoaded()) listView()->reloadData();
}

// The choice becomes the learner's current program even if the screen has gone by the time the
// block runs; only the fetch needs the screen. The block shares ownership of the chosen program
// until then.
void NUVProgramJourneyDetailVC::selectProgram(const std::shared_ptr<const NUVLearnerProgram>& learnerProgram) {
    if (!learnerProgram) return;
    auto weak = weakSelf();
    platform::DispatchQueue::main()->async([weak, learnerProgram] {
        NUVLearnerDetails::setCurrentProgram(*learnerProgram);
        auto screen = weak.lock();
        if (!screen) return;
        if (auto ids = integerIdentifiers(*learnerProgram)) screen->fetchProgram(ids->first, ids->second);
    });
}

// A null result keeps the program on show, yet the completion still runs so that a waiting caller
// can finish. Unlike applyFetchedProgram it sends no viewed event, so a refresh is not counted as
// another view.
void NUVProgramJourneyDetailVC::applyRefreshedProgram(const std::shared_ptr<NUVProgram>& refreshed, const Completion& completion) {
    if (refreshed) {
        program = refreshed;
        updateNavigationTitle();
        findCurrentSublevel();
    }
    if (completion) completion();
}

void NUVProgramJourneyDetailVC::refreshCurrentProgram() { updateCurrentProgramWithCompletion({}); }

// Reads the store only, without asking the server. The completion also runs when there are no ids,
// then before this method returns, and when the screen is gone by the time the read ends.
void NUVProgramJourneyDetailVC::updateCurrentProgramWithCompletion(Completion completion) {
    auto ids = programIdentifiers();
    if (!ids) {
        if (completion) completion();
        return;
    }
    auto weak = weakSelf();
    readProgram(ids->first, ids->second, [weak, completion](std::shared_ptr<NUVProgram> found) {
        auto screen = weak.lock();
        if (screen) screen->applyRefreshedProgram(found, completion);
        else if (completion) completion();
    });
}

// Asks the server first, then reads the stored program by the ids taken before the request. As in
// the store-only update, the paths without ids or without a screen still run the completion.
void NUVProgramJourneyDetailVC::refreshFromServer(Completion completion) {
    auto ids = programIdentifiers();
    if (!ids) {
        if (completion) completion();
        return;
    }
    auto weak = weakSelf();
    const auto [programID, storeID] = *ids;
    // The learner's whole list; a failure still reads the stored program again.
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [weak, programID, storeID, completion](const auto&) {
        // Moves to the main queue before touching the screen, whichever queue the service answers
        // on.
        platform::DispatchQueue::main()->async([weak, programID, storeID, completion] {
            auto screen = weak.lock();
            if (!screen) {
                if (completion) completion();
                return;
            }
            // The read captures the weak reference, not the locked screen, so a pending read does
            // not keep a closed screen alive.
            screen->readProgram(programID, storeID, [weak, completion](std::shared_ptr<NUVProgram> found) {
                auto again = weak.lock();
                if (again) again->applyRefreshedProgram(found, completion);
                else if (completion) completion();
            });
        });
    });
}

void NUVProgramJourneyDetailVC::refreshCurrentProgramWithCompletion(Completion completion) { refreshFromServer(std::move(completion)); }

void NUVProgramJourneyDetailVC::performPullToRefreshCurrentProgram() {
    if (auto control = refreshControl()) control->beginRefreshing();
    auto weak = weakSelf();
    // refreshFromServer runs this on its early exits too, so the spinner does not keep turning
    // when there is no program to refresh.
    auto end = [weak] {
        platform::DispatchQueue::main()->async([weak] {
            auto screen = weak.lock();
            if (!screen) return;
            if (auto control = screen->refreshControl()) control->endRefreshing();
        });
    };
    refreshFromServer(end);
}

// Nothing is sent unless both the program id and the principal id are known. The recommendation id
// is optional: without it the event goes out and lacks that attribute.
void NUVProgramJourneyDetailVC::captureProgramViewedEvent() {
    if (!program) return;
    auto programID = program->ulmarProgramID();
    auto principalID = program->principalID();
    if (!programID || !principalID) return;
    platform::Dictionary attributes;
    attributes.set("ulmarProgramID", *programID);
    if (auto recommendationID = program->recommendationID()) attributes.set("recommendationID", *recommendationID);
    attributes.set("principalRecommendationID", *principalID);
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ProgramViewedEvent, attributes);
}

}  // namespace zova
