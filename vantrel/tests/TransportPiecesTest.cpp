// The pieces of the transport that need no service: encoding, lists, addresses, settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vantrel/Base64.h"
#include "vantrel/Credential.h"
#include "vantrel/Errors.h"
#include "vantrel/ProxySetting.h"
#include "vantrel/ServiceAddress.h"
#include "vantrel/Util.h"

using namespace vantrel;

// Each 3 input bytes become 4 characters, and a CRLF follows every 72 characters. So 54 bytes give
// 18 full groups, which is 72 characters plus the break, 74 in all.
TEST(Base64, EncodesPadsAndBreaksLinesAsMailDoes) {
    Base64 b;
    EXPECT_EQ("YWI=", b.Encode("ab"));
    EXPECT_EQ("YQ==", b.Encode("a"));
    EXPECT_EQ("dXNlcjpwYXNz", b.Encode("user:pass"));
    const std::string long54(54, 'x');
    const std::string encoded = b.Encode(long54);
    EXPECT_EQ(74u, encoded.size());
    EXPECT_EQ("\r\n", encoded.substr(72));
    // 53 characters: the padding stands before the line break.
    const std::string e53 = b.Encode(std::string(53, 'x'));
    // 53 bytes still fill 18 groups, but the last group lacks a byte, so position 71 holds one "="
    // just before the CRLF.
    EXPECT_EQ("=\r\n", e53.substr(71));
    // The round trip covers the empty string, multi-byte UTF-8 and 100 bytes. 100 bytes encode
    // past 72 characters, so Decode has to accept the line break that Encode inserted.
    for (const std::string& s : std::vector<std::string>{"", "a", "ab", "abc", "p\xC3\xA4ss:w\xC3\xB6rd", std::string(100, 'q')})
        EXPECT_EQ(s, b.Decode(b.Encode(s))) << s;
    // Input whose length is not a multiple of 4 must throw a LibraryError carrying the Base64
    // error number, source and message checked below.
    try {
        b.Decode("abc");
        FAIL() << "a length that is not a multiple of 4";
    } catch (const LibraryError& e) {
        EXPECT_EQ(kErrBase64, e.Number());
        EXPECT_EQ("MyDecode", e.Source());
        EXPECT_EQ("Input string is not valid Base64.", e.Description());
    }
}

// Indexes start at 0 and matching is case-sensitive. An item must equal the whole text between
// bars, so a query that itself contains a bar never matches.
TEST(Util, BarSeparatedLists) {
    EXPECT_EQ(0, IndexOfItem("GET|POST|PUT|DELETE", "GET"));
    EXPECT_EQ(3, IndexOfItem("GET|POST|PUT|DELETE", "DELETE"));
    EXPECT_EQ(-1, IndexOfItem("GET|POST|PUT|DELETE", "get"));
    EXPECT_EQ(-1, IndexOfItem("GET|POST", "GET|POST"));
    EXPECT_EQ("alert", ItemAt("none|audio|alert|email|procedure|sms", 2));
    // An empty slot between two bars is a real item and comes back as an empty string.
    EXPECT_EQ("", ItemAt("a||c", 1));
    // The list has six items, indexes 0 to 5, so -1 and 6 both lie outside and must throw error
    // number 9.
    for (int outside : {-1, 6}) {
        try {
            ItemAt("none|audio|alert|email|procedure|sms", outside);
            FAIL() << outside;
        } catch (const LibraryError& e) {
            EXPECT_EQ(9, e.Number());
        }
    }
}

