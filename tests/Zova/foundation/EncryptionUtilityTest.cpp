/*
 * Checks EncryptionUtility's RSA encryption and decryption against key pairs made in SetUp. The
 * public halves are written as PEM files into the test bundle, where the current environment
 * decides which one is used; the private halves stay in the fixture and play the back end.
 * privateDecrypt opens what encrypt produced, and privateSign produces what decrypt has to open.
 * Tests rewrite or remove those files between calls and expect the next call to follow, so a key
 * cached across calls would break them. The last tests take device facts from a library and follow
 * them through the same encryption.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <memory>

#include "FoundationTestSupport.hpp"
#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Zova/foundation/EncryptionUtility.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/foundation/Plivex.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

using zova::EncryptionUtility;

namespace {

// OpenSSL objects must go back through their own free function, so unique_ptr needs this in place
// of delete.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
// Frees the context on every way out, including the early return of a failed decryption.
struct ContextDeleter {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_PKEY_CTX, ContextDeleter>;

// Each test makes its own key pairs: the back end's private half never exists outside a test.
class EncryptionUtilityTest : public zovatest::FoundationTest {
protected:
    // The base set-up comes first because the key and environment files are written under its
    // bundle path. If a key can't be made, the fatal assertion stops here and the test body
    // doesn't run.
    void SetUp() override {
        FoundationTest::SetUp();
        testKey_.reset(EVP_RSA_gen(2048));
        productionKey_.reset(EVP_RSA_gen(2048));
        ASSERT_TRUE(testKey_ && productionKey_);
        writePublicKey("public", testKey_.get());
        // An RSA public key like the other one, whatever the file name suggests.
        writePublicKey("aes_public_prod", productionKey_.get());
        useEnvironment("LOCAL");
    }

    // Names the current environment and defines it with no settings, since only its name matters
    // to the choice of key.
    void useEnvironment(const std::string& name) { writeEnvironments(name, {{name, platform::Dictionary{}}}); }

    // PEM with the body in 64-character lines.
    std::string publicPEM(EVP_PKEY* key) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* bytes = nullptr;
        // The pointer leads into the BIO's own memory, so the text is copied into a string before
        // the BIO is freed.
        long length = BIO_get_mem_data(bio, &bytes);
        std::string pem(bytes, static_cast<std::size_t>(length));
        BIO_free(bio);
        return pem;
    }

    void writePublicKey(const std::string& name, EVP_PKEY* key) { writeText(name + ".pem", publicPEM(key)); }

    // Replaces a file of the same name, which is how tests swap the key that SetUp wrote.
    void writeText(const std::string& fileName, const std::string& text) {
        ASSERT_TRUE(platform::writeFileAtomically(bundlePath() + "/" + fileName, platform::Data(text.begin(), text.end())));
    }

    // Gives nullopt both for text that isn't base64 and for a block OpenSSL refuses to decrypt.
    static std::optional<std::string> privateDecrypt(EVP_PKEY* key, const std::string& base64) {
        auto cipher = platform::Base64::decode(base64);
        if (!cipher) return std::nullopt;
        Context context(EVP_PKEY_CTX_new(key, nullptr));
        EVP_PKEY_decrypt_init(context.get());
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
        // A 2048-bit key works on 256-byte blocks, so 512 bytes is room enough. length goes in as
        // the buffer's size and comes back as the text's, and the string is then cut to it.
        std::string plain(512, '\0');
        std::size_t length = plain.size();
        if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, cipher->data(),
                             cipher->size()) <= 0)
            return std::nullopt;
        plain.resize(length);
        return plain;
    }

    // What the back end sends: the text signed with its private key, PKCS #1 v1.5 block type 1.
    static platform::Data privateSign(EVP_PKEY* key, const std::string& text) {
        Context context(EVP_PKEY_CTX_new(key, nullptr));
        EVP_PKEY_sign_init(context.get());
        // No digest is set on the context, so the text itself goes into the padded block, not a
        // hash of it. That is what lets the public key recover the text.
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
        // 256 bytes for these keys. Padding takes at least 11 of them, so the text can be 245
        // bytes at most.
        platform::Data block(static_cast<std::size_t>(EVP_PKEY_get_size(key)));
        std::size_t length = block.size();
        EXPECT_GT(EVP_PKEY_sign(context.get(), block.data(), &length,
                                reinterpret_cast<const unsigned char*>(text.data()), text.size()),
                  0);
        block.resize(length);
        return block;
    }

    // Pair for LOCAL, QA and STAGING, and for when no environment is set.
    Key testKey_;
    // Pair for the three environments whose names begin with PROD.
    Key productionKey_;
};

TEST_F(EncryptionUtilityTest, EncryptsWithTheKeyOfTheEnvironmentFamily) {
    struct Case {
        const char* environment;
        bool production;
    };
    for (const Case& c : {Case{"LOCAL", false}, Case{"QA", false}, Case{"STAGING", false}, Case{"PROD-ETE", true},
                          Case{"PROD", true}, Case{"PROD-KVB", true}}) {
        SCOPED_TRACE(c.environment);
        useEnvironment(c.environment);
        auto cipher = EncryptionUtility::encrypt("C02XK0ABJGH5");
        ASSERT_TRUE(cipher);
        // A 256-byte block in base64: 86 groups of three bytes, the last one padded, at four
        // characters each make 344.
        EXPECT_EQ(cipher->size(), 344u);
        EVP_PKEY* right = c.production ? productionKey_.get() : testKey_.get();
        EVP_PKEY* wrong = c.production ? testKey_.get() : productionKey_.get();
        // The padding is random, so the same text encrypts differently each time. The result can
        // only be checked by decrypting it, not by comparing it with a fixed string.
        EXPECT_EQ(privateDecrypt(right, *cipher), "C02XK0ABJGH5");
        EXPECT_EQ(privateDecrypt(wrong, *cipher), std::nullopt);
    }
}

TEST_F(EncryptionUtilityTest, NoEnvironmentUsesTheTestKey) {
    (void)platform::FileManager::defaultManager().removeItem(bundlePath() + "/NUV-Environments.plist");
    // The environments file from SetUp is gone by now, while both key files are still there to
    // choose from.
    auto cipher = EncryptionUtility::encrypt("x");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(privateDecrypt(testKey_.get(), *cipher), "x");
}

TEST_F(EncryptionUtilityTest, EncryptsOneBlockAtMost) {
    // 256 bytes less 11 of padding leaves 245. One byte more gives nothing, as the text is neither
    // split into blocks nor cut short.
    EXPECT_TRUE(EncryptionUtility::encrypt(std::string(245, 'a')));
    EXPECT_EQ(EncryptionUtility::encrypt(std::string(246, 'a')), std::nullopt);
}

TEST_F(EncryptionUtilityTest, KeyBodyOnOneLineLoadsTheSameKey) {
    std::string pem = publicPEM(testKey_.get());
    std::string oneLine;
    // The body runs from after the header's line break to the one before the footer. Only the
    // breaks inside it are dropped, and header and footer are written again around it.
    std::size_t bodyStart = pem.find('\n') + 1;
    std::size_t footer = pem.find("\n-----END");
    for (char c : pem.substr(bodyStart, footer - bodyStart))
        if (c != '\n') oneLine += c;
    writeText("public.pem", "-----BEGIN PUBLIC KEY-----\n" + oneLine + "\n-----END PUBLIC KEY-----\n");
    auto cipher = EncryptionUtility::encrypt("one line");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(privateDecrypt(testKey_.get(), *cipher), "one line");
}

TEST_F(EncryptionUtilityTest, UnusableKeysGiveNothing) {
    const std::string cases[] = {
        "",                                                               // empty file
        "-----BEGIN PUBLIC KEY-----\nnot*base64\n-----END PUBLIC KEY-----\n",  // not base64
        "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n",        // not a key
    };
    for (const auto& pem : cases) {
        SCOPED_TRACE(pem);
        writeText("public.pem", pem);
        EXPECT_EQ(EncryptionUtility::encrypt("x"), std::nullopt);
        // The input is properly signed with the matching private key, so the key file is the only
        // reason for getting nothing.
        EXPECT_EQ(EncryptionUtility::decrypt(platform::Base64::encode(privateSign(testKey_.get(), "x"))), std::nullopt);
    }
    (void)platform::FileManager::defaultManager().removeItem(bundlePath() + "/public.pem");
    // A missing key file ends the same way as an unusable one, for both directions.
    EXPECT_EQ(EncryptionUtility::encrypt("x"), std::nullopt);
    EXPECT_EQ(EncryptionUtility::decrypt(platform::Base64::encode(privateSign(testKey_.get(), "x"))), std::nullopt);
}

TEST_F(EncryptionUtilityTest, DecryptsBlockByBlock) {
    platform::Data both = privateSign(testKey_.get(), "SERIAL-ONE");
    platform::Data second = privateSign(testKey_.get(), "SERIAL-TWO");
    // Two 256-byte blocks are joined before encoding, so decrypt gets 512 bytes in one base64
    // string. It must open each block separately and join the texts with nothing in between.
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(EncryptionUtility::decrypt(platform::Base64::encode(both)), "SERIAL-ONESERIAL-TWO");
    EXPECT_EQ(EncryptionUtility::decrypt(platform::Base64::encode(privateSign(testKey_.get(), "C02XK0ABJGH5"))),
              "C02XK0ABJGH5");
    // No input means no blocks and so an empty text, which is a result; nullopt is kept for
    // failures such as the next one.
    EXPECT_EQ(EncryptionUtility::decrypt(""), "");
    EXPECT_EQ(EncryptionUtility::decrypt("not base64!"), std::nullopt);
    // The block itself opens, but the bytes FF FE are not valid UTF-8, so there is no text to
    // return.
    EXPECT_EQ(EncryptionUtility::decrypt(platform::Base64::encode(privateSign(testKey_.get(), "\xFF\xFE"))),
              std::nullopt);
}

TEST_F(EncryptionUtilityTest, StringAndDeviceOperationsForward) {
    auto cipher = zova::NUVStringAdditions::encrypt("forwarded");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(privateDecrypt(testKey_.get(), *cipher), "forwarded");
    EXPECT_EQ(zova::NUVStringAdditions::decrypt(platform::Base64::encode(privateSign(testKey_.get(), "back"))), "back");
    // The device-information library is not installed here: no serial number, no IMEI.
    EXPECT_EQ(zova::NUVDeviceAdditions::rawSerialNumber(), std::nullopt);
    EXPECT_EQ(zova::NUVDeviceAdditions::serialNumber(), std::nullopt);
    EXPECT_EQ(zova::NUVDeviceAdditions::IMEI(), std::nullopt);
}

// Runs in a process of its own with the stand-in library (see CMakeLists.txt).
class PlivexPresentTest : public EncryptionUtilityTest {
protected:
    void SetUp() override {
        // Checked before the base set-up, so no keys are generated for a skipped test. Skipping in
        // SetUp also keeps the test body from running.
        if (!std::getenv(zova::Plivex::LibraryPathSetting)) GTEST_SKIP() << "needs the stand-in library";
        EncryptionUtilityTest::SetUp();
    }
};

TEST_F(PlivexPresentTest, DeviceFactsComeFromTheLibraryAndLeaveEncrypted) {
    EXPECT_EQ(zova::Plivex::valueForProperty("SerialNumber"), "C02TESTSERIAL");
    // An unknown property gives null, not an empty value.
    EXPECT_EQ(zova::Plivex::queryValue("UnknownProperty"), nullptr);
    EXPECT_EQ(zova::NUVDeviceAdditions::rawSerialNumber(), "C02TESTSERIAL");

    auto serial = zova::NUVDeviceAdditions::serialNumber();
    ASSERT_TRUE(serial);
    EXPECT_EQ(privateDecrypt(testKey_.get(), *serial), "C02TESTSERIAL");

    // Only the second number is known: the array holds it alone.
    auto imei = zova::NUVDeviceAdditions::IMEI();
    ASSERT_TRUE(imei);
    ASSERT_EQ(imei->size(), 1u);
    EXPECT_EQ(privateDecrypt(testKey_.get(), imei->front()), "356938035643809");
}

// The back end keeps each registered serial number encrypted with its private key; this device
// is the stand-in library's "C02TESTSERIAL".
TEST_F(PlivexPresentTest, ARegisteredDeviceWithThisSerialNumberIsTheCurrentDevice) {
    // Builds a registration entry as the back end sends it, with the serial number signed by the
    // test key and then base64 encoded.
    auto device = [&](const std::string& serial) {
        return platform::Value(platform::Dictionary{
            {"deviceType", "PHONE"}, {"serialNumber", platform::Base64::encode(privateSign(testKey_.get(), serial))}});
    };
    zova::NUVLearnerDetails details;
    details.updateDeviceRegistrationDetails(platform::Dictionary{
        {"eligibleForProgramDevice", true},
        {"registeredDevices", platform::Array{device("C02OTHERSERIAL"), device("C02TESTSERIAL")}}});
    // The match is the second entry, so looking at the first alone would not find it.
    EXPECT_TRUE(details.isCurrentDeviceRegistered);
    EXPECT_TRUE(details.eligibleForProgramDevice);
    ASSERT_EQ(details.registeredProgramDevices.size(), 2u);
    // Signing with this padding has no random part, so building the entry again gives the same
    // string. The stored serial number is still the encrypted one.
    EXPECT_EQ(details.registeredProgramDevices[1]->serialNumber, device("C02TESTSERIAL")["serialNumber"].textValue());

    // Exact comparison, of the decrypted form only: another case or the plain serial is no match.
    details.updateDeviceRegistrationDetails(platform::Dictionary{
        {"registeredDevices", platform::Array{device("c02testserial"), device("C02TESTSERIAL "),
                                              platform::Dictionary{{"serialNumber", "C02TESTSERIAL"}}}}});
    // True after the first update, so this also shows that each update works the flag out anew.
    EXPECT_FALSE(details.isCurrentDeviceRegistered);
    // Three and not five: the second list replaces the first. The entry with the plain serial
    // number stays in the list even though it matches nothing.
    EXPECT_EQ(details.registeredProgramDevices.size(), 3u);
}

}  // namespace
