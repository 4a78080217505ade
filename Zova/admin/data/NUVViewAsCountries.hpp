#pragma once
// The countries the view-as country filter offers, sorted by title.

#include <memory>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/session/NUVCountry.hpp"

namespace zova {

class NUVViewAsCountries {
public:
    // The reply's "countries"; an entry without a title or a code is left out. Nothing when the
    // reply has no such list.
    [[nodiscard]] static std::shared_ptr<NUVViewAsCountries> initWithData(const platform::Dictionary& reply);

    const std::vector<NUVCountry>& countries() const { return countries_; }
    std::vector<NUVCountry> viewAsCountries() const { return countries_; }

private:
    std::vector<NUVCountry> countries_;
};

}  // namespace zova
