/*
 * Turns a weight, a known name or a text style into one of the bundled faces plus a point size,
 * and answers metrics by scaling that face's font-unit tables. The text factories leave the choice
 * of face to faceFor, and faceOf supplies the shared tables and the PostScript name. A font is a
 * value: the with... methods and forContentSizeCategory change a copy. The bold-text setting is
 * read while a system font is being made, so fonts made earlier keep their face when it changes.
 */
#include "Platform/ui/text/Font.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

#include "Platform/ui/text/internal/FontFace.hpp"

namespace platform {

namespace {

std::atomic<bool> boldTextSetting{false};

FontFaceID faceFor(FontWeight weight, bool italic, bool boldText) {
    // Bold text lifts Regular and Medium only: Medium becomes Bold, while Light stays below the
    // threshold and still gets ExtraLight.
    bool bold = weight >= FontWeight::Semibold || (boldText && weight >= FontWeight::Regular);
    // Italic is decided before the light weights because there is no light oblique face; a light
    // italic takes Oblique.
    if (italic) return bold ? FontFaceID::BoldOblique : FontFaceID::Oblique;
    if (bold) return FontFaceID::Bold;
    if (weight <= FontWeight::Light) return FontFaceID::ExtraLight;
    return FontFaceID::Book;
}

const ui_detail::FontFace& faceOf(FontFaceID id) { return ui_detail::FontFace::get(id); }

struct NamedFont {
    std::string_view name;
    FontWeight weight;
    bool italic;
};

// The names the app asks for, by the weight they stand for.
constexpr NamedFont namedFonts[] = {
    {"HelveticaNeue", FontWeight::Regular, false},
    {"HelveticaNeue-Medium", FontWeight::Medium, false},
    {"HelveticaNeue-Bold", FontWeight::Bold, false},
    {"ArialRoundedMTBold", FontWeight::Bold, false},
    {"DejaVuSans", FontWeight::Regular, false},
    {"DejaVuSans-Bold", FontWeight::Bold, false},
    {"DejaVuSans-Oblique", FontWeight::Regular, true},
    {"DejaVuSans-BoldOblique", FontWeight::Bold, true},
    {"DejaVuSans-ExtraLight", FontWeight::UltraLight, false},
};

}  // namespace

// A size of zero, below zero or NaN fails the comparison and becomes 12.
Font::Font(FontFaceID face, double size, FontWeight weight, std::string name)
    : face_(face), size_(size > 0 ? size : DefaultSize), weight_(weight), name_(std::move(name)) {}

void Font::setBoldTextEnabled(bool enabled) { boldTextSetting = enabled; }
bool Font::boldTextEnabled() { return boldTextSetting; }

Font Font::systemFont(double size, FontWeight weight) {
    // Only the face follows the setting; the weight stays as asked, so a Regular font on the Bold
    // face still reports Regular.
    auto face = faceFor(weight, false, boldTextSetting);
    return Font(face, size, weight, faceOf(face).postScriptName());
}

Font Font::italicSystemFont(double size) {
    auto face = faceFor(FontWeight::Regular, true, boldTextSetting);
    return Font(face, size, FontWeight::Regular, faceOf(face).postScriptName());
}

Font Font::roundedSystemFont(double size, FontWeight) { return systemFont(size, FontWeight::Bold); }

// The match is exact, case included. Bold text is passed as false, so a named font keeps its face
// whatever the setting.
std::optional<Font> Font::named(std::string_view name, double size) {
    for (auto& named : namedFonts)
        if (named.name == name) return Font(faceFor(named.weight, named.italic, false), size, named.weight, std::string(name));
    return std::nullopt;
}

Font Font::preferredFont(TextStyle style, ContentSizeCategory category, bool boldText) {
    auto weight = textStyleIsSemibold(style) ? FontWeight::Semibold : FontWeight::Regular;
    auto face = faceFor(weight, false, boldText);
    Font font(face, textSize(style, category), weight, faceOf(face).postScriptName());
    font.style_ = style;
    // Kept apart from the point size so that forContentSizeCategory can start from Large each
    // time.
    font.baseSize_ = textSize(style, ContentSizeCategory::Large);
    font.preferred_ = true;
    return font;
}

Font Font::preferredFont(TextStyle style) {
    auto traits = TraitCollection::current();
    return preferredFont(style, traits.preferredContentSizeCategory, traits.legibilityWeight == LegibilityWeight::Bold);
}

Font Font::symbolFont(double size) { return Font(FontFaceID::Symbols, size, FontWeight::Regular, faceOf(FontFaceID::Symbols).postScriptName()); }

// Read from the face, not the weight: a Regular font drawn with the Bold face reports the bold
// trait.
unsigned Font::symbolicTraits() const {
    unsigned traits = 0;
    if (face_ == FontFaceID::Bold || face_ == FontFaceID::BoldOblique) traits |= FontTrait::Bold;
    if (face_ == FontFaceID::Oblique || face_ == FontFaceID::BoldOblique) traits |= FontTrait::Italic;
    return traits;
}

std::string Font::familyName() const { return faceOf(face_).family(); }

namespace {

double scaled(const Font& font, int units) {
    const auto& face = faceOf(font.face());
    // For example, 1024 units at 12 points on a face of 2048 units per em are 6 points.
    return double(units) * font.pointSize() / double(face.unitsPerEm());
}

}  // namespace

double Font::ascender() const { return scaled(*this, faceOf(face_).ascender()); }
double Font::descender() const { return scaled(*this, faceOf(face_).descender()); }
double Font::leading() const { return scaled(*this, faceOf(face_).lineGap()); }
double Font::lineHeight() const { return ascender() - descender() + leading(); }
double Font::capHeight() const { return scaled(*this, faceOf(face_).capHeight()); }
double Font::xHeight() const { return scaled(*this, faceOf(face_).xHeight()); }

double Font::advance(char32_t c) const { return scaled(*this, faceOf(face_).advance(c)); }

bool Font::hasGlyph(char32_t c) const { return faceOf(face_).hasGlyph(c); }

// The style, base size and limit go along unchanged; forContentSizeCategory relies on them after
// calling this.
Font Font::withSize(double size) const {
    Font copy = *this;
    copy.size_ = size > 0 ? size : DefaultSize;
    return copy;
}

Font Font::withSymbolicTraits(unsigned traits) const {
    // The icon face has no bold or oblique partner to switch to.
    if (face_ == FontFaceID::Symbols) return *this;
    Font copy = *this;
    bool bold = traits & FontTrait::Bold;
    bool italic = traits & FontTrait::Italic;
    // Without this case, asking for no traits would turn a light font into Book.
    if (face_ == FontFaceID::ExtraLight && !bold) copy.face_ = italic ? FontFaceID::Oblique : FontFaceID::ExtraLight;
    else copy.face_ = italic ? (bold ? FontFaceID::BoldOblique : FontFaceID::Oblique) : (bold ? FontFaceID::Bold : FontFaceID::Book);
    // The weight moves with the trait, or forContentSizeCategory would pick a preferred font's
    // face from the old weight.
    if (bold && copy.weight_ < FontWeight::Bold) copy.weight_ = FontWeight::Bold;
    if (!bold && copy.weight_ >= FontWeight::Semibold) copy.weight_ = FontWeight::Regular;
    // A system font takes the new face's name; a named font keeps the name it was asked by.
    if (name_ == faceOf(face_).postScriptName()) copy.name_ = faceOf(copy.face_).postScriptName();
    return copy;
}

Font Font::forContentSizeCategory(ContentSizeCategory category, bool boldText) const {
    if (!style_) return *this;
    // Scaling from the size at Large keeps repeated category changes from compounding: a base of
    // 20 with a style going from 16 to 20 gives 25, however often it is applied.
    double size = baseSize_ * textSize(*style_, category) / textSize(*style_, ContentSizeCategory::Large);
    if (maximumSize_ > 0) size = std::min(size, maximumSize_);
    Font copy = withSize(size);
    if (preferred_) {
        // Slant comes from the present face, boldness from the weight and the argument, so a
        // Regular style returns to Book once bold text is off.
        auto face = faceFor(weight_, symbolicTraits() & FontTrait::Italic, boldText);
        copy.name_ = faceOf(face).postScriptName();
        copy.face_ = face;
    }
    return copy;
}

}  // namespace platform
