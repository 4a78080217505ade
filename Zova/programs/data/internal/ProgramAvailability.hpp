#pragma once
// Whether a learner holds a learn record that an entity reference names, answered from one read
// of the records the references can name: the rule of NUVProgramCollection::hasAvailableEntities.
// An import tests every task and sublevel of a reply; it reads once for all of them (it changes no
// learn record, so every test would read the same).

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova::programfields {

class HeldEntities {
public:
    // The learner's records that any reference of the lists names; a failed read answers
    // "available" to every test.
    static HeldEntities read(std::int64_t learnerID, const std::vector<const platform::Array*>& lists,
                             const std::shared_ptr<platform::ManagedObjectContext>& context);
    // Some well-formed reference of the list names a record held.
    bool anyHeld(const platform::Array& entities) const;

private:
    bool failed_ = false;
    std::unordered_set<std::int64_t> assets_;       // by asset ID: neither courses nor collections
    std::unordered_set<std::int64_t> courses_;      // by asset ID
    std::unordered_set<std::int64_t> collections_;  // by principal asset ID
};

// While it lives, availability tests on its context answer from its records. Made on the
// context's queue by the import, which runs there synchronously; one at a time per thread.
class AvailabilityScope {
public:
    AvailabilityScope(HeldEntities held, const platform::ManagedObjectContext* context);
    ~AvailabilityScope();
    AvailabilityScope(const AvailabilityScope&) = delete;
    AvailabilityScope& operator=(const AvailabilityScope&) = delete;

    // The scope of this thread for the context, or none.
    static const HeldEntities* heldFor(const platform::ManagedObjectContext* context);

private:
    HeldEntities held_;
    const platform::ManagedObjectContext* context_;
    AvailabilityScope* outer_;
};

}  // namespace zova::programfields
