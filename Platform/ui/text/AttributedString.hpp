#pragma once
// A text with attributes over its ranges, indexed in UTF-16 code units: font, colours, underline
// and strike-through (an explicit 0 is kept apart from none), link, paragraph style, an attachment
// (an image with its bounds, standing for the object-replacement character) and stored-only
// attributes (the speech attributes and others, by name). Text without a font attribute measures
// in the 12-point system font. A plain value, usable on any thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/ParagraphStyle.hpp"

namespace platform {

class Image;

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// An image in the text. Its bounds are relative to the baseline, y upwards (a negative y hangs
// below the baseline).
struct TextAttachment {
    std::shared_ptr<Image> image;
    Rect bounds;
    bool operator==(const TextAttachment&) const = default;
};

namespace UnderlineStyle {
inline constexpr int None = 0;
inline constexpr int Single = 1;
inline constexpr int Thick = 2;
inline constexpr int Double = 9;
}  // namespace UnderlineStyle

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<int> underlineStyle;
    // Takes the underline's values; any but none draws one line through the text.
    std::optional<int> strikethroughStyle;
    std::optional<std::string> link;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<TextAttachment> attachment;
    // Stored only (the speech attributes, say), by name.
    std::map<std::string, Value> stored;

    // The fields `other` sets, over these.
    void merge(const TextAttributes& other);
    bool empty() const { return *this == TextAttributes{}; }
    bool operator==(const TextAttributes&) const = default;
};

enum class TextAttribute { Font, ForegroundColor, BackgroundColor, UnderlineStyle, StrikethroughStyle, Link, ParagraphStyle, Attachment };

class AttributedString {
public:
    static constexpr char16_t AttachmentCharacter = 0xFFFC;

    AttributedString() = default;
    AttributedString(std::string_view text, const TextAttributes& attributes = {});
    // One attachment character carrying the attachment.
    static AttributedString withAttachment(TextAttachment attachment);

    // Styled text from HTML (UTF-8 bytes), read by libxml2's HTML parser, which recovers from
    // malformed markup. Nothing is loaded: no network, no files, no entities, no images; scripts
    // never run. Nothing for bytes that are not UTF-8, for more than MaximumHTMLBytes, or for
    // markup the parser gives up on. The mapping:
    //   text                 the system font at 12 points, black; white space collapsed
    //   b, strong / i, em    bold / italic
    //   u / s, strike, del   single underline / single strike-through
    //   a href               the link attribute (the address as written)
    //   br                   a line break
    //   p, div, h1-h6        paragraphs, each ending with a line break; headings bold at 2.0, 1.8,
    //                        1.6, 1.4, 1.2 and 1.0 times the base size
    //   ul, ol / li          items indented by four spaces per level, "• " or "1. ", "2. " ...,
    //                        each on its own line
    //   style="color; font-weight; font-style", font color
    //                        colours as #rgb, #rrggbb or the sixteen basic names; weights bold,
    //                        bolder and 600-900 bold, normal, lighter and 100-500 not; styles
    //                        italic and oblique italic, normal not
    //   img, link, script, style, head, title
    //                        nothing (and none of their text)
    // Character references are decoded; any other element keeps its text with the attributes
    // around it.
    static constexpr std::size_t MaximumHTMLBytes = 4 << 20;
    [[nodiscard]] static std::optional<AttributedString> fromHTML(const Data& bytes);

    std::string string() const;
    const std::u16string& utf16() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    // Past the end: the last character's (none for an empty text). `effective` gets the run.
    const TextAttributes& attributesAt(std::size_t index, TextRange* effective = nullptr) const;
    // Forward or from the end, over the longest ranges in `range` where that attribute is the same;
    // the callback gets the attributes at the range's start and may stop.
    void enumerate(TextAttribute attribute, TextRange range, bool reverse,
                   const std::function<void(const TextAttributes&, TextRange, bool& stop)>& each) const;
    // Ranges are clamped to the text.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void setAttributes(const TextAttributes& attributes, TextRange range);
    void removeAttribute(TextAttribute attribute, TextRange range);
    // Every run's attributes changed in place by `update`, in one pass over the runs (neighbours
    // that become equal merge): a change that depends only on a run's own attributes, at the cost
    // of one edit rather than one per run.
    void updateEachRun(const std::function<void(TextAttributes&)>& update);
    void replace(TextRange range, const AttributedString& with);
    void replace(TextRange range, std::string_view text);
    void append(const AttributedString& other);
    AttributedString substring(TextRange range) const;

    // The runs in order: each length with its attributes (adjacent equal runs are merged).
    struct Run {
        std::size_t length;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };
    const std::vector<Run>& runs() const { return runs_; }

    bool operator==(const AttributedString&) const = default;

private:
    TextRange clamp(TextRange range) const;
    // Splits runs so that `at` starts one; returns its index.
    std::size_t splitAt(std::size_t at);
    void normalise();
    template <class F>
    void editRange(TextRange range, F&& edit);

    std::u16string text_;
    std::vector<Run> runs_;
};

}  // namespace platform
