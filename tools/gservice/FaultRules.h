#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace gservice {

// A fault a test asks for: requests whose method and path match are held for StallMs and then,
// when Status is set, answered with that status, body and header instead of being served. With
// Drop they are served, and the connection is then closed before the reply's body is sent: the
// client loses the answer to a change the service has made.
struct FaultRule {
    std::string Method;  // empty: any
    std::string Path;    // a prefix of the request path
    int StallMs = 0;
    int Status = 0;
    std::string Body;
    std::string HeaderName, HeaderValue;
    bool Drop = false;
    int Times = -1;  // how many requests it applies to; -1: all
    int Skip = 0;    // matching requests let through before it applies (to fail a later step of a run)
};

class FaultRules {
public:
    void Add(FaultRule r);
    void Clear();
    // The rule that applies to this request, counting it; false when none does.
    bool Take(const std::string& method, const std::string& path, FaultRule& rule);

private:
    std::mutex FMutex;
    std::vector<FaultRule> FRules;
};

}  // namespace gservice
