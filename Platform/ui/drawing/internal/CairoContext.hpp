#pragma once
// What the drawing's .cpp files share: the context's state over its cairo context, and the pixel
// conversions between images and cairo's premultiplied surfaces. cairo's types are declared, never
// included, so this header stays light.

#include <memory>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace platform {

class Image;

struct GraphicsContext::Impl {
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
        UserInterfaceStyle appearance = UserInterfaceStyle::Light;
    };
    // Takes the context (the surface stays the owner's).
    Impl(cairo_t* cairo, double scale, Size size);
    ~Impl();
    cairo_t* cr;
    double scale;
    Size size;
    State state;
    std::vector<State> saved;
    // Transparency layers' alphas, innermost last.
    std::vector<double> groups;
    // Clips to a mask image: what is drawn after one goes to a group that the mask is applied to
    // when the state saved before it is restored (or when the bitmap is read).
    struct MaskGroup {
        cairo_pattern_t* mask;
        double matrix[6];
        std::size_t depth;
    };
    std::vector<MaskGroup> masks;
    // Applies the masks made at `depth` saved states or deeper.
    void finishMasks(std::size_t depth);
};

namespace ui_detail {

// An ARGB32 surface (premultiplied, blue-green-red-alpha in memory) of the image's pixels; the
// caller destroys it. Nothing for an image without pixels.
cairo_surface_t* surfaceOf(const Image& image);
// The image of an ARGB32 or A8 surface's pixels at a scale.
std::shared_ptr<Image> imageOf(cairo_surface_t* surface, double scale, bool opaque = false);
// A context over a surface (the context takes a reference to it).
std::unique_ptr<GraphicsContext> makeContext(cairo_surface_t* surface, double scale, Size size);
void setSource(GraphicsContext::Impl& impl, const Color& color);
// The text engine's lines, drawn through pango line by line where the engine placed them.
void drawTextLines(GraphicsContext::Impl& impl, const TextLayout& layout, Point origin);

}  // namespace ui_detail

}  // namespace platform
