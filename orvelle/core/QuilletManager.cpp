#include "orvelle/core/QuilletManager.h"

#include "platform/TimeLocale.h"
#include "util/Text.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/core/callist.h"
#include "platform/IniFile.h"
#include "quillet/EventDays.h"
#include "quillet/HostZone.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace orvelle {

using namespace quillet;

// Sunday first: DayCaption indexes this array with WeekdayOfDays.
const std::array<const char*, 7> DayNamesList = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
// January first: DayCaption indexes this array with the month minus one, so months run 1..12.
const std::array<const char*, 12> MonthNamesList = {"January", "February", "March",     "April",
                                                    "May",     "June",     "July",      "August",
                                                    "September", "October", "November", "December"};

namespace {


// Keeps the text after the last '/', or the whole string when there is none, and removes the first
// ".ics" found in any case, wherever it sits: "/home/a/Work.ICS" gives "Work", and "a.ics.bak"
// gives "a.bak".
std::string NameFromPath(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    auto at = util::ToLower(name).find(".ics");
    if (at != std::string::npos) name.erase(at, 4);
    return name;
}

Secs LocalSecs(const Date_TimePtr& dt) { return ToSeconds(dt->localtime()); }

// Compares shared pointers, so it finds the very object, not an equal one; -1 when absent.
template <class T>
int IndexIn(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

template <class T>
const std::shared_ptr<T>& At(const std::vector<std::shared_ptr<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) throw std::out_of_range("calendar manager index");
    return list[index];
}

}  // namespace

// ---- TFileMonitor

void TFileMonitor::Add(const std::string& path) {
    // The path is recorded even without a factory; a watcher exists only when one is set. The
    // callback captures this, so watchers must be stopped before the monitor goes.
    FPaths.push_back(path);
    if (FFactory) FWatchers.push_back(FFactory->Watch(path, [this, path] { FileChanged(path); }));
}

// Stops each watcher before dropping it, so that no callback reaches a monitor or calendar list
// that is being replaced.
void TFileMonitor::StopAll() {
    for (auto& w : FWatchers)
        if (w) w->Stop();
    FWatchers.clear();
    FPaths.clear();
}

void TFileMonitor::FileChanged(const std::string& path) {
    // A one-shot skip: IgnoreNextChange sets it before a save, and the first change reported
    // afterwards is dropped, whatever its path, before the flag clears.
    if (FSkipNext) {
        FSkipNext = false;
        return;
    }
    if (OnFileChanged) OnFileChanged(path);
}

// ---- TQuilletManager

TQuilletManager::TQuilletManager(TClock now) : FNow(now ? std::move(now) : TClock(&NowLocal)) {
    // Routes every watcher report through the skip check into the manager's reload. Without a
    // clock, NowLocal supplies the time.
    FFileMonitor.OnFileChanged = [this](const std::string& path) { FileChanged(path); };
}

// Watchers hold callbacks that capture this, so they stop before the members are destroyed.
TQuilletManager::~TQuilletManager() { FFileMonitor.StopAll(); }

void TQuilletManager::SetCalendarList(TXMLCalListType* list, std::function<void()> save) {
    // The pointer is captured and read again at each List call, so the list object must outlive
    // its use here; a null pointer gives a list over an empty XML node.
    SetCalendarList([list] { return list ? *list : TXMLCalListType(pugi::xml_node()); }, std::move(save));
}

void TQuilletManager::SetCalendarList(std::function<TXMLCalListType()> list, std::function<void()> save) {
    FList = std::move(list);
    FSaveList = std::move(save);
}

// With no list set, LoadAll sees an empty-node list and loads nothing.
TXMLCalListType TQuilletManager::List() const { return FList ? FList() : TXMLCalListType(pugi::xml_node()); }

namespace {
// A calendar fetched from an address has no way back to it: read-only whatever the list says.
bool ListedReadOnly(const TXMLCalType& entry) { return entry.IsReadOnly() || entry.CalendarType() == "Internet"; }
}  // namespace

