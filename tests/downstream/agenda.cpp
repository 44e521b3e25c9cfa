// Loads a calendar file and prints the events of a date range, one line each:
//   agenda FILE FROM TO        (dates as YYYY-MM-DD; TO is not included)
#include <quillet/DateValue.h>
#include <quillet/LibraryError.h>
#include <quillet/iCalendar.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads a YYYY-MM-DD day: sscanf must fill all three fields and the date must be valid, else
// std::invalid_argument, which main turns into exit code 2.
quillet::DateValue ParseDay(const char* text) {
    quillet::DateFields f{};
    if (std::sscanf(text, "%d-%d-%d", &f.year, &f.month, &f.day) != 3 || !quillet::IsValidDate(f.year, f.month, f.day))
        throw std::invalid_argument(std::string("not a date: ") + text);
    return quillet::FieldsToValue(f);
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count prints the usage and exits 2, the same code as a bad date.
    if (argc != 4) {
        std::fprintf(stderr, "usage: agenda FILE FROM TO\n");
        return 2;
    }
    try {
        auto calendar = quillet::iCalendar::Create();
        calendar->LoadFromFile(argv[1]);
        std::vector<std::pair<quillet::DateValue, std::string>> lines;
        // One line for every period that Periods() gives for each event QueryEvent returns, so an
        // event with several periods prints several lines.
        for (const auto& event : calendar->QueryEvent(ParseDay(argv[2]), ParseDay(argv[3])))
            for (const auto& period : event->Periods())
                lines.emplace_back(period->StartTime()->Value(), event->Summary()->Value());
        // Pairs sort by start time, and by summary when two starts are equal.
        std::sort(lines.begin(), lines.end());
        for (const auto& [start, summary] : lines) {
            const quillet::DateFields f = quillet::ValueToFields(start);
            std::printf("%s %s\n", quillet::FormatIsoDateTime(f).c_str(), summary.c_str());
        }
        return 0;
    } catch (const quillet::LibraryError& e) {
        std::fprintf(stderr, "agenda: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "agenda: %s\n", e.what());
        return 2;
    }
}
