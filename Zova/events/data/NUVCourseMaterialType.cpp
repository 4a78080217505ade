/*
 * Maps the kinds of course material to raw texts, sort ranks and localized titles through plain
 * switches, and gives the two work blocks their titles.
 */
#include "Zova/events/data/NUVCourseMaterialType.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova::coursematerial {

std::string rawValue(CourseMaterialType type) {
    switch (type) {
        case CourseMaterialType::Resources: return "resource";
        case CourseMaterialType::Quiz: return "QUIZ";
        case CourseMaterialType::Poll: return "POLL";
        case CourseMaterialType::Survey: return "SURVEY";
    }
    // Reached only by a value outside the enumerators, which a cast can produce; it is treated as
    // a resource, as in the other two switches.
    return "resource";
}

// The rank departs from the declaration order: Poll is declared before Survey but ranks 3 against
// 2, so sorting by the enum's own value would swap them.
int displayRank(CourseMaterialType type) {
    switch (type) {
        case CourseMaterialType::Resources: return 0;
        case CourseMaterialType::Quiz: return 1;
        case CourseMaterialType::Survey: return 2;
        case CourseMaterialType::Poll: return 3;
    }
    return 0;
}

std::string prerequisitesTitle(CourseMaterialType type) {
    const char* key = "VST.EVENT.COURSE.PREREQUISITES.RESOURCES.TITLE";
    switch (type) {
        case CourseMaterialType::Resources: break;
        case CourseMaterialType::Quiz: key = "VST.EVENT.COURSE.PREREQUISITES.QUIZZES.TITLE"; break;
        case CourseMaterialType::Poll: key = "VST.EVENT.COURSE.PREREQUISITES.POLLS.TITLE"; break;
        case CourseMaterialType::Survey: key = "VST.EVENT.COURSE.PREREQUISITES.SURVEYS.TITLE"; break;
    }
    return NUVLocalization::sharedLocalizer().localizedValueForKey(key);
}

std::string title(CourseWorkType type) {
    return NUVLocalization::sharedLocalizer().localizedValueForKey(
        type == CourseWorkType::Pre ? "VST.EVENT.COURSE.PREREQUISITES.TITLE" : "VST.EVENT.COURSE.POSTWORK.TITLE");
}

}  // namespace zova::coursematerial
