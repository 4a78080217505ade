#pragma once
// The items of one program list reply, looked up by kind and ID: the level, sublevel and task
// imports each ask for "the first item of the reply" that fits a reference, and a scan of the
// whole list per reference would make an import quadratic in the reply.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVProgramReplyItems {
public:
    // "LEVEL" items by "ulmarLevelID", "SUBLEVEL" and "TASK" items by "recommendationID" (the
    // kind compared exactly, the ID an integer).
    enum class Kind { Level, Sublevel, Task };
    using Items = std::vector<const platform::Dictionary*>;

    // Refers to the list, which must outlive it; elements that are no dictionary are left out.
    explicit NUVProgramReplyItems(const platform::Array& items);
    NUVProgramReplyItems(platform::Array&&) = delete;

    const Items& all() const { return all_; }
    // The items of the kind and ID, in reply order.
    const Items& withID(Kind kind, std::int64_t ID) const;

private:
    Items all_;
    std::unordered_map<std::int64_t, Items> byID_[3];
};

}  // namespace zova
