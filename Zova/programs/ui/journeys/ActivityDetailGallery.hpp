#pragma once
// The catalogue's fixture for the activity detail and the all-programs page, stored straight into
// a main context for the signed-in learner: four learn entries (two assets, one completed; a
// course; a collection with one section), a task whose section lists all four (three required)
// due on 31 July 2026, and program 4001's current level-up sublevel whose section lists the two
// assets (both required). Program 4001 has three levels (one hidden, positions out of order),
// program 4002 two. The tests store the same fixture.

#include <cstdint>
#include <memory>

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVProgramSublevel;
class NUVProgramTask;

struct ActivityDetailFixture {
    static constexpr std::int64_t StoreID = 7;
    static constexpr std::int64_t ProgramID = 4001;
    static constexpr std::int64_t OtherProgramID = 4002;
    static constexpr std::int64_t CompletedAsset = 4101;
    static constexpr std::int64_t OpenAsset = 4102;
    static constexpr std::int64_t Course = 4103;
    static constexpr std::int64_t Collection = 4201;
    static constexpr std::int64_t TaskID = 4401;
    static constexpr std::int64_t TaskRecommendationID = 4501;
    static constexpr std::int64_t SublevelRecommendationID = 4502;
    // 2026-07-31 23:59:59 UTC.
    static constexpr std::int64_t TaskEndDate = 1785542399000;

    std::shared_ptr<NUVProgramTask> task;
    std::shared_ptr<NUVProgramSublevel> sublevel;

    // Inserts the records and saves the context (on its queue; the caller is on the main thread).
    static ActivityDetailFixture store(const std::shared_ptr<platform::ManagedObjectContext>& context, std::int64_t learnerID);
    // The task's and sublevel's landscape pictures and the entries' pictures, in the content
    // store's folders of the current container.
    static void writePictures();
};

}  // namespace zova
