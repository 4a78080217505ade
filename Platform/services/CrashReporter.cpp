#include "Platform/services/CrashReporter.hpp"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/services/UncaughtExceptionHandler.hpp"
#include "Platform/services/internal/CrashRecordFormat.hpp"

namespace platform {
namespace {

constexpr const char* PendingName = "pending.crash";
constexpr const char* LiveName = "live.crash.tmp";
constexpr int CaughtSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGTRAP};
constexpr int MaximumFrames = 128;
constexpr std::size_t AlternateStackSize = 64 * 1024;

// What the handlers use; set once at enable, before any handler is installed, then only read.
struct Armed {
    int fd = -1;
    char livePath[PATH_MAX] = {};
    char pendingPath[PATH_MAX] = {};
    std::string prelude;   // facts, pid and modules, formatted at enable
    struct sigaction previous[NSIG] = {};
    UncaughtExceptionHandler previousExceptionHandler = nullptr;
};
// Made at the first enable and kept for the life of the process: a handler may run at any moment.
Armed* armed = nullptr;
std::mutex enableMutex;
// Set by the first thread that writes a record: a second crash only re-raises.
std::atomic<bool> recording{false};

// Async-signal-safe writers.
void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}
void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }
void writeDecimal(int fd, long long value) {
    char digits[24];
    int at = sizeof digits;
    bool negative = value < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative) digits[--at] = '-';
    writeAll(fd, digits + at, sizeof digits - at);
}
void writeHex(int fd, std::uintptr_t value) {
    char digits[2 + 2 * sizeof value];
    int at = sizeof digits;
    do {
        digits[--at] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value > 0);
    digits[--at] = 'x';
    digits[--at] = '0';
    writeAll(fd, digits + at, sizeof digits - at);
}
void writeMicroseconds(int fd, long micros) {
    char digits[6];
    for (int i = 5; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + micros % 10);
        micros /= 10;
    }
    writeAll(fd, digits, sizeof digits);
}
// A text of the exception without line breaks, so the record stays one key per line.
void writeLine(int fd, const char* key, const std::string& value) {
    writeText(fd, key);
    writeText(fd, " ");
    for (char c : value) writeAll(fd, c == '\n' || c == '\r' ? " " : &c, 1);
    writeText(fd, "\n");
}

// Writes the record and makes it the pending report. Only async-signal-safe calls, apart from
// the exception texts, which come from the terminate handler (not a signal context).
void writeRecord(int signal, int code, std::uintptr_t address, const UncaughtException* exception) {
    const int fd = armed->fd;
    writeText(fd, crashrecord::Magic);
    writeText(fd, "\nsignal ");
    writeDecimal(fd, signal);
    writeText(fd, "\ncode ");
    writeDecimal(fd, code);
    writeText(fd, "\naddress ");
    writeHex(fd, address);
    // The clock of the platform layer cannot be read here; the crash's real time can.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    writeText(fd, "\ntime ");
    writeDecimal(fd, now.tv_sec);
    writeText(fd, ".");
    writeMicroseconds(fd, now.tv_nsec / 1000);
    writeText(fd, "\n");
    if (exception) {
        writeLine(fd, "exception", exception->name);
        writeLine(fd, "reason", exception->reason);
        for (std::uintptr_t frame : exception->callStackReturnAddresses) {
            writeText(fd, "frame ");
            writeHex(fd, frame);
            writeText(fd, "\n");
        }
    } else {
        // backtrace() was called once at enable, so libgcc is loaded and nothing allocates here.
        void* frames[MaximumFrames];
        int count = ::backtrace(frames, MaximumFrames);
        for (int i = 0; i < count; ++i) {
            writeText(fd, "frame ");
            writeHex(fd, reinterpret_cast<std::uintptr_t>(frames[i]));
            writeText(fd, "\n");
        }
    }
    writeAll(fd, armed->prelude.data(), armed->prelude.size());
    writeText(fd, crashrecord::End);
    writeText(fd, "\n");
    ::fsync(fd);
    ::close(fd);
    // A new crash replaces the pending report.
    ::rename(armed->livePath, armed->pendingPath);
}

// Puts back the earlier handler (the default for one that ignored the signal) and raises the
// signal again: it is blocked while this handler runs, so it arrives as this handler returns.
void chain(int signal) {
    struct sigaction previous = armed->previous[signal];
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
    ::sigaction(signal, &previous, nullptr);
    ::raise(signal);
}

void onSignal(int signal, siginfo_t* info, void*) {
    if (!recording.exchange(true))
        writeRecord(signal, info ? info->si_code : 0, info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0,
                    nullptr);
    chain(signal);
}

