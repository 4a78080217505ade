/*
 * Cuts text into words with ICU's word iterator, or at ASCII blanks and line ends when the
 * iterator cannot be created.
 */
#include <unicode/brkiter.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/internal/ICUText.hpp"

namespace platform::Text {

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> found;
    if (text.empty()) return found;
    icu::UnicodeString unicodeText = internal::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        std::string word;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                if (!word.empty()) found.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // word is collected.
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) found.push_back(std::move(word));
        return found;
    }
    breaks->setText(unicodeText);
    int32_t start = breaks->first();
    // The segments adjoin, so start takes over the old end even after a skipped one, because
    // continue still runs the loop's step.
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        // Spaces and punctuation end with the "none" rule status.
        if (breaks->getRuleStatus() < UBRK_WORD_NONE_LIMIT) continue;
        // ICU's boundaries are UTF-16 indexes, so they cut unicodeText and not the UTF-8 input.
        found.push_back(internal::utf8(unicodeText.tempSubStringBetween(start, end)));
    }
    return found;
}

}  // namespace platform::Text
