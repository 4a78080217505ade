/*
 * Exercises file reads limited to a number of bytes: a read gives the whole content or fails with
 * EFBIG, and a folder fails with EISDIR. The fixture makes a fresh temporary folder before each
 * test and removes it with its content afterwards, so tests place their files under folder_.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/foundation/FileIO.hpp"

using platform::Data;
using platform::Error;

namespace {

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-fileio-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string holds the folder's real name
        // only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& name, std::size_t length) {
        auto path = folder_ + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, Data(length, 'x')));
        return path;
    }

    std::string folder_;
};

TEST_F(FileIOTest, ABoundedReadRefusesOnlyWhatIsLongerThanItsBound) {
    // The bound is inclusive: 10 bytes within 10 are read, 11 are not. An empty file within a
    // bound of 0 is a success with no bytes.
    struct Case {
        std::size_t length, bound;
        bool read;
    } cases[] = {{0, 0, true}, {10, 10, true}, {11, 10, false}, {70'000, 65'536, false}, {70'000, 70'000, true}};
    for (auto& c : cases) {
        auto path = write("f" + std::to_string(c.length) + "-" + std::to_string(c.bound), c.length);
        Error error;
        auto bytes = platform::readFile(path, c.bound, &error);
        EXPECT_EQ(bytes.has_value(), c.read) << c.length << " bytes within " << c.bound;
        if (bytes) EXPECT_EQ(bytes->size(), c.length);
        else EXPECT_EQ(error.code, EFBIG);
    }
    Error error;
    EXPECT_FALSE(platform::readFile(folder_, 100, &error));
    EXPECT_EQ(error.code, EISDIR);
}

// A stat that says nothing (a pipe, a file in /proc) must not let the read run past the bound.
TEST_F(FileIOTest, ABoundedReadStopsAStreamWithoutASize) {
    auto path = folder_ + "/pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a named pipe waits for the other side, so the writer has to be a second process.
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int fd = ::open(path.c_str(), O_WRONLY);
        char block[4096] = {};
        // Offers 64 times 4096, or 262,144 bytes, well over the bound of 100,000. The global
        // ::write is spelled out because the fixture's own write hides it.
        for (int i = 0; i < 64; ++i)
            if (::write(fd, block, sizeof block) < 0) break;
        ::_exit(0);
    }
    Error error;
    auto bytes = platform::readFile(path, 100'000, &error);
    EXPECT_FALSE(bytes);
    EXPECT_EQ(error.code, EFBIG);
    // The child may have ended already or may still wait on the pipe. Killing and then reaping it
    // covers both and leaves no process behind.
    int status = 0;
    ::kill(writer, SIGKILL);
    ::waitpid(writer, &status, 0);
}

}  // namespace
