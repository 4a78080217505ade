/*
 * Draws shapes, images, gradients and text through a cairo context. Graphics state lives in two
 * places: cairo keeps the transform, clip, line style and blend operator, while Impl keeps the
 * fill and stroke colours, alpha and appearance, which are turned into a cairo source at each
 * draw. saveState() and restoreState() therefore move both stacks together. Image masks and
 * transparency layers redirect drawing into cairo groups, which nest with the saves and have to be
 * closed innermost first; a mask is composited when its enclosing state is restored, or when the
 * pixels are read or the context ends.
 */
#include "Platform/ui/drawing/GraphicsContext.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/drawing/internal/CairoContext.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

// Replaces cairo's current path with this one. The end of the last segment is tracked because
// cairo has only cubic curves, and raising a quadratic to a cubic needs its start point.
void pathInto(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    Point current{};
    for (auto& e : path.elements()) {
        switch (e.type) {
            case Path::ElementType::MoveTo: cairo_move_to(cr, e.points[0].x, e.points[0].y), current = e.points[0]; break;
            case Path::ElementType::LineTo: cairo_line_to(cr, e.points[0].x, e.points[0].y), current = e.points[0]; break;
            case Path::ElementType::QuadCurveTo: {
                // As a cubic: control points two thirds of the way to the quadratic's.
                Point c = e.points[0], end = e.points[1];
                // From (0,0) with control (3,3) to (6,0), the cubic's control points are (2,2) and
                // (4,2).
                Point c1{current.x + 2.0 / 3 * (c.x - current.x), current.y + 2.0 / 3 * (c.y - current.y)};
                Point c2{end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)};
                cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
                current = end;
                break;
            }
            case Path::ElementType::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
                current = e.points[2];
                break;
            case Path::ElementType::Close: cairo_close_path(cr); break;
        }
    }
}

// Copy replaces what is there, alpha included; DestinationOut erases by the source's alpha. Modes
// without a case draw as ordinary source-over.
cairo_operator_t operatorOf(BlendMode mode) {
    switch (mode) {
        case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
        case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
        case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
        default: return CAIRO_OPERATOR_OVER;
    }
}

// The orientation as a transform of the unit square drawn into [0,1] x [0,1].
void orient(cairo_t* cr, ImageOrientation o) {
    // Cairo applies the last call to a point first, so a case turns or mirrors about the origin
    // and then, where needed, shifts the result back into the unit square. Left sends (u, v) to
    // (v, 1 - u): the top-left corner lands at the bottom left.
    switch (o) {
        case ImageOrientation::Up: break;
        case ImageOrientation::Down: cairo_translate(cr, 1, 1), cairo_scale(cr, -1, -1); break;
        case ImageOrientation::Left: cairo_translate(cr, 0, 1), cairo_rotate(cr, -M_PI / 2); break;
        case ImageOrientation::Right: cairo_translate(cr, 1, 0), cairo_rotate(cr, M_PI / 2); break;
        case ImageOrientation::UpMirrored: cairo_translate(cr, 1, 0), cairo_scale(cr, -1, 1); break;
        case ImageOrientation::DownMirrored: cairo_translate(cr, 0, 1), cairo_scale(cr, 1, -1); break;
        // Transposed: (u, v) to (v, u).
        case ImageOrientation::LeftMirrored: cairo_rotate(cr, -M_PI / 2), cairo_scale(cr, -1, 1); break;
        // Transversed: (u, v) to (1 - v, 1 - u).
        case ImageOrientation::RightMirrored:
            cairo_translate(cr, 1, 1), cairo_rotate(cr, M_PI / 2), cairo_scale(cr, -1, 1);
            break;
    }
}

}  // namespace

// Takes over the cairo context, which the destructor releases.
GraphicsContext::Impl::Impl(cairo_t* cairo, double s, Size sz) : cr(cairo), scale(s), size(sz) {}
GraphicsContext::Impl::~Impl() {
    // Open masks are composited, but layers left open are thrown away unpainted. Each popped group
    // comes with a reference that has to be released.
    finishMasks(0);
    while (!groups.empty()) {
        groups.pop_back();
        cairo_pattern_destroy(cairo_pop_group(cr));
    }
    cairo_destroy(cr);
}

