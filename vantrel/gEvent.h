#pragma once
#include "vantrel/vantrel_export.h"
#include <memory>
#include <string>

#include "quillet/Event.h"

namespace pugi {
class xml_node;
}

namespace vantrel {

class gCalendar;

// The extended property an inserted entry carries its local key in (UID, and RECURRENCE-ID for a
// changed instance), so that a run which lost the service's reply can tell the event it already
// sent from a new one.
inline const char* const kLocalKeyProperty = "X-VANTREL-KEY";

// One event of a Google calendar: its VEVENT and, once read from the event feed or made for an
// upload, its Atom entry.
class VANTREL_EXPORT gEvent {
public:
    gEvent();
    ~gEvent();

    const quillet::EventPtr& vEvent() const { return FEvent; }
    std::string Title() const;
    std::string UID() const;
    std::string ID() const;  // the first 26 characters of the UID
    std::string XML() const;  // the entry's text; empty without one
    bool HasEntry() const { return !FEntry.empty(); }
    std::shared_ptr<gCalendar> Vantrel() const { return FParent.lock(); }

    void SetVEvent(quillet::EventPtr v) { FEvent = std::move(v); }
    void SetParent(const std::shared_ptr<gCalendar>& v) { FParent = v; }

    // Keeps the entry (its XML text) and takes the event's reminders from it.
    void AttachEntry(const std::string& vEntryXml);
    // Writes the VEVENT into the entry.
    void FillEntry();
    // The entry with its batch id and operation ("insert", "update", "delete", "deleteinsert");
    // empty when there is nothing to send. `vCounter` counts the entries of the batch.
    std::string ToBatchEntry(int& vCounter, const std::string& vOperation);
    std::string RecurrenceText() const;
    std::string FormatTime(const quillet::Date_Time& v) const;

private:
    void Fill(pugi::xml_node entry) const;
    void AppendOriginalEvent(pugi::xml_node entry) const;

    quillet::EventPtr FEvent;
    // The entry as text: a calendar holds thousands, and a parsed document costs tens of
    // kilobytes each, so it is parsed only while it is read or changed.
    std::string FEntry;
    std::weak_ptr<gCalendar> FParent;
};

using gEventPtr = std::shared_ptr<gEvent>;

}  // namespace vantrel
