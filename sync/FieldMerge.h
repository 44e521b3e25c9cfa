#pragma once
// Folds a server's version of an item into the local one, field by field: what the server carries
// is taken from it, everything else (parameters, categories, attendees, X-properties, alarms it
// cannot express) stays as the local file had it.
#include <set>
#include <string>
#include <string_view>

namespace synccore {

// What a server keeps of an item. A server that stores the whole item (CalDAV) carries All.
struct Carried {
    bool All = false;
    std::set<std::string> Properties;  // upper-case names; DTEND and DURATION stand for each other
    // Alarms the server knows as "so many minutes before the start": local alarms of that kind
    // are replaced by the server's when their lead times differ; absolute alarms and alarms
    // counted from the end are the local file's own and stay.
    bool StartAlarms = false;
};

// The item after the merge, as component text (BEGIN … END). `local` may be empty: the server's
// item is new here and is taken as it is.
std::string MergeText(std::string_view local, std::string_view remote, const Carried& carried);

}  // namespace synccore