namespace ui_detail {

// Colours are resolved here rather than when set, so a later setAppearance() still affects a fill
// colour chosen earlier. The alphas multiply: a colour at 0.5 under a context alpha of 0.5 draws
// at 0.25.
void setSource(GraphicsContext::Impl& impl, const Color& color) {
    Color c = color.resolved(impl.state.appearance);
    cairo_set_source_rgba(impl.cr, c.r, c.g, c.b, c.a * impl.state.alpha);
}

// Cairo takes its own reference to the surface, so the caller keeps and releases its own. The
// scale makes one unit a point: at scale 2, (10, 10) lands on pixel (20, 20).
std::unique_ptr<GraphicsContext> makeContext(cairo_surface_t* surface, double scale, Size size) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    return std::make_unique<GraphicsContext>(std::make_unique<GraphicsContext::Impl>(cr, scale, size));
}

}  // namespace ui_detail

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GraphicsContext::~GraphicsContext() = default;

double GraphicsContext::scale() const { return impl_->scale; }
Size GraphicsContext::size() const { return impl_->size; }

// The two pushes must stay paired, or colours and transforms would come back from different
// levels.
void GraphicsContext::saveState() {
    cairo_save(impl_->cr);
    impl_->saved.push_back(impl_->state);
}

void GraphicsContext::restoreState() {
    // A restore without a matching save does nothing.
    if (impl_->saved.empty()) return;
    // Masks opened since the matching save carry this depth and must be closed before
    // cairo_restore, because their groups lie inside that save. With one state saved, masks of
    // depth 1 close and one of depth 0 stays open.
    impl_->finishMasks(impl_->saved.size());
    cairo_restore(impl_->cr);
    impl_->state = impl_->saved.back();
    impl_->saved.pop_back();
}

void GraphicsContext::translate(double dx, double dy) { cairo_translate(impl_->cr, dx, dy); }
void GraphicsContext::scaleBy(double sx, double sy) { cairo_scale(impl_->cr, sx, sy); }
void GraphicsContext::rotate(double radians) { cairo_rotate(impl_->cr, radians); }

// Points go through t first and then through the transform already in force.
void GraphicsContext::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr, &m);
}

// Maps y to height - y, switching between a top-left and a bottom-left origin.
void GraphicsContext::flip(double height) {
    cairo_translate(impl_->cr, 0, height);
    cairo_scale(impl_->cr, 1, -1);
}

AffineTransform GraphicsContext::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    // In points: the device scale taken out.
    double s = impl_->scale;
    // A fresh context at scale 2 has 2 on cairo's diagonal and so reports the identity.
    return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

UserInterfaceStyle GraphicsContext::appearance() const { return impl_->state.appearance; }
void GraphicsContext::setAppearance(UserInterfaceStyle style) { impl_->state.appearance = style; }
void GraphicsContext::setFillColor(const Color& color) { impl_->state.fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { impl_->state.stroke = color; }
// Cairo measures the width in the transform in force at the stroke, so a later scaleBy() also
// scales the line.
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(impl_->cr, width); }

