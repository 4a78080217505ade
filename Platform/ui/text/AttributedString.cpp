/*
 * Keeps a UTF-16 text beside a list of runs, where a run holds a length and the attributes for
 * that many code units. The run lengths add up to the text's length, and an empty text has no
 * runs. An edit over a range clamps it, cuts the runs at its two ends, changes or swaps the runs
 * between, and joins equal neighbours again. Readers add up lengths from the start to find
 * positions, because a run does not store where it begins.
 */
#include "Platform/ui/text/AttributedString.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"

namespace platform {

namespace {

// Allocated once and not freed, so the reference stays valid even while static objects are being
// destroyed.
const TextAttributes& noAttributes() {
    static const TextAttributes* none = new TextAttributes();
    return *none;
}

// Two runs that both lack the attribute count as the same, since empty optionals are equal, while
// an explicit underline of 0 differs from none.
bool sameAttribute(TextAttribute attribute, const TextAttributes& a, const TextAttributes& b) {
    switch (attribute) {
        case TextAttribute::Font: return a.font == b.font;
        case TextAttribute::ForegroundColor: return a.foregroundColor == b.foregroundColor;
        case TextAttribute::BackgroundColor: return a.backgroundColor == b.backgroundColor;
        case TextAttribute::UnderlineStyle: return a.underlineStyle == b.underlineStyle;
        case TextAttribute::StrikethroughStyle: return a.strikethroughStyle == b.strikethroughStyle;
        case TextAttribute::Link: return a.link == b.link;
        case TextAttribute::ParagraphStyle: return a.paragraphStyle == b.paragraphStyle;
        case TextAttribute::Attachment: return a.attachment == b.attachment;
    }
    return true;
}

void clearAttribute(TextAttribute attribute, TextAttributes& a) {
    switch (attribute) {
        case TextAttribute::Font: a.font.reset(); break;
        case TextAttribute::ForegroundColor: a.foregroundColor.reset(); break;
        case TextAttribute::BackgroundColor: a.backgroundColor.reset(); break;
        case TextAttribute::UnderlineStyle: a.underlineStyle.reset(); break;
        case TextAttribute::StrikethroughStyle: a.strikethroughStyle.reset(); break;
        case TextAttribute::Link: a.link.reset(); break;
        case TextAttribute::ParagraphStyle: a.paragraphStyle.reset(); break;
        case TextAttribute::Attachment: a.attachment.reset(); break;
    }
}

}  // namespace

// The tests ask whether a field is set, not what it holds, so an underline style of 0 in o
// replaces a 1 here. Stored attributes merge by name, and names missing from o stay.
void TextAttributes::merge(const TextAttributes& o) {
    if (o.font) font = o.font;
    if (o.foregroundColor) foregroundColor = o.foregroundColor;
    if (o.backgroundColor) backgroundColor = o.backgroundColor;
    if (o.underlineStyle) underlineStyle = o.underlineStyle;
    if (o.strikethroughStyle) strikethroughStyle = o.strikethroughStyle;
    if (o.link) link = o.link;
    if (o.paragraphStyle) paragraphStyle = o.paragraphStyle;
    if (o.attachment) attachment = o.attachment;
    for (auto& [name, value] : o.stored) stored.insert_or_assign(name, value);
}

AttributedString::AttributedString(std::string_view text, const TextAttributes& attributes) : text_(Text::toUTF16(text)) {
    if (!text_.empty()) runs_.push_back({text_.size(), attributes});
}

AttributedString AttributedString::withAttachment(TextAttachment attachment) {
    AttributedString s;
    s.text_ = std::u16string(1, AttachmentCharacter);
    TextAttributes attributes;
    attributes.attachment = std::move(attachment);
    s.runs_.push_back({1, std::move(attributes)});
    return s;
}

std::string AttributedString::string() const { return Text::fromUTF16(text_); }

// Subtracting from the size, instead of adding location and length, keeps a huge length from
// overflowing. With 10 units of text, {8, 5} becomes {8, 2} and {20, 1} becomes {10, 0}.
TextRange AttributedString::clamp(TextRange r) const {
    std::size_t start = std::min(r.location, text_.size());
    return {start, std::min(r.length, text_.size() - start)};
}

const TextAttributes& AttributedString::attributesAt(std::size_t index, TextRange* effective) const {
    if (runs_.empty()) {
        if (effective) *effective = {};
        return noAttributes();
    }
    index = std::min(index, text_.size() - 1);
    std::size_t start = 0;
    for (auto& run : runs_) {
        if (index < start + run.length) {
            if (effective) *effective = {start, run.length};
            return run.attributes;
        }
        start += run.length;
    }
    return runs_.back().attributes;
}

// The pieces hold pointers into the runs, so the callback must not edit this string.
void AttributedString::enumerate(TextAttribute attribute, TextRange range, bool reverse,
                                 const std::function<void(const TextAttributes&, TextRange, bool&)>& each) const {
    range = clamp(range);
    // The pieces of the runs inside the range, joined while the attribute stays the same.
    std::vector<std::pair<TextRange, const TextAttributes*>> pieces;
    std::size_t start = 0;
    for (auto& run : runs_) {
        // The overlap of run and range, from a up to but not including b. With runs of 4 and 6
        // units and the range {2, 5}, the overlaps are {2, 2} and {4, 3}, joined as {2, 5} if the
        // attribute matches.
        std::size_t a = std::max(start, range.location), b = std::min(start + run.length, range.end());
        if (a < b) {
            // Runs follow each other without gaps, so adding lengths is enough to join. The first
            // run's attributes are kept for the whole piece, even where later runs differ in other
            // fields.
            if (!pieces.empty() && sameAttribute(attribute, *pieces.back().second, run.attributes))
                pieces.back().first.length += b - a;
            else
                pieces.push_back({{a, b - a}, &run.attributes});
        }
        start += run.length;
    }
    bool stop = false;
    if (reverse) {
        for (auto it = pieces.rbegin(); it != pieces.rend() && !stop; ++it) each(*it->second, it->first, stop);
    } else {
        for (auto it = pieces.begin(); it != pieces.end() && !stop; ++it) each(*it->second, it->first, stop);
    }
}

// Runs of 5 and 3 units split at 7 become 5, 2 and 1, and the result is 2. A position that already
// starts a run changes nothing, and one at or past the end gives the number of runs. A split
// leaves equal neighbours behind, so callers finish with normalise().
std::size_t AttributedString::splitAt(std::size_t at) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (at == start) return i;
        if (at < start + runs_[i].length) {
            Run tail{start + runs_[i].length - at, runs_[i].attributes};
            runs_[i].length = at - start;
            runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
            return i + 1;
        }
        start += runs_[i].length;
    }
    return runs_.size();
}

