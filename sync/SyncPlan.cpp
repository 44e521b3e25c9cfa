#include "sync/SyncPlan.h"

#include <set>

namespace synccore {

int Plan::Count(Action a) const {
    int n = 0;
    for (const auto& d : Decisions) n += d.What == a;
    return n;
}

const Decision* Plan::Find(const std::string& key) const {
    for (const auto& d : Decisions)
        if (d.Key == key) return &d;
    return nullptr;
}

namespace {

std::string MissingReason(size_t lost, size_t recorded) {
    return std::to_string(lost) + " of the " + std::to_string(recorded) +
           " items of the last sync are missing from the file; nothing was deleted at the server and they were "
           "fetched again";
}

Decision Decide(const std::string& key, const RecordEntry* rec, const LocalItem* l, const RemoteItem* r) {
    Decision d{key};
    const bool localChanged = l && (l->Modified || !rec || (!rec->LocalHash.empty() && rec->LocalHash != l->Hash));
    const bool remoteChanged = r && (!rec || rec->RemoteTag.empty() || rec->RemoteTag != r->Tag);
    if (l && r) {
        if (!rec) {
            // Both hold it but no sync linked them (a first sync, or a reply that was lost):
            // a marked local change goes out, else the server's version is taken in.
            d.What = l->Modified ? Action::Send : Action::Fetch;
        } else if (localChanged && remoteChanged) {
            d.Conflict = true;
            d.What = l->Changed > r->Changed ? Action::Send : Action::Fetch;
        } else {
            d.What = localChanged ? Action::Send : remoteChanged ? Action::Fetch : Action::Nothing;
        }
    } else if (l) {
        if (!rec) d.What = Action::Send;  // new here
        else if (localChanged) d.What = Action::Send, d.Conflict = true;  // changed here, deleted there
        else d.What = Action::DeleteHere;
    } else if (r) {
        if (!rec) d.What = Action::Fetch;  // new there
        else if (remoteChanged) d.What = Action::Fetch, d.Conflict = true;  // a remote edit beats a local delete
        else d.What = Action::DeleteThere;
    } else {
        d.What = Action::Forget;
    }
    return d;
}

}  // namespace

Plan MakePlan(const SyncRecord& record, const std::map<std::string, LocalItem>& local,
              const std::map<std::string, RemoteItem>& remote, const Safety& safety) {
    Plan plan;
    std::set<std::string> keys;
    for (const auto& [k, _] : record.Entries()) keys.insert(k);
    for (const auto& [k, _] : local) keys.insert(k);
    for (const auto& [k, _] : remote) keys.insert(k);

    size_t lost = 0;
    for (const auto& [k, _] : record.Entries()) lost += !local.count(k);
    const size_t recorded = record.Size();
    if (safety.LoadedWithWarnings)
        plan.Attention = "the file did not read cleanly (" + safety.Warning +
                         "); nothing was deleted at the server and a copy of the file was kept beside it";
    else if (lost > kFewItems || (lost >= 2 && static_cast<double>(lost) > kShareLost * static_cast<double>(recorded)))
        plan.Attention = MissingReason(lost, recorded);

    for (const auto& k : keys) {
        auto rec = record.Find(k);
        auto l = local.find(k);
        auto r = remote.find(k);
        Decision d = Decide(k, rec, l == local.end() ? nullptr : &l->second, r == remote.end() ? nullptr : &r->second);
        // An untrusted file deletes nothing there: what it lacks is taken back from the server.
        if (!plan.Attention.empty() && d.What == Action::DeleteThere) d.What = Action::Fetch;
        if (d.What != Action::Nothing) plan.Decisions.push_back(std::move(d));
    }
    return plan;
}

}  // namespace synccore
