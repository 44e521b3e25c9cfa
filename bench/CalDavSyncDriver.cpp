// caldav_sync_memory EVENTS {first|nochange}
//
// One sync of a CalDAV collection of EVENTS events (a tenth recurring, each with a reminder) on a
// Radicale started for the run: first, the first sync into a missing local file; nochange, a sync
// with nothing to do after it (the first runs in a child process, so that this process's peak
// resident size is the measured sync's plus what it held before). Prints one line of key=value
// figures: the time, before_kb and peak_kb (resident sizes), the requests the sync sent, and
// whether it wrote the file. The Google backend's figures for the same sizes come from
// vantrel_sync_memory; bench/caldav_sync.sh runs both.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "ProcessMemory.h"
#include "caldav/CollectionSync.h"
#include "caldav/DavAddress.h"
#include "caldav/DavClient.h"
#include "caldav/Discovery.h"
#include "testsupport/DavServer.h"
#include "vantrel/ProxySetting.h"

namespace {

std::string Stamp(const std::string& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return "none";
    return std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string phase = argc > 2 ? argv[2] : "";
    const int events = argc > 1 ? std::atoi(argv[1]) : 0;
    if (events <= 0 || (phase != "first" && phase != "nochange")) {
        std::fprintf(stderr, "usage: %s EVENTS {first|nochange}\n", argv[0]);
        return 2;
    }
    testsupport::DavServer server(testsupport::DavServer::Kind::Radicale);
    if (!server.Available()) {
        std::fprintf(stderr, "%s\n", server.Missing().c_str());
        return 1;
    }
    char tmpl[] = "/tmp/caldav-bench-XXXXXX";
    const std::string data = mkdtemp(tmpl);
    setenv("ORVELLE_DATA_DIR", data.c_str(), 1);
    vantrel::SetProxyChoice(vantrel::ProxySetting());
    const std::string file = data + "/big.ics";
    caldav::DavClient setup(server.User(), server.Password());
    caldav::Discover(setup, server.Base());
    const std::string url = caldav::MakeCalendar(setup, server.Home(), "Bench", "");
    const std::string folder = server.StorageOf(caldav::PathOf(url));
    for (int i = 0; i < events; ++i) {
        const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
        char start[32];
        std::snprintf(start, sizeof start, "2027%02d%02dT%02d0000Z", month, day, 8 + i % 10);
        std::ofstream out(folder + "bench-" + std::to_string(i) + ".ics", std::ios::binary);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:bench-" << i
            << "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Event " << i << "\r\nDESCRIPTION:Notes of event " << i
            << "\r\nDTSTART:" << start << "\r\nDURATION:PT1H\r\n";
        if (i % 10 == 0) out << "RRULE:FREQ=WEEKLY;COUNT=10\r\n";
        out << "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    // Items laid in the storage by hand are parsed by the server at their first request; a PUT
    // would have done that. The server's own first look is made here, outside the measurement.
    // Both run in a child process, so that this process's peak is the measured sync's.
    const pid_t child = fork();
    if (child == 0) {
        caldav::DavClient c(server.User(), server.Password());
        std::string error = caldav::CollectionSync(c, url, data + "/warm.ics", data + "/").Run().Error;
        if (error.empty() && phase == "nochange") error = caldav::CollectionSync(c, url, file, data + "/").Run().Error;
        if (!error.empty()) std::fprintf(stderr, "%s\n", error.substr(0, 300).c_str());
        std::_Exit(error.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the sync before the measured one failed\n");
        return 1;
    }
    caldav::DavClient client(server.User(), server.Password());
    const std::string before = Stamp(file);
    const long beforeKb = ResidentKb();
    const auto t0 = std::chrono::steady_clock::now();
    const caldav::SyncOutcome o = caldav::CollectionSync(client, url, file, data + "/").Run();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!o.Error.empty()) {
        std::fprintf(stderr, "sync failed: %s\n", o.Error.substr(0, 300).c_str());
        return 1;
    }
    std::printf("backend=caldav events=%d phase=%s ms=%.0f before_kb=%ld peak_kb=%ld requests=%d file_written=%s\n",
                events, phase.c_str(), ms, beforeKb, PeakKb(), client.Requests(),
                Stamp(file) == before ? "no" : "yes");
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
