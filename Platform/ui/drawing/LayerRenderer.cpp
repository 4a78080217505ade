// The layer tree drawn with presentation values at the clock's now: transforms, opacity groups,
// shadows, backgrounds with corner radii, gradient and shape layers, each view's own content,
// sublayers in z order, borders, clipping and masks (a mask layer or a mask view's layer).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/PixelFilters.hpp"
#include "Platform/ui/drawing/internal/Backdrop.hpp"
#include "Platform/ui/drawing/internal/CairoContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// The view's own style wins, then the one handed down, then Light, so the result is never
// Unspecified and can be passed on to sublayers.
UserInterfaceStyle styleOf(const Layer& model, UserInterfaceStyle inherited) {
    if (auto* view = model.delegateView()) {
        auto style = view->traitCollection().userInterfaceStyle;
        if (style != UserInterfaceStyle::Unspecified) return style;
    }
    return inherited == UserInterfaceStyle::Unspecified ? UserInterfaceStyle::Light : inherited;
}

// The box blur's size for a radius in pixels: three passes approximate a Gaussian of that radius.
int boxSize(double radiusPixels) {
    // A radius of 10 pixels gives 19; a radius of 2 gives 4, made 5, since boxConvolve refuses
    // even sizes.
    int k = int(std::floor(radiusPixels * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    return k % 2 == 0 ? k + 1 : k;
}

// Blurs a premultiplied ARGB32 surface in place, three box passes.
void blurSurface(cairo_surface_t* surface, double radiusPixels) {
    int k = boxSize(radiusPixels);
    // Radii below about 0.8 pixel come to a size of 1, which would change nothing.
    if (k <= 1) return;
    // Cairo must finish its pending drawing before the bytes are touched directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(surface);
    PixelFilters::Buffer a{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                           cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
    std::vector<std::uint8_t> scratch(std::size_t(a.bytesPerRow) * std::size_t(a.height));
    PixelFilters::Buffer b{scratch.data(), a.width, a.height, a.bytesPerRow};
    (void)PixelFilters::boxBlur(a, b, k, 3);
    std::copy(scratch.begin(), scratch.end(), a.data);  // three passes end in the second buffer
    cairo_surface_mark_dirty(surface);
}

// Fills the shape into an offscreen surface at the context's pixel scale, blurs that, then paints
// it back moved by the shadow's offset. It has to run before the layer's own background, which
// goes on top of it.
void drawShadow(GraphicsContext& g, const Layer& p, const Rect& bounds, UserInterfaceStyle style) {
    if (p.shadowOpacity() <= 0 || !p.shadowColor()) return;
    Path shape = p.shadowPath() ? *p.shadowPath() : Path::roundedRect(bounds, p.cornerRadius());
    if (!p.shadowPath() && !p.backgroundColor()) return;  // nothing opaque to cast one
    cairo_t* cr = g.impl().cr;
    double scale = g.scale();
    // Room for the blur to spread: a radius of 4 adds 10 points a side, so a 100-point box gets a
    // 120-point area.
    double reach = p.shadowRadius() * 2 + 2;
    Rect box = shape.bounds();
    Rect area{box.minX() - reach, box.minY() - reach, box.width() + 2 * reach, box.height() + 2 * reach};
    int w = int(std::ceil(area.width() * scale)), h = int(std::ceil(area.height() * scale));
    // Too large a shadow is left out altogether: 4e7 pixels at four bytes each is 160 MB. The
    // product is taken in double so that it cannot overflow an int.
    if (w <= 0 || h <= 0 || double(w) * h > 4e7) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    {
        auto shadow = ui_detail::makeContext(surface, scale, {area.width(), area.height()});
        shadow->setAppearance(style);
        // Puts the area's corner at the surface's origin, as the shape may start at negative
        // coordinates.
        shadow->translate(-area.minX(), -area.minY());
        Color c = p.shadowColor()->resolved(style);
        // The two alphas multiply: a half-clear colour at shadow opacity 0.5 is filled at 0.25.
        shadow->setFillColor(c.withAlphaComponent(c.a * p.shadowOpacity()));
        shadow->fillPath(shape);
    }
    blurSurface(surface, p.shadowRadius() * scale);
    cairo_save(cr);
    cairo_translate(cr, area.minX() + p.shadowOffset().width, area.minY() + p.shadowOffset().height);
    // The surface is measured in pixels, so the scale is undone: at scale 2, 240 pixels cover 120
    // points.
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    // This paint goes straight to cairo, so the context's alpha is handed over here.
    cairo_paint_with_alpha(cr, g.impl().state.alpha);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Fills the whole path first and strokes on top of it; strokeStart and strokeEnd trim the stroke
// alone.
void drawShape(GraphicsContext& g, const ShapeLayer& shape) {
    if (!shape.path) return;
    if (shape.fillColor) {
        g.setFillColor(*shape.fillColor);
        g.fillPath(*shape.path, shape.fillRule == ShapeLayer::FillRule::EvenOdd);
    }
    double start = std::clamp(shape.strokeStart, 0.0, 1.0), end = std::clamp(shape.strokeEnd, 0.0, 1.0);
    if (!shape.strokeColor || shape.lineWidth <= 0 || end <= start) return;
    g.saveState();
    g.setStrokeColor(*shape.strokeColor);
    g.setLineWidth(shape.lineWidth);
    g.setLineCap(shape.lineCap == ShapeLayer::LineCap::Round    ? LineCap::Round
                 : shape.lineCap == ShapeLayer::LineCap::Square ? LineCap::Square
                                                                : LineCap::Butt);
    g.setLineJoin(shape.lineJoin == ShapeLayer::LineJoin::Round   ? LineJoin::Round
                  : shape.lineJoin == ShapeLayer::LineJoin::Bevel ? LineJoin::Bevel
                                                                  : LineJoin::Miter);
    if (start > 0 || end < 1) {
        // The stroked part as one dash along the path's length.
        double length = shape.path->length();
        // For a length of 200 from 0.25 to 0.75 this is a dash of 100 with phase -50, so it covers
        // 50 to 150. The gap is longer than the path, so no second dash appears.
        g.setLineDash({(end - start) * length, length * 2 + 1}, -start * length);
    }
    g.strokePath(*shape.path);
    g.restoreState();
}

// Declared ahead because renderContent and renderTree call each other, once for each level of the
// tree.
void renderTree(GraphicsContext& g, const Layer& model, UserInterfaceStyle inherited, bool root);

// Draws one layer in its own coordinates, back to front. `p` supplies the presented values, while
// `model` supplies the view and the sublayers. The shadow, background and border stay outside the
// masksToBounds clip; the gradient, shape, view content and sublayers fall inside it.
void renderContent(GraphicsContext& g, const Layer& model, const Layer& p, UserInterfaceStyle style) {
    Rect bounds = p.bounds();
    drawShadow(g, p, bounds, style);
    if (p.backgroundColor()) {
        g.setFillColor(*p.backgroundColor());
        if (p.cornerRadius() > 0) g.fillRoundedRect(bounds, p.cornerRadius());
        else g.fillRect(bounds);
    }
    g.saveState();
    if (p.masksToBounds()) {
        if (p.cornerRadius() > 0) g.clipToRoundedRect(bounds, p.cornerRadius());
        else g.clipToRect(bounds);
    }
    // The cast is made on the presentation layer, so gradients and shapes are drawn only if
    // presentation() keeps the concrete type.
    if (auto* gradient = dynamic_cast<const GradientLayer*>(&p); gradient && !gradient->colors.empty()) {
        g.saveState();
        // The gradient extends past both its ends, so it needs a clip of its own even when
        // masksToBounds is off.
        if (p.cornerRadius() > 0) g.clipToRoundedRect(bounds, p.cornerRadius());
        else g.clipToRect(bounds);
        // Start and end are fractions of the bounds: (0.5, 0) in a 200 by 100 box at the origin is
        // the point (100, 0).
        Point start{bounds.minX() + gradient->startPoint.x * bounds.width(), bounds.minY() + gradient->startPoint.y * bounds.height()};
        Point end{bounds.minX() + gradient->endPoint.x * bounds.width(), bounds.minY() + gradient->endPoint.y * bounds.height()};
        g.drawLinearGradient(gradient->colors, gradient->locations, start, end);
        g.restoreState();
    }
    if (auto* shape = dynamic_cast<const ShapeLayer*>(&p)) drawShape(g, *shape);
    if (auto* view = model.delegateView()) {
        // Keeps a transform or clip set by the view's drawing from reaching the sublayers.
        g.saveState();
        view->draw(g, bounds);
        g.restoreState();
    }
    // Siblings in z order, the tree's order among equals.
    std::vector<const Layer*> children;
    // Borrowed pointers, sorted in a list of their own so that the tree's order is left alone.
    for (auto& sublayer : model.sublayers()) children.push_back(sublayer.get());
    std::stable_sort(children.begin(), children.end(), [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
    for (auto* child : children) renderTree(g, *child, style, false);
    // Ends the bounds clip before the border, which then lies over the sublayers.
    g.restoreState();
    if (p.borderWidth() > 0 && p.borderColor()) {
        // A stroke straddles its path, so the path moves in by half the width to keep the outer
        // edge on the bounds. Width 2 on a 100 by 50 box strokes 98 by 48, and a corner radius of
        // 8 becomes 7.
        double inset = p.borderWidth() / 2;
        Rect edge{bounds.minX() + inset, bounds.minY() + inset, bounds.width() - 2 * inset, bounds.height() - 2 * inset};
        g.saveState();
        g.setStrokeColor(*p.borderColor());
        g.setLineWidth(p.borderWidth());
        g.strokePath(Path::roundedRect(edge, std::max(0.0, p.cornerRadius() - inset)));
        g.restoreState();
    }
}

// Places one layer in its parent's space, then wraps renderContent in the groups that opacity and
// a mask need. The root is drawn at the context's origin: its position and transform are skipped,
// and being hidden does not stop it.
void renderTree(GraphicsContext& g, const Layer& model, UserInterfaceStyle inherited, bool root) {
    auto presented = model.presentation();
    // `presented` has to stay in scope, since `p` refers into it.
    const Layer& p = *presented;
    if (!root && (p.isHidden() || p.opacity() <= 0)) return;
    auto style = styleOf(model, inherited);
    cairo_t* cr = g.impl().cr;
    g.saveState();
    g.setAppearance(style);
    Rect bounds = p.bounds();
    if (!root) {
        // Position is where the centre of the bounds goes, and the transform turns about that
        // centre. With no transform, a 20 by 10 layer at (50, 40) has its top-left corner at (40,
        // 35).
        g.translate(p.position().x, p.position().y);
        g.concat(p.transform().affine());
        g.translate(-bounds.width() / 2, -bounds.height() / 2);
    }
    // Bounds that start at y = 30 bring the content at 30 up to the layer's top, as scrolling
    // needs.
    g.translate(-bounds.minX(), -bounds.minY());
    bool fading = p.opacity() < 1;
    // Fading the finished group keeps overlapping sublayers from showing through one another. Each
    // push must meet its pop, innermost first, before restoreState.
    if (fading) cairo_push_group(cr);
    auto mask = p.mask();
    if (mask) cairo_push_group(cr);
    renderContent(g, model, p, style);
    if (mask) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_push_group(cr);
        // Drawn as a child in this layer's coordinates. A hidden mask draws nothing, so its
        // coverage is empty and the whole content disappears.
        renderTree(g, *mask, style, false);
        cairo_pattern_t* coverage = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, coverage);
        // Patterns returned by cairo_pop_group belong to the caller.
        cairo_pattern_destroy(coverage);
        cairo_pattern_destroy(content);
    }
    if (fading) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, p.opacity());
    }
    g.restoreState();
}

// A positive scale from the caller wins, then the view's display scale, then 1.
double scaleFor(View& view, double scale) {
    if (scale > 0) return scale;
    double display = view.traitCollection().displayScale;
    return display > 0 ? display : 1;
}

}  // namespace

namespace ui_detail {

// Blurs what has already been drawn under `rect`, so it must be called before anything that
// belongs on top. It changes nothing when the target is not an image surface or the area is under
// two pixels either way.
void blurBackdrop(GraphicsContext& g, const Rect& rect, double radius) {
    cairo_t* cr = g.impl().cr;
    // Inside an opacity or mask group the pixels are in the group's surface, not the context's
    // first one.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    // The rectangle in the target's pixels (the transform is taken as axis-aligned).
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    // Rounds outwards to take in partly covered pixels, 10.3 to 20.2 becoming 10 to 21, then stays
    // inside the surface. The device offset turns device coordinates into surface pixels.
    int left = std::clamp(int(std::floor(std::min(x0, x1) + ox)), 0, w), right = std::clamp(int(std::ceil(std::max(x0, x1) + ox)), 0, w);
    int top = std::clamp(int(std::floor(std::min(y0, y1) + oy)), 0, h), bottom = std::clamp(int(std::ceil(std::max(y0, y1) + oy)), 0, h);
    if (right - left < 2 || bottom - top < 2) return;
    cairo_surface_flush(target);
    int stride = cairo_image_surface_get_stride(target);
    std::uint8_t* base = cairo_image_surface_get_data(target) + std::ptrdiff_t(top) * stride + std::ptrdiff_t(left) * 4;
    int k = boxSize(radius * g.scale());
    if (k > 1) {
        std::vector<std::uint8_t> a(std::size_t(right - left) * 4 * std::size_t(bottom - top)), b(a.size());
        int rowBytes = (right - left) * 4;
        // Copied into tightly packed rows; the blur extends the rectangle's own edge pixels, so
        // colours outside do not bleed in.
        for (int y = 0; y < bottom - top; ++y) std::copy_n(base + std::ptrdiff_t(y) * stride, rowBytes, a.data() + std::ptrdiff_t(y) * rowBytes);
        PixelFilters::Buffer first{a.data(), right - left, bottom - top, rowBytes}, second{b.data(), right - left, bottom - top, rowBytes};
        (void)PixelFilters::boxBlur(first, second, k, 3);
        // Painted back through the context, so its clip holds: a rounded blur leaves its corners alone.
        cairo_surface_t* blurred =
            cairo_image_surface_create_for_data(b.data(), CAIRO_FORMAT_ARGB32, right - left, bottom - top, rowBytes);
        cairo_save(cr);
        // The position is already in device pixels, so the current transform must not apply again.
        cairo_identity_matrix(cr);
        // Replaces the old pixels; painting over them would let the sharp picture show through
        // translucent parts.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, blurred, left - ox, top - oy);
        cairo_rectangle(cr, left - ox, top - oy, right - left, bottom - top);
        cairo_fill(cr);
        cairo_restore(cr);
        // The surface uses the memory of `b`, so it goes before the vector does.
        cairo_surface_destroy(blurred);
        return;
    }
    cairo_surface_mark_dirty(target);
}

}  // namespace ui_detail

void GraphicsContext::renderLayer(const Layer& layer) { renderTree(*this, layer, impl_->state.appearance, true); }

std::shared_ptr<Image> snapshot(View& view, double scale, bool opaque) {
    ui_detail::requireMainThread("snapshot");
    // Layout comes first because the renderer takes its size from the bounds.
    view.layoutIfNeeded();
    double s = scaleFor(view, scale);
    ImageRenderer renderer(view.bounds().size, s, opaque);
    return renderer.image([&](GraphicsContext& g) { renderTree(g, *view.layer(), UserInterfaceStyle::Light, true); });
}

// Draws into the caller's own pixels and returns false if they cannot be wrapped. Unlike snapshot,
// a scale that is not positive means 1, not the view's display scale.
bool drawView(View& view, std::uint8_t* pixels, int width, int height, int bytesPerRow, double scale) {
    ui_detail::requireMainThread("drawView");
    auto bitmap = BitmapContext::wrapping(pixels, width, height, bytesPerRow, scale > 0 ? scale : 1);
    if (!bitmap) return false;
    view.layoutIfNeeded();
    auto& g = bitmap->context();
    // The clear is in points: 200 pixels at scale 2 are 100 points.
    g.clearRect({0, 0, double(width) / bitmap->scale(), double(height) / bitmap->scale()});
    renderTree(g, *view.layer(), UserInterfaceStyle::Light, true);
    (void)bitmap->data();
    return true;
}

}  // namespace platform
