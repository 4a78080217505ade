/*
 * Reads the country list out of a reply, gives each country its starting letter and sorts the
 * result by title.
 */
#include "Zova/admin/data/NUVViewAsCountries.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

std::shared_ptr<NUVViewAsCountries> NUVViewAsCountries::initWithData(const platform::Dictionary& reply) {
    auto entries = NUVJSONFields(reply).dictionaries("countries");
    // Null means the list is missing, which fetchList reports as a failure; a list that is there
    // but empty gives an empty object instead.
    if (!entries) return nullptr;
    auto list = std::make_shared<NUVViewAsCountries>();
    for (const platform::Dictionary* data : *entries) {
        NUVJSONFields in(*data);
        auto title = in.text("title");
        auto code = in.text("code");
        if (!title || !code) continue;
        NUVCountry country;
        // Cut from the title before the next line moves the title away.
        country.startingAlphabet = platform::Text::graphemeSubstring(*title, 0, 1);
        country.title = std::move(title);
        country.code = std::move(code);
        list->countries_.push_back(std::move(country));
    }
    std::stable_sort(list->countries_.begin(), list->countries_.end(),
                     [](const NUVCountry& a, const NUVCountry& b) { return a.title < b.title; });
    return list;
}

}  // namespace zova
