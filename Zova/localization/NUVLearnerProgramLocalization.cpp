/*
 * Fills the localized level-and-program title with a learner program's two titles, each reduced to
 * plain text first.
 */
#include "Zova/localization/NUVLearnerProgramLocalization.hpp"

#include "Platform/foundation/TextTemplate.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"

namespace zova {

namespace {

std::string titleText(const std::optional<platform::Value>& title) {
    // An absent title and one that is not text both end as an empty string, so the fill gets two
    // arguments either way.
    const std::string* text = title ? title->text() : nullptr;
    return text ? *text : std::string();
}

}  // namespace

std::string NUVLearnerProgramLocalization::levelNameWithProgramName(const NUVLearnerProgram& program) {
    std::string format = NUVLocalization::sharedLocalizer().localizedStringForKey(LevelWithProgramTitleKey);
    return platform::TextTemplate::fill(format, {titleText(program.levelTitle()), titleText(program.programTitle())});
}

}  // namespace zova