// The watchers stop before the calendars are cleared, so no callback reloads into the list being
// rebuilt.
void TQuilletManager::LoadAll() {
    ClearLists();
    FFileMonitor.StopAll();
    FCalendars.clear();
    FPlaceholder.clear();
    TXMLCalListType list = List();
    for (int i = 0; i < list.Count(); ++i) {
        TXMLCalType entry = list.Cal(i);
        std::string path = entry.LocalPath();
        try {
            // On success LoadCalendar appends at the end. The listed name, colour, type and flags
            // then replace what the file gave.
            int at = LoadCalendar(path);
            auto cal = FCalendars[at];
            cal->SetColor(static_cast<std::int32_t>(entry.CalendarColor()));
            cal->SetIsActive(entry.IsActive());
            cal->SetName(entry.Name());
            cal->SetCalendarType(entry.CalendarType());
            cal->SetIsReadOnly(ListedReadOnly(entry));
            cal->SetIsGoogleCalendar(!entry.GoogleName().empty());
            FFileMonitor.Add(cal->filename());
        } catch (const std::exception&) {
            if (FMessageBox) FMessageBox->ShowError("An error occured when open calendar file " + path);
            // An empty, inactive stand-in keeps the calendar list's indices valid for the menus
            // and SetCalendarActive; its file is still watched so that a repaired file loads.
            if (static_cast<int>(FCalendars.size()) > i) FCalendars.resize(i);
            auto stand = iCalendar::Create();
            stand->Setfilename(path);
            stand->SetName(entry.Name().empty() ? NameFromPath(path) : entry.Name());
            try {
                stand->SetIsActive(entry.IsActive());
            } catch (const std::exception&) {
                stand->SetIsActive(false);
            }
            stand->SetIsGoogleCalendar(!entry.GoogleName().empty());
            // A Google calendar not downloaded yet has no file: it must still count for a sync.
            stand->SetCalendarType(entry.CalendarType());
            // The first download turns the stand-in into the calendar: it must be read-only already.
            try {
                stand->SetIsReadOnly(ListedReadOnly(entry));
            } catch (const std::exception&) {
                stand->SetIsReadOnly(true);
            }
            FCalendars.push_back(stand);
            FPlaceholder.resize(FCalendars.size(), false);
            FPlaceholder.back() = true;
            if (!path.empty()) FFileMonitor.Add(path);
        }
        // Keeps one flag per calendar after every entry, loaded or not.
        FPlaceholder.resize(FCalendars.size(), false);
    }
    // Events come before to-dos, and BuildEvents also gathers today's alarms.
    BuildEvents();
    BuildTodos();
    if (OnChange) OnChange(*this);
}

int TQuilletManager::LoadCalendar(const std::string& path) {
    if (TGUITools* tools = GUITools()) tools->StartMonitor();
    auto cal = iCalendar::Create();
    cal->LoadFromFile(path);
    if (TGUITools* tools = GUITools()) tools->LogFmt("Todos count is %d", cal->Todos().Count());
    cal->Setfilename(path);
    cal->SetName(NameFromPath(path));
    FCalendars.push_back(cal);
    FPlaceholder.push_back(false);
    if (TGUITools* tools = GUITools())
        tools->LogMonitor("Finish to load " + cal->Name() + ", " + std::to_string(cal->Events().Count()) + " events.");
    return static_cast<int>(FCalendars.size()) - 1;
}

void TQuilletManager::Rebuild() {
    ClearLists();
    BuildEvents();
    BuildTodos();
    if (OnChange) OnChange(*this);
}

void TQuilletManager::ClearLists() {
    FEvents.clear();
    FTodos.clear();
    FTodayAlarms.clear();
}

// Only active calendars feed FEvents, the list that EventAt and IndexOfEvent index.
void TQuilletManager::BuildEvents() {
    FEvents.clear();
    for (const auto& cal : FCalendars)
        if (cal->IsActive())
            for (const auto& ev : cal->Events()) FEvents.push_back(ev);
    BuildTodayAlarms();
}

