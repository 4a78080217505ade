#pragma once
// What the samples of a track are: media type and subtype, and for timed text ("sbtl"/"tx3g") the
// fields of its 3GPP sample entry: display flags, justification, background colour, default text
// box and style, and the font table. A description the reader made also carries the demuxer's
// parameters of the track (opaque here), which is how the writer copies that track's samples
// unchanged. A plain value; share it as a const pointer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace media_detail {
struct LibavStreamParameters;
}

struct FormatDescription {
    // Display flags of the sample entry; the two forced flags are the high bits.
    enum DisplayFlag : std::uint32_t {
        ScrollIn = 0x20,
        ScrollOut = 0x40,
        VerticalText = 0x20000,
        FillTextRegion = 0x40000,
        SomeSamplesAreForced = 1u << 30,
        AllSamplesAreForced = 1u << 31,
    };
    struct Colour {
        std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
        bool operator==(const Colour&) const = default;
    };
    struct TextBox {
        std::int16_t top = 0, left = 0, bottom = 0, right = 0;
        bool operator==(const TextBox&) const = default;
    };
    struct Style {
        std::uint16_t startCharacter = 0, endCharacter = 0;
        std::uint16_t fontID = 1;
        std::uint8_t faceStyleFlags = 0;  // 1 bold, 2 italic, 4 underline
        std::uint8_t fontSize = 18;
        Colour textColour{255, 255, 255, 255};
        bool operator==(const Style&) const = default;
    };
    struct Font {
        std::uint16_t fontID = 1;
        std::string name;
        bool operator==(const Font&) const = default;
    };

    std::string mediaType = "sbtl";    // "sbtl", "text", "vide", "soun"
    std::string mediaSubType = "tx3g";  // the sample entry's type
    std::uint32_t displayFlags = 0;
    std::int8_t horizontalJustification = 1;  // 0 left, 1 centre, -1 right
    std::int8_t verticalJustification = -1;   // 0 top, 1 centre, -1 bottom
    Colour backgroundColour;
    TextBox defaultTextBox;
    Style defaultStyle;
    std::vector<Font> fontTable{Font{1, "Sans-Serif"}};
    // Set by the reader; what the writer needs to pass this track's samples through.
    std::shared_ptr<const media_detail::LibavStreamParameters> streamParameters;

    bool isTimedText() const { return mediaSubType == "tx3g"; }
    // The tx3g sample entry after its data reference index: what a file stores and libavformat
    // takes as the track's extra data.
    std::vector<std::uint8_t> textSampleEntry() const;
    // Nothing and a message when the bytes are too short or the font table runs past them.
    static std::optional<FormatDescription> fromTextSampleEntry(const std::uint8_t* bytes, std::size_t size,
                                                                std::string* error = nullptr);
    // The text fields, not the stream parameters.
    bool sameText(const FormatDescription& other) const;
};

}  // namespace platform
