/*
 * Imports a flat list of reply items into the signed-in learner's stored programs. Each program
 * item is matched with a stored record or gets a new one, its attributes are copied, and its
 * sections then bring first the levels and then the tasks in line with the reply. Levels and tasks
 * that the sections no longer name are deleted on the way. The stored programs are read once
 * before this loop, and a failed read ends the import before anything changes. The context is
 * saved before the completion is called. The matching rules at the end decide which store's items
 * belong to a program.
 */
#include "Zova/programs/data/NUVProgram.hpp"

#include <algorithm>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramReplyItems.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/internal/ProgramAvailability.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Program = std::shared_ptr<NUVProgram>;
using Kind = NUVProgramReplyItems::Kind;

// The characters pass through unsigned char because tolower is undefined for negative values. An
// absent text stays absent, so a section without a type equals none of the types asked for.
std::optional<std::string> lowered(std::optional<std::string> text) {
    if (text) std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The sections of the program item whose lower-cased "sectionType" is the type, in order.
std::vector<const platform::Dictionary*> sectionsOfType(const std::vector<const platform::Dictionary*>& sections,
                                                        const char* type) {
    // The list holds pointers to the caller's dictionaries, not copies, so those have to outlive
    // it.
    std::vector<const platform::Dictionary*> found;
    for (const platform::Dictionary* section : sections)
        if (lowered(NUVJSONFields(*section).text("sectionType")) == std::optional<std::string>(type))
            found.push_back(section);
    return found;
}

// Appends to what is already held, so one vector can collect several record types. A failed read
// adds nothing.
template <class T>
void holdAll(std::vector<std::shared_ptr<platform::ManagedObject>>& held, std::int64_t learnerID,
             const NUVProgram::Context& context) {
    if (auto found = context->fetch<T>(platform::Fetch<T>(T::learnerIDKey == learnerID)))
        held.insert(held.end(), found->begin(), found->end());
}

// The entity lists of the tasks' and sublevels' first sections.
std::vector<const platform::Array*> firstSectionEntities(const NUVProgramReplyItems& reply) {
    std::vector<const platform::Array*> lists;
    for (const platform::Dictionary* item : reply.all()) {
        const platform::Value& type = (*item)["recommendationType"];
        // These types are compared exactly, in upper case, unlike the section types, which are
        // lowered first.
        if (type != platform::Value("TASK") && type != platform::Value("SUBLEVEL")) continue;
        auto sections = programfields::dictionariesOnly(NUVJSONFields(*item), "sections");
        if (!sections || sections->empty()) continue;
        if (const platform::Array* entities = (*sections->front())["entities"].array()) lists.push_back(entities);
    }
    return lists;
}

// The stored record an item updates. Outside staging a record is one program of one store; an
// item without a store updates the record of its ID that has none, so that it is not added
// again on each import.
Program candidateFor(const std::vector<Program>& known, std::int32_t recommendationID, const NUVJSONFields& item,
                     bool staging) {
    // The first fitting record wins, and null tells the caller to insert one. With records of ID 7
    // for stores 3 and 5, an item for store 5 takes the second, an item for store 8 or without a
    // store takes neither, and in staging each of these takes the first.
    std::optional<std::int64_t> store = item.integer("storeTrelbyId");
    for (const Program& program : known) {
        if (program->recommendationID() != recommendationID) continue;
        if (staging) return program;
        if (store ? NUVProgram::matchesRecommendationID(*program, recommendationID, *store)
                  : !program->storeTrelbyID().has_value())
            return program;
    }
    return nullptr;
}

void importLevels(const std::vector<const platform::Dictionary*>& sections, const NUVProgramReplyItems& items,
                  const Program& program, const NUVProgram::Context& context) {
    // Level sections without a numeric "sectionId" name no level: they are skipped.
    std::vector<const platform::Dictionary*> levelSections;
    std::vector<std::int64_t> levelIDs;
    for (const platform::Dictionary* section : sectionsOfType(sections, "level"))
        if (auto ID = NUVJSONFields(*section).number("sectionId")) {
            levelSections.push_back(section);
            levelIDs.push_back(*ID);
        }
    // Stored levels missing from the reply go before the reply's levels are written. A stored
    // level without an ID can match no section, so it is deleted too.
    for (const auto& level : program->levels().objects()) {
        auto ID = level->levelID();
        if (ID && std::find(levelIDs.begin(), levelIDs.end(), *ID) != levelIDs.end()) continue;
        // A deleted level leaves no link behind that could read it back.
        if (program->currentLevel() == level) program->setCurrentLevel(nullptr);
        if (program->nextLevel() == level) program->setNextLevel(nullptr);
        program->levels().remove(level);
        context->deleteObject(level);
    }
    for (const platform::Dictionary* section : levelSections)
        NUVProgramLevel::insertOrUpdateLevels(*section, items, program, context);
    // Chosen only after the levels are updated, because the candidates depend on the current level
    // and on the positions. Only the first candidate counts: when it is hidden there is no next
    // level, even if another level shares its position.
    auto candidates = program->nextLevelCandidates(program->levels().objects());
    auto next = candidates.empty() ? nullptr : candidates.front();
    program->setNextLevel(next && !next->hidden().value_or(false) ? next : nullptr);
}

void importTasks(const std::vector<const platform::Dictionary*>& sections, const NUVProgramReplyItems& items,
                 const Program& program, const NUVProgram::Context& context) {
    auto taskSections = sectionsOfType(sections, "task");
    // Starts as all stored tasks; each one the reply still names is struck out, and what is left
    // at the end is deleted. Without a task section nothing is struck out, so every stored task
    // goes.
    auto remaining = program->tasks().objects();
    auto references = taskSections.empty() ? std::nullopt : NUVJSONFields(*taskSections.front()).dictionaries("entities");
    for (const platform::Dictionary* entry : references.value_or(std::vector<const platform::Dictionary*>{})) {
        NUVJSONFields reference(*entry);
        auto entityID = reference.integer("entityId");
        if (!entityID) continue;
        const platform::Dictionary* found = nullptr;
        // Several items can carry the same ID for different stores, so the search goes on until
        // one fits this program. If none fits, the reference is skipped and a stored task of that
        // ID stays in the list to be deleted.
        for (const platform::Dictionary* item : items.withID(Kind::Task, *entityID))
            if (NUVProgram::matchesTaskRecommendation(*item, *entityID, *program)) {
                found = item;
                break;
            }
        if (!found) continue;
        // Changed on a copy, so the reply's own item stays as received for other programs that
        // refer to it. The position comes from the reference alone: with 3 in the reference and 1
        // in the item, the task gets 3, and with none in the reference the item's 1 is dropped.
        platform::Dictionary item = *found;
        if (const platform::Value* position = reference.value("entityDisplayPosition"))
            item.set("entityDisplayPosition", *position);
        else
            item.erase("entityDisplayPosition");
        // Only the first stored task of this ID is struck out; further ones with the same ID
        // remain listed and are deleted below.
        auto same = NUVProgramTask::tasksWithRecommendationID(program->tasks().objects(), *entityID);
        if (!same.empty()) std::erase(remaining, same.front());
        NUVProgramTask::createOrUpdateTask(item, program, context);
    }
    for (const auto& task : remaining) {
        program->tasks().remove(task);
        context->deleteObject(task);
    }
}

}  // namespace

