#pragma once
// How a paragraph lays out: alignment (natural follows the layout direction), where lines break
// and how a text that does not fit ends. The hyphenation factor is stored, not applied. A plain
// value, usable on any thread.

namespace platform {

enum class TextAlignment { Natural, Left, Center, Right, Justified };

// Word and character wrapping break lines; clipping and the truncating modes wrap by words too,
// and the last line that fits is clipped or truncated with "…" at its head, middle or tail.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double hyphenationFactor = 0;
    bool operator==(const ParagraphStyle&) const = default;
};

}  // namespace platform
