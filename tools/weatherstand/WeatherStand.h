#pragma once
// The weather stand-in: serves recorded replies of the four forecast sources on their own paths,
// with dates from today on, and the faults a test asks for (a 404, an error page, a stall, text
// that is no forecast).
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace weatherstand {

class WeatherStand {
public:
    // replies: the folder of the reply templates; fault: as POST /admin/fault takes it.
    WeatherStand(std::string replies, std::string fault);
    ~WeatherStand();

    int Bind(const std::string& host, int port);
    void Listen();
    void Stop();

private:
    void Forecast(const httplib::Request& req, httplib::Response& res, const std::string& file,
                  const std::string& type, const std::string& name);
    std::string Read(const std::string& file) const;

    std::string FReplies;
    std::mutex FMutex;
    std::string FFault;
    std::vector<std::string> FSeen;
    std::atomic<bool> FStopping{false};
    httplib::Server FServer;
};

}  // namespace weatherstand
