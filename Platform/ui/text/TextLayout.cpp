/*
 * Breaks attributed text into positioned lines and answers questions about them: rectangles for
 * ranges, the character under a point, caret places. The constructor does the layout once: it sums
 * the advances, splits the text into paragraphs, fits lines (plainly or around exclusion
 * rectangles), cuts them to the line limit and height, reworks the last line if text was left
 * over, then sets the tops and the alignment. The queries read the stored lines and measure a
 * line's shown text again when they need widths. Since a truncated line shows text that differs
 * from its source range, the queries turn shown offsets into source indexes through the line's
 * ellipsis fields.
 */
#include "Platform/ui/text/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/foundation/Text.hpp"

namespace platform {

namespace {

constexpr char16_t Ellipsis = 0x2026;
// Widths within this of the box still fit (sums of advances carry rounding).
constexpr double FitSlack = 1e-9;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// These characters get no advance in Measured and also count as white space, so a line break left
// inside a line adds nothing to its width.
bool isLineEnd(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x0B || c == 0x0C || c == 0x85; }

// Decides what may hang past the end of a line without counting as width. The no-break spaces
// U+00A0 and U+202F are not listed, so they count like letters.
bool isWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x205F || c == 0x3000 ||
           isLineEnd(c);
}

// What measuring needs of the text: the advance of each UTF-16 unit (a surrogate pair's on its
// first unit) as running sums, and the font that measures each run.
struct Measured {
    // Both are references into the source text, which must therefore outlive this object and stay
    // unchanged while it is in use.
    const AttributedString& text;
    const std::u16string& units;
    // Has one entry more than there are units, so that sums[b] - sums[a] gives the width of any
    // stretch without a loop, including one that ends at the last unit.
    std::vector<double> sums;  // sums[i]: the advances of units before i
    // Parallel to runFonts and ascending, which the binary search in runAt needs.
    std::vector<std::size_t> runStarts;
    std::vector<Font> runFonts;
    // Filled on the first call of graphemeBoundaries, as many layouts never need it. Const methods
    // write to it without a lock, so one object must not be shared between threads.
    mutable std::vector<std::size_t> graphemes;

    explicit Measured(const AttributedString& source) : text(source), units(source.utf16()) {
        Font fallback;
        sums.resize(units.size() + 1, 0);
        std::size_t start = 0;
        for (auto& run : source.runs()) {
            runStarts.push_back(start);
            const Font& font = run.attributes.font ? *run.attributes.font : fallback;
            runFonts.push_back(font);
            for (std::size_t i = start; i < start + run.length; ++i) {
                char16_t c = units[i];
                double advance = 0;
                if (c == AttributedString::AttachmentCharacter && run.attributes.attachment) {
                    // An attachment is as wide as its bounds, whatever the font says. The
                    // placeholder character without an attachment is measured as an ordinary glyph
                    // further down.
                    advance = run.attributes.attachment->bounds.width();
                } else if (isHighSurrogate(c) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
                    // Joins the pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    char32_t scalar = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
                    advance = font.advance(scalar);
                } else if (isLowSurrogate(c) && i > 0 && isHighSurrogate(units[i - 1])) {
                    // The first unit already carries the width of the pair, so the second must add
                    // nothing. A surrogate without its partner falls through to the last case.
                    advance = 0;
                } else if (c == u'\t') {
                    // A tab has a fixed width of four spaces in its run's font and does not depend
                    // on where in the line it stands.
                    advance = 4 * font.advance(U' ');
                } else if (c < 0x20 || isLineEnd(c) || c == 0x200B || c == 0xFEFF) {
                    advance = 0;
                } else {
                    advance = font.advance(c);
                }
                sums[i + 1] = sums[i] + advance;
            }
            start += run.length;
        }
    }