void NUVProgram::insertOrUpdatePrograms(const platform::Array& items, const Context& context, NUVPersistentStore* store,
                                        const ImportCompletion& completion) {
    auto finish = [&](const std::optional<LearnerPrograms>& programs, const std::optional<platform::Error>& failure) {
        if (completion) completion(programs, failure);
    };
    auto& session = NUVAppSession::sharedSession();
    auto learnerID = session.learnerID();
    // Without a learner there is nobody to import for: changes already in the context are still
    // saved, and the caller gets neither a list nor an error.
    if (!context || !learnerID) {
        if (store && context) store->saveContext(context);
        finish(std::nullopt, std::nullopt);
        return;
    }
    NUVProgramReplyItems reply(items);
    std::vector<const platform::Dictionary*> programItems;
    std::vector<std::int64_t> programIDs;
    for (const platform::Dictionary* item : reply.all()) {
        NUVJSONFields fields(*item);
        if (fields.text("recommendationType") != std::optional<std::string>("PROGRAM")) continue;
        programItems.push_back(item);
        // An item without a numeric ID adds nothing to the query; the loop below skips it when it
        // reads the ID again.
        if (auto ID = fields.number("recommendationID")) programIDs.push_back(*ID);
    }
    // Stays empty when the reply has no program items. The caller then gets an empty list, not a
    // missing one, and no stored program is touched.
    LearnerPrograms learnerPrograms;
    if (!programItems.empty()) {
        platform::Error error;
        // Asks by ID and learner only, so records of the same program for other stores come back
        // too; candidateFor narrows them by store.
        auto request =
            platform::Fetch<NUVProgram>(platform::in(recommendationIDKey, programIDs) && learnerIDKey == *learnerID);
        auto stored = context->fetch<NUVProgram>(request, &error);
        // The learner's levels, sublevels and tasks, held for the import: a record the context does
        // not hold is read again, one row at a time, on each use. (A failed read leaves that.)
        std::vector<std::shared_ptr<platform::ManagedObject>> held;
        holdAll<NUVProgramLevel>(held, *learnerID, context);
        holdAll<NUVProgramSublevel>(held, *learnerID, context);
        holdAll<NUVProgramTask>(held, *learnerID, context);
        // Without the stored programs every item would be inserted again: change nothing.
        if (!stored) {
            // Returns ahead of the save at the end, so a failed read saves nothing.
            finish(std::nullopt, error);
            return;
        }
        std::vector<Program> known = std::move(*stored);
        // Every task and sublevel asks whether the learner holds one of its entities: one read.
        programfields::AvailabilityScope availability(
            programfields::HeldEntities::read(*learnerID, firstSectionEntities(reply), context), context.get());
        const bool staging = session.isStagingOn();
        for (const platform::Dictionary* entry : programItems) {
            NUVJSONFields item(*entry);
            auto recommendationID = item.integer32("recommendationID");
            if (!recommendationID) continue;
            Program program = candidateFor(known, *recommendationID, item, staging);
            if (!program) {
                program = context->insert<NUVProgram>();
                if (!program) continue;
                // The ID and the learner are set here because updateProgramDetails does not copy
                // them from the item itself, and later items of this reply are matched by the ID.
                program->setRecommendationID(*recommendationID);
                program->setLearnerID(*learnerID);
                // Two items of one identity in one reply update one record.
                known.push_back(program);
            }
            // Has to run before the tasks are imported: it sets the store that
            // matchesTaskRecommendation compares. The same store lets candidateFor find this
            // record again for a later item of the reply.
            program->updateProgramDetails(*entry);
            // A list with anything but sections in it is mistyped: the tree stays as it is.
            if (auto sections = programfields::dictionariesOnly(item, "sections")) {
                importLevels(*sections, reply, program, context);
                importTasks(*sections, reply, program, context);
            }
            // Made after the levels and tasks are in place, since the summary reads the program's
            // current level. A program that yields no summary is left out of the answer but keeps
            // its stored changes.
            if (auto made = NUVLearnerProgram::initWithProgramDetails(program->learnerProgramDetails()))
                learnerPrograms.push_back(std::move(made));
        }
    }
    if (store) store->saveContext(context);
    finish(learnerPrograms, std::nullopt);
}

