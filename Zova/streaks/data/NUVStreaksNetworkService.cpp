#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"

#include <string>
#include <utility>

#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

namespace zova {

namespace {

bool isListOfObjects(const platform::Array& list) {
    for (const platform::Value& element : list)
        if (!element.dictionary()) return false;
    return true;
}

}  // namespace

std::string NUVStreaksNetworkService::monthlyStreaksPath(const std::vector<std::int64_t>& programIDs) {
    std::string path = MonthlyStreaksPath;
    for (std::size_t i = 0; i < programIDs.size(); ++i) {
        if (i > 0) path += ',';
        path += std::to_string(programIDs[i]);
    }
    return path;
}

void NUVStreaksNetworkService::requestMonthlyStreaks(const std::vector<std::int64_t>& programIDs,
                                                     MonthlyStreaksCompletion completion) {
    using Outcome = NUVOutcomeOf<const std::optional<platform::Error>&, const std::optional<platform::Array>&>;
    Outcome outcome(
        [completion](const std::optional<platform::Array>& streaks) { callIfGiven(completion, streaks, std::nullopt); },
        [completion](const std::optional<platform::Error>& error) { callIfGiven(completion, std::nullopt, error); });
    sharedService()->GET(
        appendBaseName(monthlyStreaksPath(programIDs)), platform::Value(),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Array* list = reply ? reply->array() : nullptr;
            if (!list || !isListOfObjects(*list))
                return outcome.fail(NUVErrorAdditions::errorWithCode(InvalidResponseCode, std::string(InvalidResponseMessage)));
            platform::Array streaks = *list;
            NUVStreaksPersistentService::saveMonthlyStreaks(streaks, [outcome, streaks] { outcome.succeed(streaks); });
        },
        [outcome](const TaskPointer&, const platform::Error& error) { outcome.fail(error); });
}

}  // namespace zova
