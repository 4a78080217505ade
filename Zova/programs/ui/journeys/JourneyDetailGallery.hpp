#pragma once
// The older journey detail's fixture: a program with featured and other tasks and a current
// level whose current sublevel is pending, written straight into a store, and the learner's
// program records that point at it. The catalogue uses it; the screen's tests build their own
// situations with the same steps.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVProgram;
class NUVProgramLevel;
class NUVProgramSublevel;
class NUVProgramTask;
struct NUVLearnerProgram;

namespace journeydetailsample {

using Context = std::shared_ptr<platform::ManagedObjectContext>;

std::shared_ptr<NUVProgram> program(const Context& context, std::int64_t learnerID, std::int64_t programID,
                                    std::int64_t storeID, const std::string& title);
// Active from a day before `now` to `end` (ms); `entities` as the back end sends them.
std::shared_ptr<NUVProgramTask> task(const Context& context, const std::shared_ptr<NUVProgram>& program, std::int64_t recommendationID,
                                     const std::string& title, std::int64_t now, std::int64_t end, bool featured,
                                     platform::Array entities = {});
// A current level holding one current sublevel.
std::shared_ptr<NUVProgramSublevel> currentSublevel(const Context& context, const std::shared_ptr<NUVProgram>& program,
                                                    std::int64_t levelID, const std::string& levelTitle,
                                                    std::int64_t sublevelID, const std::string& sublevelTitle, bool completed);
// An entity reference, {"entityId": id, "entityType": type}.
platform::Value entity(std::optional<std::int64_t> id, std::optional<std::string> type);
std::shared_ptr<NUVLearnerProgram> learnerProgram(std::int64_t programID, std::int64_t storeID, const std::string& title,
                                                  const std::string& levelTitle);

}  // namespace journeydetailsample

}  // namespace zova
