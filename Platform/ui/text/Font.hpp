#pragma once
// A font: a bundled face at a point size, with the weight and traits it was asked for and the text
// style it was made for. Text is measured on the faces' own tables (plain advances, no kerning),
// so a text measures the same on every machine. A plain value, usable on any thread.
//
// System fonts by weight: ultra-light, thin and light take the lightest face; regular and medium
// the book face (the bold face while the bold-text setting is on); semibold and heavier the bold
// face; italic the oblique faces. Named fonts come from one table of the names the app uses; any
// other name gives none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

// The bundled faces.
enum class FontFaceID : std::uint8_t { Book, Bold, Oblique, BoldOblique, ExtraLight, Symbols };

namespace FontTrait {
inline constexpr unsigned Italic = 1u << 0;
inline constexpr unsigned Bold = 1u << 1;
}  // namespace FontTrait

class Font {
public:
    static constexpr double DefaultSize = 12;

    // The system font of 12 points.
    Font() : Font(systemFont(DefaultSize)) {}

    static Font systemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::Bold); }
    static Font italicSystemFont(double size);
    // The rounded design is not bundled: the bold system font stands in for it.
    static Font roundedSystemFont(double size, FontWeight weight = FontWeight::Bold);
    // "HelveticaNeue", "HelveticaNeue-Medium", "HelveticaNeue-Bold", "ArialRoundedMTBold" and the
    // bundled faces' own names; nothing for any other.
    static std::optional<Font> named(std::string_view name, double size);
    // The system font of the style's weight at the text-size table's size for the category;
    // bold text takes the bold face.
    static Font preferredFont(TextStyle style, ContentSizeCategory category, bool boldText = false);
    // For the key window's traits (main thread only).
    static Font preferredFont(TextStyle style);
    // The icon face the symbol images use.
    static Font symbolFont(double size);

    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    unsigned symbolicTraits() const;
    std::optional<TextStyle> textStyle() const { return style_; }
    FontFaceID face() const { return face_; }
    // The name it was made by ("HelveticaNeue-Bold"), or the face's own for a system font.
    const std::string& fontName() const { return name_; }
    std::string familyName() const;

    // Metrics in points. The descender is negative; line height = ascender - descender + leading.
    double ascender() const;
    double descender() const;
    double leading() const;
    double lineHeight() const;
    double capHeight() const;
    double xHeight() const;

    Font withSize(double size) const;
    // The same font with these traits (bold, italic) in place of its own.
    Font withSymbolicTraits(unsigned traits) const;

    // A font of a text style (a preferred font, or one scaled by font metrics) follows the
    // content-size category: this is the same font scaled for another category.
    bool followsContentSizeCategory() const { return style_.has_value(); }
    Font forContentSizeCategory(ContentSizeCategory category, bool boldText = false) const;

    // Plain advance of one character in points; the face's missing-glyph box for characters it
    // lacks.
    double advance(char32_t c) const;
    bool hasGlyph(char32_t c) const;

    bool operator==(const Font&) const = default;

    // The process-wide bold-text setting that system fonts made from now on follow (the toolkit's
    // accessibility settings set it).
    static void setBoldTextEnabled(bool enabled);
    static bool boldTextEnabled();

private:
    Font(FontFaceID face, double size, FontWeight weight, std::string name);
    FontFaceID face_;
    double size_;
    FontWeight weight_;
    std::optional<TextStyle> style_;
    // For a font that follows the category: its size at Large and the most it may grow to (0: no limit).
    double baseSize_ = 0;
    double maximumSize_ = 0;
    // A preferred font: its face follows the bold-text setting too.
    bool preferred_ = false;
    std::string name_;
    friend class FontMetrics;
};

}  // namespace platform
