/*
 * Checks how texts are looked up across two sources: tables stored per locale, chosen by the
 * learner's preferred locale, and the strings shipped in the bundle, chosen by the device's
 * language. Each test stores its tables, signs in a learner and asks the shared localizer, which
 * loads on the first lookup and then answers from memory until it is cleared or the preferred
 * locale changes. Bundle path, device locale, session and localizer are all process-wide, so the
 * fixture sets them before each test and puts them back afterwards. The last test runs lookups
 * against a thread that keeps clearing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/StringsFile.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/archive/NUVHelpPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVCommonLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/support/SourceTree.hpp"

using platform::Dictionary;
using zova::NUVLocalization;
using zova::NUVLocalizationPersistentService;

namespace {

class NUVLocalizationTest : public testing::Test {
protected:
    // The shipped files are written before the bundle path points at them, and the localizer is
    // cleared last so that no table from an earlier test stays in memory.
    void SetUp() override {
        bundle_ = container_.path() + "/bundle";
        // The English table holds a raw character reference and a backslash followed by n as two
        // characters, so tests can tell which calls convert them.
        writeShipped(
            "en",
            {{"NUV.PACKAGE.LOCALECODE", "en_GB"}, {"NUV.SHIPPED", "Shipped &amp; sound"}, {"VST.LINES", "one\\ntwo"}});
        // The German table lacks the other two keys on purpose, to show what happens when the
        // chosen table has no entry.
        writeShipped("de", {{"NUV.SHIPPED", "Mitgeliefert"}});
        platform::Bundle::setMainPath(bundle_);
        platform::Locale::setCurrent("en_US");
        localizer().clear();
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::Bundle::setMainPath("");
        platform::Locale::resetCurrent();
        localizer().clear();
    }

    static NUVLocalization& localizer() { return NUVLocalization::sharedLocalizer(); }

    // A failed ASSERT in here leaves only this helper; the test itself goes on and fails again at
    // its lookups.
    void writeShipped(const std::string& language, const Dictionary& table) {
        std::string folder = bundle_ + "/" + language + ".lproj";
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        auto entries = platform::StringsFile::entries(table);
        ASSERT_TRUE(platform::writeFileAtomically(folder + "/Localizable.strings", platform::Text::data(*entries)));
    }

    // Puts a new learner in the session. Without a preferred locale there is still a learner, just
    // none whose tables could be chosen. The list of available locales is touched only when one is
    // given.
    static void signIn(std::optional<std::string> preferred, platform::Value availableLocales = {}) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 1;
        details->preferredLocaleCode = std::move(preferred);
        if (!availableLocales.isNull()) details->availableLocales = availableLocales;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    // Writes the set for one locale and leaves the localizer alone, so tables already in memory
    // stay in use until a clear or a change of locale. Without content the CONTENT key is left
    // out, which later reads as no content table.
    static void store(const std::string& code, Dictionary zova, std::optional<Dictionary> content = std::nullopt) {
        Dictionary set{{"ZOVA", std::move(zova)}};
        if (content) set.set("CONTENT", *content);
        platform::Error error;
        ASSERT_TRUE(NUVLocalizationPersistentService::savePreloginLocalization(set, code, &error));
    }

    platform::TemporaryContainer container_;
    std::string bundle_;
};

TEST_F(NUVLocalizationTest, LookupsAndTheirFallbacks) {
    // NUV.ECHO has its own key as its text, so its result looks just like that of a missing key;
    // the shipped table has no entry for it either.
    store("de_DE", {{"NUV.OK", "Gut &amp; schön"}, {"NUV.ECHO", "NUV.ECHO"}},
          Dictionary{{"Lesson", "Lektion &lt;1&gt;"}});
    signIn("de_DE");
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "Gut & schön");
    EXPECT_EQ(localizer().localizedStringForContentKey("Lesson"), "Lektion <1>");
    EXPECT_EQ(localizer().selectedLocaleCode(), "de_DE");

    // Only localizedValueForKey falls back to the shipped strings.
    EXPECT_EQ(localizer().localizedStringForKey("NUV.SHIPPED"), "NUV.SHIPPED");
    // The fallback goes by the device's en_US, not the learner's de_DE: the English text comes
    // back, not "Mitgeliefert", with its character reference replaced.
    EXPECT_EQ(localizer().localizedValueForKey("NUV.SHIPPED"), "Shipped & sound");
    EXPECT_EQ(localizer().localizedValueForKey("NUV.ECHO"), "NUV.ECHO");
    EXPECT_EQ(localizer().localizedValueForKey("NUV.NOWHERE"), "NUV.NOWHERE");
    EXPECT_EQ(localizer().localizedValueForKey("NUV.OK"), "Gut & schön");
    // The two tables are separate: a key of the ZOVA table is unknown to the content lookup and
    // comes back as it was given.
    EXPECT_EQ(localizer().localizedStringForContentKey("NUV.OK"), "NUV.OK");
    // The flag decides whether a written backslash and n become a real line break.
    EXPECT_EQ(zova::NUVLocalizedString::localizedValue("VST.LINES", true), "one\ntwo");
    EXPECT_EQ(zova::NUVLocalizedString::localizedValue("VST.LINES", false), "one\\ntwo");

    // Character references are replaced in single lookups only.
    EXPECT_EQ(localizer().currentLocalizedStringsForKeys(std::nullopt)["NUV.OK"], platform::Value("Gut &amp; schön"));
    // With a list of keys each one is answered like a single lookup: references are replaced and
    // an unknown key gives itself. Without a list the stored table comes back raw.
    EXPECT_EQ(localizer().currentLocalizedStringsForKeys(std::vector<std::string>{"NUV.OK", "NUV.GONE"}),
              (Dictionary{{"NUV.OK", "Gut & schön"}, {"NUV.GONE", "NUV.GONE"}}));
    // An empty list counts as no list, so the whole content table is returned, unconverted.
    EXPECT_EQ(localizer().contentLocalizedStringsForKeys(std::vector<std::string>{}),
              (Dictionary{{"Lesson", "Lektion &lt;1&gt;"}}));

    // The German set is still stored, but with no preferred locale it must no longer answer.
    signIn(std::nullopt);
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "NUV.OK");
    EXPECT_EQ(localizer().selectedLocaleCode(), std::nullopt);
}

TEST_F(NUVLocalizationTest, ATableWrittenByTheStoreReadsBackUnchanged) {
    // Characters that a strings file has to escape or encode: quotes, a backslash, both kinds of
    // line ending, and an emoji outside the basic plane.
    Dictionary table{{"NUV.QUOTES", "\"quoted\" and \\ back"}, {"NUV.LINES", "a\nb\r\nc"}, {"NUV.WIDE", "日本語 😀"}};
    store("ja_JP", table);
    signIn("ja_JP");
    EXPECT_EQ(localizer().currentLocalizedStringsForKeys(std::nullopt), table);
    EXPECT_EQ(localizer().localizedStringForKey("NUV.WIDE"), "日本語 😀");
}

TEST_F(NUVLocalizationTest, ReloadsAfterClearAndWhenThePreferredLocaleChanges) {
    store("de_DE", {{"NUV.OK", "Gut"}});
    store("fr_FR", {{"NUV.OK", "Bien"}});
    signIn("de_DE");
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "Gut");
    store("de_DE", {{"NUV.OK", "Sehr gut"}});
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "Gut");  // still the tables in memory
    // Saving alone does not reach the tables in memory; after the clear the next lookup reads the
    // new set.
    localizer().clear();
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "Sehr gut");
    // No clear here: a different preferred locale is enough to make the next lookup load again.
    signIn("fr_FR");
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "Bien");
}

TEST_F(NUVLocalizationTest, TablesInMemoryAreReadable) {
    store("de_DE", {{"NUV.OK", "Gut"}}, Dictionary{{"Lesson", "Lektion"}});
    store("fr_FR", {{"NUV.OK", "Bien"}});
    signIn("de_DE");
    EXPECT_EQ(localizer().zovaLocalizations(), nullptr);  // nothing looked up yet
    EXPECT_EQ(localizer().contentLocalizations(), nullptr);

    // One lookup in the ZOVA table loads the content table as well, which is why both can be read
    // below.
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "Gut");
    ASSERT_TRUE(localizer().zovaLocalizations());
    EXPECT_EQ(localizer().zovaLocalizations()->dictionary(), (Dictionary{{"NUV.OK", "Gut"}}));
    ASSERT_TRUE(localizer().contentLocalizations());
    EXPECT_EQ(localizer().contentLocalizations()->dictionary(), (Dictionary{{"Lesson", "Lektion"}}));

    signIn("fr_FR");
    // Reading the tables does not load them, so a lookup must come first to bring in the French
    // set. The German content table must not linger beside it.
    EXPECT_EQ(localizer().localizedStringForKey("NUV.OK"), "Bien");
    ASSERT_TRUE(localizer().zovaLocalizations());
    EXPECT_EQ(localizer().zovaLocalizations()->text("NUV.OK"), "Bien");
    EXPECT_EQ(localizer().contentLocalizations(), nullptr);  // the French set has no content table

    localizer().clear();
    EXPECT_EQ(localizer().zovaLocalizations(), nullptr);
}

// Naming a locale changes the rules: texts come back raw and an unknown key gives null rather than
// itself.
TEST_F(NUVLocalizationTest, OtherLocalesTables) {
    store("de_DE", {{"NUV.OK", "Gut &amp;"}, {"NUV.NO", "Nein"}});
    store("it_IT", {});
    store("fr_FR", {{"NUV.OK", "Bien"}});
    signIn("de_DE");
    std::vector<std::string> keys{"NUV.OK", "NUV.MISSING"};
    EXPECT_EQ(localizer().localizedStringsForKeys(keys, "fr_FR"),
              (Dictionary{{"NUV.OK", "Bien"}, {"NUV.MISSING", nullptr}}));
    // es_ES was never stored and it_IT is stored empty; both fall back to the preferred German
    // table, with "&amp;" left as it is.
    for (const char* code : {"es_ES", "it_IT"})
        EXPECT_EQ(localizer().localizedStringsForKeys(keys, std::string(code)),
                  (Dictionary{{"NUV.OK", "Gut &amp;"}, {"NUV.MISSING", nullptr}}))
            << code;
    EXPECT_EQ(localizer().localizedStringsForKeys(std::nullopt, std::string("fr_FR")),
              (Dictionary{{"NUV.OK", "Bien"}}));
    // Without a locale the call behaves like ordinary lookups again: "Gut &" is converted and the
    // missing key gives itself.
    EXPECT_EQ(localizer().localizedStringsForKeys(keys, std::nullopt),
              (Dictionary{{"NUV.OK", "Gut &"}, {"NUV.MISSING", "NUV.MISSING"}}));
}

TEST_F(NUVLocalizationTest, AvailableLocalesListEachCodeOnce) {
    store("de_DE", {{"NUV.WELCOME.URL.LOCALECODE", "de_DE"}, {"NUV.SUBTITLE.FALLBACK.LOCALECODES", "en_US,fr_FR"}});
    store("de_AT",
          {{"NUV.WELCOME.URL.LOCALECODE", "de_DE"}, {"NUV.SUBTITLE.FALLBACK.LOCALECODES", "de_DE,en_US, it_IT"}});
    store("fr_FR", {{"NUV.WELCOME.URL.LOCALECODE", "fr_FR"}, {"NUV.SUBTITLE.FALLBACK.LOCALECODES", ""}});
    signIn("de_DE",
           platform::Value(platform::Array{Dictionary{{"localeCode", "de_DE"}}, Dictionary{{"localeDesc", "?"}},
                                           Dictionary{{"localeCode", "de_AT"}}, Dictionary{{"localeCode", "xx_XX"}},
                                           Dictionary{{"localeCode", "fr_FR"}}}));
    // Each table adds its own code, then its fallbacks, skipping what is already listed. de_DE
    // gives de_DE, en_US, fr_FR; de_AT adds only " it_IT", with the space after the comma kept;
    // fr_FR adds nothing new. The entry without a localeCode and xx_XX, which has no stored table,
    // add nothing.
    EXPECT_EQ(localizer().availableLocales(), (std::vector<std::string>{"de_DE", "en_US", "fr_FR", " it_IT"}));

    std::vector<std::string> list{"en_US"};
    // en_US is already in the list and the second pt_BR repeats the first, so the list grows by
    // one.
    NUVLocalization::addFallbackLocales(Dictionary{{"NUV.SUBTITLE.FALLBACK.LOCALECODES", "pt_BR,en_US,pt_BR"}}, list);
    EXPECT_EQ(list, (std::vector<std::string>{"en_US", "pt_BR"}));
    // A null in place of the text leaves the list at two.
    NUVLocalization::addFallbackLocales(Dictionary{{"NUV.SUBTITLE.FALLBACK.LOCALECODES", nullptr}}, list);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(NUVLocalizationTest, ShippedStringsFollowTheDeviceLanguage) {
    // There is no folder for de_CH, so the language part picks the German table. A key missing
    // there is not looked up in English; the English table serves only when the language has no
    // table at all, as with fr_FR below. Texts come back raw from this call.
    platform::Locale::setCurrent("de_CH");
    EXPECT_EQ(NUVLocalization::shippedStringForKey("NUV.SHIPPED"), "Mitgeliefert");
    EXPECT_EQ(NUVLocalization::shippedStringForKey("NUV.PACKAGE.LOCALECODE"), std::nullopt);  // not in the German table
    platform::Locale::setCurrent("fr_FR");
    EXPECT_EQ(NUVLocalization::shippedStringForKey("NUV.SHIPPED"), "Shipped &amp; sound");
    EXPECT_EQ(NUVLocalization::shippedStringForKey("NUV.NOWHERE"), std::nullopt);
}

TEST_F(NUVLocalizationTest, PrincipalLocaleAndHelpPackage) {
    signIn("de_DE");
    // No de_DE set is stored yet, so the answer comes from the package locale in the shipped
    // English table.
    EXPECT_EQ(zova::NUVCommonLocalization::userPrincipalLocale(), "en_GB");
    store("de_DE", {{"NUV.TOS.URL", "https://content.example.com/public/zova_tos/1.0/de_DE/index.html"}});
    // Drops what the first call may have left in memory, so that the set just stored is read.
    localizer().clear();
    EXPECT_EQ(zova::NUVCommonLocalization::userPrincipalLocale(), "de_DE");

    platform::Locale::setCurrent("de_DE");  // the German shipped table has no package locale
    signIn(std::nullopt);
    // With neither a stored set nor a package locale in the German table, the answer is the fixed
    // en_US.
    EXPECT_EQ(zova::NUVCommonLocalization::userPrincipalLocale(), "en_US");
    EXPECT_FALSE(zova::NUVCommonLocalization::helpPackageExists());

    // Back on the English table the locale is en_GB again, so the package is looked for in that
    // folder and found only once its index.html is written.
    platform::Locale::setCurrent("en_US");
    EXPECT_FALSE(zova::NUVCommonLocalization::helpPackageExists());
    auto url = zova::NUVHelpPersistentService::helpFilePathUrl("en_GB");
    ASSERT_TRUE(url);
    std::string folder = container_.path() + "/Documents/Common/en_GB/HELP";
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/index.html", platform::Text::data("<html/>")));
    EXPECT_TRUE(zova::NUVCommonLocalization::helpPackageExists());
}

TEST_F(NUVLocalizationTest, TheShippedTableHoldsTheTextsOfTheSignInScreens) {
    // Reads the real resources of the source tree instead of the fixture's small tables; TearDown
    // resets the path. The device locale is still the en_US from SetUp.
    platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
    for (const char* key :
         {"NUV.PACKAGE.LOCALECODE", "NUV.MAINTENANCE.TITLE", "NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE",
          "NUV.SIGNIN.FAILED.ERROR", "NUV.SIGNIN.FAILED.ERROR.DESCRIPTION", "NUV.SIGNIN.UNAUTHORIZED.ERROR.DESCRIPTION",
          "NUV.NETWORK.UNAVAILABLE", "NUV.SIGNIN.SIGNINGIN.MESSAGE.TITLE", "NUV.ALERT.OK.TITLE"}) {
        auto text = NUVLocalization::shippedStringForKey(key);
        ASSERT_TRUE(text) << key;
        EXPECT_FALSE(text->empty()) << key;
    }
}

// Lookups on two threads while a third clears: every lookup sees a whole table.
TEST_F(NUVLocalizationTest, LookupsStayWholeWhileAnotherThreadClears) {
    // Everything is stored and the learner signed in before the threads start, so clearing is the
    // only change they meet.
    store("de_DE", {{"NUV.OK", "Gut"}}, Dictionary{{"C", "Inhalt"}});
    signIn("de_DE");
    std::atomic<bool> stop = false;
    // The threads only count mismatches, and the one check is made after all of them have ended.
    std::atomic<int> wrong = 0;
    auto lookups = [&] {
        for (int i = 0; i < 300; ++i) {
            if (localizer().localizedStringForKey("NUV.OK") != "Gut") ++wrong;
            // Both tables arrive in one call, so a clear between two separate reads cannot explain
            // a missing one: they must be complete and present together.
            localizer().preferredLocaleDictionaryCompletion(
                [&](const NUVLocalization::TablePointer& zova, const NUVLocalization::TablePointer& content) {
                    if (!zova || !content || zova->text("NUV.OK") != "Gut" || content->text("C") != "Inhalt") ++wrong;
                });
        }
    };
    // Clears without a pause, forcing reloads all through the lookups.
    std::thread clearer([&] {
        while (!stop) localizer().clear();
    });
    std::thread a(lookups), b(lookups);
    // The lookup threads are joined first, so clearing goes on through all 600 rounds. Only then
    // is stop set; joining the clearer before that would never return.
    a.join();
    b.join();
    stop = true;
    clearer.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
