// The text engine's lines drawn through pango: one layout per line, with the bundled faces only
// (a fontconfig configuration of their files, no fallback to other fonts), kerning and ligatures
// off and fixed font options (no hinting, unhinted metrics, grey antialiasing), placed where the
// engine measured the line. Right-to-left and combining text is shaped by pango inside its line.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "Platform/ui/text/FontConfiguration.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/drawing/internal/CairoContext.hpp"
#include "Platform/ui/drawing/internal/PangoMeasure.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Platform/ui/text/internal/FontFace.hpp"

namespace platform {

namespace {

// The one font map, its context and its configuration, released when the process ends.
struct TextMap {
    // Held for the whole of drawTextLines and pangoMeasure, because both work through the one
    // shared Pango context below.
    std::mutex lock;
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;

    // The configuration is filled before the font map gets it, and the map exists before the
    // context made from it. Starting from an empty FcConfig rather than the system's is what keeps
    // installed fonts out of matching.
    TextMap() {
        config = FcConfigCreate();
        for (auto id : {FontFaceID::Book, FontFaceID::Bold, FontFaceID::Oblique, FontFaceID::BoldOblique, FontFaceID::ExtraLight,
                        FontFaceID::Symbols}) {
            auto& face = ui_detail::FontFace::get(id);
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(face.path().c_str()));
        }
        // Zero turns off fontconfig's periodic check for changed font files, so the set added
        // above stays fixed.
        FcConfigSetRescanInterval(config, 0);
        // The FreeType backend gives a fontconfig-based map, which the PANGO_FC_FONT_MAP casts
        // here and in the destructor rely on.
        map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        // At 72 dots per inch one point equals one cairo unit.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        context = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        // The context keeps its own copy of the options, so they can be destroyed right after.
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    // Released in reverse of construction: the context, then the map, then the configuration the
    // map used. FcFini comes last because it tears down fontconfig's process-wide data, and it is
    // skipped when FontConfiguration asks for that data to be kept.
    ~TextMap() {
        g_object_unref(context);
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(map));
        g_object_unref(map);
        FcConfigDestroy(config);
        if (!FontConfiguration::isKeptAtExit()) FcFini();
    }
};

// Built on first use, with the language guarding against two threads constructing it at once, and
// destroyed at process exit.
TextMap& textMap() {
    static TextMap map;
    return map;
}

// Folds a CSS weight into three Pango weights: 200 and below is ultra-light, 700 and above is
// bold, and everything between, such as 300 or 600, is normal.
PangoWeight weightOf(int css) {
    if (css <= 200) return PANGO_WEIGHT_ULTRALIGHT;
    if (css >= 700) return PANGO_WEIGHT_BOLD;
    return PANGO_WEIGHT_NORMAL;
}

// Limits the attribute to the UTF-8 bytes from start up to but not including end, then hands its
// ownership to the list, so callers must not free it.
void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

// Pango colours are 16-bit: the value is clamped to 0..1 and rounded, so 0.5 becomes 32768 and
// anything above 1 becomes 65535.
std::uint16_t channel(double v) { return std::uint16_t(std::clamp(v, 0.0, 1.0) * 65535 + 0.5); }

}  // namespace

