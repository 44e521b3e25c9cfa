/*
 * Tests Credential::QueryAuthToken against the local sign-in service. Passwords containing form
 * characters must still sign in. Refusals, and replies without a token, must raise LibraryError
 * and leave Auth empty. The token must be read only up to the end of its line.
 */
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "vantrel/Credential.h"
#include "vantrel/Errors.h"

using namespace vantrel;

namespace {

using SignIn = ServiceFixture;

TEST_F(SignIn, PasswordsWithFormCharactersSignIn) {
    // The last password contains &Passwd=, so the body check below shows it cannot add a second
    // form field.
    for (const std::string password : {"a&b", "x=y", "p+q", "100% sure", "pässwörd", "a&Passwd=b"}) {
        service.AddAccount("carol@example.com", password);
        Credential c;
        c.SetUserName("carol@example.com");
        c.SetPassword(password);
        // A successful sign-in returns an empty string and stores the token in Auth.
        EXPECT_EQ("", c.QueryAuthToken()) << password;
        EXPECT_FALSE(c.Auth().empty()) << password;
    }
    const auto seen = service.Requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ("application/x-www-form-urlencoded", seen.back().Header("Content-Type"));
    // Form encoding turns @ into %40, & into %26 and = into %3D, so the whole password stays one
    // field.
    EXPECT_EQ("Email=carol%40example.com&Passwd=a%26Passwd%3Db&source=Quillet1.0.0&service=cl&accountType=HOSTED_OR_GOOGLE",
              seen.back().Body);
}

TEST_F(SignIn, RefusalsAndRepliesWithoutATokenFail) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> fault;  // empty: the service's own answer
        const char* password;
        const char* description;
    } cases[] = {
        {"wrong password", {}, "wrong", "Error=BadAuthentication\n"},
        {"200 without Auth=", {{"status", "200"}, {"body", "SID=sid-secret\nLSID=lsid-secret\n"}}, "secret",
         "The sign-in reply holds no Auth token"},
        {"200 with an empty token", {{"status", "200"}, {"body", "SID=sid-secret\nAuth=\n"}}, "secret",
         "The sign-in reply holds no Auth token"},
        {"server error", {{"status", "500"}, {"body", "Error=ServiceUnavailable"}}, "secret", "Error=ServiceUnavailable"},
    };
    for (const Case& c : cases) {
        if (!c.fault.empty()) {
            auto fault = c.fault;
            fault["path"] = "/accounts/ClientLogin";
            // The fault matches only the sign-in path and fires once, so it cannot reach the next
            // case.
            fault["times"] = "1";
            service.AddFault(fault);
        }
        Credential credential;
        credential.SetUserName("alice@example.com");
        credential.SetPassword(c.password);
        try {
            credential.QueryAuthToken();
            ADD_FAILURE() << c.name << ": signed in";
        } catch (const LibraryError& e) {
            EXPECT_EQ(777, e.Number()) << c.name;
            EXPECT_EQ("", e.Source()) << c.name;
            // A refusal by status keeps the reply body as the description; a 200 without a
            // nonempty Auth= line gets the fixed message.
            EXPECT_EQ(c.description, e.Description()) << c.name;
        }
        EXPECT_EQ("", credential.Auth()) << c.name;
    }
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("Auth FaultError=BadAuthentication")) << log;
    // The SID and LSID values from the fault bodies must not be written to the log.
    EXPECT_EQ(std::string::npos, log.find("sid-secret")) << "a sign-in reply's secrets stay out of the log";
}

TEST_F(SignIn, TheTokenEndsWithItsLine) {
    service.AddFault({{"path", "/accounts/ClientLogin"}, {"status", "200"}, {"body", "SID=a\nLSID=b\nAuth=tok-123\nExpires=never\n"}});
    Credential c;
    c.SetUserName("alice@example.com");
    c.SetPassword("secret");
    c.QueryAuthToken();
    // The token ends at its newline, so the Expires line after it is left out.
    EXPECT_EQ("tok-123", c.Auth());
}

}  // namespace
