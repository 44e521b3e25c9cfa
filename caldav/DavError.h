#pragma once
#include <stdexcept>
#include <string>

namespace caldav {

// A failure of the CalDAV client with a message for the user; `Status` is the server's HTTP status
// when it answered, 0 for a transport failure or a refused address.
class DavError : public std::runtime_error {
public:
    explicit DavError(const std::string& what, long status = 0) : std::runtime_error(what), FStatus(status) {}
    long Status() const { return FStatus; }

private:
    long FStatus;
};

}  // namespace caldav
