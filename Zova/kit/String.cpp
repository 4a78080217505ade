/*
 * Gathers stateless text helpers that lean on the platform's tokenizer, name formatter, HTML
 * importer and text layout. Both initials functions end in initialsWithin, which applies the
 * length limit. Where a result may be lacking, the helpers return an empty optional or a null
 * pointer.
 */
#include "Zova/kit/String.hpp"

#include <cmath>

#include "Platform/foundation/PersonNameFormatter.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/services/DocumentIcons.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace zova {

namespace {

// Blank names have no initials.
std::optional<std::string> initialsWithin(const platform::PersonNameFormatter::Components& components,
                                          std::optional<std::size_t> maximumLength) {
    std::string abbreviated = platform::PersonNameFormatter().abbreviated(components);
    if (abbreviated.empty()) return std::nullopt;
    // Initials over the limit are refused, not shortened: with a limit of 2, three characters give
    // none. The count is in graphemes, so a letter with a combining accent is one character.
    if (maximumLength && platform::Text::graphemeCount(abbreviated) > *maximumLength) return std::nullopt;
    return abbreviated;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text. Since "</ul><br/>" itself contains "</ul>",
    // resuming at the same position would find it again without end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::vector<std::string> String::words(std::string_view text) { return platform::Text::words(text); }

std::optional<std::string> String::initials(std::string_view fullName) {
    // A name that parses is settled here: if its initials are too long, the split below is not
    // tried.
    if (auto parsed = platform::PersonNameFormatter::parse(fullName)) return initialsWithin(*parsed, 2);
    auto space = fullName.find(' ');
    // Exactly one space is required: "aa bb" splits at index 2, while "aa" and "aa bb cc" give
    // none.
    if (space == std::string_view::npos || fullName.find(' ', space + 1) != std::string_view::npos) return std::nullopt;
    platform::PersonNameFormatter::Components components;
    components.givenName = std::string(fullName.substr(0, space));
    components.familyName = std::string(fullName.substr(space + 1));
    return initialsWithin(components, std::nullopt);
}

std::optional<std::string> String::initialsFromNames(std::string_view givenName, std::string_view familyName,
                                                     std::size_t maximumLength) {
    platform::PersonNameFormatter::Components components;
    components.givenName = std::string(givenName);
    components.familyName = std::string(familyName);
    return initialsWithin(components, maximumLength);
}

std::optional<platform::AttributedString> String::htmlAttributedString(std::string_view html) {
    std::string text(html);
    replaceAll(text, "</ul>", "</ul><br/>");
    replaceAll(text, "</ol>", "</ol><br/>");
    if (!platform::Text::isValidUTF8(text)) return std::nullopt;
    return platform::AttributedString::fromHTML(platform::Text::data(text));
}

double String::boundingHeight(std::string_view text, const platform::Font& font, double width) {
    auto rect = platform::boundingRect(text, font, {width, platform::TextLayoutOptions::Unlimited}, true);
    // A height of 20.1 becomes 21, so a view of that height does not cut the last line by a
    // fraction.
    return std::ceil(rect.height());
}

std::shared_ptr<platform::Image> String::documentIcon(std::string_view path) {
    if (path.empty()) return nullptr;
    auto application = platform::Application::shared();
    // With no application to ask, icons are requested at scale 2.
    double scale = application ? application->screenScale() : 2;
    auto icons = platform::DocumentIcons::iconsForURL(platform::URL::fileURL(path), scale);
    return icons.empty() ? nullptr : icons.front();
}

bool String::isSingleByte(std::string_view text) {
    if (!platform::Text::isValidUTF8(text)) return false;
    std::u16string units = platform::Text::toUTF16(text);
    auto bounds = platform::Text::graphemeBoundaries16(units);
    // Neighbouring offsets enclose one cluster, so the last offset only ends a cluster. Writing i
    // + 1 < size also avoids the unsigned wrap that size - 1 would suffer on an empty list.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        std::u16string_view cluster(units.data() + bounds[i], bounds[i + 1] - bounds[i]);
        // The pair forms one cluster of two units, which the size test below would reject.
        if (cluster == u"\r\n") continue;
        // The size test rejects surrogate pairs and letters with combining marks; the value test
        // rejects single units such as U+00E9, which is 233.
        if (cluster.size() != 1 || cluster[0] >= 128) return false;
    }
    return true;
}

}  // namespace zova