    double width(std::size_t a, std::size_t b) const { return sums[b] - sums[a]; }
    // Without the white space at its end.
    double contentWidth(std::size_t a, std::size_t b) const { return width(a, trimmedEnd(a, b)); }
    // Returns `a` when the stretch is nothing but white space, so its content width is 0.
    std::size_t trimmedEnd(std::size_t a, std::size_t b) const {
        while (b > a && isWhiteSpace(units[b - 1])) --b;
        return b;
    }
    // Finds the last run that starts at or before the index. With starts 0 and 5, index 4 gives
    // run 0 and index 5 gives run 1.
    std::size_t runAt(std::size_t index) const {
        auto it = std::upper_bound(runStarts.begin(), runStarts.end(), index);
        return it == runStarts.begin() ? 0 : std::size_t(it - runStarts.begin()) - 1;
    }
    // Indexes past the end take the font of the last unit, and a text without runs takes the
    // default font, so the position just after the text can be asked for too.
    const Font& fontAt(std::size_t index) const {
        static const Font fallback;
        if (runFonts.empty()) return fallback;
        return runFonts[runAt(std::min(index, units.size() ? units.size() - 1 : 0))];
    }
    const std::vector<std::size_t>& graphemeBoundaries() const {
        if (graphemes.empty()) graphemes = Text::graphemeBoundaries16(units);
        return graphemes;
    }
    // The grapheme boundaries strictly inside (a, b), then b.
    std::vector<std::size_t> boundariesIn(std::size_t a, std::size_t b) const {
        auto& all = graphemeBoundaries();
        std::vector<std::size_t> inside;
        for (auto it = std::upper_bound(all.begin(), all.end(), a); it != all.end() && *it < b; ++it) inside.push_back(*it);
        // Pushed even when no boundary lies inside, so the result is never empty. placeAround
        // relies on this when it takes the first entry.
        inside.push_back(b);
        return inside;
    }
};

// Offsets are UTF-16 units of the whole text, not of the paragraph.
struct LineSpan {
    std::size_t start, end;  // end without the line break
};

// Greedy fitting of one paragraph [start, end) into lines at most `width` wide.
void fitParagraph(const Measured& m, std::size_t start, std::size_t end, double width, bool byCharacter,
                  const std::vector<Text::LineBreak>& breaks, std::vector<LineSpan>& out) {
    // An empty paragraph still yields one empty span, which keeps blank lines visible. With the
    // push at the end, each call adds at least one span, and placeAround reads the first without
    // checking.
    if (start == end) {
        out.push_back({start, end});
        return;
    }
    std::vector<std::size_t> stops;
    if (byCharacter) {
        stops = m.boundariesIn(start, end);
    } else {
        // Takes up the breaks after the paragraph's start and before its end. The end itself is
        // added as the last stop, so the final segment is fitted like the others.
        auto it = std::upper_bound(breaks.begin(), breaks.end(), start, [](std::size_t v, const Text::LineBreak& b) { return v < b.index; });
        for (; it != breaks.end() && it->index < end; ++it) stops.push_back(it->index);
        stops.push_back(end);
    }
    std::size_t lineStart = start;
    std::size_t segmentStart = start;
    // The text from lineStart to segmentStart is known to fit, and each round tries to add the
    // segment up to `stop`. With units 10 wide, "aa bbb cc", stops 3, 7 and 9 and width 60: up to
    // 7 the content is 60 and fits, up to 9 it is 90, so the line [0, 7) is closed and the next
    // one starts at 7.
    for (std::size_t stop : stops) {
        // The line so far with this segment, its trailing white space not counted.
        if (segmentStart > lineStart && m.contentWidth(lineStart, stop) > width + FitSlack) {
            // The span keeps its trailing spaces, so consecutive spans leave no gap in the
            // paragraph; just the measured width leaves them out.
            out.push_back({lineStart, segmentStart});
            lineStart = segmentStart;
        }
        if (lineStart == segmentStart && m.contentWidth(segmentStart, stop) > width + FitSlack) {
            // Too wide alone: break it between clusters, at least one cluster a line.
            std::size_t pieceStart = segmentStart;
            std::size_t last = pieceStart;
            for (std::size_t boundary : m.boundariesIn(segmentStart, stop)) {
                // The first test holds back the break until the piece has a cluster. Without it a
                // box narrower than one cluster would produce empty lines.
                if (last > pieceStart && m.contentWidth(pieceStart, boundary) > width + FitSlack) {
                    out.push_back({pieceStart, last});
                    pieceStart = last;
                }
                last = boundary;
            }
            // The last piece stays open instead of being pushed, so the next segment may still
            // join it on the same line.
            lineStart = pieceStart;
        }
        segmentStart = stop;
    }
    out.push_back({lineStart, end});
}

// The mode in the options wins over the paragraph style, and word wrapping applies when neither is
// given. Callers pass the start of a paragraph or line, so the style found there decides for all
// of it.
LineBreakMode modeAt(const Measured& m, const TextLayoutOptions& o, std::size_t index) {
    if (o.lineBreakMode) return *o.lineBreakMode;
    auto& attributes = m.text.attributesAt(index);
    return attributes.paragraphStyle ? attributes.paragraphStyle->lineBreakMode : LineBreakMode::WordWrap;
}

TextAlignment alignmentAt(const Measured& m, const TextLayoutOptions& o, std::size_t index) {
    if (o.alignment) return *o.alignment;
    auto& attributes = m.text.attributesAt(index);
    return attributes.paragraphStyle ? attributes.paragraphStyle->alignment : TextAlignment::Natural;
}

// Raises the line's ascent, descent and leading to the largest found and never lowers them.
// Calling it again on a line that already has heights can only make it taller.
void measureHeights(const Measured& m, const TextLayoutOptions& o, TextLine& line) {
    auto take = [&](const TextAttributes& attributes, const Font& font) {
        if (attributes.attachment) {
            // Attachment bounds are measured from the baseline with y upward: bounds from -4 to 16
            // ask for an ascent of 16 and a descent of 4. The run's font is counted as well.
            line.ascent = std::max(line.ascent, attributes.attachment->bounds.maxY());
            line.descent = std::max(line.descent, -attributes.attachment->bounds.minY());
        }
        line.ascent = std::max(line.ascent, font.ascender());
        line.descent = std::max(line.descent, -font.descender());
        if (o.usesFontLeading) line.leading = std::max(line.leading, font.leading());
    };
    static const Font fallback;
    // A line without text has no runs to look at, so the attributes at its position give it a
    // height. placeAround uses this with an empty probe line to learn a height before any text is
    // fitted.
    if (line.text.empty()) {
        auto& attributes = m.text.attributesAt(line.range.location);
        take(attributes, attributes.font ? *attributes.font : fallback);
        return;
    }
    for (auto& run : line.text.runs()) take(run.attributes, run.attributes.font ? *run.attributes.font : fallback);
}

// The ellipsis with the attributes of the character at `index`.
AttributedString ellipsisLike(const AttributedString& text, std::size_t index) {
    TextAttributes attributes = text.attributesAt(index);
    // Were the attachment kept, measureHeights would give the ellipsis the height of the
    // attachment.
    attributes.attachment.reset();
    return AttributedString(Text::fromUTF16(std::u16string(1, Ellipsis)), attributes);
}

double ellipsisWidth(const Measured& m, std::size_t index) {
    auto& font = m.fontAt(index);
    return font.advance(char32_t(Ellipsis));
}

// The caller's token with the attributes of the character at `index` where it has none of its own
// (a link of the text does not run on into it).
AttributedString tokenLike(const AttributedString& text, std::size_t index, const AttributedString& token) {
    TextAttributes base = text.attributesAt(index);
    base.attachment.reset();
    base.link.reset();
    AttributedString shown = token;
    std::size_t at = 0;
    for (auto& run : token.runs()) {
        TextAttributes attributes = base;
        // The token's own attributes are laid over those of the text, so they win where both are
        // set.
        attributes.merge(run.attributes);
        shown.setAttributes(attributes, {at, run.length});
        at += run.length;
    }
    return shown;
}

// The token is measured by itself because its runs may bring their own fonts. Its trailing white
// space does not count.
double tokenWidth(const AttributedString& token) {
    Measured measured(token);
    return measured.contentWidth(0, token.length());
}

// Fits [start, end) into `width` with "…" at the mode's place; returns what the line shows. A tail
// truncation ends with `token` instead when there is one.
TextLine truncate(const Measured& m, std::size_t start, std::size_t end, double width, LineBreakMode mode,
                  const std::optional<AttributedString>& token) {
    TextLine line;
    line.range = {start, end - start};
    line.truncated = true;
    auto cuts = m.boundariesIn(start, end);
    cuts.insert(cuts.begin(), start);  // every cluster boundary from start to end
    if (mode == LineBreakMode::TruncateHead) {
        double room = width - ellipsisWidth(m, start);
        std::size_t keep = end;
        // Walks from the end toward the start and keeps the earliest cut whose remainder fits,
        // stopping at the first that does not. If nothing fits, `keep` stays at `end` and the line
        // shows the ellipsis alone.
        for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
            if (m.contentWidth(*it, end) <= room + FitSlack) keep = *it;
            else break;
        // When no text is kept, `keep` equals `end`, which may lie past the last character, so the
        // attributes come from `start`.
        line.text = ellipsisLike(m.text, keep < end ? keep : start);
        line.text.append(m.text.substring({keep, end - keep}));
        line.ellipsisAt = 0;
        line.resumesAt = keep;
        line.width = ellipsisWidth(m, keep < end ? keep : start) + m.contentWidth(keep, end);
        return line;
    }
    if (mode == LineBreakMode::TruncateMiddle) {
        double room = width - ellipsisWidth(m, start);
        std::size_t front = 0, back = cuts.size() - 1;  // keep cuts[0..front] and cuts[back..]
        bool fromFront = true;
        // Grows the two ends by one cluster in turn, the front first, until the next step would
        // not fit or they would cross. For "abcdefgh" with units and ellipsis 10 wide in a width
        // of 50, room is 40: the content grows 10, 20, 30, 40, the next step would need 50, and
        // "ab…gh" remains.
        while (front < back) {
            std::size_t nextFront = fromFront ? front + 1 : front, nextBack = fromFront ? back : back - 1;
            if (nextFront > nextBack) break;
            // The front counts with its trailing space, since the ellipsis follows it directly.
            // Just the white space at the very end of the line is left out.
            double w = m.width(start, cuts[nextFront]) + m.contentWidth(cuts[nextBack], end);
            if (w > room + FitSlack) break;
            front = nextFront, back = nextBack;
            fromFront = !fromFront;
        }
        std::size_t a = cuts[front], b = cuts[back];
        line.text = m.text.substring({start, a - start});
        line.text.append(ellipsisLike(m.text, a > start ? a - 1 : start));
        line.text.append(m.text.substring({b, end - b}));
        line.ellipsisAt = a - start;
        line.resumesAt = b;
        line.width = m.width(start, a) + ellipsisWidth(m, a > start ? a - 1 : start) + m.contentWidth(b, end);
        return line;
    }
    if (token && !token->empty()) {
        // As below, with the token's width in the font of the character it follows.
        std::size_t keep = start;
        for (std::size_t cut : cuts) {
            std::size_t trimmed = m.trimmedEnd(start, cut);
            // The token takes on attributes of the character before it, so its width can change
            // from cut to cut and is measured anew each time.
            double w = m.width(start, trimmed) + tokenWidth(tokenLike(m.text, trimmed > start ? trimmed - 1 : start, *token));
            if (w <= width + FitSlack) keep = trimmed;
            else if (cut > start) break;
        }
        AttributedString shown = tokenLike(m.text, keep > start ? keep - 1 : start, *token);
        line.text = m.text.substring({start, keep - start});
        line.text.append(shown);
        line.ellipsisAt = keep - start;
        line.ellipsisLength = shown.length();
        line.resumesAt = end;
        line.showsTruncationToken = true;
        line.width = m.width(start, keep) + tokenWidth(shown);
        return line;
    }
    // Tail: the longest start that fits with the ellipsis after it (its trailing space dropped).
    std::size_t keep = start;
    // With units and ellipsis 10 wide, "hello world" in a width of 70: cut 5 needs 60, cut 6 trims
    // back to 5 and needs 60 again, cut 7 needs 80 and ends the search. The line is "hello…" and
    // 60 wide.
    for (std::size_t cut : cuts) {
        std::size_t trimmed = m.trimmedEnd(start, cut);
        double w = m.width(start, trimmed) + ellipsisWidth(m, trimmed > start ? trimmed - 1 : start);
        if (w <= width + FitSlack) keep = trimmed;
        else if (cut > start) break;
    }
    std::size_t font = keep > start ? keep - 1 : start;
    line.text = m.text.substring({start, keep - start});
    line.text.append(ellipsisLike(m.text, font));
    line.ellipsisAt = keep - start;
    // Nothing is shown after a tail ellipsis, so the text resumes at the end of the range.
    line.resumesAt = end;
    line.width = m.width(start, keep) + ellipsisWidth(m, font);
    return line;
}

// The stretches of [0, width) that no rectangle crossing the band [top, top + height) covers.
std::vector<std::pair<double, double>> freeStretches(const std::vector<Rect>& rects, double width, double top, double height,
                                                     bool* blocked) {
    // Starts with the full width and cuts each crossing rectangle out of what is left. A rectangle
    // from 30 to 50 in a width of 100 leaves [0, 30) and [50, 100).
    std::vector<std::pair<double, double>> free{{0, width}};
    *blocked = false;
    for (auto& r : rects) {
        // Rectangles without an area are ignored, and one that merely touches the top or bottom
        // edge of the band does not cross it.
        if (!(r.width() > 0) || !(r.height() > 0) || r.minY() >= top + height || r.maxY() <= top) continue;
        *blocked = true;
        std::vector<std::pair<double, double>> left;
        for (auto [a, b] : free) {
            if (r.minX() > a) left.emplace_back(a, std::min(b, r.minX()));
            if (r.maxX() < b) left.emplace_back(std::max(a, r.maxX()), b);
        }
        free = std::move(left);
    }
    // Drops slivers that only rounding has left over.
    std::erase_if(free, [](auto& s) { return s.second - s.first <= FitSlack; });
    return free;
}

// Lines fitted one at a time around the exclusions, top down, each in the stretch it takes (the
// box of each line in `boxes`). Returns whether text was left over.
bool placeAround(const Measured& m, const TextLayoutOptions& o, double width, const std::vector<Text::LineBreak>& breaks,
                 const std::vector<LineSpan>& paragraphs, std::vector<TextLine>& lines, std::vector<std::size_t>& paragraphEnds,
                 std::vector<Rect>& boxes) {
    std::size_t limit = o.maximumLines > 0 ? std::size_t(o.maximumLines) : std::size_t(-1);
    std::size_t p = 0;
    // `at` is the next unit to place and `p` its paragraph. Both move on together at the end of a
    // paragraph.
    std::size_t at = paragraphs.empty() ? 0 : paragraphs.front().start;
    double top = 0;
    while (p < paragraphs.size()) {
        if (lines.size() >= limit) return true;
        std::size_t end = paragraphs[p].end;
        // The free stretches depend on the height of the band, which is not known before text is
        // fitted, so an empty line at `at` supplies a height from the attributes found there.
        TextLine probe;
        probe.range = {at, 0};
        measureHeights(m, o, probe);
        double band = probe.height();
        // The height limit applies from the second line on, so a box that is too low still shows
        // one line.
        if (std::isfinite(o.height) && !lines.empty() && top + band > o.height + FitSlack) return true;
        bool blocked = false;
        auto free = freeStretches(o.exclusionRects, width, top, band, &blocked);
        double bandBottom = top + band;
        bool placed = false;
        // One band can hold several lines, one in each free stretch from left to right, all with
        // the same top and the text running on from one to the next.
        for (auto [from, to] : free) {
            if (lines.size() >= limit) break;
            // A stretch beside an exclusion too narrow for the next cluster stays empty.
            double cluster = at < end ? m.contentWidth(at, m.boundariesIn(at, end).front()) : 0;
            // Skipping applies only beside an exclusion. In an unobstructed band a cluster wider
            // than the box is placed anyway, since moving further down would not give it more
            // room.
            if (blocked && to - from + FitSlack < cluster) continue;
            std::vector<LineSpan> fitted;
            // The rest of the paragraph is fitted but just its first line is used, because the
            // next stretch may have another width.
            fitParagraph(m, at, end, to - from, modeAt(m, o, at) == LineBreakMode::CharWrap, breaks, fitted);
            TextLine line;
            line.range = {at, fitted.front().end - at};
            line.text = m.text.substring(line.range);
            line.width = m.contentWidth(at, fitted.front().end);
            measureHeights(m, o, line);
            // The band grows to the tallest line in it, so the next band starts below all of them.
            bandBottom = std::max(bandBottom, top + line.height());
            boxes.push_back({from, top, to - from, line.height()});
            lines.push_back(std::move(line));
            paragraphEnds.push_back(end);
            placed = true;
            at = fitted.front().end;
            if (at >= end) {
                // The next paragraph starts on a band of its own.
                if (++p < paragraphs.size()) at = paragraphs[p].start;
                break;
            }
        }
        if (placed) {
            top = bandBottom;
            continue;
        }
        // Nothing fits beside the exclusions here: on below the first of them to end.
        double next = std::numeric_limits<double>::infinity();
        // Of the rectangles crossing the band, the nearest bottom edge is chosen: with bottoms at
        // 40 and 60 the search goes on at 40. That edge lies below `top`, so each such step moves
        // down and the loop comes to an end.
        for (auto& r : o.exclusionRects)
            if (r.width() > 0 && r.height() > 0 && r.minY() < top + band && r.maxY() > top) next = std::min(next, r.maxY());
        // No rectangle is in the way and still no stretch was usable, so going down would not
        // help. The remaining text is reported as left over.
        if (!std::isfinite(next)) return true;
        top = next;
    }
    return false;
}

}  // namespace