void TQuilletManager::BuildTodayAlarms() {
    // Alarms come from every calendar, inactive ones included, for the range today to today + 1.
    FTodayAlarms.clear();
    DateValue today = DateOnly(Now());
    for (const auto& cal : FCalendars)
        for (const auto& alarm : cal->QueryAlarm(today, today + 1)) FTodayAlarms.push_back(alarm);
}

void TQuilletManager::BuildTodos() {
    if (TGUITools* tools = GUITools()) tools->Log("load todo");
    FTodos.clear();
    for (const auto& cal : FCalendars)
        if (cal->IsActive())
            for (const auto& todo : cal->Todos()) FTodos.push_back(todo);
    // The order is read from the sort file on the first build only; later builds reuse it until
    // ReloadSortConditions runs.
    if (!FSortLoaded) ReloadSortConditions();
    SortTodos(FTodos, FSortConditions);
}

void TQuilletManager::ReloadSortConditions() {
    // Without a sort file every key stays "(none)", and SortTodos leaves the list in calendar
    // order.
    FSortConditions = FSortFile.empty() ? TSortConditions() : LoadSortConditions(FSortFile);
    FSortLoaded = true;
}

iCalendarPtr TQuilletManager::Calendar(int index) const { return At(FCalendars, index); }
int TQuilletManager::IndexOfCalendar(const iCalendarPtr& cal) const { return IndexIn(FCalendars, cal); }
bool TQuilletManager::IsPlaceholder(int index) const {
    // Called only for its bounds check, which throws before the vector<bool> is indexed.
    At(FCalendars, index);
    return FPlaceholder[index];
}
EventPtr TQuilletManager::EventAt(int index) const { return At(FEvents, index); }
int TQuilletManager::IndexOfEvent(const EventPtr& ev) const { return IndexIn(FEvents, ev); }
TodoPtr TQuilletManager::TodoAt(int index) const { return At(FTodos, index); }
int TQuilletManager::IndexOfTodo(const TodoPtr& todo) const { return IndexIn(FTodos, todo); }

std::vector<TEventDay> TQuilletManager::QueryDays(DateValue vFrom, DateValue vTo) {
    std::vector<iCalendarPtr> active;
    active.reserve(FCalendars.size());
    // Only active calendars are queried, whatever their placeholder state.
    for (const auto& cal : FCalendars)
        if (cal->IsActive()) active.push_back(cal);
    return QueryEventDays(active, vFrom, vTo);
}

void TQuilletManager::SetCalendarActive(int index, bool active) {
    TXMLCalListType list = List();
    auto cal = Calendar(index);
    list.Cal(index).SetIsActive(active);
    if (FSaveList) FSaveList();
    cal->SetIsActive(active);
    Rebuild();
}

int TQuilletManager::FillCalendarChoice(std::vector<std::string>& lines, const std::string& preferred) const {
    lines.clear();
    int selected = -1;
    for (const auto& cal : FCalendars) {
        lines.push_back(cal->Name() + (cal->IsGoogleCalendar() ? " (Google)" : " (Local)"));
        if (selected < 0 && !preferred.empty() && lines.back() == preferred) selected = static_cast<int>(lines.size()) - 1;
    }
    if (selected < 0 && !lines.empty()) selected = 0;
    return selected;
}

EventPtr TQuilletManager::NewEvent(const iCalendarPtr& cal) {
    auto ev = cal->CreateEvent();
    // The new event joins FEvents even when its calendar is inactive; the next rebuild drops it
    // again.
    FEvents.push_back(ev);
    return ev;
}

void TQuilletManager::DeleteEvent(const iCalendarPtr& cal, const EventPtr& ev) {
    // Every copy of the pointer leaves FEvents before the calendar's own collection lets go of it.
    FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), ev), FEvents.end());
    cal->Events().RemoveEvent(ev);
}

