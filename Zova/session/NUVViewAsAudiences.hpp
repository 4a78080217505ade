#pragma once
// The audiences the view-as audience picker offers, sorted by title; it lives with the picker and
// is never archived.

#include <memory>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/session/NUVViewAsAudience.hpp"

namespace zova {

class NUVViewAsAudiences {
public:
    // One audience per dictionary of the reply's "audiences", sorted by title with the plain,
    // case-sensitive comparison (an audience without a title first).
    [[nodiscard]] static std::shared_ptr<NUVViewAsAudiences> initWithData(const platform::Dictionary& reply);

    const std::vector<NUVViewAsAudience>& audiences() const { return audiences_; }
    void setAudiences(std::vector<NUVViewAsAudience> audiences) { audiences_ = std::move(audiences); }
    // A copy the picker may keep.
    std::vector<NUVViewAsAudience> viewAudiences() const { return audiences_; }

private:
    std::vector<NUVViewAsAudience> audiences_;
};

}  // namespace zova
