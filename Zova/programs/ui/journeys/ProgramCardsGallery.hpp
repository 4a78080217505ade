#pragma once
// The fixture programs of the cards' catalogue entries, also For You's: a program with one current
// level whose list-task and workshop counts are given, its level pictures in the cache.

#include <cstdint>
#include <memory>
#include <vector>

#include "Zova/programs/data/NUVProgramPersistenceService.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

struct ProgramCardsGalleryLevel {
    const char* programTitle;
    std::int64_t levelID;
    const char* levelTitle;
    const char* nextLevelTitle;  // nullptr: the last level
    const char* completionMessage;
    std::int64_t listRequired, listDone, workshopsRequired, workshopsDone;
    std::uint32_t colour;  // the level badge's, 0xRRGGBB
};

// Inserted into the context (the cards' gallery store when none) for the signed-in learner (one
// signed in when none is); the program's ids are the level's.
ProgramWithDetails programCardsGalleryDetails(const ProgramCardsGalleryLevel& level,
                                              const std::shared_ptr<platform::ManagedObjectContext>& context = nullptr);
const std::vector<ProgramCardsGalleryLevel>& programCardsGalleryLevels();

}  // namespace zova
