/*
 * Checks the text encodings, digests and identifiers of the foundation layer against fixed vectors
 * and rules of form. Encoders are compared with exact text and decoders with exact bytes, and
 * refused input shows as an empty result. A random UUID can't be known beforehand, so those tests
 * check its layout, that a run of them holds no repeat, and that a process and its forked child go
 * on to different values.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/UUID.hpp"

// The using-directives stay in this file, also in a unity build.
namespace encodingtest {

using namespace platform;

TEST(Encoding, Base64Vectors) {
    // RFC 4648 section 10.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(std::string_view(plain)), encoded);
        // The empty row matters here: decoding "" must succeed with no bytes, which is not the
        // same as a refusal.
        std::string p(plain);
        EXPECT_EQ(Base64::decode(encoded), Data(p.begin(), p.end()));
    }
    // The bits of FB FF split into the sextets 62, 63 and 60. The first two are '+' and '/', the
    // characters in which the standard and the URL-safe alphabet differ.
    EXPECT_EQ(Base64::encode(Data{0xFB, 0xFF}), "+/8=");
    EXPECT_EQ(Base64::decode("+/8="), (Data{0xFB, 0xFF}));
}

TEST(Encoding, Base64RefusesInvalidInput) {
    // Missing padding, a lone character of only 6 bits, text after the padding, white space and
    // the URL-safe alphabet are all errors. "-_8=" would be the same bytes as "+/8=" above.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v!", "Zg==Zg==", "Zm 9v", "-_8=", "Z=g="})
        EXPECT_FALSE(Base64::decode(text)) << text;
}

TEST(Encoding, Hex) {
    EXPECT_EQ(Hex::encode(Data{0x00, 0xAB, 0x7F}), "00ab7f");
    // Decoding takes both cases, even mixed within one byte as in "Ab" and "fF", although encoding
    // writes lower case.
    EXPECT_EQ(Hex::decode("00AbfF"), (Data{0x00, 0xAB, 0xFF}));
    EXPECT_FALSE(Hex::decode("abc"));
    EXPECT_FALSE(Hex::decode("zz"));
}

TEST(Encoding, Digests) {
    EXPECT_EQ(Hex::encode(Digest::sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex::encode(Digest::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Hashing no bytes at all has a defined result and is not an error.
    EXPECT_EQ(Hex::encode(Digest::sha256(Data{})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(UUID, RandomVersion4InCanonicalForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string text = UUID().uuidString();
        // Stops the test here on a wrong length, since the fixed indexes below rely on 36
        // characters.
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(text[k], '-');
            else
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[k])) || (text[k] >= 'A' && text[k] <= 'F')) << text;
        }
        // The third group starts at index 14, and its first digit is the version.
        EXPECT_EQ(text[14], '4');
        // The fourth group starts at index 19. The top two bits of its first digit are the
        // variant, 10 in binary, which leaves 8, 9, A or B.
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(UUID, ForkedChildDoesNotRepeatItsParentsNextIdentifier) {
    UUID().uuidString();  // the parent has random bytes drawn in advance
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string text = UUID().uuidString();
        ssize_t written = write(fds[1], text.data(), text.size());
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // copied from the test process.
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // The parent gives up its own write end. Otherwise the read below would wait forever if the
    // child died before writing.
    close(fds[1]);
    std::string fromChild(36, '\0');
    // One read is enough, because a pipe write this small arrives in one piece.
    ASSERT_EQ(read(fds[0], fromChild.data(), fromChild.size()), 36);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // This is the parent's first identifier since the fork, so it would equal the child's if both
    // drew on the same copied random bytes.
    EXPECT_NE(fromChild, UUID().uuidString());
}

TEST(UUID, Parse) {
    auto uuid = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(uuid->bytes()[0], 0xE6);
    EXPECT_EQ(UUID::parse(uuid->uuidString()), uuid);
    // The last text has the right length of 36 but lacks the third hyphen, so checking the length
    // alone would not refuse it.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8-C36C-495A93FC-0C247A3E6E5F0"})
        EXPECT_FALSE(UUID::parse(bad)) << bad;
}

}  // namespace encodingtest