namespace ui_detail {

void drawTextLines(GraphicsContext::Impl& impl, const TextLayout& layout, Point origin) {
    // Leaves before textMap() so that an empty layout does not cause the font map to be built.
    if (layout.lines().empty()) return;
    auto& text = textMap();
    std::lock_guard lock(text.lock);
    cairo_t* cr = impl.cr;
    // Matches the shared context to this cairo context's transform and target. It has to precede
    // the creation of the layouts below, as the context may last have served another drawing.
    pango_cairo_update_context(cr, text.context);
    static const Font fallback;
    for (auto& line : layout.lines()) {
        if (line.text.empty()) continue;
        std::string utf8;
        PangoAttrList* attributes = pango_attr_list_new();
        // Attachments are drawn after the line, where the engine's advances put them.
        struct Placed {
            std::shared_ptr<Image> image;
            Rect bounds;
            double x;
            Color colour;
        };
        std::vector<Placed> placed;
        // Pen position within the line, summed from the engine's own advances and not Pango's; it
        // only serves to place attachments.
        double x = 0;
        // Runs are counted in UTF-16 units while Pango's attributes use UTF-8 byte offsets, so two
        // positions advance side by side. An "é" moves this one by 1 and the size of utf8 by 2.
        std::size_t unit = 0;
        for (auto& run : line.text.runs()) {
            const auto& a = run.attributes;
            std::u16string part = line.text.utf16().substr(unit, run.length);
            unit += run.length;
            auto start = guint(utf8.size());
            utf8 += Text::fromUTF16(part);
            auto end = guint(utf8.size());
            const Font& font = a.font ? *a.font : fallback;
            auto& face = FontFace::get(font.face());
            PangoFontDescription* description = pango_font_description_new();
            pango_font_description_set_family(description, face.family().c_str());
            pango_font_description_set_weight(description, weightOf(face.cssWeight()));
            pango_font_description_set_style(description, face.isOblique() ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
            // Absolute size is in cairo units times PANGO_SCALE, so the font map's resolution does
            // not alter it.
            pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
            insert(attributes, pango_attr_font_desc_new(description), start, end);
            pango_font_description_free(description);
            // Resolved for the context's appearance here, since Pango only takes plain numbers.
            // The result is also kept for tinting template attachments.
            Color colour = (a.foregroundColor ? *a.foregroundColor : Color::black()).resolved(impl.state.appearance);
            insert(attributes, pango_attr_foreground_new(channel(colour.r), channel(colour.g), channel(colour.b)), start, end);
            // The context's alpha multiplies the colour's own: 0.5 under a state alpha of 0.5 is
            // drawn at 0.25.
            insert(attributes, pango_attr_foreground_alpha_new(channel(colour.a * impl.state.alpha)), start, end);
            if (a.backgroundColor) {
                Color back = a.backgroundColor->resolved(impl.state.appearance);
                insert(attributes, pango_attr_background_new(channel(back.r), channel(back.g), channel(back.b)), start, end);
                insert(attributes, pango_attr_background_alpha_new(channel(back.a * impl.state.alpha)), start, end);
            }
            if (a.underlineStyle && *a.underlineStyle != UnderlineStyle::None)
                insert(attributes,
                       pango_attr_underline_new(*a.underlineStyle == UnderlineStyle::Double ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE),
                       start, end);
            if (a.strikethroughStyle && *a.strikethroughStyle != UnderlineStyle::None)
                insert(attributes, pango_attr_strikethrough_new(TRUE), start, end);
            for (std::size_t i = 0; i < part.size(); ++i) {
                char16_t c = part[i];
                if (c == AttributedString::AttachmentCharacter && a.attachment) {
                    Rect b = a.attachment->bounds;
                    // Attachment bounds are measured upwards from the baseline, Pango's downwards,
                    // hence the minus sign. Bounds with y -4 and height 20 have maxY 16, so the
                    // box starts 16 above the baseline and ends 4 below it.
                    PangoRectangle box{0, int(-b.maxY() * PANGO_SCALE), int(b.width() * PANGO_SCALE), int(b.height() * PANGO_SCALE)};
                    // The shape only reserves room in place of the character's glyph; the picture
                    // itself is painted after the text.
                    insert(attributes, pango_attr_shape_new(&box, &box), start, end);
                    placed.push_back({a.attachment->image, b, x, colour});
                    x += b.width();
                } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < part.size()) {
                    // Joins a surrogate pair into one code point before asking for its advance:
                    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment then
                    // steps over the second half.
                    x += font.advance(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(part[i + 1]) - 0xDC00));
                    ++i;
                } else {
                    x += font.advance(c);
                }
            }
        }
        // Kerning and ligatures off, and no fallback: the bundled faces only.
        insert(attributes, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"), 0, guint(utf8.size()));
        insert(attributes, pango_attr_fallback_new(FALSE), 0, guint(utf8.size()));
        PangoLayout* pl = pango_layout_new(text.context);
        // Keeps paragraph separators inside the text from starting a second line, as the engine
        // has already broken the lines.
        pango_layout_set_single_paragraph_mode(pl, TRUE);
        pango_layout_set_text(pl, utf8.data(), int(utf8.size()));
        pango_layout_set_attributes(pl, attributes);
        // The layout holds its own reference to the list, so this one can go.
        pango_attr_list_unref(attributes);
        // Distance from the layout's top to Pango's baseline. Subtracting it makes both baselines
        // coincide: with origin.y 10, an engine baseline of 14 and a Pango baseline of 12, the
        // layout's top goes to 12.
        double baseline = double(pango_layout_get_baseline(pl)) / PANGO_SCALE;
        double left = origin.x + line.x, top = origin.y + line.baseline() - baseline;
        // Right-to-left text fills its measured line from the right.
        int logicalWidth = 0;
        pango_layout_get_size(pl, &logicalWidth, nullptr);
        // The layout has no set width, so it would start at the left edge. A 150-wide text in a
        // 200-wide line is moved right by 50.
        if (pango_layout_get_direction(pl, 0) == PANGO_DIRECTION_RTL) left += line.width - double(logicalWidth) / PANGO_SCALE;
        cairo_move_to(cr, left, top);
        pango_cairo_show_layout(cr, pl);
        g_object_unref(pl);
        for (auto& p : placed) {
            if (!p.image) continue;
            cairo_surface_t* surface = surfaceOf(*p.image);
            if (!surface) continue;
            cairo_save(cr);
            // The top left corner of the bounds; maxY is subtracted because it is the height above
            // the baseline.
            double ax = origin.x + line.x + p.x, ay = origin.y + line.baseline() - p.bounds.maxY();
            cairo_translate(cr, ax, ay);
            // Stretches the picture to its bounds: an image whose width() is 40 in bounds 20 wide
            // is scaled by 0.5.
            cairo_scale(cr, p.bounds.width() / p.image->width(), p.bounds.height() / p.image->height());
            if (p.image->isTemplate()) {
                // A template image takes its run's colour.
                cairo_set_source_rgba(cr, p.colour.r, p.colour.g, p.colour.b, p.colour.a * impl.state.alpha);
                cairo_mask_surface(cr, surface, 0, 0);
            } else {
                cairo_set_source_surface(cr, surface, 0, 0);
                cairo_paint_with_alpha(cr, impl.state.alpha);
            }
            cairo_restore(cr);
            // surfaceOf hands over ownership, so the surface is released once painted.
            cairo_surface_destroy(surface);
        }
    }
    // Drops the current point left by cairo_move_to, so the next path drawn in this context does
    // not begin from the text.
    cairo_new_path(cr);
}

// Sets one font on the whole text instead of attributes per run, and leaves Pango's default
// kerning and ligatures on, so its widths can differ from those drawTextLines produces.
Size pangoMeasure(const std::string& utf8, const Font& font, double width) {
    auto& text = textMap();
    std::lock_guard lock(text.lock);
    auto& face = FontFace::get(font.face());
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, face.family().c_str());
    pango_font_description_set_weight(description, weightOf(face.cssWeight()));
    pango_font_description_set_style(description, face.isOblique() ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    PangoLayout* pl = pango_layout_new(text.context);
    pango_layout_set_font_description(pl, description);
    pango_font_description_free(description);
    pango_layout_set_width(pl, int(width * PANGO_SCALE));
    // Breaks only between words: a single word wider than the given width stays whole, and the
    // returned width can then exceed it.
    pango_layout_set_wrap(pl, PANGO_WRAP_WORD);
    pango_layout_set_text(pl, utf8.data(), int(utf8.size()));
    int w = 0, h = 0;
    // Covers all wrapped lines together, in Pango units, which the return converts back to points.
    pango_layout_get_size(pl, &w, &h);
    g_object_unref(pl);
    return {double(w) / PANGO_SCALE, double(h) / PANGO_SCALE};
}

}  // namespace ui_detail

}  // namespace platform
