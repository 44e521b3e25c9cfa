/*
 * Accepts report connections and reads them on the user-interface thread through socket notifiers.
 * Activations on the listening descriptor accept every pending connection into FPeers, each with
 * its own read notifier. ReadPeer passes a newly completed report to OnReport, or a close without
 * one to OnLost, and drops closed peers.
 */
#include "orvelle/qt/QtReportListener.h"

#include "orvelle/qt/Guarded.h"

#include <QTimer>
#include <algorithm>

namespace orvelle {

TQtReportListener::TQtReportListener(QObject* parent) : QObject(parent) {}

// Notifiers go before their descriptors: a TPeer destroys its Notifier, declared last, before its
// Connection.
TQtReportListener::~TQtReportListener() {
    FPeers.clear();
    FNotifier.reset();
}

bool TQtReportListener::Listen(std::uint64_t handle, std::string* error) {
    // Dropped first, so a failed Listen leaves no notifier.
    FNotifier.reset();
    if (!FListener.Listen(handle, error)) return false;
    FNotifier = std::make_unique<QSocketNotifier>(FListener.Fd(), QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { RunGuarded([this] { AcceptPending(); }); });
    return true;
}

void TQtReportListener::AcceptPending() {
    while (auto connection = FListener.AcceptOne()) {
        platform::TReportConnection* c = connection.get();
        auto notifier = std::make_unique<QSocketNotifier>(c->Fd(), QSocketNotifier::Read);
        // ReadPeer looks c up in FPeers first, so a late activation does nothing.
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, c] { RunGuarded([this, c] { ReadPeer(c); }); });
        FPeers.push_back({std::move(connection), std::move(notifier)});
        if (OnConnected) OnConnected();
    }
}

void TQtReportListener::ReadPeer(platform::TReportConnection* c) {
    auto at = std::find_if(FPeers.begin(), FPeers.end(), [c](const TPeer& p) { return p.Connection.get() == c; });
    if (at == FPeers.end()) return;
    // Taken before Read, so a report delivered earlier is not passed on again.
    const bool had = c->HasReport();
    const platform::TReportConnection::State state = c->Read();
    const bool closed = !c->Open();
    std::string report;
    const bool fresh = state == platform::TReportConnection::State::Report && !had;
    if (fresh) report = c->Text();
    if (closed) {
        // The notifier must not fire on a closed descriptor: it goes first, the connection later,
        // outside this notifier's own signal.
        at->Notifier->setEnabled(false);
        auto peer = std::make_shared<TPeer>(std::move(*at));
        FPeers.erase(at);
        QTimer::singleShot(0, this, [peer] {});
    }
    if (fresh && OnReport) OnReport(report);
    else if (closed && !had && !fresh && OnLost) OnLost();
}

}  // namespace orvelle
