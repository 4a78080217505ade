#pragma once
// What the store knows. Linux has no store, so this is a setting the tests and the demo fill:
// the products that exist (item identifier and name), each with how its load answers. A product
// sheet asked for any other identifier fails at once. Empty by default. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class StoreCatalogue {
public:
    enum class Answer {
        Loads,       // loaded, on the main queue's next turn
        FailsAtOnce, // failed, inside the load request, before it returns
        FailsLater,  // failed, on a global queue once the clock moved LaterDelay seconds on
    };
    struct Product {
        std::int64_t identifier = 0;
        std::string name;
        Answer answer = Answer::Loads;
    };

    static constexpr double LaterDelay = 0.5;

    // Replaces the catalogue.
    static void setProducts(std::vector<Product> products);
    static std::optional<Product> product(std::int64_t identifier);
    // Empties the catalogue.
    static void reset();

    // Blocks until every late failure whose time has come has been delivered (its completion
    // returned). One not yet due is not waited for: move the clock on first.
    static void waitForDueAnswers();

    // For the sheet: a late answer is handed to its queue / has been delivered.
    static void lateAnswerQueued();
    static void lateAnswerDelivered();
};

}  // namespace platform
