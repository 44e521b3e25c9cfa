// vantrel_sync_memory EVENTS {first|changes|nochange}
//
// The peak memory of one sync of a calendar of EVENTS events against the stand-in (which runs in a
// process of its own): first, the first sync of a local file that the service has never seen;
// changes, a sync with ten changes on each side after it; nochange, a sync with none. The steps
// before the measured sync run in a child process, so that this process's peak resident size is
// the measured sync's plus what the process held before it. Prints one line of key=value figures:
// file_kb, the local file after the sync; before_kb, the resident size before it; peak_kb, the
// peak resident size; sync_kb and bytes_per_event, the difference; the traffic; the time.
//
//   for n in 1000 10000; do for p in first changes nochange; do build/bin/vantrel_sync_memory $n $p; done; done
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ProcessMemory.h"
#include "SyncSetup.h"

int main(int argc, char** argv) {
    const std::string phase = argc > 2 ? argv[2] : "";
    const int events = argc > 1 ? std::atoi(argv[1]) : 0;
    if (events <= 0 || (phase != "first" && phase != "changes" && phase != "nochange")) {
        std::fprintf(stderr, "usage: %s EVENTS {first|changes|nochange}\n", argv[0]);
        return 2;
    }
    SyncSetup s(events);
    if (phase != "first") {
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) {
            s.Prepare(phase == "changes");
            std::_Exit(s.cal->SyncError().empty() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the first sync failed\n");
            return 1;
        }
    }
    s.Begin();
    const long before = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    s.cal->Sync(s.file);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long peak = PeakKb();
    if (!s.cal->SyncError().empty()) {
        std::fprintf(stderr, "sync failed: %s\n", s.cal->SyncError().substr(0, 300).c_str());
        return 1;
    }
    const SyncSetup::Counts c = s.Traffic();
    std::printf("events=%d phase=%s file_kb=%ld before_kb=%ld peak_kb=%ld sync_kb=%ld bytes_per_event=%ld "
                "received_kb=%.0f sent_kb=%.0f requests=%.0f ms=%.0f\n",
                events, phase.c_str(), static_cast<long>(std::filesystem::file_size(s.file) / 1024), before, peak,
                peak - before, (peak - before) * 1024 / events, c.ReceivedBytes / 1024, c.SentBytes / 1024, c.Requests,
                ms);
    return 0;
}
