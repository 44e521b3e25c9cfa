/*
 * Tests the per-item helpers of the sync. ContentHash must ignore what saves and syncs write by
 * themselves but still see content. ItemKey and IsModified must read an occurrence and the mark.
 * The record codec must round-trip any key and refuse damage, MergeText must carry only the chosen
 * server fields, and KeptCopies must write its conflict and backup files where and as expected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testsupport/TempDir.h"
#include "testsupport/TextEdits.h"
#include "quillet/Event.h"
#include "sync/ComponentText.h"
#include "sync/FieldMerge.h"
#include "sync/ItemHash.h"
#include "sync/KeptCopies.h"
#include "sync/SyncRecord.h"

using namespace synccore;
using testenv::ReplaceFirst;
using testenv::Slurp;

namespace {

// A single event in full form, with a DTSTAMP and the modified mark; every variant below is made
// from it.
const std::string kEvent =
    "BEGIN:VEVENT\r\nUID:a@x\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:Dentist\r\nDTSTART:20270105T090000Z\r\n"
    "DTEND:20270105T100000Z\r\nX-VOD-ISMODIFIED:1\r\nEND:VEVENT\r\n";

}  // namespace

TEST(ItemHash, StampsAndMarksDoNotCountAsChangesButContentAndFoldingAreRead) {
    const std::string h = ContentHash(kEvent);
    // The stamp, the mark and an added LAST-MODIFIED line leave the hash as it is, and unfolding
    // makes "Den" plus a continuation line starting with a space read as "Dentist".
    EXPECT_EQ(ContentHash(ReplaceFirst(kEvent, "DTSTAMP:20270101T000000Z", "DTSTAMP:20280101T000000Z")), h);
    EXPECT_EQ(ContentHash(ReplaceFirst(kEvent, "X-VOD-ISMODIFIED:1\r\n", "")), h);
    EXPECT_EQ(ContentHash(ReplaceFirst(kEvent, "SUMMARY:Dentist", "SUMMARY:Den\r\n tist")), h);  // folded the same
    EXPECT_EQ(ContentHash(ReplaceFirst(kEvent, "END:VEVENT", "LAST-MODIFIED:20270102T000000Z\r\nEND:VEVENT")), h);
    // A trailing space, a start moved by 15 minutes and an added alarm each change the hash.
    EXPECT_NE(ContentHash(ReplaceFirst(kEvent, "Dentist", "Dentist ")), h);
    EXPECT_NE(ContentHash(ReplaceFirst(kEvent, "T090000Z", "T091500Z")), h);
    EXPECT_NE(ContentHash(ReplaceFirst(kEvent, "END:VEVENT", "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT")), h);
}

TEST(ItemHash, TheKeyOfAnOccurrenceHoldsItsRecurrenceId) {
    auto e = quillet::Event::Parse("UID:s@x\r\nRECURRENCE-ID:20270105T090000Z\r\nDTSTART:20270105T100000Z\r\n");
    // An occurrence's key is its UID, '|' and its RECURRENCE-ID as a number of seconds; a series
    // gets its UID alone.
    EXPECT_EQ(ItemKey(*e), "s@x|" + std::to_string(4008301200LL));
    auto series = quillet::Event::Parse("UID:a@x\r\nDTSTART:20270105T090000Z\r\nX-VOD-ISMODIFIED:1\r\n");
    EXPECT_EQ(ItemKey(*series), "a@x");
    EXPECT_TRUE(IsModified(*series));
    // Quillet's own text of an item (no BEGIN and END) reads as the same item.
    EXPECT_EQ(ContentHash(*series), ContentHash("BEGIN:VEVENT\r\n" + series->ToString() + "END:VEVENT\r\n"));
    // Merging an item with itself gives its text back with a closing CRLF that Quillet's own text
    // lacks.
    EXPECT_EQ(MergeText(series->ToString(), series->ToString(), Carried{false, {"SUMMARY"}, true}), series->ToString() + "\r\n");
}

TEST(SyncRecordCodec, KeysWithAnyCharacterComeBackAndDamageIsRefused) {
    SyncRecord r;
    r.Put("plain@x", {"3", "00ff"});
    // The key holds a space, a comma, '%' and '|'; the tag holds quotes and a comma; the hash is
    // empty. The round trip thus covers escaping and an empty field.
    r.Put("spa ce,comma%|12", {"\"etag,1\"", ""});
    // Non-ASCII bytes are escaped one by one and come back unchanged.
    r.Put("Zürich ☃", {"", "ab"});
    const auto back = SyncRecord::Decode(r.Encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Entries(), r.Entries());
    EXPECT_TRUE(back->Present());
    // In turn: no format word, the wrong format, one comma, three commas, a '%' with one digit, an
    // empty key, and a word without a comma.
    for (const char* bad : {"", "2 a,b,c", "1 a,b", "1 a,b,c,d", "1 a%4,b,c", "1 ,b,c", "1 a b,c"})
        EXPECT_FALSE(SyncRecord::Decode(bad)) << bad;
    EXPECT_TRUE(SyncRecord::Decode("1")->Entries().empty());
}

TEST(FieldMerge, TheServersFieldsReplaceTheLocalOnesAndEverythingElseStays) {
    const std::string local =
        "BEGIN:VEVENT\r\nUID:a@x\r\nSUMMARY;LANGUAGE=de:Zahnarzt\r\nCATEGORIES:Health,Family\r\nPRIORITY:1\r\n"
        "CLASS:PRIVATE\r\nURL:https://example.org/a\r\nATTENDEE;CN=\"Ann; B\";PARTSTAT=ACCEPTED:mailto:ann@x\r\n"
        "DTSTART;TZID=Europe/Berlin:20270105T090000\r\nDURATION:PT1H\r\nX-OWN;P=1:kept\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Go\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;VALUE=DATE-TIME:20270104T180000Z\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:PT0M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    const std::string remote =
        "BEGIN:VEVENT\r\nUID:a@x\r\nSUMMARY:Dentist moved\r\nDTSTART:20270106T080000Z\r\nDTEND:20270106T093000Z\r\n"
        "LOCATION:Main St\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    // The server's values of these properties replace the local ones, and StartAlarms lets its
    // alarms replace the local alarms timed from the start.
    Carried google;
    google.Properties = {"SUMMARY", "DESCRIPTION", "LOCATION", "DTSTART", "DTEND", "RRULE", "STATUS", "TRANSP"};
    google.StartAlarms = true;
    // SUMMARY and DTSTART take the server's values in the local lines' places. The DURATION line
    // is gone beside the server's DTEND, and LOCATION is added after the kept lines. The alarms at
    // a fixed time or relative to the end stay, and the server's alarm takes the place of the one
    // 15 minutes before the start, at the end.
    const std::string want =
        "BEGIN:VEVENT\r\nUID:a@x\r\nSUMMARY:Dentist moved\r\nCATEGORIES:Health,Family\r\nPRIORITY:1\r\n"
        "CLASS:PRIVATE\r\nURL:https://example.org/a\r\nATTENDEE;CN=\"Ann; B\";PARTSTAT=ACCEPTED:mailto:ann@x\r\n"
        "DTSTART:20270106T080000Z\r\nDTEND:20270106T093000Z\r\nX-OWN;P=1:kept\r\nLOCATION:Main St\r\n"
        "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;VALUE=DATE-TIME:20270104T180000Z\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:PT0M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    EXPECT_EQ(MergeText(local, remote, google), want);

    // The same lead times: the local alarms stay as they are, with their texts.
    const std::string sameLead = ReplaceFirst(remote, "-PT30M", "-P0DT0H15M0S");
    EXPECT_NE(MergeText(local, sameLead, google).find("DESCRIPTION:Go"), std::string::npos);
    // A server that keeps whole items replaces everything; a new item is taken as it is.
    EXPECT_EQ(MergeText(local, remote, Carried{true, {}, false}), remote);
    EXPECT_EQ(MergeText("", remote, google), remote);
}

TEST(KeptCopies, AConflictKeepsBothVersionsAndAFileCopyLiesBesideIt) {
    testenv::TempDir dir;
    // With localWins false the server's "Doctor" version is the winner; time 0 fixes the stamp in
    // the name.
    const std::string path = KeepConflict(dir.Path(), "a@x|12", kEvent, ReplaceFirst(kEvent, "Dentist", "Doctor"), false, 0);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(dir.Path()) / "conflicts");
    const std::string text = Slurp(path);
    // The side mark sits right after BEGIN:VEVENT, before the item's own lines, and only the
    // server's side carries the winner mark.
    EXPECT_NE(text.find("X-ORVELLE-CONFLICT-SIDE:local\r\nUID:a@x\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:Dentist"),
              std::string::npos);
    EXPECT_NE(text.find("X-ORVELLE-CONFLICT-SIDE:server\r\nX-ORVELLE-CONFLICT-WINNER:1\r\nUID:a@x\r\nDTSTAMP:"
                        "20270101T000000Z\r\nSUMMARY:Doctor"),
              std::string::npos);

    const std::string file = dir / "cal.ics";
    std::ofstream(file) << "BEGIN:VCALENDAR\r\n";
    const std::string copy = KeepCopyBeside(file, 0);
    // The copy's name ends in the UTC stamp of time 0.
    EXPECT_EQ(copy, file + ".before-sync-19700101-000000");
    EXPECT_EQ(Slurp(copy), "BEGIN:VCALENDAR\r\n");
    // A missing source throws instead of returning a path.
    EXPECT_THROW(KeepCopyBeside(dir / "none.ics", 0), std::runtime_error);
}
