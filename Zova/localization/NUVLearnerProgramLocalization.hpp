#pragma once
// The learner program's operation that reads display texts (the localizer sits above the session
// records).

#include <string>

namespace zova {

struct NUVLearnerProgram;

struct NUVLearnerProgramLocalization {
    static constexpr const char* LevelWithProgramTitleKey = "NUV.PROGRAM.USERLEVEL.WITH.PROGRAM.TITLE";

    // The looked-up title filled with the level title and the program title, in that order; a
    // title that is absent or not text fills nothing.
    static std::string levelNameWithProgramName(const NUVLearnerProgram& program);
};

}  // namespace zova
