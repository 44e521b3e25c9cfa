#include "quillet/Todo.h"

#include "quillet/internal/ContentLines.h"
#include "quillet/HostZone.h"
#include "quillet/internal/PropertyTable.h"
#include "quillet/internal/PropertyText.h"

namespace quillet {

Todo::Todo() {
    // A new to-do is not reset: its fields are the empty ones of their types.
    completed_ = std::make_shared<Date_Time>();
    GEO()->SetLatitude(0);
    geo_->SetLongitude(0);
    class_ = "Public";
    status_ = -1;  // none until read or chosen
}

void Todo::Reset() {
    ResetCommon();
    completed_ = std::make_shared<Date_Time>();
    status_ = -1;
    percent_ = -1;
}

const Date_TimePtr& Todo::Due() { return DerivedEnd(end_); }

void Todo::SetDTStartValue(DateValue vDTStart) { SetStartValue(vDTStart, end_); }

void Todo::SetDueValue(DateValue vDue) { SetEndValue(vDue, end_); }

void Todo::TryParse(std::string_view vData) { ParseLinesOf(*this, vData); }

void Todo::TryParse(const ContentLineRange& lines) {
    Reset();
    ParseComponent(lines, "Invalid todo format");
}

bool Todo::ReadOwn(Prop prop, const PropertyEntry& e, std::string_view raw) {
    switch (prop) {
        case Prop::Due: ReadDate(*end_, e); return true;
        case Prop::Completed: ReadDate(*completed_, e); return true;
        case Prop::Percent: percent_ = ParseInteger(raw); return true;
        case Prop::RRule: {
            // A to-do keeps every rule it was given, FREQ=NONE included; one whose frequency is
            // no known word stays as its text, which a rule could not write back.
            auto r = std::make_shared<Recur>();
            r->TryParse(raw);
            if (r->Frequency() < NONE || r->Frequency() > YEARLY) return false;
            r->SetParams(e.Params);
            WarnUnknownRuleParts(*r, e);
            rrule_.Add(r);
            return true;
        }
        default: return false;
    }
}

std::string Todo::ToString() {
    std::vector<std::string> lines;
    lines.reserve(16 + xprop_.Count());
    WriteHead(lines);
    WriteStatus(lines);
    WriteSummary(lines);
    WriteStart(lines);
    // A due time kept as read (its value unreadable) is written back as it was, and no other with it.
    if (!KeepsUnread(NameOf(Prop::Due)) && !KeepsUnread(NameOf(Prop::Duration)))
        WriteEnd(lines, NameOf(Prop::Due), *Due(), ParamsOf(NameOf(Prop::Duration)), *duration_);
    WriteDate(lines, NameOf(Prop::Completed), *completed_);
    if (percent_ != -1)
        WriteRaw(lines, NameOf(Prop::Percent), ParamsOf(NameOf(Prop::Percent)), std::to_string(percent_));
    WriteTail(lines);
    return JoinLines(lines);
}

TodoPtr Todo::Clone() {
    auto t = Create();
    t->TryParse(ToString());
    return t;
}

}  // namespace quillet
