#pragma once
// The device's haptic for a physical impact (a like, a snap into place), in three strengths. Linux
// has no haptic engine, so like the notification haptic every generator's preparations and
// impacts are recorded, in order (the most recent 1000), for tests and a developer. Any thread.

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

class ImpactFeedbackGenerator {
public:
    enum class Style { Light, Medium, Heavy };
    struct Played {
        Style style;
        // Seconds since 1970 on the clock.
        double time;
    };
    static constexpr std::size_t RecordedLimit = 1000;

    explicit ImpactFeedbackGenerator(Style style = Style::Medium) : style_(style) {}
    std::string_view className() const { return "ImpactFeedbackGenerator"; }
    Style style() const { return style_; }

    // Readies the engine for an impact soon; counted.
    void prepare();
    void impactOccurred();

    // What every generator played, oldest first.
    static std::vector<Played> played();
    static std::size_t preparations();
    static void clearRecords();

private:
    Style style_;
};

}  // namespace platform
