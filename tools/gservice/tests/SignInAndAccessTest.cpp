/*
 * Drives a local StandIn calendar service over HTTP through ServiceClient and checks sign-in, who
 * may read private and public feeds, and how calendars are listed and created. Each test gets a
 * fresh StandIn with the two accounts from SetUp. Each client keeps its own token and cookie, so a
 * newly built client starts unauthenticated. A private read needs a token first, then answers one
 * 302 by taking the session cookie and sending again. ServiceClient's Get and Post do that resend
 * themselves and Send does not, so tests that must see the 302 use Send.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "ServiceClient.h"

using gservice::StandIn;

namespace {

class SignInAndAccess : public ::testing::Test {
protected:
    void SetUp() override {
        // The "&", "=" and "+" in this password only survive a form body when percent-encoded,
        // which the second refused case below depends on.
        service.AddAccount("alice@example.com", "p&ss=w+rd");
        service.AddAccount("bob@example.com", "bob-secret");
    }
    // The fixture is rebuilt for every test, so accounts, calendars and shares added by one test
    // are not seen by another.
    StandIn service;
};

TEST_F(SignInAndAccess, SignInGivesTheTokenOnTheLastLineOrRefusesWith403) {
    ServiceClient client(service);
    // SignIn percent-encodes the address and password itself, so the raw password is passed here.
    ServiceReply ok = client.SignIn("alice@example.com", "p&ss=w+rd");
    ASSERT_EQ(200, ok.Status) << ok.Body;
    // SignInRaw keeps the text between "Auth=" and the next newline only when the status is 200.
    ASSERT_FALSE(client.FToken.empty());
    // Matching the end of the body with the newline shows the token line is the last one and
    // nothing follows it.
    EXPECT_TRUE(ok.Body.ends_with("Auth=" + client.FToken + "\n")) << ok.Body;

    struct Case {
        const char* form;
    } refused[] = {
        {"Email=alice%40example.com&Passwd=wrong&source=t&service=cl&accountType=HOSTED_OR_GOOGLE"},
        // The password as typed but not encoded: "&", "=" and "+" change what the service reads.
        {"Email=alice%40example.com&Passwd=p&ss=w+rd&source=t&service=cl&accountType=HOSTED_OR_GOOGLE"},
        {"Email=nobody%40example.com&Passwd=x&source=t&service=cl&accountType=HOSTED_OR_GOOGLE"},
        {"Email=alice%40example.com&Passwd=p%26ss%3Dw%2Brd&source=t&service=xapi&accountType=HOSTED_OR_GOOGLE"},
    };
    // A fresh client per case sends no Authorization header. The cases are a wrong password, the
    // unencoded password, an unknown account, and the right credentials for a service other than
    // the one SignIn names.
    for (const Case& c : refused) {
        ServiceClient other(service);
        ServiceReply r = other.SignInRaw(c.form);
        EXPECT_EQ(403, r.Status) << c.form;
        // The whole body is compared, so a refusal must carry no token line at all.
        EXPECT_EQ("Error=BadAuthentication\n", r.Body) << c.form;
    }
}

TEST_F(SignInAndAccess, PrivatePathsNeedAValidTokenAndTheSessionCookie) {
    const std::string feed = "/calendar/feeds/alice%40example.com/private/full";
    ServiceClient anonymous(service);
    // Without a token both a named feed and the "default" path answer 401.
    EXPECT_EQ(401, anonymous.Send("GET", feed).Status);
    EXPECT_EQ(401, anonymous.Send("GET", "/calendar/feeds/default/owncalendars/full").Status);
    // A token the service never issued is refused the same way as no token.
    anonymous.FToken = "made-up";
    EXPECT_EQ(401, anonymous.Send("GET", feed).Status);

    ServiceClient alice(service);
    ASSERT_EQ(200, alice.SignIn("alice@example.com", "p&ss=w+rd").Status);
    // Send does not follow the 302, so the session step after a good sign-in can be observed.
    ServiceReply first = alice.Send("GET", feed);
    ASSERT_EQ(302, first.Status);
    const std::string cookie = first.Header("Set-Cookie");
    EXPECT_NE(std::string::npos, cookie.find('='));
    // The client returns the header verbatim as its Cookie header, so the cookie must be a bare
    // name=value with no attributes.
    EXPECT_EQ(std::string::npos, cookie.find(';')) << "a bare name=value cookie";
    alice.FCookie = cookie;
    EXPECT_EQ(200, alice.Send("GET", feed).Status);

    // Bob may not read Alice's calendar; the same path through public visibility is refused
    // while the calendar is not public.
    ServiceClient bob(service);
    ASSERT_EQ(200, bob.SignIn("bob@example.com", "bob-secret").Status);
    // Get answers the 302 itself, so this 403 is the ownership check on a signed-in reader, not a
    // missing session.
    EXPECT_EQ(403, bob.Get(feed).Status);
    ServiceClient nobody(service);
    // With no token at all, the public path of a calendar that is not public gives 403, not 401.
    EXPECT_EQ(403, nobody.Send("GET", "/calendar/feeds/alice%40example.com/public/full").Status);
    // A feed of an account that does not exist gives 404 to a signed-in caller.
    EXPECT_EQ(404, bob.Get("/calendar/feeds/nobody%40example.com/private/full").Status);
}

TEST_F(SignInAndAccess, PublicCalendarsAreReadWithoutAToken) {
    // The anonymous reads below only succeed because this calendar is created with the public flag
    // set.
    const std::string id = service.AddCalendar("alice@example.com", "Holidays", true);
    service.AddEvent(id, "<title>New Year</title><gd:when startTime='2027-01-01' endTime='2027-01-02'/>");
    ServiceClient anonymous(service);
    // The id is used as one path segment, so it is percent-encoded like the account ids in the
    // paths above, where "@" is "%40".
    const std::string encoded = StandIn::Encode(id);
    ServiceReply feed = anonymous.Send("GET", "/calendar/feeds/" + encoded + "/public/full");
    ASSERT_EQ(200, feed.Status) << feed.Body;
    EXPECT_NE(std::string::npos, feed.Body.find("New Year"));
    // The same public calendar is also served as iCalendar, with the event title as a SUMMARY
    // line.
    ServiceReply ics = anonymous.Send("GET", "/calendar/ical/" + encoded + "/public/basic.ics");
    ASSERT_EQ(200, ics.Status);
    EXPECT_NE(std::string::npos, ics.Body.find("SUMMARY:New Year"));
    // Writing is never public.
    EXPECT_EQ(401, anonymous.Send("POST", "/calendar/feeds/" + encoded + "/private/full/batch", "<feed/>").Status);
}

TEST_F(SignInAndAccess, CalendarListsAndCreation) {
    const std::string shared = service.AddCalendar("bob@example.com", "Team");
    // The share grants the first account read access to the second account's calendar. It should
    // appear in allcalendars with that access level, but not in owncalendars.
    service.Admin("POST", "/admin/shares", {{"calendar", shared}, {"account", "alice@example.com"}, {"access", "read"}});
    ServiceClient alice(service);
    ASSERT_EQ(200, alice.SignIn("alice@example.com", "p&ss=w+rd").Status);

    const std::string entry =
        "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005' "
        "xmlns:Vantrel='http://schemas.google.com/gCal/2005'><title type='text'>Work</title>"
        "<summary type='text'></summary><Vantrel:hidden value='false'/><Vantrel:color value='#A32929'/></entry>";
    // Post answers the session's 302, so 201 is the reply to the creation itself.
    ServiceReply created = alice.Post("/calendar/feeds/default/owncalendars/full", entry);
    ASSERT_EQ(201, created.Status) << created.Body;

    // Maps each entry's title to "access color id-segment". A repeated title would overwrite its
    // earlier entry, so the size checks count distinct titles.
    auto read = [&](const std::string& feed) {
        ServiceReply r = alice.Get("/calendar/feeds/default/" + feed + "/full");
        EXPECT_EQ(200, r.Status);
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(r.Body.c_str()));
        std::map<std::string, std::string> byTitle;  // title → "accesslevel color id-segment"
        for (pugi::xml_node e : doc.document_element().children("entry")) {
            const std::string id = e.child_value("id");
            // pugixml matches element names literally, prefix included, so this only finds the
            // elements if the service writes that exact prefix.
            byTitle[e.child_value("title")] = std::string(e.child("Vantrel:accesslevel").attribute("value").value()) + " " +
                                              e.child("Vantrel:color").attribute("value").value() + " " +
                                              id.substr(id.rfind('/') + 1);
        }
        return byTitle;
    };
    const auto own = read("owncalendars");
    // The account's default calendar, titled with its address, plus the newly created "Work"
    // calendar.
    ASSERT_EQ(2u, own.size());
    // The default calendar's id segment is the account's encoded address.
    EXPECT_EQ("owner #2952A3 alice%40example.com", own.at("alice@example.com"));
    EXPECT_TRUE(own.at("Work").starts_with("owner #A32929 ")) << own.at("Work");
    EXPECT_TRUE(own.at("Work").ends_with("%40group.calendar.google.com")) << own.at("Work");
    const auto all = read("allcalendars");
    // Three entries: the two owned calendars plus the shared "Team" calendar.
    ASSERT_EQ(3u, all.size());
    EXPECT_TRUE(all.at("Team").starts_with("read ")) << all.at("Team");

    // The reply to a creation is the new calendar's entry, and its id names a usable feed.
    pugi::xml_document doc;
    doc.load_string(created.Body.c_str());
    const std::string id = doc.document_element().child_value("id");
    // The last segment of the reply's id is used directly as the feed's name in the path.
    EXPECT_EQ(200, alice.Get("/calendar/feeds/" + id.substr(id.rfind('/') + 1) + "/private/full").Status);
}

}  // namespace
