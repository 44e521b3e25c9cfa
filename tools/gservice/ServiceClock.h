#pragma once
#include <cstdint>
#include <string>

namespace gservice {

// The service's clock: the system's time plus an offset a test may move forward. Every change
// takes a stamp from Tick, which moves on by at least one second, so that a feed's `updated`
// is later after every insert, update and delete, even within one second.
class ServiceClock {
public:
    std::int64_t Now() const;
    std::int64_t Tick();
    void Advance(std::int64_t seconds) { FOffset += seconds; }

    std::int64_t Offset() const { return FOffset; }
    std::int64_t Last() const { return FLast; }
    void Restore(std::int64_t offset, std::int64_t last) {
        FOffset = offset;
        FLast = last;
    }

private:
    std::int64_t FOffset = 0;
    std::int64_t FLast = 0;
};

// 2009-05-01T10:20:30.000Z
std::string FormatAtomTime(std::int64_t t);
// 20090501T102030Z
std::string FormatIcsTime(std::int64_t t);
// 2009-05-01T10:20:30Z, the form of the state file
std::string FormatStateTime(std::int64_t t);

// RFC 3339 date-time ("2009-05-01T14:30:00.000+08:00", "…Z", or without offset for UTC) or a
// bare date ("2009-05-01", midnight UTC); false when the text is neither.
bool ParseAtomTime(const std::string& text, std::int64_t& t, bool* dateOnly = nullptr);

}  // namespace gservice