void NUVProgram::updateProgramDetails(const platform::Dictionary& item) {
    NUVJSONFields fields(item);
    updateCatalogueDetails(fields);
    setModifiedDate(fields.number("modifiedDate"));
    setUlmarProgramID(fields.number("ulmarProgramID"));
    setStoreTrelbyID(fields.number("storeTrelbyId"));
    setProgramStatus(fields.text("status"));
    setActivityDescription(fields.text("programActivityDescription"));
    // The comparison makes a missing value false instead of leaving the attribute empty, and the
    // case has to match.
    setIsMonthlyCompliance(fields.text("calendarTaskView") == std::optional<std::string>("MONTHLY"));
    setOptInEnabled(fields.numberFlag("optInEnabled"));
    setOptOutEnabled(fields.numberFlag("optOutEnabled"));
    setOptOutResourceID(fields.number("optOutAssetId"));
    setOptInTimestamp(fields.number("optInTimestamp"));
    setOptOutTimestamp(fields.number("optOutDate"));
    setHideJourney(fields.numberFlag("hideJourney"));
}

std::vector<std::shared_ptr<NUVProgramLevel>> NUVProgram::nextLevelCandidates(
    const std::vector<std::shared_ptr<NUVProgramLevel>>& levels) const {
    auto current = currentLevel();
    // A missing current level and one without a position both count as 0, so the search is for
    // position 1; a current level at 2 leads to 3. Levels without a position count as 0 as well
    // and are not found by either search.
    std::int64_t next = (current ? current->displayPosition().value_or(0) : 0) + 1;
    std::vector<std::shared_ptr<NUVProgramLevel>> found;
    for (const auto& level : levels)
        if (level->displayPosition().value_or(0) == next) found.push_back(level);
    return found;
}

bool NUVProgram::matchesRecommendationID(const NUVProgram& program, std::int32_t recommendationID,
                                         std::int64_t storeID) {
    auto store = program.storeTrelbyID();
    // The 32-bit ID is widened to the stored width, so the stored value is never cut down for the
    // comparison.
    return program.recommendationID() == static_cast<std::int64_t>(recommendationID) && store && *store == storeID;
}

bool NUVProgram::matchesTaskRecommendation(const platform::Dictionary& entry, std::int64_t recommendationID,
                                           const NUVProgram& program) {
    NUVJSONFields fields(entry);
    auto type = fields.text("recommendationType");
    auto ID = fields.integer("recommendationID");
    if (!type || !ID) return false;
    bool same = *type == "TASK" && *ID == recommendationID;
    auto store = fields.integer("storeTrelbyId");
    // An item that names no store is valid for programs of any store, so type and ID decide alone.
    if (!store) return same;
    // Needed because a program without a store is read as 0 below: without this line an item for
    // store 0 would match it. An item for store 5 fits only a program of store 5.
    if (*store < 1) return false;
    return same && *store == program.storeTrelbyID().value_or(0);
}

}  // namespace zova
