#pragma once
// How far a learner has come in a collection section or a whole collection, as the progress
// screen's header and rows show it: the fraction (completed over required, at most 1, and 1 when
// nothing is required), its status word and its spoken percentage.

#include <cstdint>
#include <string>

#include "Zova/collections/data/CollectionSection.hpp"

namespace zova {

struct CollectionProgressRule {
    static constexpr const char* NotStartedKey = "VST.PROGRESS.NOTSTARTED.TITLE";
    static constexpr const char* InProgressKey = "VST.PROGRESS.INPROGRESS.TITLE";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";

    // completed / required, at most 1; anything over 0 required gives 1.
    static double fraction(std::int64_t completed, std::int64_t required);
    static double sectionFraction(const CollectionSection& section);
    // The localization key of the fraction's word: 0 (or less) not started, 1 completed, else in
    // progress.
    static const char* statusKey(double fraction);
    static std::string statusWord(double fraction);
    // The fraction as a spoken percentage: "33.0 %", "100.0 %".
    static std::string percentText(double fraction);
};

}  // namespace zova
