#pragma once
#include "orvelle/core/orvelle_core_export.h"
// The loaded calendars and what the windows ask of them: the event, to-do and alarm lists, the days
// of a range, the short texts, the to-do order and the file-change reloads.
#include "orvelle/core/LoadReport.h"
#include "orvelle/core/OccurrenceIndex.h"
#include "orvelle/core/callist.h"
#include "quillet/DaySpecifierCollection.h"
#include "quillet/iCalendar.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvelle {

struct ORVELLE_CORE_EXPORT TSortCondition {
    std::string FieldName = "(none)";
    bool Ascending = false;
};
using TSortConditions = std::array<TSortCondition, 3>;

// The platform's watch on one file's last-write changes; the GUI supplies it.
class ORVELLE_CORE_EXPORT IFileWatcher {
public:
    virtual ~IFileWatcher() = default;
    virtual void Stop() = 0;
};
class ORVELLE_CORE_EXPORT IFileWatcherFactory {
public:
    virtual ~IFileWatcherFactory() = default;
    // The watcher calls `changed` on the user-interface thread.
    virtual std::unique_ptr<IFileWatcher> Watch(const std::string& path, std::function<void()> changed) = 0;
};

// Error boxes with the system's default caption.
class ORVELLE_CORE_EXPORT IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual void ShowError(const std::string& text) = 0;
};

// Where calendar files are read: a worker thread, whose result comes back on the user-interface
// thread. The GUI supplies it; without one, files are read on the calling thread.
class ORVELLE_CORE_EXPORT ICalendarLoader {
public:
    virtual ~ICalendarLoader() = default;
    // Runs `work` on a worker thread, then `done` on the user-interface thread.
    virtual void Run(std::function<void()> work, std::function<void()> done) = 0;
};

// What an edit of a calendar still being read is refused with.
inline constexpr const char* kLoadingMessage = "This calendar is still being read from its file. Try again in a moment.";

class ORVELLE_CORE_EXPORT TFileMonitor {
public:
    explicit TFileMonitor(IFileWatcherFactory* factory = nullptr) : FFactory(factory) {}
    void SetFactory(IFileWatcherFactory* factory) { FFactory = factory; }
    void Add(const std::string& path);
    void StopAll();
    // What a watcher reports; the change that follows our own save is passed over.
    void FileChanged(const std::string& path);
    void IgnoreNextChange() { FSkipNext = true; }
    void ExpectNoChange() { FSkipNext = false; }
    std::function<void(const std::string&)> OnFileChanged;
    const std::vector<std::string>& Paths() const { return FPaths; }

private:
    IFileWatcherFactory* FFactory;
    bool FSkipNext = false;
    std::vector<std::string> FPaths;
    std::vector<std::unique_ptr<IFileWatcher>> FWatchers;
};

class ORVELLE_CORE_EXPORT TQuilletManager {
public:
    using TClock = std::function<quillet::DateValue()>;  // host-local now
    explicit TQuilletManager(TClock now = {});
    ~TQuilletManager();

    void SetMessageBox(IMessageBox* box) { FMessageBox = box; }
    // What loading met: its log lines and the one notice per file with warnings go through here.
    TLoadReport& LoadReport() { return FLoadReport; }
    void SetFileWatcherFactory(IFileWatcherFactory* factory) { FFileMonitor.SetFactory(factory); }
    // With a loader, LoadAll and the reloads return at once: each calendar is an empty stand-in
    // that is still loading until its file has been read on the worker; then the calendar read
    // there takes its place and the listeners are told (OnChange), one calendar at a time.
    void SetLoader(ICalendarLoader* loader) { FLoader = loader; }
    // The list LoadAll reads and SetCalendarActive writes, with what saves it: a fixed list, or
    // one asked for at each use (a document that may be read again). Nothing is listed until set.
    void SetCalendarList(TXMLCalListType* list, std::function<void()> save);
    void SetCalendarList(std::function<TXMLCalListType()> list, std::function<void()> save);
    // Where the to-do order lives (calendar.ini); the default order when not set.
    void SetSortFile(std::string path) { FSortFile = std::move(path); }
    const std::string& SortFile() const { return FSortFile; }

    void LoadAll();
    void Rebuild();
    void ClearLists();
    int LoadCalendar(const std::string& path);  // 0-based index
    void BuildEvents();
    void BuildTodayAlarms();
    void BuildTodos();
    void ReloadSortConditions();

    quillet::iCalendarPtr Calendar(int index) const;  // 0-based, throws std::out_of_range
    int CalendarCount() const { return static_cast<int>(FCalendars.size()); }
    int IndexOfCalendar(const quillet::iCalendarPtr& cal) const;
    // A calendar whose file failed to load is an empty stand-in that keeps the list's indices.
    bool IsPlaceholder(int index) const;
    // Whether the calendar's file is being read (it shows nothing yet, or what it held before a
    // reload); its edits are refused meanwhile.
    bool IsLoading(int index) const;
    // The names of the active calendars still loading, in list order.
    std::vector<std::string> LoadingNames() const;
    // "Still loading: A, B" for the windows while active calendars are being read; empty after.
    std::string LoadingNote() const;
    quillet::EventPtr EventAt(int index) const;
    int EventCount() const { return static_cast<int>(FEvents.size()); }
    int IndexOfEvent(const quillet::EventPtr& ev) const;
    quillet::TodoPtr TodoAt(int index) const;
    int TodoCount() const { return static_cast<int>(FTodos.size()); }
    int IndexOfTodo(const quillet::TodoPtr& todo) const;
    const std::vector<quillet::AlarmPtr>& TodayAlarms() const { return FTodayAlarms; }
    std::vector<quillet::AlarmPtr>& TodayAlarms() { return FTodayAlarms; }
    const TSortConditions& SortConditions() const { return FSortConditions; }

