// A 4 KB event description: String::htmlAttributedString then AttributedText::applyingDynamicTypeFonts,
// against htmlReadMemory of the same bytes with the same options and the tree freed. Both run
// alternately in one loop, so the ratio compares them under the same load; the whole conversion
// should stay within 4 times the parse.

#include <benchmark/benchmark.h>

#include <libxml/HTMLparser.h>

#include <chrono>
#include <string>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/text/TextStyle.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/String.hpp"

namespace {

// Makes one HTML text and, in each iteration, times its conversion to styled text and then a bare
// libxml2 parse of it. Three clock reads split the iteration: t0 to t1 is the conversion with its
// fonts, t1 to t2 the parse and the freeing of the tree. The sums are divided by the iteration
// count at the end, so the reported times are means in microseconds.
std::string description() {
    std::string html = "<h2>Store leadership summit</h2>";
    int section = 0;
    while (html.size() < 4096) {
        ++section;
        html += "<p><b>Session " + std::to_string(section) +
                "</b>: a <i>hands-on</i> hour with the design team &amp; the store leads, "
                "<span style=\"color: #555555\">in the main hall</span>. "
                "<a href=\"https://events.example.com/s/" + std::to_string(section) + "\">Details</a></p>"
                "<ul><li>Walk the new floor layout</li><li>Practise <b>customer conversations</b></li></ul>";
    }
    // The loop leaves at least 4096 bytes, so the cut always yields 4090, and the 6 bytes of the
    // ending bring the total to exactly 4096. The cut may fall inside a tag or a word.
    return html.substr(0, 4096 - 6) + "</p>\n\n";
}

void BM_HTMLDescriptionAgainstParseAlone(benchmark::State& state) {
    const std::string html = description();
    // RECOVER lets the parser carry on past markup broken by that cut; NOERROR and NOWARNING keep
    // message output out of the timing.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD;
    const auto colour = platform::SystemColor::label();
    double ours = 0, raw = 0;
    std::size_t length = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto text = zova::String::htmlAttributedString(html);
        if (text)
            zova::AttributedText::applyingDynamicTypeFonts(*text, platform::TextStyle::Body, colour,
                                                           platform::ContentSizeCategory::AccessibilityLarge);
        auto t1 = std::chrono::steady_clock::now();
        htmlDocPtr document = htmlReadMemory(html.data(), int(html.size()), nullptr, "UTF-8", options);
        benchmark::DoNotOptimize(document);
        // Freed before t2, so the parse's share includes tearing down the tree. A null document
        // from a failed parse is accepted here.
        xmlFreeDoc(document);
        auto t2 = std::chrono::steady_clock::now();
        // Read after t2, outside both timings; 0 in the counter means the conversion gave no text.
        length = text ? text->length() : 0;
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        raw += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double rounds = double(state.iterations());
    state.counters["html_bytes"] = double(html.size());
    state.counters["styled_length"] = double(length);
    state.counters["ours_us"] = ours / rounds;
    state.counters["libxml2_us"] = raw / rounds;
    state.counters["ours_over_libxml2"] = raw > 0 ? ours / raw : 0;
}
BENCHMARK(BM_HTMLDescriptionAgainstParseAlone)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
