#pragma once
// Text operations many screens share: a query's words, a person's initials, HTML descriptions as
// styled text, a text's height, a document's icon and whether a text is plain ASCII.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/text/AttributedString.hpp"

namespace platform {
class Image;
}

namespace zova {

struct String {
    // The words in order, as the tokenizer finds them (punctuation and white space are not words).
    static std::vector<std::string> words(std::string_view text);
    // A full name's initials through the person-name formatter: a parsed name's when they are at
    // most two characters, else none; a name it cannot parse that is exactly two space-separated
    // parts gives those parts' initials, whatever their length; anything else none.
    static std::optional<std::string> initials(std::string_view fullName);
    // The initials of a given and a family name when they are at most `maximumLength` characters.
    static std::optional<std::string> initialsFromNames(std::string_view givenName, std::string_view familyName,
                                                        std::size_t maximumLength);
    // A line break follows every list; then the HTML importer of styled text (its mapping in
    // AttributedString.hpp). None for text that is not UTF-8 or that the importer rejects.
    static std::optional<platform::AttributedString> htmlAttributedString(std::string_view html);
    // The height the text takes in the font at the width, lines wrapped, rounded up to a point.
    static double boundingHeight(std::string_view text, const platform::Font& font, double width);
    // The first icon offered for the file at the path; none for a path that names no file.
    static std::shared_ptr<platform::Image> documentIcon(std::string_view path);
    // Whether every character is one scalar below 128 (a CR LF pair counts as one); the empty
    // text is.
    static bool isSingleByte(std::string_view text);
};

}  // namespace zova
