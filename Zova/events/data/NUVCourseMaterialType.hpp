#pragma once
// The kinds of a course's materials and its two blocks of course work, with their texts and
// display order, and the plain records that stand in for a course or session missing from the
// store when a detail screen shows its header.

#include <cstdint>
#include <optional>
#include <string>

namespace zova {

enum class CourseMaterialType { Resources, Quiz, Poll, Survey };

enum class CourseWorkType { Pre, Post };

namespace coursematerial {

// "resource", "QUIZ", "POLL", "SURVEY".
std::string rawValue(CourseMaterialType type);
// Resources 0, Quiz 1, Survey 2, Poll 3: lists of kinds are sorted by it.
int displayRank(CourseMaterialType type);
// The localized title of the kind, and of the block.
std::string prerequisitesTitle(CourseMaterialType type);
std::string title(CourseWorkType type);

}  // namespace coursematerial

struct UnavailableCourse {
    std::optional<std::string> title;
    std::optional<std::string> titleDesc;
    std::optional<std::int64_t> courseDuration;
    std::int64_t courseID = 0;
    std::optional<std::string> imageURL;
};

struct UnavailableSession {
    std::optional<std::string> title;
    std::optional<std::string> titleDesc;
    std::int64_t sessionID = 0;
    std::int64_t principalSessionID = 0;
    bool isChallengeCourse = false;
    std::optional<std::string> partNumber;
    std::optional<std::string> imageURL;
    std::optional<std::string> darkImageURL;
    std::optional<std::int64_t> primaryCollectionID;
};

}  // namespace zova
