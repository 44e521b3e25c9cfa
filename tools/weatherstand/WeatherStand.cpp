#include "WeatherStand.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

namespace weatherstand {

namespace {

std::string AddDays(const std::string& date, int days, std::string* weekday = nullptr) {
    std::tm t{};
    std::istringstream in(date);
    in >> std::get_time(&t, "%Y-%m-%d");
    t.tm_mday += days;
    t.tm_hour = 12;
    std::mktime(&t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &t);
    if (weekday) {
        static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        *weekday = names[t.tm_wday];
    }
    return buf;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

}  // namespace

std::string Today() {
    if (const char* fixed = std::getenv("WEATHERSTAND_TODAY")) return fixed;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

std::string WeatherStand::Fill(const std::string& text, const std::string& today, const std::string& name,
                               const std::string& lat, const std::string& lon) {
    std::string out = text;
    for (int i = 8; i >= 0; --i) {
        std::string weekday;
        const std::string date = AddDays(today, i, &weekday);
        ReplaceAll(out, "{{D" + std::to_string(i) + "}}", date);
        ReplaceAll(out, "{{W" + std::to_string(i) + "}}", weekday);
    }
    ReplaceAll(out, "{{NAME}}", name);
    ReplaceAll(out, "{{LAT}}", lat.empty() ? "0" : lat);
    ReplaceAll(out, "{{LON}}", lon.empty() ? "0" : lon);
    return out;
}

WeatherStand::WeatherStand(std::string replies, std::string fault) : FReplies(std::move(replies)), FFault(std::move(fault)) {
    if (!FReplies.empty() && FReplies.back() != '/') FReplies += '/';
    FServer.Get("/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php", [this](const httplib::Request& req, httplib::Response& res) {
        Forecast(req, res, "dwml.xml", "text/xml", "point");
    });
    FServer.Get(R"(/global/stations/([A-Za-z0-9_-]+)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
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
        fault = FFault;
        FSeen.push_back(req.method + " " + req.target + "\t" + req.get_header_value("User-Agent"));
    }
    if (fault == "404") {
        res.status = 404;
        res.set_content("<html><body><h1>Not Found</h1></body></html>", "text/html");
        return;
    }
    if (fault == "500") {
        res.status = 503;
        res.set_content(Read("error.html"), "text/html");
        return;
    }
    if (fault == "errorpage") {
        res.set_content(Read("error.html"), "text/html");
        return;
    }
    if (fault == "garbage") {
        res.set_content("this is not a forecast", "text/plain");
        return;
    }
    if (fault == "stall") {
        // Holds the connection without a byte for a minute, or until the stand-in stops.
        for (int i = 0; i < 600 && !FStopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string lat = req.get_param_value(req.has_param("latitude") ? "latitude" : "lat");
    const std::string lon = req.get_param_value(req.has_param("longitude") ? "longitude" : "lon");
    res.set_content(Fill(Read(file), Today(), name, lat, lon), type);
}

int WeatherStand::Bind(const std::string& host, int port) {
    if (port == 0) return FServer.bind_to_any_port(host);
    return FServer.bind_to_port(host, port) ? port : -1;
}

void WeatherStand::Listen() { FServer.listen_after_bind(); }

void WeatherStand::Stop() {
    FStopping = true;
    FServer.stop();
}

}  // namespace weatherstand
