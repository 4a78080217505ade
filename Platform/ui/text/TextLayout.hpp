#pragma once
// The one text layout engine: what measures every label, button and text field and what the
// drawing draws, so measured and drawn text never disagree on where a line breaks.
//
// Lines break where ICU's line iterator allows, fitted greedily on plain advances; trailing white
// space does not count toward a line's width; a piece wider than the line breaks between grapheme
// clusters; hard line breaks end lines. Past the last line that fits (the line limit, or the
// box's height), the clipping and truncating modes clip that line or truncate it with "…" (in its
// run's font) at its head, middle or tail. A line is as high as its largest ascender and descender
// (attachments by their bounds), plus the font's leading only when asked. Sizes are not rounded:
// views round them to their pixel grid. A plain value, usable on any thread.

#include <limits>
#include <optional>
#include <vector>

#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

struct TextLayoutOptions {
    static constexpr double Unlimited = std::numeric_limits<double>::infinity();

    // The box the text lays out in.
    double width = Unlimited;
    double height = Unlimited;
    // 0: as many as the text needs.
    int maximumLines = 0;
    // In place of the paragraph style's.
    std::optional<LineBreakMode> lineBreakMode;
    std::optional<TextAlignment> alignment;
    // Where natural alignment puts lines.
    TraitLayoutDirection direction = TraitLayoutDirection::LeftToRight;
    bool usesFontLeading = false;
    // One line from the baseline: no wrapping, hard breaks measure nothing.
    bool singleLine = false;
    // Ends a tail-truncated last line in place of "…", with its own attributes (a link stays
    // one); other modes keep "…".
    std::optional<AttributedString> truncationToken;
    // Parts of the box (the layout's space) that lines flow around, with a finite width: each
    // stretch of a line's band left free takes a line of its own, left to right, and the line
    // limit counts those. A band is as high as the font where its first line starts.
    std::vector<Rect> exclusionRects;
};

struct TextLine {
    // The part of the text the line shows, without its line break.
    TextRange range;
    // What it shows: that part, or what was left of it with "…" once truncated.
    AttributedString text;
    bool truncated = false;
    // Without trailing white space.
    double width = 0;
    // Distances above and below the baseline, and the leading below the line (when asked).
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    // From the layout's top, and from its left edge for the line's alignment in the box.
    double top = 0;
    double x = 0;
    // A truncated line's "…" (or truncation token): where it stands in `text`, how many units it
    // takes, and the index of the source text that `text` takes up again after it (the range's
    // end when nothing follows). NoEllipsis otherwise.
    static constexpr std::size_t NoEllipsis = std::size_t(-1);
    std::size_t ellipsisAt = NoEllipsis;
    std::size_t ellipsisLength = 1;
    std::size_t resumesAt = 0;
    // The caller's truncation token stands where the "…" would.
    bool showsTruncationToken = false;

    double height() const { return ascent + descent + leading; }
    // The source index a unit of `text` shows; NoEllipsis for the ellipsis.
    std::size_t sourceIndex(std::size_t offset) const;
    double baseline() const { return top + ascent; }
};

class TextLayout {
public:
    TextLayout() = default;
    TextLayout(const AttributedString& text, const TextLayoutOptions& options);

    const std::vector<TextLine>& lines() const { return lines_; }
    // The widest line by the lines' heights.
    Size size() const { return size_; }
    // Where the characters of a range of the source text stand, one rectangle per line (as tall
    // as the line), in the layout's space; none for what a truncation hides.
    std::vector<Rect> rectsForRange(TextRange range) const;
    // The source index of the character under a point of the layout's space (inside a line's
    // height and the width it draws), else none.
    std::optional<std::size_t> characterIndexAt(Point point) const;
    // Where an insertion point before the source index stands (a line high, no width), on the
    // line showing it (an index at a line's end: that line); the nearest insertion point to a
    // point, the lines and their ends clamping it.
    Rect caretRect(std::size_t index) const;
    std::size_t caretIndexNearest(Point point) const;
    bool isTruncated() const { return truncated_; }
    // The truncation token as shown (its attributes over those of the text it follows), when a
    // line shows it; the index inside it under a point, and where a range of it stands.
    std::optional<AttributedString> shownTruncationToken() const;
    std::optional<std::size_t> truncationTokenIndexAt(Point point) const;
    std::vector<Rect> rectsForTruncationToken(TextRange range) const;
    // Text that did not fit in the lines or the box.
    bool didCut() const { return cut_; }
    // From the top to the first line's baseline; from the bottom up to the last line's.
    double firstBaseline() const { return lines_.empty() ? 0 : lines_.front().baseline(); }
    double lastBaselineFromBottom() const { return lines_.empty() ? 0 : size_.height - lines_.back().baseline(); }

private:
    std::vector<TextLine> lines_;
    Size size_;
    bool truncated_ = false;
    bool cut_ = false;
};

// The rectangle a text takes. In a box (lines from the top): origin 0, the layout's size; as one
// line from its baseline: origin (0, -ascent), its width and height.
Rect boundingRect(const AttributedString& text, Size box, bool usesLineFragmentOrigin = true, bool usesFontLeading = false);
Rect boundingRect(std::string_view text, const Font& font, Size box, bool usesLineFragmentOrigin = true,
                  bool usesFontLeading = false);

// Each side rounded up to the pixel grid of `scale` (1 when not positive).
Size ceilToPixels(Size size, double scale);
double ceilToPixels(double value, double scale);

}  // namespace platform
