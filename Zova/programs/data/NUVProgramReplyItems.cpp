/*
 * Indexes a reply in one pass, so that later lookups by kind and ID need no scan; the lists hold
 * pointers into the reply, not copies.
 */
#include "Zova/programs/data/NUVProgramReplyItems.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

NUVProgramReplyItems::NUVProgramReplyItems(const platform::Array& items) {
    all_.reserve(items.size());
    for (const platform::Value& element : items) {
        const platform::Dictionary* item = element.dictionary();
        if (!item) continue;
        // Added before the type is checked, so items with a missing or unknown type still appear
        // in all().
        all_.push_back(item);
        NUVJSONFields fields(*item);
        auto type = fields.text("recommendationType");
        if (!type) continue;
        if (*type == "LEVEL") {
            // An item without an integer ID is left out of the index; items sharing an ID are all
            // kept.
            if (auto ID = fields.integer("ulmarLevelID")) byID_[static_cast<int>(Kind::Level)][*ID].push_back(item);
        } else if (*type == "SUBLEVEL" || *type == "TASK") {
            auto kind = *type == "TASK" ? Kind::Task : Kind::Sublevel;
            if (auto ID = fields.integer("recommendationID")) byID_[static_cast<int>(kind)][*ID].push_back(item);
        }
    }
}

const NUVProgramReplyItems::Items& NUVProgramReplyItems::withID(Kind kind, std::int64_t ID) const {
    // Static, so the reference returned for a miss stays valid after the call.
    static const Items none;
    const auto& index = byID_[static_cast<int>(kind)];
    auto found = index.find(ID);
    return found == index.end() ? none : found->second;
}

}  // namespace zova
