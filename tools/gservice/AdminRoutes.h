#pragma once
#include <httplib.h>

#include "tools/gservice/FaultRules.h"
#include "tools/gservice/RequestLog.h"
#include "tools/gservice/ServiceState.h"

namespace gservice {

// Paths under /admin/ for tests and demos, answered to loopback clients only:
//   POST   /admin/accounts   email, password          an account and its primary calendar
//   POST   /admin/calendars  owner, title, summary, color, public=1, id   → the calendar id
//   POST   /admin/shares     calendar, account, access (read, editor, freebusy)
//   POST   /admin/events     calendar [, id, created, updated, webcontent, original, originalstart];
//                            body: an Atom event entry                   → the stored entry
//   PUT    /admin/events     calendar, id; body: an Atom event entry (a change "at the service")
//   DELETE /admin/events     calendar, id
//   POST   /admin/faults     method, path (a prefix), stall (ms), status, body, header (Name: value),
//                            times, skip (matching requests served before it applies),
//                            drop=1 (serve the request, then close the connection without its reply)
//   DELETE /admin/faults
//   GET    /admin/requests   what clients sent (XML); DELETE /admin/requests forgets it
//   POST   /admin/options    cookieredirect=0|1, refusetitle (batch entries whose title holds it get 403)
//   POST   /admin/clock      advance=seconds
//   GET    /admin/state      the whole state (XML)
void RegisterAdminRoutes(httplib::Server& server, ServiceState& state, RequestLog& log, FaultRules& faults);

}  // namespace gservice
