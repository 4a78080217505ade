#pragma once
// The text styles and the text-size table (points, by content-size category). Headline is
// semibold, every other style regular. The table is the toolkit's own, binding for every screen.
// Plain values, usable on any thread.

#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {

enum class TextStyle { LargeTitle, Title1, Title2, Title3, Headline, Body, Callout, Subheadline, Footnote, Caption1, Caption2 };

// The size of a style at a category; Unspecified reads as Large.
double textSize(TextStyle style, ContentSizeCategory category);
// "Body", "Title1" ...
const char* textStyleName(TextStyle style);
bool textStyleIsSemibold(TextStyle style);

// Category comparisons by the order of the text sizes (Unspecified below every other).
inline bool operator<(ContentSizeCategory a, ContentSizeCategory b) { return static_cast<int>(a) < static_cast<int>(b); }
inline bool operator>=(ContentSizeCategory a, ContentSizeCategory b) { return !(a < b); }
inline bool operator>(ContentSizeCategory a, ContentSizeCategory b) { return b < a; }
inline bool operator<=(ContentSizeCategory a, ContentSizeCategory b) { return !(b < a); }

}  // namespace platform
