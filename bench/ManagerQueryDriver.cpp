// The manager's day query on the benchmark's calendars, a fixed number of times, for instruction
// counts that do not depend on how fast the machine was: run it under
//   valgrind --tool=callgrind --collect-atstart=no \
//            '--toggle-collect=orvelle::TQuilletManager::QueryDays*' orvelle_manager_query_driver DAYS CALLS
// The difference between CALLS = 21 and CALLS = 1, divided by 20, is the cost of a repeated query.
#include "ManagerFixture.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DAYS CALLS\n", argv[0]);
        return 2;
    }
    const int days = std::atoi(argv[1]), calls = std::atoi(argv[2]);
    benchfixture::Fixture data;
    auto manager = data.Manager();
    manager->LoadAll();
    const quillet::DateValue from = quillet::FieldsToValue({2026, 2, 23, 0, 0, 0});
    std::size_t found = 0;
    for (int i = 0; i < calls; ++i) {
        found = 0;
        for (const auto& day : manager->QueryDays(from, from + days - 1)) found += day.Events.size();
    }
    std::printf("%zu events on %d days\n", found, days);
    return 0;
}
