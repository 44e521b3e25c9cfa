#include "orvelle/core/ReminderClock.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/QuilletManager.h"
#include "quillet/Event.h"
#include "quillet/Todo.h"

#include <algorithm>
#include <filesystem>

namespace orvelle {

using namespace quillet;

namespace {
std::string OwnerKey(Alarm& alarm) {
    if (auto ev = alarm.vEvent()) return "E" + ev->UID()->Value() + "/" + std::to_string(ev->RecurID()->ValueSeconds());
    if (auto todo = alarm.Todo()) return "T" + todo->UID()->Value();
    return {};
}
Secs FloorDiv(Secs a, Secs b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

void TReminderClock::Tick(DateValue now) {
    if (!FEnabled) return;
    try {
        DoTick(ToSeconds(now));
    } catch (...) {
        // Only a fault outside any one alarm gets here; it would fail every second: stop quietly.
        FEnabled = false;
    }
}

std::string ReminderText(Alarm& alarm) {
    if (alarm.Summary() && !alarm.Summary()->Value().empty()) return alarm.Summary()->Value();
    // Other programs write display alarms with a DESCRIPTION only.
    if (alarm.Description() && !alarm.Description()->Value().empty()) return alarm.Description()->Value();
    if (auto ev = alarm.vEvent()) return ev->Summary() ? ev->Summary()->Value() : std::string();
    if (auto todo = alarm.Todo()) return todo->Summary() ? todo->Summary()->Value() : std::string();
    return {};
}

void TReminderClock::DoTick(Secs now) {
    const std::int64_t today = FloorDiv(now, kSecondsPerDay);
    if (!FStarted) {
        FStarted = true;
        FStartMinute = FloorDiv(now, 60) * 60;
        FDay = today;
    } else if (today != FDay) {
        // A new day: its reminders are not in the lists built yesterday.
        FDay = today;
        FShown.clear();
        FManager.BuildTodayAlarms();
    }
    auto& alarms = FManager.TodayAlarms();
    const Secs nowMinute = FloorDiv(now, 60);
    for (auto it = alarms.begin(); it != alarms.end();) {
        try {
            if (ShowIfDue(**it, today, nowMinute)) {
                alarms.erase(it);
                return;  // one alert per tick
            }
            ++it;
        } catch (const std::exception& e) {
            // One broken reminder must not silence all the others: it is dropped, the clock runs on.
            if (TGUITools* tools = GUITools()) tools->Log(std::string("Reminder dropped: ") + e.what());
            it = alarms.erase(it);
        }
    }
}

bool TReminderClock::ShowIfDue(Alarm& alarm, std::int64_t today, Secs nowMinute) {
    const std::string owner = OwnerKey(alarm);
    for (const auto& t : alarm.OccurTimes()) {
        const Secs local = ToSeconds(t->localtime());
        // Due from its own minute on, on its own date, once; a tick missed while the machine
        // slept is made up when the clock resumes the same day.
        if (FloorDiv(local, kSecondsPerDay) != today || local < FStartMinute || FloorDiv(local, 60) > nowMinute)
            continue;
        const std::string text = ReminderText(alarm);
        auto key = std::make_tuple(owner, text, local);
        if (FShown.count(key)) continue;
        FShown.insert(key);
        FAlert.ShowAlert("Alarm", text);
        return true;
    }
    return false;
}

void TChimeClock::Tick(DateValue now, bool hourlyTimeAnnouncement, const std::string& reminderWav) {
    DateFields f = ValueToFields(now);
    if (f.minute != 0 || f.hour == FLastChimeHour || !hourlyTimeAnnouncement) return;
    std::error_code ec;
    if (std::filesystem::is_regular_file(reminderWav, ec)) FPlayer.PlayAsync(reminderWav);
    FLastChimeHour = f.hour;
}

}  // namespace orvelle