void TQuilletManager::SaveCalendar(const iCalendarPtr& cal) {
    // The runner may be rewriting this very file: nothing of ours is written over it meanwhile.
    if (Syncing() && (cal->IsGoogleCalendar() || cal->CalendarType().find("Google") != std::string::npos))
        throw std::runtime_error(kSyncingMessage);
    // The skip flag is set before writing, so the watcher's report of this write does not reload
    // the file. On failure it is cleared, so the next real change is not dropped.
    FFileMonitor.IgnoreNextChange();
    try {
        cal->SaveToFile(cal->filename());
    } catch (...) {
        FFileMonitor.ExpectNoChange();
        throw;
    }
}

void TQuilletManager::ReloadCalendars(const std::vector<int>& indices) {
    for (int i : indices) {
        // Indices out of range and calendars without a file are skipped silently.
        if (i < 0 || i >= CalendarCount()) continue;
        const iCalendarPtr& cal = FCalendars[i];
        if (cal->filename().empty()) continue;
        try {
            cal->LoadFromFile(cal->filename());
            // Only a successful read clears the placeholder flag. A failure is logged, and the
            // calendar keeps its old content and flag.
            FPlaceholder[i] = false;
        } catch (const std::exception& e) {
            if (TGUITools* tools = GUITools()) tools->Log("Reload of " + cal->filename() + " failed: " + e.what());
        }
    }
    Rebuild();
}

void TQuilletManager::FileChanged(const std::string& path) {
    // Paths are compared in lower case and only the first match reloads. A path matching no
    // calendar still rebuilds the lists.
    const std::string key = util::ToLower(path);
    for (size_t i = 0; i < FCalendars.size(); ++i)
        if (util::ToLower(FCalendars[i]->filename()) == key) {
            FCalendars[i]->LoadFromFile(path);
            FPlaceholder[i] = false;
            break;
        }
    Rebuild();
}

// ---- texts