TextLayout::TextLayout(const AttributedString& text, const TextLayoutOptions& o) {
    // Empty text gives a layout without lines, which the caret methods and boundingRect test for.
    if (text.empty()) return;
    Measured m(text);
    const auto& units = text.utf16();
    // Written as a negated comparison so that NaN counts as no limit too, like zero and negative
    // widths.
    double width = o.singleLine || !(o.width > 0) ? TextLayoutOptions::Unlimited : o.width;
    auto breaks = Text::lineBreaks(units);

    // Paragraphs end at the hard breaks; "\r\n" is one break.
    std::vector<LineSpan> paragraphs;
    auto addParagraph = [&](std::size_t start, std::size_t end) { paragraphs.push_back({start, end}); };
    // A paragraph ends before its line break ("\r\n" is one).
    auto withoutBreak = [&](std::size_t start, std::size_t end) {
        if (end > start && isLineEnd(units[end - 1])) {
            --end;
            // For "ab\r\n" the end goes from 4 to 3 for the line feed and then to 2 for the
            // carriage return, leaving "ab".
            if (units[end] == u'\n' && end > start && units[end - 1] == u'\r') --end;
        }
        return end;
    };
    std::vector<LineSpan> spans;
    std::vector<std::size_t> paragraphEnds;  // the end of each span's paragraph
    if (o.singleLine) {
        // The text stays in one span with its line breaks, which have no width. `paragraphs` stays
        // empty, so the fitting loop below has nothing to add.
        spans.push_back({0, units.size()});
        paragraphEnds.push_back(units.size());
    } else {
        std::size_t paragraphStart = 0;
        for (auto& b : breaks) {
            if (!b.mandatory) continue;
            addParagraph(paragraphStart, withoutBreak(paragraphStart, b.index));
            paragraphStart = b.index;
        }
        // Only text after the last hard break makes a further paragraph, so "ab\n" is one line and
        // gets no blank line after it.
        if (paragraphStart < units.size()) addParagraph(paragraphStart, withoutBreak(paragraphStart, units.size()));
    }

    std::vector<TextLine> lines;
    std::vector<Rect> boxes;  // each line's stretch, when lines flow around exclusions
    // Flowing around rectangles needs a finite width to divide into stretches; otherwise the
    // exclusions are not applied.
    bool around = !o.exclusionRects.empty() && std::isfinite(width) && !o.singleLine;
    if (around) {
        cut_ = placeAround(m, o, width, breaks, paragraphs, lines, paragraphEnds, boxes);
    } else {
        for (auto& paragraph : paragraphs) {
            fitParagraph(m, paragraph.start, paragraph.end, width, modeAt(m, o, paragraph.start) == LineBreakMode::CharWrap,
                         breaks, spans);
            // Fills in this paragraph's end for the spans just added and leaves the earlier
            // entries as they are. Two lines in a paragraph ending at 9 and one in a paragraph
            // ending at 15 give 9, 9, 15.
            paragraphEnds.resize(spans.size(), paragraph.end);
        }
        // How many lines fit: the line limit, then the box's height (at least one line).
        std::size_t allowed = spans.size();
        if (o.maximumLines > 0) allowed = std::min(allowed, std::size_t(o.maximumLines));
        lines.reserve(allowed);
        for (std::size_t i = 0; i < allowed; ++i) {
            TextLine line;
            line.range = {spans[i].start, spans[i].end - spans[i].start};
            line.text = text.substring(line.range);
            line.width = m.contentWidth(spans[i].start, spans[i].end);
            measureHeights(m, o, line);
            lines.push_back(std::move(line));
        }
        if (std::isfinite(o.height)) {
            double total = 0;
            std::size_t fit = 0;
            for (auto& line : lines) {
                // The first line is kept even when it is higher than the box.
                if (fit > 0 && total + line.height() > o.height + FitSlack) break;
                total += line.height();
                ++fit;
            }
            allowed = std::min(allowed, fit);
            lines.resize(allowed);
        }
        cut_ = allowed < spans.size();
    }

    // The last line shown stands for everything after it.
    if (cut_ && !lines.empty()) {
        auto& last = lines.back();
        std::size_t start = last.range.location;
        std::size_t paragraphEnd = paragraphEnds[lines.size() - 1];
        // Beside an exclusion the line has the width of its stretch, not that of the whole box.
        double room = boxes.empty() ? width : boxes.back().width();
        auto mode = modeAt(m, o, start);
        if (mode == LineBreakMode::Clip) {
            last.range = {start, paragraphEnd - start};
            last.text = text.substring(last.range);
            // The range now covers the hidden rest of the paragraph, but the reported width stops
            // at the box.
            last.width = std::min(m.contentWidth(start, paragraphEnd), room);
        } else if (mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle ||
                   mode == LineBreakMode::TruncateTail) {
            auto truncated = truncate(m, start, paragraphEnd, room, mode,
                                      mode == LineBreakMode::TruncateTail ? o.truncationToken : std::nullopt);
            // truncate sets no heights. The line starts from the ones it had and measureHeights
            // can then only raise them, so swapping tall text for an ellipsis does not make it
            // lower.
            truncated.ascent = last.ascent, truncated.descent = last.descent, truncated.leading = last.leading;
            last = std::move(truncated);
            measureHeights(m, o, last);
            truncated_ = true;
        }
    }

    double top = 0, widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto& line = lines[i];
        line.top = boxes.empty() ? top : boxes[i].minY();
        // Lines beside each other share a top, so the running bottom is a maximum and not a sum.
        top = std::max(top, line.top + line.height());
        widest = std::max(widest, (boxes.empty() ? 0 : boxes[i].minX()) + line.width);
    }
    size_ = {widest, top};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto& line = lines[i];
        double from = boxes.empty() ? 0 : boxes[i].minX();
        // With an unlimited width there is no box to align in, so lines are aligned against the
        // widest one.
        double box = boxes.empty() ? (std::isfinite(width) ? width : widest) : boxes[i].width();
        auto alignment = alignmentAt(m, o, line.range.location);
        // Justified text is placed like natural text, on the side where the layout direction
        // begins.
        if (alignment == TextAlignment::Natural || alignment == TextAlignment::Justified)
            alignment = o.direction == TraitLayoutDirection::RightToLeft ? TextAlignment::Right : TextAlignment::Left;
        line.x = from;
        if (alignment == TextAlignment::Center) line.x = from + (box - line.width) / 2;
        else if (alignment == TextAlignment::Right) line.x = from + box - line.width;
    }
    lines_ = std::move(lines);
}

