#pragma once
// The report channel on the user-interface thread: socket notifiers on the listening socket and on
// every runner's connection, and callbacks for what happens on them.
#include "platform/ReportChannel.h"

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {

class TQtReportListener : public QObject {
    Q_OBJECT
public:
    explicit TQtReportListener(QObject* parent = nullptr);
    ~TQtReportListener() override;

    bool Listen(std::uint64_t handle, std::string* error = nullptr);
    const std::string& Path() const { return FListener.Path(); }

    std::function<void()> OnConnected;
    std::function<void(const std::string& report)> OnReport;
    // A connection ended before a whole report came.
    std::function<void()> OnLost;

private:
    struct TPeer {
        std::unique_ptr<platform::TReportConnection> Connection;
        std::unique_ptr<QSocketNotifier> Notifier;
    };
    void AcceptPending();
    void ReadPeer(platform::TReportConnection* connection);

    platform::TReportListener FListener;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::vector<TPeer> FPeers;
};

}  // namespace orvelle
