/*
 * Turns a server reply into the audience list of the picker, skipping elements that are not
 * dictionaries and sorting the rest once at the end.
 */
#include "Zova/session/NUVViewAsAudiences.hpp"

#include <algorithm>

#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

std::shared_ptr<NUVViewAsAudiences> NUVViewAsAudiences::initWithData(const platform::Dictionary& reply) {
    auto list = std::make_shared<NUVViewAsAudiences>();
    const platform::Array* audiences = NUVJSONFields(reply).array("audiences");
    // A reply without the array gives an empty list, not a null pointer.
    if (!audiences) return list;
    for (const platform::Value& element : *audiences) {
        const platform::Dictionary* data = element.dictionary();
        if (!data) continue;
        NUVJSONFields in(*data);
        NUVViewAsAudience audience;
        audience.audienceTitle = in.text("audienceTitle");
        audience.audienceID = in.integer("audienceID");
        audience.audienceDesc = in.text("audienceDesc");
        audience.geo = in.text("geo");
        list->audiences_.push_back(std::move(audience));
    }
    // Stable, so audiences with equal titles keep the reply's order. "Zeta" sorts before "alpha",
    // as capitals compare lower.
    std::stable_sort(list->audiences_.begin(), list->audiences_.end(),
                     [](const NUVViewAsAudience& a, const NUVViewAsAudience& b) { return a.audienceTitle < b.audienceTitle; });
    return list;
}

}  // namespace zova
