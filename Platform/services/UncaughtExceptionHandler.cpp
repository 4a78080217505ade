/*
 * Reports the exception that is ending the process to an installed handler. The first set call
 * hooks terminateWithException into std::terminate and keeps the earlier terminate handler; later
 * calls only swap the atomic pointer, and null turns the report off. The report is followed by the
 * earlier handler, so the process still ends.
 */
#include "Platform/services/UncaughtExceptionHandler.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace platform {
namespace {

std::atomic<UncaughtExceptionHandler> currentHandler{nullptr};
std::terminate_handler previousTerminate = nullptr;
std::once_flag terminateInstalled;

std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    // A name that cannot be demangled is used as it is.
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

[[noreturn]] void terminateWithException() {
    UncaughtExceptionHandler handler = currentHandler.load();
    std::exception_ptr current = std::current_exception();
    // std::terminate can also run with no exception in flight, as when a joinable std::thread is
    // destroyed; there is then nothing to report.
    if (handler && current) {
        UncaughtException exception;
        if (const std::type_info* type = abi::__cxa_current_exception_type()) exception.name = demangled(type->name());
        try {
            // Rethrowing is how the exception's type can be tested; one not derived from
            // std::exception adds no reason.
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            exception.reason = error.what();
        } catch (...) {
        }
        void* frames[128];
        int count = ::backtrace(frames, 128);
        exception.callStackReturnAddresses.reserve(count);
        for (int i = 0; i < count; ++i)
            exception.callStackReturnAddresses.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
        if (char** symbols = ::backtrace_symbols(frames, count)) {
            for (int i = 0; i < count; ++i) exception.callStackSymbols.emplace_back(symbols[i]);
            // The array and its texts are one allocation, so the texts are copied first and only
            // the array is freed.
            std::free(symbols);
        }
        handler(exception);
    }
    if (previousTerminate) previousTerminate();
    std::abort();
}

}  // namespace

void setUncaughtExceptionHandler(UncaughtExceptionHandler handler) {
    std::call_once(terminateInstalled, [] { previousTerminate = std::set_terminate(terminateWithException); });
    currentHandler.store(handler);
}

UncaughtExceptionHandler getUncaughtExceptionHandler() { return currentHandler.load(); }

}  // namespace platform
