/*
 * Runs FetchWeather on the worker thread and emits Done with the reply; a std::exception becomes
 * an empty reply whose Error carries its message.
 */
#include "orvelle/weather/MyThread.h"

namespace orvelle {

TMyThread::TMyThread(std::string url, TFetchOptions options, QObject* parent)
    : QThread(parent), FUrl(std::move(url)), FOptions(std::move(options)) {
    // The type is registered once, for queued delivery of Done.
    static const int registered = qRegisterMetaType<orvelle::TWeatherReply>("orvelle::TWeatherReply");
    (void)registered;
}

void TMyThread::run() {
    TWeatherReply reply;
    try {
        reply = FetchWeather(FUrl, FOptions);
    } catch (const std::exception& e) {
        reply = TWeatherReply{};
        reply.Error = std::string("Weather thread exception: ") + e.what();
    }
    emit Done(reply);
}

}  // namespace orvelle
