/*
 * Keeps what the proxy receives in arrival order behind one mutex and renders it as XML for the
 * admin route.
 */
#include "tools/gservice/RequestLog.h"

#include <pugixml.hpp>

#include <sstream>

namespace gservice {

void RequestLog::Add(RecordedRequest r) {
    std::lock_guard lock(FMutex);
    // At 10000 entries the oldest is dropped before each new one, so the log holds the latest
    // 10000.
    if (FItems.size() >= 10000) FItems.erase(FItems.begin());  // a long demo run stays small
    FItems.push_back(std::move(r));
}

void RequestLog::Clear() {
    std::lock_guard lock(FMutex);
    FItems.clear();
}

std::string RequestLog::ToXml() const {
    // The lock is held through serialising, so a concurrent Add waits and the output is one
    // consistent snapshot.
    std::lock_guard lock(FMutex);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("requests");
    for (const auto& r : FItems) {
        pugi::xml_node n = root.append_child("request");
        n.append_attribute("method") = r.Method.c_str();
        n.append_attribute("target") = r.Target.c_str();
        for (const auto& [name, value] : r.Headers) {
            pugi::xml_node h = n.append_child("header");
            h.append_attribute("name") = name.c_str();
            h.append_attribute("value") = value.c_str();
        }
        n.append_child("body").text() = r.Body.c_str();
    }
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

}  // namespace gservice
