#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace gservice {

struct RecordedRequest {
    std::string Method, Target, Body;
    std::vector<std::pair<std::string, std::string>> Headers;  // as received
};

// What clients sent, in arrival order, for tests to read back through the admin path.
class RequestLog {
public:
    void Add(RecordedRequest r);
    void Clear();
    // <requests><request method="" target=""><header name="" value=""/>…<body>…</body></request></requests>
    std::string ToXml() const;

private:
    mutable std::mutex FMutex;
    std::vector<RecordedRequest> FItems;
};

}  // namespace gservice
