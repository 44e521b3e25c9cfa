#include "sync/FieldMerge.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "sync/ComponentText.h"

namespace synccore {

namespace {

bool Takes(const Carried& c, const std::string& name) {
    if (c.All) return true;
    if (c.Properties.count(name)) return true;
    // An end given as a duration on one side and as a time on the other is the same field.
    return (name == "DURATION" && c.Properties.count("DTEND")) || (name == "DTEND" && c.Properties.count("DURATION"));
}

// Seconds of a duration value such as "-PT15M", "P1DT2H", "-P1W"; false when it is not one.
bool DurationSeconds(std::string_view v, long long& out) {
    long long sign = 1, total = 0, n = 0;
    size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) sign = v[i++] == '-' ? -1 : 1;
    if (i >= v.size() || v[i++] != 'P') return false;
    bool time = false, any = false;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            continue;
        }
        long long unit = 0;
        if (c == 'T') {
            time = true;
            continue;
        }
        if (c == 'W') unit = 604800;
        else if (c == 'D') unit = 86400;
        else if (c == 'H' && time) unit = 3600;
        else if (c == 'M' && time) unit = 60;
        else if (c == 'S' && time) unit = 1;
        else return false;
        total += n * unit, n = 0, any = true;
    }
    out = sign * total;
    return any;
}

// The lead time of an alarm counted from the start, or false for any other alarm.
bool StartLead(const std::string& block, long long& seconds) {
    const ComponentLines a = SplitComponent(block);
    if (a.Kind != "VALARM") return false;
    for (const auto& p : a.Props) {
        if (PropertyName(p) != "TRIGGER") continue;
        std::string params(PropertyParams(p));
        for (char& ch : params) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (params.find("VALUE=DATE-TIME") != std::string::npos || params.find("RELATED=END") != std::string::npos)
            return false;
        return DurationSeconds(PropertyValue(p), seconds);
    }
    return false;
}

}  // namespace

std::string MergeText(std::string_view local, std::string_view remote, const Carried& carried) {
    if (local.empty()) return std::string(remote);
    const ComponentLines l = SplitComponent(local), r = SplitComponent(remote);
    ComponentLines out;
    out.Kind = l.Kind.empty() ? r.Kind : l.Kind;
    // Local lines keep their place; a carried field takes the server's lines where the local
    // field stood (or at the end when the local item had none).
    std::set<std::string> placed;
    auto placeRemote = [&](const std::string& name) {
        const bool endField = name == "DTEND" || name == "DURATION";
        const std::string group = endField ? "DTEND" : name;
        if (!placed.insert(group).second) return;
        for (const auto& p : r.Props) {
            const std::string rn = PropertyName(p);
            if (rn == name || (endField && (rn == "DTEND" || rn == "DURATION"))) out.Props.push_back(p);
        }
    };
    for (const auto& p : l.Props) {
        const std::string name = PropertyName(p);
        if (Takes(carried, name)) placeRemote(name);
        else out.Props.push_back(p);
    }
    for (const auto& p : r.Props) {
        const std::string name = PropertyName(p);
        if (Takes(carried, name)) placeRemote(name);
    }

    if (carried.All) {
        out.Blocks = r.Blocks;
    } else if (!carried.StartAlarms) {
        out.Blocks = l.Blocks;
    } else {
        std::vector<long long> localLeads, remoteLeads;
        std::vector<std::string> own;  // local alarms the server cannot express
        for (const auto& b : l.Blocks) {
            long long s = 0;
            if (StartLead(b, s)) localLeads.push_back(s);
            else own.push_back(b);
        }
        std::vector<std::string> remoteAlarms;
        for (const auto& b : r.Blocks) {
            long long s = 0;
            if (StartLead(b, s)) remoteLeads.push_back(s), remoteAlarms.push_back(b);
        }
        std::sort(localLeads.begin(), localLeads.end());
        std::sort(remoteLeads.begin(), remoteLeads.end());
        if (localLeads == remoteLeads) {
            out.Blocks = l.Blocks;  // the same reminders: the local ones keep their texts and actions
        } else {
            out.Blocks = own;
            out.Blocks.insert(out.Blocks.end(), remoteAlarms.begin(), remoteAlarms.end());
        }
    }
    return JoinComponent(out);
}

}  // namespace synccore
