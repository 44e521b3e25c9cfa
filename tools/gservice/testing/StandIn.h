#pragma once
#include "tools/testing/ServerProcess.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gservice {

// One request as the stand-in (or the proxy) received it.
struct SeenRequest {
    std::string Method, Target, Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    // The first header of that name (case-insensitive); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// A gservice process for one test: started on 127.0.0.1 with a free port and a state folder of
// its own (a fresh temporary one unless given), stopped and cleaned up with the object.
class StandIn {
public:
    explicit StandIn(std::string stateFolder = {});
    // A forward proxy instead of the service; `credentials` "user:password" or empty.
    static StandIn Proxy(const std::string& credentials = {});
    StandIn(StandIn&& other) noexcept;
    StandIn& operator=(StandIn&&) = delete;
    StandIn(const StandIn&) = delete;
    ~StandIn();

    int Port() const { return FServer.Port(); }
    std::string BaseUrl() const;  // http://127.0.0.1:<port>
    const std::string& StateFolder() const { return FState; }

    // The reply body of an admin call; throws std::runtime_error unless the status is 2xx.
    std::string Admin(const std::string& method, const std::string& path,
                      const std::map<std::string, std::string>& params = {}, const std::string& body = {});

    void AddAccount(const std::string& email, const std::string& password);
    std::string AddCalendar(const std::string& owner, const std::string& title, bool isPublic = false);
    // `entry` is the inside of an Atom entry (title, gd:when …), wrapped here with the namespaces.
    // Returns the new event's id.
    std::string AddEvent(const std::string& calendar, const std::string& entry,
                         const std::map<std::string, std::string>& params = {});
    void AddFault(const std::map<std::string, std::string>& params);

    std::vector<SeenRequest> Requests();
    void ClearRequests();

    // Stops the process (the state stays in the folder).
    void Stop();

    static std::string Encode(const std::string& s);

private:
    StandIn(std::vector<std::string> args, std::string stateFolder, bool keepState);
    void Start(const std::vector<std::string>& args);

    standin::ServerProcess FServer;
    std::string FState;
    bool FOwnState = false;
};

}  // namespace gservice