    // The days vFrom..vTo (both included) of the active calendars, or of the calendars listed
    // (0-based indices), with the events on each and their occurrences there, from the index.
    std::vector<TEventDay> QueryDays(quillet::DateValue vFrom, quillet::DateValue vTo) const;
    std::vector<TEventDay> QueryDays(const std::vector<int>& calendars, quillet::DateValue vFrom,
                                     quillet::DateValue vTo) const;
    void SetCalendarActive(int index, bool active);
    // Line i is calendar i; returns the selected line, -1 when the list is empty.
    int FillCalendarChoice(std::vector<std::string>& lines, const std::string& preferred) const;
    quillet::EventPtr NewEvent(const quillet::iCalendarPtr& cal);
    void DeleteEvent(const quillet::iCalendarPtr& cal, const quillet::EventPtr& ev);
    // Writes a calendar's file: the only writer of a listed calendar (TCalendarEdit applies the
    // edits). Refused with the "while syncing" message while a sync may rewrite the file; our own
    // watcher does not read the saved file back. Throws when the file cannot be written.
    void SaveCalendar(const quillet::iCalendarPtr& cal);
    void FileChanged(const std::string& path);
    // Reads these calendars' files again (0-based indices), then rebuilds once. A file that cannot
    // be read leaves its calendar as it was.
    void ReloadCalendars(const std::vector<int>& indices);
    TFileMonitor& FileMonitor() { return FFileMonitor; }

    quillet::DateValue Now() const { return FNow(); }
    std::function<void(TQuilletManager&)> OnChange;
    // After a loader's reading, once no calendar is loading any more.
    std::function<void()> OnAllLoaded;

private:
    TXMLCalListType List() const;
    struct TLoadJob;
    // Reads calendar `index`'s file on the loader's worker; `reload` keeps the calendar as it is
    // when the file cannot be read.
    void StartLoad(int index, const std::string& path, bool reload);
    void FinishLoad(const TLoadJob& job);
    // A calendar's file has been read, or failed to be (`error`), on the user-interface thread:
    // the place where what the reading met is reported.
    void CalendarLoaded(int index, const std::string& path, std::exception_ptr error, bool reload);

    TClock FNow;
    IMessageBox* FMessageBox = nullptr;
    TLoadReport FLoadReport;
    std::function<TXMLCalListType()> FList;
    std::function<void()> FSaveList;
    std::string FSortFile;
    std::vector<quillet::iCalendarPtr> FCalendars;
    std::vector<bool> FPlaceholder;
    std::vector<std::uint64_t> FLoading;  // per calendar: the reading in progress, 0 when none
    std::uint64_t FLastLoad = 0;
    ICalendarLoader* FLoader = nullptr;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);  // readings that end after us are dropped
    std::vector<quillet::EventPtr> FEvents;
    std::vector<quillet::TodoPtr> FTodos;
    std::vector<quillet::AlarmPtr> FTodayAlarms;
    TFileMonitor FFileMonitor;
    TSortConditions FSortConditions;
    bool FSortLoaded = false;
    mutable TOccurrenceIndex FIndex;  // what the day queries have learnt of the calendars
};

ORVELLE_CORE_EXPORT std::string EventLabel(quillet::Event& event);
ORVELLE_CORE_EXPORT std::string EventLabels(const std::vector<quillet::EventPtr>& events);
ORVELLE_CORE_EXPORT std::string DayCaption(quillet::DateValue date, bool relative, quillet::DateValue today);
// 0 finished, 1 due later, 3 due today or no due date, 4 overdue.
ORVELLE_CORE_EXPORT int TodoState(quillet::Todo& todo, quillet::DateValue today);
// True when one of the alarm's times lies in the minute of `now`, on that date: OccurTimes already
// hold the alarm's own instants, the trigger applied.
ORVELLE_CORE_EXPORT bool AlarmDue(quillet::Alarm& alarm, quillet::DateValue now);
ORVELLE_CORE_EXPORT TSortConditions LoadSortConditions(const std::string& iniPath);
ORVELLE_CORE_EXPORT void SaveSortConditions(const std::string& iniPath, const TSortConditions& conditions);
ORVELLE_CORE_EXPORT void SortTodos(std::vector<quillet::TodoPtr>& list, const TSortConditions& conditions);
ORVELLE_CORE_EXPORT void AddWeekdays(const std::vector<std::string>& days, quillet::DaySpecifierCollection& specs);
ORVELLE_CORE_EXPORT bool SameWeekdays(const std::vector<std::string>& days, const quillet::DaySpecifierCollection& specs);

extern ORVELLE_CORE_EXPORT const std::array<const char*, 7> DayNamesList;     // "Sunday" first
extern ORVELLE_CORE_EXPORT const std::array<const char*, 12> MonthNamesList;  // "January" first

}  // namespace orvelle
