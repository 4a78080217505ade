/*
 * Turns the text fields of a format description into the bytes of a tx3g sample entry and back.
 * Both directions follow one layout: 30 fixed bytes, then boxes, of which the reading side takes
 * in just the font table. A change to a field's place or width therefore has to be made in
 * textSampleEntry and fromTextSampleEntry alike.
 */
#include "Platform/media/samples/FormatDescription.hpp"

#include "Platform/media/iso/IsoBox.hpp"
#include "Platform/media/iso/IsoBytes.hpp"

namespace platform {

namespace {

constexpr std::size_t FixedTextEntrySize = 30;  // flags 4, justification 2, colour 4, box 8, style 12

void appendColour(std::vector<std::uint8_t>& out, const FormatDescription::Colour& c) {
    out.insert(out.end(), {c.red, c.green, c.blue, c.alpha});
}

FormatDescription::Colour colourAt(const std::uint8_t* bytes) { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }

}  // namespace

std::vector<std::uint8_t> FormatDescription::textSampleEntry() const {
    std::vector<std::uint8_t> out;
    IsoBytes::append(out, 4, displayFlags);
    out.push_back(static_cast<std::uint8_t>(horizontalJustification));
    out.push_back(static_cast<std::uint8_t>(verticalJustification));
    appendColour(out, backgroundColour);
    // Edges are signed but stored as 16 raw bits: -10 is written as 0xFFF6, and the cast to
    // int16_t on reading gives -10 again.
    for (std::int16_t edge : {defaultTextBox.top, defaultTextBox.left, defaultTextBox.bottom, defaultTextBox.right})
        IsoBytes::append(out, 2, static_cast<std::uint16_t>(edge));
    IsoBytes::append(out, 2, defaultStyle.startCharacter);
    IsoBytes::append(out, 2, defaultStyle.endCharacter);
    IsoBytes::append(out, 2, defaultStyle.fontID);
    out.push_back(defaultStyle.faceStyleFlags);
    out.push_back(defaultStyle.fontSize);
    appendColour(out, defaultStyle.textColour);
    std::vector<std::uint8_t> fonts;
    IsoBytes::append(fonts, 2, fontTable.size());
    for (const auto& font : fontTable) {
        IsoBytes::append(fonts, 2, font.fontID);
        // The length is stored in one byte, so longer names are cut. Without the cut a 300-byte
        // name would get the length 44 and the entries after it would be misread.
        std::string name = font.name.substr(0, 255);
        fonts.push_back(static_cast<std::uint8_t>(name.size()));
        IsoBytes::append(fonts, name);
    }
    IsoBox::leaf("ftab", std::move(fonts)).serializeTo(out);
    return out;
}

std::optional<FormatDescription> FormatDescription::fromTextSampleEntry(const std::uint8_t* bytes, std::size_t size,
                                                                       std::string* error) {
    auto fail = [error](const char* message) -> std::optional<FormatDescription> {
        if (error) *error = message;
        return std::nullopt;
    };
    // From here the fixed fields can be read without further checks, as the last one, the text
    // colour, ends at byte 30.
    if (!bytes || size < FixedTextEntrySize) return fail("a timed-text sample entry is cut short");
    FormatDescription d;
    d.displayFlags = static_cast<std::uint32_t>(*IsoBytes::read(bytes, size, 0, 4));
    d.horizontalJustification = static_cast<std::int8_t>(bytes[4]);
    d.verticalJustification = static_cast<std::int8_t>(bytes[5]);
    d.backgroundColour = colourAt(bytes + 6);
    auto edge = [&](std::size_t at) { return static_cast<std::int16_t>(*IsoBytes::read(bytes, size, at, 2)); };
    d.defaultTextBox = {edge(10), edge(12), edge(14), edge(16)};
    d.defaultStyle.startCharacter = static_cast<std::uint16_t>(*IsoBytes::read(bytes, size, 18, 2));
    d.defaultStyle.endCharacter = static_cast<std::uint16_t>(*IsoBytes::read(bytes, size, 20, 2));
    d.defaultStyle.fontID = static_cast<std::uint16_t>(*IsoBytes::read(bytes, size, 22, 2));
    d.defaultStyle.faceStyleFlags = bytes[24];
    d.defaultStyle.fontSize = bytes[25];
    d.defaultStyle.textColour = colourAt(bytes + 26);
    // Drops the default "Sans-Serif" entry, so a sample entry without a font table gives an empty
    // one.
    d.fontTable.clear();
    auto boxes = IsoBox::parseAll(bytes + FixedTextEntrySize, size - FixedTextEntrySize);
    if (!boxes) return fail("the boxes after a timed-text sample entry are damaged");
    for (const auto& box : *boxes) {
        if (box.type != "ftab") continue;
        const auto& p = box.payload;
        auto count = IsoBytes::read(p, 0, 2);
        if (!count) return fail("a font table is cut short");
        std::size_t at = 2;
        for (std::uint64_t i = 0; i < *count; ++i) {
            auto id = IsoBytes::read(p, at, 2);
            auto length = IsoBytes::read(p, at + 2, 1);
            // The order matters: once id and length are read, at + 3 is within the payload and the
            // subtraction cannot wrap. In a 15-byte payload with at 2, a name of 10 bytes just
            // fits and one of 11 fails.
            if (!id || !length || p.size() - at - 3 < *length) return fail("a font table runs past its box");
            d.fontTable.push_back({static_cast<std::uint16_t>(*id), std::string(p.begin() + static_cast<std::ptrdiff_t>(at + 3),
                                                                               p.begin() + static_cast<std::ptrdiff_t>(at + 3 + *length))});
            at += 3 + static_cast<std::size_t>(*length);
        }
    }
    return d;
}

// Compares field by field to leave out streamParameters, so a new text field has to be added here
// too. Fonts must match in order as well as content.
bool FormatDescription::sameText(const FormatDescription& o) const {
    return mediaType == o.mediaType && mediaSubType == o.mediaSubType && displayFlags == o.displayFlags &&
           horizontalJustification == o.horizontalJustification && verticalJustification == o.verticalJustification &&
           backgroundColour == o.backgroundColour && defaultTextBox == o.defaultTextBox && defaultStyle == o.defaultStyle &&
           fontTable == o.fontTable;
}

}  // namespace platform
