#pragma once
// Line splitting and trimming the playlist and caption readers share.

#include <string_view>
#include <vector>

namespace platform::media_detail {

// The lines without their terminators (LF, CRLF or a lone CR); no empty last line for a final
// terminator.
std::vector<std::string_view> splitLines(std::string_view text);
// Without spaces and tabs at both ends.
std::string_view trimBlanks(std::string_view text);

}  // namespace platform::media_detail
