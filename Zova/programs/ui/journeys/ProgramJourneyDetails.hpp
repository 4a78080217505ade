#pragma once
// What the journey screen is opened with: the program, its current level and how far the learner
// is through that level (0 to 1). A plain value; the records belong to the store's main context.

#include <memory>

namespace zova {

class NUVProgram;
class NUVProgramLevel;

struct ProgramJourneyDetails {
    std::shared_ptr<NUVProgram> program;
    std::shared_ptr<NUVProgramLevel> currentLevel;
    float currentLevelProgress = 0;
};

}  // namespace zova
