#pragma once
// The running program apart from its windows: the calendar manager with its calendar list, file
// watchers and error boxes, the reminder and hourly-chime clocks with the day-change check, and
// the reminder alerts. The windows are handed what they use (the manager through the desk
// context, the month window for the day change).
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/ReminderClock.h"
#include "orvelle/desk/AlertWindow.h"
#include "orvelle/desk/DeskForm.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace orvelle {

class TCalendarForm;

class TDesktopApp : public QObject {
    Q_OBJECT
public:
    // Reads the calendar list (taking the installed calendars on a first run) and every calendar,
    // and lends the manager to the windows through `context`. `sound` plays the chime (silence
    // when null); `now` is the host-local clock of the manager and the clocks.
    TDesktopApp(TDeskContext& context, ISoundPlayer* sound = nullptr, TQuilletManager::TClock now = {});
    ~TDesktopApp() override;

    TQuilletManager& Manager() { return FManager; }
    TAlertWindow& Alerts() { return FAlert; }
    // True when this start took the installed calendars because there was no list yet.
    bool FirstRun() const { return FFirstRun; }
    // The month window follows the day change; null while there is none.
    void SetMonthWindow(TCalendarForm* month) { FMonth = month; }

    // One tick of each clock; the timers call these every second.
    void AlarmTick();
    void ChimeTick();

private:
    TDeskContext& FContext;
    TQuilletManager FManager;
    TAlertWindow FAlert;
    TReminderClock FReminder;
    std::unique_ptr<ISoundPlayer> FOwnSound;
    TChimeClock FChime;
    QTimer FAlarmTimer, FChimeTimer;
    TCalendarForm* FMonth = nullptr;
    bool FFirstRun = false;
};

}  // namespace orvelle
