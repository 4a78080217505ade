#pragma once
// What a service owes its caller: exactly one answer, the success or the failure, once. Copies
// share one answer, so both callbacks of a verb (and each step of a chain) may hold one; the first
// answer wins and later ones do nothing. In the dev build an outcome whose last copy goes without
// an answer reports it in the log, with the place it was made (platform::OnceCallback), since its
// caller would wait for ever.
//
//     NUVOutcome<> outcome(std::move(success), std::move(failure));
//     sharedService()->PUT(path, parameters, outcome.onSuccess(), outcome.onFailure());
//
// FailureArgument is what the caller's failure takes: const platform::Error& (NUVOutcome), or
// const std::optional<platform::Error>& where a failure may come without an error.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/runtime/OnceCallback.hpp"

namespace zova {

// Calls the callback with the arguments when one is given.
template <class Callback, class... Arguments>
void callIfGiven(const Callback& callback, Arguments&&... arguments) {
    if (callback) callback(std::forward<Arguments>(arguments)...);
}

template <class FailureArgument, class... Values>
class NUVOutcomeOf {
public:
    using Success = std::function<void(Values...)>;
    using Failure = std::function<void(FailureArgument)>;
    using FailureValue = std::decay_t<FailureArgument>;

    // Either callback may be empty: that answer then reaches nobody.
    NUVOutcomeOf(Success success, Failure failure, std::source_location made = std::source_location::current())
        : state_(std::make_shared<State>(Answer(
              [success = std::move(success), failure = std::move(failure)](Result result) {
                  if (auto* error = std::get_if<FailureValue>(&result))
                      callIfGiven(failure, *error);
                  else if (success)
                      std::apply(success, std::get<SuccessValues>(result));
              },
              made))) {}

    void succeed(Values... values) const { answer(Result(std::in_place_index<1>, std::forward<Values>(values)...)); }
    void fail(FailureArgument error) const { answer(Result(std::in_place_index<0>, error)); }

    // The caller's callbacks in this outcome's place, for an operation of another service.
    Success success() const {
        return [outcome = *this](Values... values) { outcome.succeed(std::forward<Values>(values)...); };
    }
    Failure failure() const {
        return [outcome = *this](FailureArgument error) { outcome.fail(error); };
    }

    // The verbs' callbacks: failure passes the error on; success answers with nothing (an outcome
    // without values) or with the reply object (an outcome of const std::optional<Value>&).
    platform::HTTPSessionManager::Failure onFailure() const {
        return [outcome = *this](const platform::HTTPSessionManager::TaskPointer&, const platform::Error& error) {
            outcome.fail(error);
        };
    }
    platform::HTTPSessionManager::Success onSuccess() const
        requires(sizeof...(Values) == 0 ||
                 std::is_same_v<std::tuple<Values...>, std::tuple<const std::optional<platform::Value>&>>)
    {
        return [outcome = *this](const platform::HTTPSessionManager::TaskPointer&,
                                 const std::optional<platform::Value>& reply) {
            if constexpr (sizeof...(Values) == 0) {
                (void)reply;
                outcome.succeed();
            } else {
                outcome.succeed(reply);
            }
        };
    }

private:
    using SuccessValues = std::tuple<std::decay_t<Values>...>;
    using Result = std::variant<FailureValue, SuccessValues>;
    using Answer = platform::OnceCallback<void(Result)>;

    struct State {
        explicit State(Answer answer) : pending(std::move(answer)) {}
        std::mutex mutex;
        Answer pending;
    };

    void answer(Result result) const {
        Answer taken;
        {
            std::lock_guard lock(state_->mutex);
            taken = std::move(state_->pending);
        }
        // Outside the lock: the caller's callback may start the next step.
        taken(std::move(result));
    }

    std::shared_ptr<State> state_;
};

template <class... Values>
using NUVOutcome = NUVOutcomeOf<const platform::Error&, Values...>;

}  // namespace zova