// Maps an offset in the shown text to an index in the source, or to NoEllipsis on the ellipsis or
// token itself. For "ab…gh" from "abcdefgh" the ellipsis is at 2 with length 1 and the text
// resumes at 6: offset 1 gives 1, offset 2 gives NoEllipsis and offset 3 gives 6.
std::size_t TextLine::sourceIndex(std::size_t offset) const {
    if (ellipsisAt == NoEllipsis || offset < ellipsisAt) return range.location + offset;
    if (offset < ellipsisAt + ellipsisLength) return NoEllipsis;
    return resumesAt + (offset - ellipsisAt - ellipsisLength);
}

std::optional<AttributedString> TextLayout::shownTruncationToken() const {
    for (auto& line : lines_)
        if (line.showsTruncationToken) return line.text.substring({line.ellipsisAt, line.ellipsisLength});
    return std::nullopt;
}

std::optional<std::size_t> TextLayout::truncationTokenIndexAt(Point point) const {
    for (auto& line : lines_) {
        if (!line.showsTruncationToken || point.y < line.top || point.y >= line.top + line.height()) continue;
        double x = point.x - line.x;
        Measured m(line.text);
        // The result counts from the start of the token. Units without width, such as the second
        // half of a surrogate pair, span an empty interval and are never hit.
        for (std::size_t o = line.ellipsisAt; o < line.ellipsisAt + line.ellipsisLength; ++o)
            if (x >= m.width(0, o) && x < m.width(0, o + 1)) return o - line.ellipsisAt;
    }
    return std::nullopt;
}

