#pragma once
// The resident sizes of this process, for the drivers that run one measured operation each.
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

// The peak resident size so far, in kB.
inline long PeakKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// The resident size now, in kB.
inline long ResidentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
