// The pieces that need no server: names matched by namespace whatever the prefix, which addresses
// may carry credentials, and folding of long lines.
#include "caldav/DavAddress.h"
#include "caldav/DavClient.h"
#include "caldav/DavError.h"
#include "caldav/DavXml.h"
#include "caldav/ResourceMap.h"
#include "caldav/ResourceText.h"

#include <gtest/gtest.h>

namespace {

TEST(DavXml, ElementsAreMatchedByNamespaceWhateverThePrefix) {
    const char* replies[] = {
        "<D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:response><D:href>/c/a.ics</D:href>"
        "<D:propstat><D:prop><D:getetag>\"1\"</D:getetag><C:calendar-data>BEGIN:VCALENDAR</C:calendar-data></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response><D:sync-token>t1</D:sync-token></D:multistatus>",
        "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/c/a.ics</d:href><d:propstat><d:prop><d:getetag>\"1\""
        "</d:getetag><cal:calendar-data xmlns:cal=\"urn:ietf:params:xml:ns:caldav\"><![CDATA[BEGIN:VCALENDAR]]>"
        "</cal:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
        "<d:sync-token>t1</d:sync-token></d:multistatus>",
        "<multistatus xmlns=\"DAV:\"><response><href>/c/a.ics</href><propstat><prop><getetag>\"1\"</getetag>"
        "<calendar-data xmlns=\"urn:ietf:params:xml:ns:caldav\">BEGIN:VCALENDAR</calendar-data></prop>"
        "<status>HTTP/1.1 200 OK</status></propstat><propstat><prop><displayname/></prop>"
        "<status>HTTP/1.1 404 Not Found</status></propstat></response><sync-token>t1</sync-token></multistatus>",
    };
    for (const char* xml : replies) {
        caldav::Multistatus ms;
        ASSERT_TRUE(caldav::ParseMultistatus(xml, ms)) << xml;
        ASSERT_EQ(ms.Responses.size(), 1u) << xml;
        const caldav::DavResponse& r = ms.Responses[0];
        EXPECT_EQ(r.Href, "/c/a.ics");
        ASSERT_NE(r.Find(caldav::kDavNs, "getetag"), nullptr) << xml;
        EXPECT_EQ(r.Find(caldav::kDavNs, "getetag")->Text, "\"1\"");
        ASSERT_NE(r.Find(caldav::kCalDavNs, "calendar-data"), nullptr) << xml;
        EXPECT_EQ(r.Find(caldav::kCalDavNs, "calendar-data")->Text, "BEGIN:VCALENDAR");
        EXPECT_EQ(r.Find(caldav::kDavNs, "displayname"), nullptr) << "a property the server did not find";
        EXPECT_EQ(ms.SyncToken, "t1");
    }
    // The same local name in another namespace is not the DAV element.
    caldav::Multistatus other;
    EXPECT_FALSE(caldav::ParseMultistatus("<multistatus xmlns=\"urn:other\"/>", other));
    EXPECT_TRUE(caldav::NamesPrecondition("<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>", caldav::kDavNs,
                                          "valid-sync-token"));
}

TEST(DavAddress, CredentialsTravelOnlyEncryptedOrToThisComputer) {
    const struct {
        const char* Address;
        bool Safe;
    } cases[] = {
        {"https://dav.example.org/cal/", true},     {"http://127.0.0.1:5232/", true},
        {"http://127.8.9.1/", true},                {"http://localhost:8080/x/", true},
        {"http://[::1]:8080/", true},               {"http://dav.example.org/cal/", false},
        {"http://127.0.0.1.example.org/", false},   {"http://localhost.example.org/", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(caldav::IsSafeAddress(c.Address), c.Safe) << c.Address;

    caldav::DavClient client("alice", "secret");
    try {
        client.Send("PROPFIND", "http://dav.example.org/cal/");
        ADD_FAILURE() << "sent in plain text";
    } catch (const caldav::DavError& e) {
        EXPECT_NE(std::string(e.what()).find("https://"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
    }
    EXPECT_EQ(client.Requests(), 0);

    // A password typed into the address would reach the logs and the calendar list.
    EXPECT_TRUE(caldav::CarriesCredentials("https://alice:secret@dav.example.org/"));
    EXPECT_FALSE(caldav::CarriesCredentials("https://dav.example.org/alice/"));
    EXPECT_THROW(client.Send("PROPFIND", "http://alice:secret@127.0.0.1:1/"), caldav::DavError);
    EXPECT_EQ(client.Requests(), 0);
}

TEST(DavAddress, ServerReferencesResolveAgainstTheirAddress) {
    EXPECT_EQ(caldav::ResolveAddress("http://127.0.0.1:5232/.well-known/caldav", "/alice/"), "http://127.0.0.1:5232/alice/");
    EXPECT_EQ(caldav::ResolveAddress("https://h/a/b/", "c.ics"), "https://h/a/b/c.ics");
    EXPECT_EQ(caldav::ResolveAddress("https://h/a/", "https://other/x/"), "https://other/x/");
    EXPECT_EQ(caldav::PathOf("https://h:8443/a/b%20c/"), "/a/b%20c/");
}

// Every collection of one server finds the account's one password; another port or scheme is
// another server.
TEST(DavAddress, OneServerOnePasswordName) {
    EXPECT_EQ(caldav::AccountService("https://Dav.Example.org/cal/me/work/"), "CalDAV https://dav.example.org");
    EXPECT_EQ(caldav::AccountService("https://dav.example.org/cal/me/home/"),
              caldav::AccountService("https://dav.example.org/.well-known/caldav"));
    EXPECT_EQ(caldav::AccountService("http://127.0.0.1:5232/me/work/"), "CalDAV http://127.0.0.1:5232");
    EXPECT_NE(caldav::AccountService("http://127.0.0.1:5232/"), caldav::AccountService("http://127.0.0.1:5233/"));
}

TEST(ResourceText, LongLinesAreFoldedBetweenCharacters) {
    std::string summary = "SUMMARY:";
    while (summary.size() < 300) summary += "\xC3\xA9t\xC3\xA9 ";  // two-byte letters across every cut
    const std::string folded = caldav::Folded(summary + "\r\n");
    std::string unfolded;
    size_t from = 0;
    while (from < folded.size()) {
        const size_t end = folded.find("\r\n", from);
        const std::string line = folded.substr(from, end - from);
        EXPECT_LE(line.size(), 75u);
        EXPECT_NE(static_cast<unsigned char>(line.back()) & 0xC0, 0xC0u) << "a character cut in two";
        unfolded += from == 0 ? line : line.substr(1);
        from = end + 2;
    }
    EXPECT_EQ(unfolded, summary);
}

TEST(ResourceMap, EncodesEveryKindOfUidAndRefusesDamage) {
    caldav::ResourceMap m;
    m.Put("plain-uid@host", {"/cal/plain-uid@host.ics", "\"e1\""});
    m.Put("with space,comma/slash%", {"/cal/orvelle-1.ics", ""});
    const auto back = caldav::ResourceMap::Decode(m.Encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
    EXPECT_FALSE(caldav::ResourceMap::Decode("uid-without-path"));
    EXPECT_FALSE(caldav::ResourceMap::Decode("a,%zz,b"));
}

}  // namespace
