#pragma once
// A bundled face as the text engine reads it: its advances by character and its vertical metrics,
// read once from the face's own tables (FreeType stays in FontFace.cpp). Immutable after loading,
// so it is read from any thread without a lock.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/ui/text/Font.hpp"

namespace platform::ui_detail {

class FontFace {
public:
    static const FontFace& get(FontFaceID id);
    // Where the faces are read from: the main bundle's "fonts" folder, else the default bundle's.
    static std::string fontsFolder();

    const std::string& path() const { return path_; }
    const std::string& family() const { return family_; }
    const std::string& postScriptName() const { return postScriptName_; }
    // Pango's names for the face: family, weight (100-1000) and whether it slants.
    int cssWeight() const { return cssWeight_; }
    bool isOblique() const { return oblique_; }

    int unitsPerEm() const { return unitsPerEm_; }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    int lineGap() const { return lineGap_; }
    int capHeight() const { return capHeight_; }
    int xHeight() const { return xHeight_; }

    // In font units: the missing glyph's advance for characters the face lacks.
    int advance(char32_t c) const {
        if (c < bmp_.size()) {
            int a = bmp_[c];
            return a == Unmapped ? missingAdvance_ : a;
        }
        auto it = astral_.find(c);
        return it == astral_.end() ? missingAdvance_ : it->second;
    }
    bool hasGlyph(char32_t c) const {
        if (c < bmp_.size()) return bmp_[c] != Unmapped;
        return astral_.count(c) != 0;
    }
    unsigned glyphIndex(char32_t c) const;

    explicit FontFace(FontFaceID id);

private:
    static constexpr std::uint16_t Unmapped = 0xFFFF;
    std::string path_, family_, postScriptName_;
    int cssWeight_ = 400;
    bool oblique_ = false;
    int unitsPerEm_ = 2048, ascender_ = 1901, descender_ = -483, lineGap_ = 0, capHeight_ = 1493, xHeight_ = 1120;
    int missingAdvance_ = 1229;
    std::vector<std::uint16_t> bmp_;
    std::unordered_map<char32_t, std::uint16_t> astral_;
    std::unordered_map<char32_t, unsigned> glyphs_;
};

}  // namespace platform::ui_detail
