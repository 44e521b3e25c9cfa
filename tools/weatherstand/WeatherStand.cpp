#include "WeatherStand.h"
#include "ReplyTemplate.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

namespace weatherstand {

WeatherStand::WeatherStand(std::string replies, std::string fault) : FReplies(std::move(replies)), FFault(std::move(fault)) {
    // Read joins the folder and the file name directly, so a missing trailing slash is added here.
    // An empty folder stays empty, and file names then resolve against the working directory.
    if (!FReplies.empty() && FReplies.back() != '/') FReplies += '/';
    FServer.Get("/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php", [this](const httplib::Request& req, httplib::Response& res) {
        Forecast(req, res, "dwml.xml", "text/xml", "point");
    });
    FServer.Get(R"(/global/stations/([A-Za-z0-9_-]+)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
        // The captured station id becomes the name: /global/stations/10385.html gives "Station
        // 10385" for the {{NAME}} marker.
        Forecast(req, res, "station.html", "text/html; charset=utf-8", "Station " + req.matches[1].str());
    });
    FServer.Get(R"(/city/pages/([a-z]{2}-[0-9]+)_metric_e\.html)", [this](const httplib::Request& req, httplib::Response& res) {
        Forecast(req, res, "citypage.html", "text/html; charset=utf-8", "City page " + req.matches[1].str());
    });
    FServer.Get("/v1/forecast", [this](const httplib::Request& req, httplib::Response& res) {
        Forecast(req, res, "openmeteo.json", "application/json; charset=utf-8", "");
    });
    FServer.Post("/admin/fault", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(FMutex);
        // Any text is stored. A kind that Forecast does not know, or an empty one, gives the
        // recorded replies. The change applies from the next forecast request on.
        FFault = req.get_param_value("kind");
        res.set_content("ok\n", "text/plain");
    });
    FServer.Get("/admin/requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(FMutex);
        std::string out;
        for (const std::string& line : FSeen) out += line + "\n";
        res.set_content(out, "text/plain");
    });
    FServer.Delete("/admin/requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(FMutex);
        FSeen.clear();
        res.set_content("ok\n", "text/plain");
    });
}

WeatherStand::~WeatherStand() { Stop(); }

std::string WeatherStand::Read(const std::string& file) const {
    std::ifstream in(FReplies + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WeatherStand::Forecast(const httplib::Request& req, httplib::Response& res, const std::string& file,
                            const std::string& type, const std::string& name) {
    std::string fault;
    {
        // Recorded before the reply goes out, so a client that has its reply finds its request listed.
        std::lock_guard<std::mutex> lock(FMutex);
        // The kind is copied under the lock, so a concurrent POST /admin/fault cannot change it
        // halfway through this reply.
        fault = FFault;
        FSeen.push_back(req.method + " " + req.target + "\t" + req.get_header_value("User-Agent"));
    }
    if (fault == "404") {
        res.status = 404;
        res.set_content("<html><body><h1>Not Found</h1></body></html>", "text/html");
        return;
    }
    if (fault == "500") {
        // The "500" kind answers with status 503 and the error page as its body.
        res.status = 503;
        res.set_content(Read("error.html"), "text/html");
        return;
    }
    if (fault == "errorpage") {
        // The error page goes out as an ordinary reply, with no error status set.
        res.set_content(Read("error.html"), "text/html");
        return;
    }
    if (fault == "garbage") {
        res.set_content("this is not a forecast", "text/plain");
        return;
    }
    // After the wait the handler goes on and serves the normal reply. 600 steps of 100 ms make the
    // minute, and FStopping is checked at each step.
    if (fault == "stall") {
        // Holds the connection without a byte for a minute, or until the stand-in stops.
        for (int i = 0; i < 600 && !FStopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Accepts latitude and longitude as /v1/forecast queries name them, else lat and lon. When
    // neither is present the value is empty and FillReply writes 0.
    const std::string lat = req.get_param_value(req.has_param("latitude") ? "latitude" : "lat");
    const std::string lon = req.get_param_value(req.has_param("longitude") ? "longitude" : "lon");
    // The template is read again on every request, so edits in the replies folder show without a
    // restart.
    res.set_content(FillReply(Read(file), Today(), name, lat, lon), type);
}

int WeatherStand::Bind(const std::string& host, int port) {
    // Port 0 lets httplib pick a free port and return it. main treats a result of 0 or less as a
    // failure to listen.
    if (port == 0) return FServer.bind_to_any_port(host);
    return FServer.bind_to_port(host, port) ? port : -1;
}

// Blocks, serving requests, until Stop is called from another thread or a signal handler.
void WeatherStand::Listen() { FServer.listen_after_bind(); }

void WeatherStand::Stop() {
    // Set first, so stalling handlers leave their wait within 100 ms while the server shuts down.
    FStopping = true;
    FServer.stop();
}

}  // namespace weatherstand
