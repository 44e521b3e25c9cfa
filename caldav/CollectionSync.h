#pragma once
// The two-way sync of one CalDAV collection with one local .ics file: the CalDAV backend of the
// sync core. One resource per UID on the server (a series with its changed occurrences), events
// and to-dos alike; the record of the last sync, the server's sync token and where each UID lives
// are kept in the file's own calendar properties, written in the same save as the items.
#include <string>
#include <vector>

#include "caldav/DavClient.h"

namespace caldav {

struct SyncOutcome {
    std::string Error;      // empty when the run went through; else what failed, for the user
    std::string Attention;  // the file was not trusted: nothing was deleted at the server, and why
    std::vector<std::string> Conflicts;  // each item both sides changed, and where the loser is kept
    bool UpdatedHere = false;   // the server's changes reached the file
    bool UpdatedThere = false;  // the file's changes reached the server
};

class CollectionSync {
public:
    // `keepFolder`: where the losing side of a conflict is kept (its conflicts/ folder).
    CollectionSync(DavClient& client, std::string collectionUrl, std::string fileName, std::string keepFolder);

    // The file goes into a collection it was never synced with (a new one): whatever record of
    // another sync it carries is not this collection's, so everything in it is sent.
    void SetExport(bool v) { FExport = v; }

    // Never throws: a failure is the outcome's Error. A missing file is made from the server.
    SyncOutcome Run();

private:
    void RunPass(SyncOutcome& out);

    DavClient& FClient;
    std::string FUrl, FFile, FKeepFolder;
    bool FExport = false;
};

}  // namespace caldav