namespace {
// The time of day of a host-local time on the user's clock; the log's lines keep one form whatever
// the user's locale.
std::string ClockOf(Secs local, bool twelveHour = platform::UserClockTwelveHour()) {
    // The double modulo maps negative seconds into 0..86399: -60 becomes 86340, which is 23:59.
    const Secs t = ((local % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return platform::ClockText(static_cast<int>(t / 3600), static_cast<int>(t / 60 % 60), twelveHour);
}
}  // namespace

std::string EventLabel(Event& event) {
    const std::string summary = event.Summary()->Value();
    if (event.IsAllDay()) return "All day - " + summary;
    Secs start = LocalSecs(event.DTStart()), end = LocalSecs(event.DTEnd());
    // Floor division for instants before the epoch: -1 gives (-1 - 86400 + 1) / 86400 = -1, not 0.
    auto dayOf = [](Secs s) { return s >= 0 ? s / kSecondsPerDay : (s - kSecondsPerDay + 1) / kSecondsPerDay; };
    if (dayOf(start) != dayOf(end)) return "Multiday - " + summary;
    return ClockOf(start) + " - " + summary;
}

std::string EventLabels(const std::vector<EventPtr>& events) {
    std::string out;
    for (const auto& ev : events) out += EventLabel(*ev) + "\r\n";
    return out;
}

// Only when relative is set do "Today" and "Tomorrow" replace the weekday name. The buffer holds a
// three-letter month and a two-digit day, for example "Today  Mar 05", with two spaces.
std::string DayCaption(DateValue date, bool relative, DateValue today) {
    const auto days = static_cast<std::int64_t>(ToSeconds(DateOnly(date)) / kSecondsPerDay);
    const auto todayDays = static_cast<std::int64_t>(ToSeconds(DateOnly(today)) / kSecondsPerDay);
    std::string name = DayNamesList[WeekdayOfDays(days)];
    if (relative && days == todayDays) name = "Today";
    if (relative && days == todayDays + 1) name = "Tomorrow";
    DateFields f = CivilFromDays(days);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.3s %02d", MonthNamesList[f.month - 1], f.day);
    return name + "  " + buf;
}

int TodoState(Todo& todo, DateValue today) {
    // A fully done to-do is 0 even when overdue. A due value not above zero counts as no due date,
    // which is 3.
    if (todo.Percent() == 100) return 0;
    if (!(todo.Due()->Value() > 0)) return 3;
    const DateValue due = DateOnly(todo.Due()->localtime()), day = DateOnly(today);
    if (day > due) return 4;
    if (day == due) return 3;
    return 1;
}

bool AlarmDue(Alarm& alarm, DateValue now) {
    // Both sides are whole minutes: a time counts when its local seconds divided by 60 equal those
    // of now. Every time is checked and each match is logged.
    const Secs minute = ToSeconds(now) / 60;
    bool due = false;
    for (const auto& t : alarm.OccurTimes()) {
        Secs local = LocalSecs(t);
        if (local / 60 == minute) {
            if (TGUITools* tools = GUITools()) tools->LogFmt("alarm time is %s", ClockOf(local, true).c_str());
            due = true;
        }
    }
    return due;
}

// ---- to-do order

TSortConditions LoadSortConditions(const std::string& iniPath) {
    platform::TIniFile ini(iniPath);
    TSortConditions out;
    // Three keys, Field0..Field2 and Ascending0..Ascending2, under [Sort]; a missing key reads as
    // "(none)" and descending.
    for (int i = 0; i < 3; ++i) {
        out[i].FieldName = ini.ReadString("Sort", "Field" + std::to_string(i), "(none)");
        out[i].Ascending = ini.ReadBool("Sort", "Ascending" + std::to_string(i), false);
    }
    return out;
}

void SaveSortConditions(const std::string& iniPath, const TSortConditions& conditions) {
    platform::TIniFile ini(iniPath);
    for (int i = 0; i < 3; ++i) {
        ini.WriteString("Sort", "Field" + std::to_string(i), conditions[i].FieldName);
        ini.WriteBool("Sort", "Ascending" + std::to_string(i), conditions[i].Ascending);
    }
    ini.Save();
}

namespace {
template <class T>
int Cmp(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

int CompareTodos(Todo& a, Todo& b, const std::string& field) {
    // Subjects compare in lower case. An unknown field name falls back to the DTStamp value.
    if (field == "Subject") return Cmp(util::ToLower(a.Summary()->Value()), util::ToLower(b.Summary()->Value()));
    if (field == "Due Date") return Cmp(a.Due()->Value(), b.Due()->Value());
    if (field == "Priority") return Cmp(a.Priority(), b.Priority());
    if (field == "%Complete") return Cmp(a.Percent(), b.Percent());
    if (field == "Start Date") return Cmp(a.DTStart()->Value(), b.DTStart()->Value());
    if (field == "Created") return Cmp(a.Created()->Value(), b.Created()->Value());
    return Cmp(a.DTStamp()->Value(), b.DTStamp()->Value());
}
}  // namespace

void SortTodos(std::vector<TodoPtr>& list, const TSortConditions& conditions) {
    // The keys run from the last to the first, so key 0 has the final say. Ascending negates r:
    // when a is before b, r is -1, so a goes first; descending puts the larger value first.
    for (int c = 2; c >= 0; --c) {
        const auto& cond = conditions[c];
        if (cond.FieldName == "(none)") continue;
        // Stable, so that the later keys already applied break the ties of this one.
        std::stable_sort(list.begin(), list.end(), [&](const TodoPtr& a, const TodoPtr& b) {
            int r = CompareTodos(*a, *b, cond.FieldName);
            return (cond.Ascending ? -r : r) > 0;
        });
    }
}

void AddWeekdays(const std::vector<std::string>& days, DaySpecifierCollection& specs) {
    // Each string must be a decimal day number; std::stoi throws std::invalid_argument on one that
    // is not.
    for (const auto& d : days) specs.Add(std::stoi(d), 0);
}

bool SameWeekdays(const std::vector<std::string>& days, const DaySpecifierCollection& specs) {
    // The order of the days does not matter, but the counts must be equal and each day must be
    // found among the specifiers.
    if (specs.Count() != static_cast<int>(days.size())) return false;
    for (const auto& d : days) {
        int n = std::stoi(d);
        bool found = false;
        for (const auto& s : specs)
            if (s->DayOfWeek() == n) found = true;
        if (!found) return false;
    }
    return true;
}

}  // namespace orvelle
