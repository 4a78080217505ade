#pragma once
// The stand-in record of a course the learner holds no session of, read from the course's asset,
// and the challenge rule of its delivery types. One place for every screen that opens a course.

#include <cstdint>
#include <optional>
#include <string>

#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace zova {

class NUVLearnAssetMetaData;

struct UnavailableSessionReader {
    // The delivery types lower-cased and cut at every comma, empty pieces dropped and none
    // trimmed: "Classroom,Challenge" holds "challenge", "Classroom, Challenge" does not.
    static bool isChallengeCourse(const std::optional<std::string>& deliveryTypes);
    // Title, description, the entry's ID, the principal asset ID (0 without one), the challenge
    // flag, the two picture addresses and the primary collection; no part number.
    static UnavailableSession fromCourseAsset(const NUVLearnAssetMetaData& meta, std::int64_t entityID);
};

}  // namespace zova