void onUncaughtException(const UncaughtException& exception) {
    if (!recording.exchange(true)) writeRecord(SIGABRT, SI_USER, 0, &exception);
    if (armed->previousExceptionHandler) armed->previousExceptionHandler(exception);
}

Error reporterError(CrashReporter::ErrorCode code, const std::string& message) {
    return makeError(CrashReporter::ErrorDomain, code, message);
}

std::string hexText(std::uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string moduleLines() {
    std::string lines;
    ::dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* out) {
            std::uintptr_t low = UINTPTR_MAX, high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD) continue;
                low = std::min<std::uintptr_t>(low, info->dlpi_addr + header.p_vaddr);
                high = std::max<std::uintptr_t>(high, info->dlpi_addr + header.p_vaddr + header.p_memsz);
            }
            if (high == 0) return 0;
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.empty()) {
                char self[PATH_MAX] = {};
                ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
                path = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "?";
            }
            *static_cast<std::string*>(out) += "module " + hexText(low) + " " + hexText(high) + " " + path + "\n";
            return 0;
        },
        &lines);
    return lines;
}

bool copyPath(char (&into)[PATH_MAX], const std::string& path) {
    if (path.size() >= PATH_MAX) return false;
    std::memcpy(into, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

CrashReporter::CrashReporter(Configuration configuration) : configuration_(std::move(configuration)) {}

std::string CrashReporter::pendingReportPath() const { return configuration_.reportsDirectory + "/" + PendingName; }

bool CrashReporter::enable(Error* error) {
    auto fail = [&](ErrorCode code, const std::string& message) {
        if (error) *error = reporterError(code, message);
        return false;
    };
    std::lock_guard lock(enableMutex);
    if (armed) return fail(AlreadyEnabled, "A crash reporter is already enabled in this process.");
    const std::string& directory = configuration_.reportsDirectory;
    if (directory.empty() || (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST))
        return fail(CannotWrite, "Cannot make the crash reports folder " + directory + ": " + std::strerror(errno));
    struct stat folder {};
    if (::stat(directory.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return fail(CannotWrite, "The crash reports folder " + directory + " is not a folder.");
    (void)::chmod(directory.c_str(), 0700);

    auto state = std::make_unique<Armed>();
    if (!copyPath(state->livePath, directory + "/" + LiveName) ||
        !copyPath(state->pendingPath, directory + "/" + PendingName))
        return fail(CannotWrite, "The crash reports folder's path is too long.");
    state->fd = ::open(state->livePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (state->fd < 0)
        return fail(CannotWrite, std::string("Cannot open the crash record file: ") + std::strerror(errno));
    state->prelude = "pid " + std::to_string(::getpid()) + "\n";
    for (const auto& [key, value] : configuration_.facts) {
        std::string line = "fact " + key + "=" + value;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        state->prelude += line + "\n";
    }
    state->prelude += moduleLines();

    // Walk the stack once now, so the handler never loads the unwinder.
    void* warmUp[4];
    (void)::backtrace(warmUp, 4);

    // The alternate stack of the enabling thread (the main thread), where a stack overflow of it
    // can still be recorded; kept for the life of the process.
    static char* alternateStack = new char[AlternateStackSize];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = AlternateStackSize;
    (void)::sigaltstack(&stack, nullptr);

    armed = state.release();
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (int signal : CaughtSignals) ::sigaction(signal, &action, &armed->previous[signal]);
    armed->previousExceptionHandler = getUncaughtExceptionHandler();
    setUncaughtExceptionHandler(onUncaughtException);
    enabled_ = true;
    return true;
}

bool CrashReporter::hasPendingCrashReport() const {
    struct stat file {};
    return ::stat(pendingReportPath().c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

std::optional<Data> CrashReporter::loadPendingCrashReportData(Error* error) const {
    auto fail = [&](ErrorCode code, const std::string& message) -> std::optional<Data> {
        if (error) *error = reporterError(code, message);
        return std::nullopt;
    };
    struct stat file {};
    if (::stat(pendingReportPath().c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return fail(NoPendingReport, "No crash report is pending.");
    if (static_cast<std::size_t>(file.st_size) > MaximumReportSize)
        return fail(ReportTooLarge, "The pending crash report is too large to load.");
    auto bytes = readFile(pendingReportPath());
    if (!bytes) return fail(NoPendingReport, "The pending crash report cannot be read.");
    return bytes;
}

bool CrashReporter::purgePendingCrashReport(Error* error) const {
    if (::unlink(pendingReportPath().c_str()) == 0 || errno == ENOENT) return true;
    if (error) *error = reporterError(CannotWrite, std::string("Cannot purge the crash report: ") + std::strerror(errno));
    return false;
}

}  // namespace platform
