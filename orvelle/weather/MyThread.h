#pragma once
// The download of one forecast, off the user-interface thread. Its reply comes back as plain data
// through a queued signal; the thread deletes itself when it has finished.
#include "orvelle/weather/WeatherHttp.h"

#include <QMetaType>
#include <QThread>

Q_DECLARE_METATYPE(orvelle::TWeatherReply)

namespace orvelle {

class TMyThread : public QThread {
    Q_OBJECT
public:
    TMyThread(std::string url, TFetchOptions options, QObject* parent = nullptr);

signals:
    void Done(orvelle::TWeatherReply reply);

protected:
    void run() override;

private:
    std::string FUrl;
    TFetchOptions FOptions;
};

// Starts a download; `done` runs on the receiver's thread with the reply.
template <typename Receiver, typename Slot>
TMyThread* StartWeatherDownload(const std::string& url, const TFetchOptions& options, Receiver* receiver, Slot done) {
    auto* thread = new TMyThread(url, options);
    QObject::connect(thread, &TMyThread::Done, receiver, done, Qt::QueuedConnection);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

}  // namespace orvelle