std::vector<Rect> TextLayout::rectsForTruncationToken(TextRange range) const {
    std::vector<Rect> rects;
    for (auto& line : lines_) {
        if (!line.showsTruncationToken) continue;
        // Both ends are held to the token's length: for a token of 4 units, a range from 2 to 12
        // covers its last two units, and one that starts at 4 or later gives no rectangle.
        std::size_t from = line.ellipsisAt + std::min(range.location, line.ellipsisLength);
        std::size_t to = line.ellipsisAt + std::min(range.end(), line.ellipsisLength);
        if (to <= from) continue;
        Measured m(line.text);
        rects.push_back({line.x + m.width(0, from), line.top, m.width(from, to), line.height()});
    }
    return rects;
}

std::vector<Rect> TextLayout::rectsForRange(TextRange range) const {
    std::vector<Rect> rects;
    for (auto& line : lines_) {
        // Ranges are half-open, so one that merely touches the line's start or end has no part in
        // it.
        if (range.end() <= line.range.location || range.location >= line.range.end()) continue;
        Measured m(line.text);
        // Runs of shown units inside the range; a hidden middle splits one in two.
        bool open = false;
        double from = 0, to = 0;
        auto flush = [&] {
            // A run of units without width, such as a lone line break in a single-line layout,
            // gives no rectangle.
            if (open && to > from) rects.push_back({line.x + from, line.top, to - from, line.height()});
            open = false;
        };
        for (std::size_t o = 0; o < line.text.length(); ++o) {
            std::size_t source = line.sourceIndex(o);
            // The ellipsis has no source index and so counts as outside, which closes the open
            // run. With units 10 wide, the full range over "ab…gh" gives rectangles from 0 to 20
            // and from 30 to 50.
            bool inside = source != TextLine::NoEllipsis && source >= range.location && source < range.end();
            if (!inside) {
                flush();
                continue;
            }
            if (!open) {
                from = m.width(0, o);
                open = true;
            }
            to = m.width(0, o + 1);
        }
        flush();
    }
    return rects;
}