// The scheme test ignores case and the port and path stay as they are. Loopback hosts keep plain
// http: any 127.x.x.x address, localhost and [::1].
TEST(ServiceAddress, SecretsTravelOverHttpsUnlessTheServiceIsOnThisMachine) {
    struct Case {
        const char* url;
        const char* secured;
    } cases[] = {
        {"http://www.google.com/calendar/feeds/x/private/full", "https://www.google.com/calendar/feeds/x/private/full"},
        {"HTTP://calendar.example:8080/x", "https://calendar.example:8080/x"},
        {"https://www.google.com/accounts/ClientLogin", "https://www.google.com/accounts/ClientLogin"},
        {"http://127.0.0.1:4000/calendar/feeds/a/private/full", "http://127.0.0.1:4000/calendar/feeds/a/private/full"},
        {"http://127.3.2.1/x", "http://127.3.2.1/x"},
        {"http://localhost:81/x", "http://localhost:81/x"},
        {"http://[::1]:81/x", "http://[::1]:81/x"},
        // Names that only look local are not.
        {"http://127.0.0.1.example.com/x", "https://127.0.0.1.example.com/x"},
        {"http://user@127.0.0.1@evil.example/x", "https://user@127.0.0.1@evil.example/x"},
        {"http://localhost.example/x", "https://localhost.example/x"},
    };
    // The lookalike cases decide by the real host. That host is the part after the last "@", and
    // it is not merely a prefix of the name.
    for (const Case& c : cases) EXPECT_EQ(c.secured, SecureUrl(c.url)) << c.url;
}

// Setting either the user name or the password clears Auth and Cookie, while the new value itself
// is kept.
TEST(Credential, ChangingTheAccountForgetsTheSession) {
    Credential c;
    c.SetAuth("token");
    c.SetCookie("a=b");
    c.SetUserName("alice@example.com");
    EXPECT_EQ("", c.Auth());
    EXPECT_EQ("", c.Cookie());
    c.SetAuth("token");
    c.SetCookie("a=b");
    c.SetPassword("secret");
    EXPECT_EQ("", c.Auth());
    EXPECT_EQ("", c.Cookie());
    EXPECT_EQ("alice@example.com", c.UserName());
    EXPECT_EQ("secret", c.Password());
}

// Each process gets its own temp folder, and ORVELLE_DATA_DIR points at it. The tests rely on
// ProxySetting finding Setting.xml there, and TearDown removes it all.
class ProxySettingFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("vantrel-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        setenv("ORVELLE_DATA_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ORVELLE_DATA_DIR");
        std::filesystem::remove_all(folder);
    }
    // The stream truncates, so each call replaces the whole file. The fragment is wrapped in
    // setting and weather elements.
    void Write(const std::string& weather) {
        std::ofstream(folder / "Setting.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<setting><weather>" << weather
                                              << "</weather></setting>";
    }
    std::filesystem::path folder;
};

// Only the exact text "True" counts as true, and the password's surrounding spaces survive.
TEST_F(ProxySettingFile, ReadsTheSixValuesAndOnlyExactTrueCounts) {
    Write("<usehttpproxy>False</usehttpproxy><useproxy>True</useproxy><proxyserver>proxy.lan</proxyserver>"
          "<proxyport>3128</proxyport><proxyusername>me</proxyusername><proxypassword> p w </proxypassword>");
    ProxySetting s;
    s.init();
    EXPECT_FALSE(s.UseHttpProxy());
    EXPECT_TRUE(s.UseProxy());
    EXPECT_EQ("proxy.lan", s.ProxyServer());
    EXPECT_EQ("3128", s.ProxyPort());
    EXPECT_EQ("me", s.ProxyUserName());
    EXPECT_EQ(" p w ", s.ProxyPassword());

    Write("<usehttpproxy>true</usehttpproxy><useproxy>TRUE</useproxy><proxyserver/><proxyport/><proxyusername/>"
          "<proxypassword/>");
    // Calling init again on the same object reads afresh: "true" and "TRUE" now leave both flags
    // false.
    s.init();
    EXPECT_FALSE(s.UseHttpProxy());
    EXPECT_FALSE(s.UseProxy());
}

// Three cases must throw: no file, a file lacking five of the six values, and XML that breaks off.
TEST_F(ProxySettingFile, AMissingOrIncompleteFileFails) {
    EXPECT_THROW(ProxySetting().init(), LibraryError);
    Write("<useproxy>True</useproxy>");
    EXPECT_THROW(ProxySetting().init(), LibraryError);
    std::ofstream(folder / "Setting.xml") << "<setting><weather>";
    EXPECT_THROW(ProxySetting().init(), LibraryError);
}
