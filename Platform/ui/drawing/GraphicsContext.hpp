#pragma once
// Drawing into a bitmap, in points with y pointing down: transforms, fills and strokes of
// rectangles, ellipses, rounded rectangles and paths, linear gradients, clipping (to a rectangle,
// a path, a rounded rectangle or a mask image's alpha), images, text through the text engine, and
// a layer tree. Colours that follow the appearance resolve for the context's appearance. A
// context belongs to one thread at a time; text drawing takes the one text lock, since the font
// map is shared. Made by a BitmapContext or an ImageRenderer.

#include <memory>
#include <vector>

#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class Image;
class Layer;
class AttributedString;
class TextLayout;

enum class BlendMode { Normal, Multiply, Screen, Copy, SourceIn, DestinationOut };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class GraphicsContext {
public:
    struct Impl;
    explicit GraphicsContext(std::unique_ptr<Impl> impl);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Pixels per point.
    double scale() const;
    // The size drawn into, in points.
    Size size() const;

    void saveState();
    void restoreState();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& transform);
    // Makes y point up from the bottom of a box `height` high (and back again).
    void flip(double height);
    AffineTransform currentTransform() const;

    UserInterfaceStyle appearance() const;
    void setAppearance(UserInterfaceStyle style);
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    // The longest a mitred join may be, as a ratio of its length to the line width (10 unless set).
    void setMiterLimit(double limit);
    void setLineDash(const std::vector<double>& lengths, double phase);
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void clearRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void fillRoundedRect(const Rect& rect, double radius);
    void strokeRoundedRect(const Rect& rect, double radius);
    void fillPath(const Path& path, bool evenOdd = false);
    void strokePath(const Path& path);

    // Colours at locations (0-1; spread evenly when empty) from `start` to `end`, extended past
    // both ends, over the current clip.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start, Point end);

    // Clips intersect the clip so far.
    void clipToRect(const Rect& rect);
    void clipToPath(const Path& path, bool evenOdd = false);
    void clipToRoundedRect(const Rect& rect, double radius);
    // What the mask's alpha covers, the mask drawn into `rect`.
    void clipToMask(const Image& mask, const Rect& rect);

    // Scaled into `rect`, turned by its orientation; a template image takes the fill colour.
    void drawImage(const Image& image, const Rect& rect, BlendMode mode = BlendMode::Normal, double alpha = 1);

    // Laid out by the text engine in the rectangle (lines from its top) or as one line from the
    // point's baseline.
    void drawText(const AttributedString& text, const Rect& rect);
    void drawText(const AttributedString& text, Point baselineOrigin);
    // The engine's lines with their top-left corner at `origin`.
    void drawTextLayout(const TextLayout& layout, Point origin);

    // The layer and its sublayers as they present at the clock's now.
    void renderLayer(const Layer& layer);

    // What is drawn after this goes to a group that is composited with `alpha` when it ends.
    void beginTransparencyLayer(double alpha);
    void endTransparencyLayer();

    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