// Gives the source index of the unit under the point, or none left of the line, past its shown
// text or on an ellipsis. On a surrogate pair the first unit has all the width, so that is the
// index returned.
std::optional<std::size_t> TextLayout::characterIndexAt(Point point) const {
    for (auto& line : lines_) {
        if (point.y < line.top || point.y >= line.top + line.height()) continue;
        double x = point.x - line.x;
        if (x < 0) return std::nullopt;
        Measured m(line.text);
        for (std::size_t o = 0; o < line.text.length(); ++o) {
            if (x < m.width(0, o + 1)) {
                std::size_t source = line.sourceIndex(o);
                if (source == TextLine::NoEllipsis) return std::nullopt;
                return source;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

Rect TextLayout::caretRect(std::size_t index) const {
    if (lines_.empty()) return {0, 0, 0, 0};
    const TextLine* at = &lines_.back();
    for (auto& line : lines_)
        if (index <= line.range.end()) {
            at = &line;
            break;
        }
    Measured m(at->text);
    // The inner minimum keeps the unsigned subtraction from wrapping below zero. In "ab\r\ncd"
    // index 3 lies inside the line break, before the second line's start at 4, and gives offset 0
    // there.
    std::size_t offset = std::min(index - std::min(index, at->range.location), at->text.length());
    // The caret does not go past the ellipsis, so indexes of hidden text are shown just before it.
    if (at->ellipsisAt != TextLine::NoEllipsis) offset = std::min(offset, at->ellipsisAt);
    return {at->x + m.width(0, offset), at->top, 0, at->height()};
}

std::size_t TextLayout::caretIndexNearest(Point point) const {
    if (lines_.empty()) return 0;
    const TextLine* at = &lines_.back();
    for (auto& line : lines_)
        if (point.y < line.top + line.height()) {
            at = &line;
            break;
        }
    Measured m(at->text);
    std::size_t shown = at->ellipsisAt != TextLine::NoEllipsis ? at->ellipsisAt : at->text.length();
    double x = point.x - at->x;
    // Before the character whose middle lies past the point.
    for (std::size_t o = 0; o < shown; ++o)
        if (x < (m.width(0, o) + m.width(0, o + 1)) / 2) return at->range.location + o;
    return at->range.location + shown;
}

// With the line fragment origin the text wraps in the box and the rectangle starts at the top
// left; a box side that is not positive sets no limit. Otherwise the box is ignored, the text is a
// single line, and y is measured from its baseline, so the rectangle starts at minus the ascent.
Rect boundingRect(const AttributedString& text, Size box, bool usesLineFragmentOrigin, bool usesFontLeading) {
    TextLayoutOptions options;
    options.usesFontLeading = usesFontLeading;
    if (usesLineFragmentOrigin) {
        options.width = box.width > 0 ? box.width : TextLayoutOptions::Unlimited;
        options.height = box.height > 0 ? box.height : TextLayoutOptions::Unlimited;
        TextLayout layout(text, options);
        return {0, 0, layout.size().width, layout.size().height};
    }
    options.singleLine = true;
    TextLayout layout(text, options);
    if (layout.lines().empty()) return {};
    auto& line = layout.lines().front();
    return {0, -line.ascent, layout.size().width, layout.size().height};
}

Rect boundingRect(std::string_view text, const Font& font, Size box, bool usesLineFragmentOrigin, bool usesFontLeading) {
    TextAttributes attributes;
    attributes.font = font;
    return boundingRect(AttributedString(text, attributes), box, usesLineFragmentOrigin, usesFontLeading);
}

// Rounds up to whole pixels at the given scale. At scale 2, 10.3 is 20.6 pixels and becomes 21, or
// 10.5. A scale that is zero, negative or NaN counts as 1.
double ceilToPixels(double value, double scale) {
    if (!(scale > 0)) scale = 1;
    // A value a hair above a pixel edge (sums of advances) stays on it.
    double pixels = value * scale;
    double rounded = std::round(pixels);
    // Without the tolerance, a sum such as 20.0000000002 pixels would be rounded up to 21.
    return (std::abs(pixels - rounded) < 1e-6 ? rounded : std::ceil(pixels)) / scale;
}

Size ceilToPixels(Size size, double scale) { return {ceilToPixels(size.width, scale), ceilToPixels(size.height, scale)}; }

}  // namespace platform
