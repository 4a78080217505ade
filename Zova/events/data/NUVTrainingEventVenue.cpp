/*
 * Turns a venue's stored address fields into display text. Two of the texts are joined from the
 * separate fields, skipping absent ones, while the third puts the name before the ready-made
 * formatted address and can flatten its line breaks. Nothing here changes the venue.
 */
#include "Zova/events/data/NUVTrainingEventVenue.hpp"

#include <vector>

namespace zova {

namespace {

std::optional<std::string> joined(const std::vector<std::optional<std::string>>& parts, const std::string& separator) {
    std::optional<std::string> text;
    for (const auto& part : parts) {
        if (!part) continue;
        // The first part present goes in without a separator; if none is present, the result stays
        // empty rather than becoming "".
        text = text ? *text + separator + *part : *part;
    }
    return text;
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Every piece between line breaks (the platform's newline set), joined with ", ".
std::string oneLine(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the UTF-8 sequence. The bytes E2 80 A8 have length 3
        // and decode to 0x2028, a line separator. Four-byte characters are not decoded, as no line
        // break is that long.
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = c;
        if (length == 2 && i + 1 < text.size()) code = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
        if (length == 3 && i + 2 < text.size())
            code = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
        if (isLineBreak(code)) out += ", ";
        else out.append(text, i, length);
        i += length;
    }
    return out;
}

}  // namespace

std::string NUVTrainingEventVenue::locationText(bool singleLine) const {
    std::string address = formattedAddress().value_or("");
    std::string separator = singleLine ? ", " : "\n";
    std::string text = venueName() ? *venueName() + separator + address : address;
    return singleLine ? oneLine(text) : text;
}

std::optional<std::string> NUVTrainingEventVenue::addressTextWithName(bool multiLine) const {
    return joined({venueName(), addressLine1(), addressLine2(), city(), state(), country(), postalcode()},
                  multiLine ? "\n" : ", ");
}

std::optional<std::string> NUVTrainingEventVenue::fullAddressText() const {
    return joined({addressLine1(), addressLine2(), city(), state(), country(), postalcode()}, ", ");
}

}  // namespace zova
