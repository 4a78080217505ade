/*
 * Copies the signed-in learner's program records into plain values that hold no managed objects.
 * The fetch, the sort, the dropping of duplicates and the conversion run in one wait on the
 * store's main context, since the records belong to it. Only the finished values leave that block.
 */
#include "Zova/programs/data/ProgramInfo.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVMainContextWait.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

Program programValue(const NUVProgram& stored) {
    Program program{stored.title(), stored.titleDesc(), {}};
    auto levels = stored.levels().objects();
    // An absent hidden flag counts as visible, so only levels marked hidden are dropped.
    std::erase_if(levels, [](const auto& level) { return level->hidden().value_or(false); });
    // Absent positions last, so a level the back end did not place does not lead.
    std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) {
        // Positions 2, none, 1 come out as 1, 2, none. Equal positions fall back to the level ID,
        // because std::sort alone gives no fixed order for ties.
        const auto pa = a->displayPosition().value_or(INT64_MAX), pb = b->displayPosition().value_or(INT64_MAX);
        if (pa != pb) return pa < pb;
        return a->ulmarLevelID().value_or(0) < b->ulmarLevelID().value_or(0);
    });
    for (const auto& level : levels) program.levels.push_back({level->title(), level->titleDescription()});
    return program;
}

}  // namespace

std::vector<Program> Program::learnersStoredPrograms() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return {};
    auto main = NUVProgramPersistenceService::store().mainObjectContext();
    if (!main) return {};
    std::vector<Program> programs;
    storequeues::waitForMain(main, [&] {
        auto stored = main->fetch<NUVProgram>(platform::Fetch<NUVProgram>(NUVProgram::learnerIDKey == *learnerID))
                          .value_or(std::vector<std::shared_ptr<NUVProgram>>{});
        // A program without a title compares as empty text and comes first. Titles that differ
        // only in case keep their fetched order.
        std::stable_sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
            return platform::Text::lowercased(a->title().value_or("")) < platform::Text::lowercased(b->title().value_or(""));
        });
        std::set<std::pair<std::int64_t, std::int64_t>> seen;
        for (const auto& program : stored) {
            // Runs after the sort, so of several records with the same pair of IDs the first by
            // title stays.
            if (!seen.insert({program->ulmarProgramID().value_or(0), program->storeTrelbyID().value_or(0)}).second) continue;
            programs.push_back(programValue(*program));
        }
    });
    return programs;
}

}  // namespace zova
