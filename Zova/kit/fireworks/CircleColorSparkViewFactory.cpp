#include "Zova/kit/fireworks/CircleColorSparkViewFactory.hpp"

#include "Zova/kit/ColorHelpers.hpp"
#include "Zova/kit/fireworks/CircleColorSparkView.hpp"
#include "Zova/kit/fireworks/SparkViewFactoryData.hpp"

namespace zova {

std::vector<platform::Color> CircleColorSparkViewFactory::colors() const { return ColorHelpers::sparkColors(); }

std::shared_ptr<SparkView> CircleColorSparkViewFactory::create(const SparkViewFactoryData& data) {
    auto list = colors();
    std::optional<platform::Color> colour;
    // An emptied list leaves the spark without a fill rather than dividing by zero.
    if (!list.empty()) {
        auto count = static_cast<long>(list.size());
        long at = ((data.index() % count) + count) % count;
        colour = list[static_cast<std::size_t>(at)];
    }
    return std::make_shared<CircleColorSparkView>(colour, data.size());
}

}  // namespace zova
