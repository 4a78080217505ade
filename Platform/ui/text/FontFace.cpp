/*
 * Reads the bundled faces with FreeType and keeps their metrics and per-character advances as
 * plain tables in font units. The constructor does all the reading and closes the FreeType face
 * before it returns, so glyphIndex needs only the stored map. get builds a face at its first
 * request and hands out that same object from then on.
 */
#include "Platform/ui/text/internal/FontFace.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <array>
#include <mutex>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform::ui_detail {

namespace {

struct FaceFile {
    const char* file;
    int cssWeight;
    bool oblique;
};

// Indexed by the value of FontFaceID, so the order here must match that enum.
constexpr std::array<FaceFile, 6> faceFiles{{
    {"DejaVuSans.ttf", 400, false},
    {"DejaVuSans-Bold.ttf", 700, false},
    {"DejaVuSans-Oblique.ttf", 400, true},
    {"DejaVuSans-BoldOblique.ttf", 700, true},
    {"DejaVuSans-ExtraLight.ttf", 200, false},
    {"forkawesome-webfont.ttf", 400, false},
}};

// The top of a glyph's outline in font units (cap height from "H", x-height from "x").
int glyphTop(FT_Face face, char32_t c, int fallback) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    // Glyph index 0 means the face lacks the character. Unscaled loading gives font units and
    // needs no pixel size set first.
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return fallback;
    return int(face->glyph->metrics.horiBearingY);
}

}  // namespace

std::string FontFace::fontsFolder() {
    std::string folder = Bundle::main()->resourcePath() + "/fonts";
    // Only the first face's file is probed; it stands for the whole folder.
    if (FileManager::defaultManager().fileExists(folder + "/" + faceFiles[0].file)) return folder;
    return Bundle::defaultMainPath() + "/fonts";
}

// One slot for each code up to 0xFFFF, marked Unmapped until the character map fills it; higher
// codes go to astral_.
FontFace::FontFace(FontFaceID id) : bmp_(0x10000, Unmapped) {
    const auto& file = faceFiles[static_cast<std::size_t>(id)];
    path_ = fontsFolder() + "/" + file.file;
    cssWeight_ = file.cssWeight;
    oblique_ = file.oblique;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path_.c_str(), 0, &face) != 0) {
        // Without the file every character measures half an em, so screens still lay out.
        Log::error("ui", "cannot read the bundled face " + path_ + " (scripts/setup copies the faces)");
        family_ = "DejaVu Sans";
        missingAdvance_ = unitsPerEm_ / 2;
        // The library is open here when only the face failed to load.
        if (library) FT_Done_FreeType(library);
        return;
    }
    family_ = face->family_name ? face->family_name : "";
    if (const char* name = FT_Get_Postscript_Name(face)) postScriptName_ = name;
    unitsPerEm_ = face->units_per_EM;
    ascender_ = face->ascender;
    descender_ = face->descender;
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) lineGap_ = hhea->Line_Gap;
    // If the letter is missing, an ascender of 1900 gives a cap height of 1330.
    capHeight_ = glyphTop(face, U'H', ascender_ * 7 / 10);
    xHeight_ = glyphTop(face, U'x', ascender_ / 2);
    FT_Fixed advance = 0;
    // Glyph 0 is the missing-glyph box.
    if (FT_Get_Advance(face, 0, FT_LOAD_NO_SCALE, &advance) == 0) missingAdvance_ = int(advance);
    FT_UInt index = 0;
    // FreeType reports the end of the character map by setting the index to 0.
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index)) {
        if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) continue;
        // Unmapped itself marks an empty slot, so a real advance is held at least one below it.
        auto units = std::uint16_t(advance < 0 ? 0 : advance >= Unmapped ? Unmapped - 1 : advance);
        if (c < bmp_.size()) bmp_[c] = units;
        else astral_[char32_t(c)] = units;
        // Other faces leave this map empty, and glyphIndex answers 0 for them.
        if (id == FontFaceID::Symbols) glyphs_[char32_t(c)] = index;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

unsigned FontFace::glyphIndex(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? 0 : it->second;
}

const FontFace& FontFace::get(FontFaceID id) {
    static std::array<std::once_flag, faceFiles.size()> once;
    static std::array<const FontFace*, faceFiles.size()> faces{};
    auto i = static_cast<std::size_t>(id);
    // Each face has its own flag, so concurrent first callers wait only for the face they want.
    // The object is not deleted, which keeps returned references valid.
    std::call_once(once[i], [&] { faces[i] = new FontFace(id); });
    return *faces[i];
}

}  // namespace platform::ui_detail
