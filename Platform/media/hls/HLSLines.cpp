/*
 * Turns raw playlist text into lines, attribute pairs and numbers for the master and media
 * playlist readers. Both readers begin with playlistLines; the master reader then passes the text
 * after a tag's colon to attributeList and looks values up by name with attribute. The number
 * parsers accept a value only when the whole text is a number, so a bad one comes back as nothing
 * rather than as zero.
 */
#include "Platform/media/internal/HLSLines.hpp"

#include <charconv>
#include <cmath>

#include "Platform/media/internal/TextLines.hpp"

namespace platform::hls {

// The result holds views, not copies: the caller keeps the text alive while using them.
std::optional<std::vector<std::string_view>> playlistLines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines = media_detail::splitLines(text);
    if (lines.empty()) return std::nullopt;
    if (media_detail::trimBlanks(lines.front()) != "#EXTM3U") return std::nullopt;
    return lines;
}

std::vector<std::pair<std::string, std::string>> attributeList(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> list;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t equals = text.find('=', i);
        if (equals == std::string_view::npos) break;
        std::string name(text.substr(i, equals - i));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name.empty()) break;
        i = equals + 1;
        std::string value;
        // A quoted value may hold commas: CODECS="a,b",AUDIO=x gives a,b and then x. Text between
        // the closing quote and the next comma is dropped.
        if (i < text.size() && text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            // An unclosed quote ends the list; pairs already read are kept.
            if (close == std::string_view::npos) break;
            value = std::string(text.substr(i + 1, close - i - 1));
            i = close + 1;
            std::size_t comma = text.find(',', i);
            i = comma == std::string_view::npos ? text.size() : comma + 1;
        } else {
            std::size_t comma = text.find(',', i);
            std::size_t end = comma == std::string_view::npos ? text.size() : comma;
            value = std::string(text.substr(i, end - i));
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            i = comma == std::string_view::npos ? text.size() : comma + 1;
        }
        list.emplace_back(std::move(name), std::move(value));
    }
    return list;
}

std::optional<std::string> attribute(const std::vector<std::pair<std::string, std::string>>& list,
                                     std::string_view name) {
    // With duplicate names the first wins.
    for (const auto& [key, value] : list)
        if (key == name) return value;
    return std::nullopt;
}

std::optional<long long> decimalInteger(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x", "+5" and a number too large for long long give nothing; "-5" is accepted.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> decimalFloat(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", hence the finite test.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace platform::hls
