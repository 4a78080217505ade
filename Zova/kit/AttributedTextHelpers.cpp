#include "Zova/kit/AttributedTextHelpers.hpp"

namespace zova {

platform::AttributedString AttributedTextHelpers::formatWithAttributedArguments(
    const platform::AttributedString& format, const std::vector<platform::AttributedString>& arguments) {
    platform::AttributedString result = format;
    std::size_t from = 0;
    for (const auto& argument : arguments) {
        auto at = result.utf16().find(u"%@", from);
        if (at == std::u16string::npos) continue;
        result.replace({at, 2}, argument);
        from = at + argument.length();
    }
    return result;
}

}  // namespace zova