void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(impl_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                  : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(impl_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                   : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double limit) { cairo_set_miter_limit(impl_->cr, limit); }

// No lengths means a solid line. Cairo enters an error state if a length is negative or all are
// zero.
void GraphicsContext::setLineDash(const std::vector<double>& lengths, double phase) {
    cairo_set_dash(impl_->cr, lengths.data(), int(lengths.size()), phase);
}

// Replaces the current alpha rather than multiplying into it, and applies to what is drawn from
// now on.
void GraphicsContext::setAlpha(double alpha) { impl_->state.alpha = std::clamp(alpha, 0.0, 1.0); }
void GraphicsContext::setBlendMode(BlendMode mode) { cairo_set_operator(impl_->cr, operatorOf(mode)); }

void GraphicsContext::fillRect(const Rect& r) {
    // Drops any path left over, which would otherwise be filled along with the rectangle.
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    ui_detail::setSource(*impl_, impl_->state.fill);
    cairo_fill(impl_->cr);
}

// The line is centred on the edge, so half its width falls outside the rectangle.
void GraphicsContext::strokeRect(const Rect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    ui_detail::setSource(*impl_, impl_->state.stroke);
    cairo_stroke(impl_->cr);
}

void GraphicsContext::clearRect(const Rect& r) {
    // The save confines the clear operator to this call; the current clip still limits what is
    // erased.
    cairo_save(impl_->cr);
    cairo_set_operator(impl_->cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(impl_->cr);
    cairo_restore(impl_->cr);
}

void GraphicsContext::fillEllipse(const Rect& r) { fillPath(Path::oval(r)); }
void GraphicsContext::strokeEllipse(const Rect& r) { strokePath(Path::oval(r)); }
void GraphicsContext::fillRoundedRect(const Rect& r, double radius) { fillPath(Path::roundedRect(r, radius)); }
void GraphicsContext::strokeRoundedRect(const Rect& r, double radius) { strokePath(Path::roundedRect(r, radius)); }

void GraphicsContext::fillPath(const Path& path, bool evenOdd) {
    pathInto(impl_->cr, path);
    // Cairo remembers the rule between calls, so it is set each time. Of two nested squares drawn
    // in the same direction, winding fills both and even-odd leaves the inner one empty.
    cairo_set_fill_rule(impl_->cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    ui_detail::setSource(*impl_, impl_->state.fill);
    cairo_fill(impl_->cr);
}

void GraphicsContext::strokePath(const Path& path) {
    pathInto(impl_->cr, path);
    ui_detail::setSource(*impl_, impl_->state.stroke);
    cairo_stroke(impl_->cr);
}

// Paints the whole current clip, not a shape, so callers clip first to limit it.
void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                                         Point end) {
    if (colors.empty()) return;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Locations count only when there is one per colour; otherwise the colours are spread
        // evenly, three of them at 0, 0.5 and 1. A single colour sits at 0, which avoids dividing
        // by zero.
        double at = locations.size() == colors.size() ? locations[i]
                    : colors.size() == 1                ? 0
                                                        : double(i) / double(colors.size() - 1);
        Color c = colors[i].resolved(impl_->state.appearance);
        cairo_pattern_add_color_stop_rgba(gradient, at, c.r, c.g, c.b, c.a * impl_->state.alpha);
    }
    // Beyond start and end the nearest end colour continues.
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    cairo_set_source(impl_->cr, gradient);
    cairo_paint(impl_->cr);
    cairo_pattern_destroy(gradient);
}

// Cairo intersects this with the existing clip, so a clip can only shrink until restoreState()
// brings the earlier one back.
void GraphicsContext::clipToRect(const Rect& r) {
    cairo_new_path(impl_->cr);
    cairo_rectangle(impl_->cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(impl_->cr);
}

void GraphicsContext::clipToPath(const Path& path, bool evenOdd) {
    pathInto(impl_->cr, path);
    cairo_set_fill_rule(impl_->cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(impl_->cr);
}

void GraphicsContext::clipToRoundedRect(const Rect& r, double radius) { clipToPath(Path::roundedRect(r, radius)); }

// Limits later drawing by the mask's alpha, stretched over rect. Cairo has no soft clip, so
// drawing is collected in a group from here on and finishMasks() paints it through the mask. A
// mask without a bitmap or an empty rect leaves the clip as it was.
void GraphicsContext::clipToMask(const Image& mask, const Rect& rect) {
    cairo_surface_t* surface = ui_detail::surfaceOf(mask);
    if (!surface || rect.width() <= 0 || rect.height() <= 0) {
        if (surface) cairo_surface_destroy(surface);
        return;
    }
    clipToRect(rect);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // The pattern holds its own reference, so the surface can be let go already.
    cairo_surface_destroy(surface);
    cairo_matrix_t m;
    // A pattern matrix runs from user space to mask pixels: for a mask 100 pixels wide over a rect
    // from x = 10 to 60, 10 maps to 0 and 60 to 100.
    cairo_matrix_init_scale(&m, double(mask.width()) / rect.width(), double(mask.height()) / rect.height());
    cairo_matrix_translate(&m, -rect.minX(), -rect.minY());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_matrix_t ctm;
    cairo_get_matrix(impl_->cr, &ctm);
    // The transform is recorded because the caller may change it before the mask is finished, and
    // the saved-state count tells restoreState() which masks are its own. The entry owns the
    // pattern until finishMasks() releases it.
    impl_->masks.push_back({pattern, {ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0, ctm.y0}, impl_->saved.size()});
    cairo_push_group(impl_->cr);
}

// Closes masks from the innermost outwards as long as they were opened at this depth or deeper; 0
// closes them all.
void GraphicsContext::Impl::finishMasks(std::size_t depth) {
    while (!masks.empty() && masks.back().depth >= depth) {
        MaskGroup group = masks.back();
        masks.pop_back();
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_save(cr);
        cairo_matrix_t m;
        cairo_matrix_init(&m, group.matrix[0], group.matrix[1], group.matrix[2], group.matrix[3], group.matrix[4], group.matrix[5]);
        // Content and mask are both placed by the transform that was in force at clipToMask().
        cairo_set_matrix(cr, &m);
        cairo_set_source(cr, content);
        // Only the mask's alpha counts; its colours are ignored.
        cairo_mask(cr, group.mask);
        cairo_restore(cr);
        cairo_pattern_destroy(content);
        cairo_pattern_destroy(group.mask);
    }
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha) {
    const Image* picture = &image;
    cairo_surface_t* surface = ui_detail::surfaceOf(*picture);
    if (!surface || rect.width() <= 0 || rect.height() <= 0) {
        if (surface) cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    // Built from the outside in: pixels are reduced to a unit square, oriented there, then
    // stretched over rect. A 200 x 100 image turned Right into a 50 x 100 rect sends its top-right
    // pixel corner to the rect's bottom right.
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width(), rect.height());
    orient(cr, image.imageOrientation());
    cairo_scale(cr, 1.0 / double(picture->width()), 1.0 / double(picture->height()));
    // The mode argument stands in for the context's blend mode during this draw; the restore below
    // brings that back.
    cairo_set_operator(cr, operatorOf(mode));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Edge pixels are repeated so that smoothing doesn't mix transparency into the border. The
    // clip below then stops the repeated pixels from spreading beyond the image.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, picture->width(), picture->height());
    cairo_clip(cr);
    if (image.isTemplate()) {
        // A template supplies only its alpha, as a stencil for the fill colour.
        ui_detail::setSource(*impl_, impl_->state.fill);
        cairo_mask(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0, 1.0) * impl_->state.alpha);
    }
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
    cairo_restore(cr);
}

void GraphicsContext::drawText(const AttributedString& text, const Rect& rect) {
    TextLayoutOptions options;
    // A side that isn't positive means no limit in that direction, so a rect with only an origin
    // lays the text out freely from there.
    options.width = rect.width() > 0 ? rect.width() : TextLayoutOptions::Unlimited;
    options.height = rect.height() > 0 ? rect.height() : TextLayoutOptions::Unlimited;
    drawTextLayout(TextLayout(text, options), rect.origin);
}

void GraphicsContext::drawText(const AttributedString& text, Point baselineOrigin) {
    TextLayoutOptions options;
    options.singleLine = true;
    TextLayout layout(text, options);
    if (layout.lines().empty()) return;
    // A layout is placed by its top, so the ascent is taken off: a baseline at y = 100 with an
    // ascent of 12 starts at 88. The check above keeps front() from being called on an empty list.
    drawTextLayout(layout, {baselineOrigin.x, baselineOrigin.y - layout.lines().front().ascent});
}

void GraphicsContext::drawTextLayout(const TextLayout& layout, Point origin) { ui_detail::drawTextLines(*impl_, layout, origin); }

// Collects the drawing that follows so that it fades as one picture; with setAlpha() instead,
// overlapping shapes would show through each other. The alpha waits on a stack until the matching
// end, so layers can nest.
void GraphicsContext::beginTransparencyLayer(double alpha) {
    cairo_push_group(impl_->cr);
    impl_->groups.push_back(std::clamp(alpha, 0.0, 1.0));
}

void GraphicsContext::endTransparencyLayer() {
    // An end without a begin is ignored.
    if (impl_->groups.empty()) return;
    double alpha = impl_->groups.back();
    impl_->groups.pop_back();
    // Popping the group also returns cairo's transform, clip and line style to what they were at
    // the begin, while colours and alpha kept in Impl stay as last set. States saved inside the
    // layer must be restored before this.
    cairo_pop_group_to_source(impl_->cr);
    cairo_paint_with_alpha(impl_->cr, alpha);
}

}  // namespace platform
