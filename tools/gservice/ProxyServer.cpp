/*
 * Implements the test proxy on cpp-httplib's server and client. The constructor registers the
 * request-log admin routes, a forwarding handler for absolute http targets and a 400 refusal for
 * the rest; Bind then Listen start it. Forward logs each request, checks the proxy credentials,
 * splits the target into host, port and path, refuses other than loopback hosts, and replays the
 * request with a fresh client, copying back status, headers and body.
 */
#include "tools/gservice/ProxyServer.h"

#include <strings.h>

namespace gservice {

namespace {

// Standard Base64 with = padding: three bytes make four characters, and a trailing one or two
// bytes are padded, so "ab" gives YWI=.
std::string Base64(const std::string& in) {
    static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += chars[(v >> 18) & 63];
        out += chars[(v >> 12) & 63];
        out += chars[(v >> 6) & 63];
        out += chars[v & 63];
    }
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += chars[(v >> 18) & 63];
        out += chars[(v >> 12) & 63];
        out += i + 1 < in.size() ? chars[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool IsLoopback(const std::string& host) {
    // Any host text beginning 127. counts, besides localhost and ::1 with or without brackets;
    // names are not resolved.
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

}  // namespace

ProxyServer::ProxyServer(std::string credentials) {
    // The header value a client must send, Basic plus the Base64 of user:password, compared as
    // exact text.
    if (!credentials.empty()) FExpected = "Basic " + Base64(credentials);
    FServer.Get("/admin/requests", [this](const auto&, auto& res) {
        res.set_content(FLog.ToXml(), "application/xml; charset=UTF-8");
    });
    FServer.Delete("/admin/requests", [this](const auto&, auto& res) {
        FLog.Clear();
        res.set_content("requests cleared", "text/plain");
    });
    auto forward = [this](const httplib::Request& req, httplib::Response& res) { Forward(req, res); };
    FServer.Get("http://.*", forward);
    FServer.Post("http://.*", forward);
    FServer.Put("http://.*", forward);
    FServer.Delete("http://.*", forward);
    // httplib tries handlers in registration order, so the admin paths and absolute http targets
    // are matched before these catch-alls.
    auto refuse = [](const httplib::Request&, httplib::Response& res) {
        res.status = 400;
        res.set_content("A proxy request names an absolute http address", "text/plain");
    };
    FServer.Get(".*", refuse);
    FServer.Post(".*", refuse);
}

int ProxyServer::Bind(const std::string& host, int port) {
    // Port 0 lets the system pick and returns the chosen port; otherwise the given port, or -1
    // when binding fails.
    if (port == 0) return FServer.bind_to_any_port(host);
    return FServer.bind_to_port(host, port) ? port : -1;
}

void ProxyServer::Listen() { FServer.listen_after_bind(); }

void ProxyServer::Forward(const httplib::Request& req, httplib::Response& res) {
    // Recorded before the credential check, so rejected requests appear in the log too.
    RecordedRequest record{req.method, req.target, req.body, {}};
    for (const auto& [name, value] : req.headers) record.Headers.emplace_back(name, value);
    FLog.Add(std::move(record));

    if (!FExpected.empty() && req.get_header_value("Proxy-Authorization") != FExpected) {
        res.status = 407;
        res.set_header("Proxy-Authenticate", "Basic realm=\"gservice proxy\"");
        res.set_content("Proxy Authentication Required", "text/plain");
        return;
    }
    // http://host:port/path?query
    const std::string& target = req.target;
    const size_t hostStart = 7;
    const size_t pathStart = target.find('/', hostStart);
    const std::string authority = target.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    const std::string path = pathStart == std::string::npos ? "/" : target.substr(pathStart);
    const auto colon = authority.rfind(':');
    const std::string host = colon == std::string::npos ? authority : authority.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : std::atoi(authority.c_str() + colon + 1);
    if (!IsLoopback(host)) {
        res.status = 502;
        res.set_content("This proxy forwards to loopback addresses only", "text/plain");
        return;
    }

    httplib::Client client(host, port);
    client.set_read_timeout(60, 0);
    httplib::Headers headers;
    for (const auto& [name, value] : req.headers) {
        // Proxy headers stay here, Host and the body headers are set by the client from its own
        // arguments, and the REMOTE_ and LOCAL_ entries are ones the server adds to received
        // requests.
        if (strcasecmp(name.c_str(), "Proxy-Authorization") == 0 || strcasecmp(name.c_str(), "Proxy-Connection") == 0 ||
            strcasecmp(name.c_str(), "Host") == 0 || strcasecmp(name.c_str(), "Content-Length") == 0 ||
            strcasecmp(name.c_str(), "Content-Type") == 0 || strcasecmp(name.c_str(), "Connection") == 0 ||
            strcasecmp(name.c_str(), "REMOTE_ADDR") == 0 || strcasecmp(name.c_str(), "REMOTE_PORT") == 0 ||
            strcasecmp(name.c_str(), "LOCAL_ADDR") == 0 || strcasecmp(name.c_str(), "LOCAL_PORT") == 0)
            continue;
        headers.emplace(name, value);
    }
    const std::string contentType = req.get_header_value("Content-Type");
    // Any method other than GET, POST or PUT is sent as DELETE.
    httplib::Result r = req.method == "GET"    ? client.Get(path, headers)
                        : req.method == "POST" ? client.Post(path, headers, req.body, contentType)
                        : req.method == "PUT"  ? client.Put(path, headers, req.body, contentType)
                                               : client.Delete(path, headers, req.body, contentType);
    // No result means the origin could not be reached or did not answer within the 60-second read
    // timeout.
    if (!r) {
        res.status = 502;
        res.set_content("The origin did not answer", "text/plain");
        return;
    }
    res.status = r->status;
    for (const auto& [name, value] : r->headers) {
        // Framing and connection headers belong to the origin's connection; this server writes its
        // own, and the content type goes through set_content.
        if (strcasecmp(name.c_str(), "Content-Length") == 0 || strcasecmp(name.c_str(), "Transfer-Encoding") == 0 ||
            strcasecmp(name.c_str(), "Connection") == 0 || strcasecmp(name.c_str(), "Keep-Alive") == 0 ||
            strcasecmp(name.c_str(), "Content-Type") == 0)
            continue;
        res.set_header(name.c_str(), value);
    }
    res.set_header("Via", "1.1 gservice-proxy");
    res.set_content(r->body, r->get_header_value("Content-Type").empty() ? "text/plain" : r->get_header_value("Content-Type").c_str());
}

}  // namespace gservice
