#include "orvelle/browser/BrowserEdits.h"

#include "orvelle/core/CalendarEdit.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/dialogs/AppointmentEntryFrm.h"
#include "orvelle/core/EventClock.h"
#include "quillet/HostZone.h"
#include "quillet/ZoneRules.h"

#include <QUuid>
#include <algorithm>
#include <stdexcept>

namespace orvelle {

using quillet::Secs;
using quillet::kSecondsPerDay;

namespace {


Secs DayOf(Secs wall) { return wall - ((wall % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay; }

void Touch(quillet::Event& ev) {
    const auto now = quillet::NowUTC();
    ev.SetXPropValue(kModifiedMark, "1");
    ev.DTStamp()->SetValue(now);
    ev.DTStamp()->SetIsUTCTime(true);
    ev.MarkModified();
}

// Host-local wall times written as instants, so each value keeps its own zone.
void WriteTimes(quillet::Event& ev, Secs start, Secs end) {
    ev.DTStart()->SetValueSeconds(quillet::LocalToUTCSeconds(start));
    ev.DTEnd()->SetValueSeconds(quillet::LocalToUTCSeconds(end));
}

void ShiftValue(quillet::Date_Time& value, Secs shift) {
    if (value.IsDate()) return;  // a date names a day, which a change of the time of day keeps
    value.SetValueSeconds(value.ValueSeconds() + shift);
}

std::string EnsureUid(quillet::Event& ev) {
    if (ev.UID()->Value().empty())
        ev.UID()->SetValue(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    return ev.UID()->Value();
}

}  // namespace

TSeriesTexts CaptureSeries(quillet::iCalendar& calendar, const std::string& uid) {
    TSeriesTexts out;
    int i = 0;
    for (const auto& ev : calendar.Events()) {
        if (ev->UID()->Value() == uid) out.emplace_back(i, ev->ToString());
        ++i;
    }
    return out;
}

void PutSeries(quillet::iCalendar& calendar, const std::string& uid, const TSeriesTexts& texts) {
    auto& items = calendar.Events().Items();
    items.erase(std::remove_if(items.begin(), items.end(), [&](const quillet::EventPtr& e) { return e->UID()->Value() == uid; }),
                items.end());
    quillet::ZoneParseScope zones(&calendar);
    for (const auto& [position, text] : texts) {
        auto ev = quillet::Event::Parse(text);
        ev->SetQuillet(calendar.SelfLink());
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(position, 0)), items.size());
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), ev);
    }
}

std::string EditRefusal(const quillet::iCalendarPtr& calendar, bool syncing) {
    if (!calendar) return "Choose a calendar in the list first.";
    if (calendar->IsReadOnly()) return "The calendar \"" + calendar->Name() + "\" is read-only.";
    if (syncing) return kSyncingMessage;
    return {};
}

TBrowserEdit ApplyItemTimes(const TCalItem& item, Secs start, Secs end, TSeriesChoice choice, const std::string& caption) {
    TBrowserEdit edit;
    edit.Caption = caption;
    quillet::Event& ev = *item.Event;
    edit.Calendar = ev.Quillet();
    if (!edit.Calendar) throw std::runtime_error("The event is no longer in a calendar.");
    edit.Uid = EnsureUid(ev);
    edit.Before = CaptureSeries(*edit.Calendar, edit.Uid);
    if (item.Recurring && item.HasOccurrence && !ev.RecurID()->IsSet() && choice == TSeriesChoice::Occurrence) {
        auto ov = MakeOccurrenceOverride(ev, item.OccurrenceStart);
        WriteTimes(*ov, start, end);
        Touch(*ov);
        edit.Calendar->Events().Add(ov);
    } else if (item.Recurring && !ev.RecurID()->IsSet()) {
        // The whole series: its own first start keeps its date and takes the new time of day.
        const Secs oldStart = ev.DTStart()->ValueSeconds();
        const Secs oldLocal = ev.DTStart()->LocalSeconds();
        const Secs newLocal = DayOf(oldLocal) + (start - DayOf(start));
        ev.DTStart()->SetValueSeconds(quillet::LocalToUTCSeconds(newLocal));
        ev.DTEnd()->SetValueSeconds(ev.DTStart()->ValueSeconds() + (end - start));
        const Secs shift = ev.DTStart()->ValueSeconds() - oldStart;
        for (const auto& ex : ev.ExDate()) ShiftValue(*ex, shift);
        for (const auto& other : edit.Calendar->Events())
            if (other.get() != &ev && other->UID()->Value() == edit.Uid && other->RecurID()->IsSet())
                ShiftValue(*other->RecurID(), shift);
        Touch(ev);
    } else {
        WriteTimes(ev, start, end);
        Touch(ev);
    }
    edit.After = CaptureSeries(*edit.Calendar, edit.Uid);
    return edit;
}

TBrowserEdit AddNewEvent(const quillet::iCalendarPtr& calendar, Secs start, Secs end) {
    TBrowserEdit edit;
    edit.Caption = "New event";
    edit.Calendar = calendar;
    auto ev = quillet::Event::Create();
    ev->MarkCreated();
    edit.Uid = EnsureUid(*ev);
    ev->Summary()->SetValue("New event");
    const std::string zone = HostZoneName();
    ev->DTStart()->SetTZID(zone);
    ev->DTEnd()->SetTZID(zone);
    WriteTimes(*ev, start, end);
    Touch(*ev);
    calendar->Events().Add(ev);
    edit.After = CaptureSeries(*calendar, edit.Uid);
    return edit;
}

}  // namespace orvelle