// Drops empty runs and joins equal neighbours, so that strings with the same text and attributes
// have the same run list, which the defaulted comparison relies on.
void AttributedString::normalise() {
    std::vector<Run> merged;
    for (auto& run : runs_) {
        if (run.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) merged.back().length += run.length;
        else merged.push_back(std::move(run));
    }
    runs_ = std::move(merged);
}

template <class F>
void AttributedString::editRange(TextRange range, F&& edit) {
    range = clamp(range);
    if (range.length == 0) return;
    // The front is cut first: the second split falls at or after it, so first stays a valid index.
    // The other way round, the front cut could add a run and leave last one too low.
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) edit(runs_[i].attributes);
    normalise();
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a.merge(attributes); });
}

void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
    editRange(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::removeAttribute(TextAttribute attribute, TextRange range) {
    editRange(range, [&](TextAttributes& a) { clearAttribute(attribute, a); });
}

void AttributedString::replace(TextRange range, const AttributedString& with) {
    range = clamp(range);
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    // Runs and text must change by the same lengths, so that the totals agree again once the text
    // is replaced below.
    runs_.erase(runs_.begin() + std::ptrdiff_t(first), runs_.begin() + std::ptrdiff_t(last));
    runs_.insert(runs_.begin() + std::ptrdiff_t(first), with.runs_.begin(), with.runs_.end());
    text_.replace(range.location, range.length, with.text_);
    normalise();
}

void AttributedString::replace(TextRange range, std::string_view text) {
    range = clamp(range);
    // Plain text takes the attributes of the first character it replaces (or of the one before).
    TextAttributes attributes;
    // An insertion at 5 copies the attributes at 4; at 0 nothing comes before, so the first
    // character's are used.
    if (!runs_.empty()) attributes = attributesAt(range.length ? range.location : (range.location ? range.location - 1 : 0));
    replace(range, AttributedString(text, attributes));
}

void AttributedString::updateEachRun(const std::function<void(TextAttributes&)>& update) {
    for (auto& run : runs_) update(run.attributes);
    normalise();
}

void AttributedString::append(const AttributedString& other) { replace({text_.size(), 0}, other); }

AttributedString AttributedString::substring(TextRange range) const {
    range = clamp(range);
    AttributedString s;
    s.text_ = text_.substr(range.location, range.length);
    std::size_t start = 0;
    for (auto& run : runs_) {
        std::size_t a = std::max(start, range.location), b = std::min(start + run.length, range.end());
        // Neighbouring runs already differ, and cutting the two ends does not change that, so no
        // normalise() is needed.
        if (a < b) s.runs_.push_back({b - a, run.attributes});
        start += run.length;
    }
    return s;
}

}  // namespace platform
