/*
 * Falls back to the key itself when no string is found; display() builds on shipped(), so its
 * entity replacement also runs over such a key.
 */
#include "Zova/signin/ui/SignInTexts.hpp"

#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::string SignInTexts::shipped(const std::string& key) {
    return NUVLocalization::shippedStringForKey(key).value_or(key);
}

std::string SignInTexts::display(const std::string& key) {
    return NUVStringAdditions::stringByReplacingHTMLEntities(shipped(key));
}

}  // namespace zova
