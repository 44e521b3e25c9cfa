/*
 * Reads, holds and writes back one free/busy component. TryParse empties every field, then sends
 * each content line by its property name to its field, and keeps anything it does not model, or
 * cannot read, in the X-property list so that it is written back unchanged. ToString writes the
 * fields in a fixed order and the kept entries last. End and duration are kept in step: either one
 * is filled from the other when asked for, and the setters recompute the duration. Clone copies by
 * writing to text and reading that text back.
 */
#include "quillet/Freebusy.h"

#include "quillet/internal/ContentLines.h"
#include "quillet/LibraryError.h"
#include "quillet/internal/PropertyTable.h"
#include "quillet/internal/PropertyText.h"
#include "quillet/internal/XProps.h"

namespace quillet {

// Reset gives every single-valued property an object, so no getter ever returns a null pointer.
Freebusy::Freebusy() { Reset(); }

void Freebusy::Reset() {
    organizer_ = std::make_shared<Cal_Address>();
    uid_ = std::make_shared<Text>();
    url_ = std::make_shared<quillet::URI>();
    dtstart_ = std::make_shared<Date_Time>();
    dtend_ = std::make_shared<Date_Time>();
    duration_ = std::make_shared<quillet::Duration>();
    duration_->Reset();
    attendee_.Clear();
    comment_.Clear();
    contact_.Clear();
    rstatus_.Clear();
    freeBusies_.Clear();
    xprop_ = XPropList();
}

const Date_TimePtr& Freebusy::DTEnd() {
    // An end that was never read but can be derived is made from start plus duration and stored,
    // so later calls return that same object: a start of 10:00 with a one-hour duration gives
    // 11:00.
    if (!dtend_->IsSet() && dtstart_->IsSet()) dtend_ = dtstart_->Add(*duration_, true);
    return dtend_;
}

const std::shared_ptr<quillet::Duration>& Freebusy::Duration() {
    // A zero length with an end set is filled in as end minus start in seconds: 10:00 to 11:30
    // gives 5400.
    if (duration_->AllSeconds() == 0 && dtend_->IsSet())
        duration_->SetFromSeconds(dtend_->ValueSeconds() - dtstart_->ValueSeconds());
    return duration_;
}

void Freebusy::SetDTStartValue(DateValue vDTStart) {
    dtstart_->Setlocaltime(vDTStart);
    // Moving the start keeps a set end where it is and changes the length instead.
    if (dtend_->IsSet()) duration_->SetFromSeconds(dtend_->ValueSeconds() - dtstart_->ValueSeconds());
}

void Freebusy::SetDTEndValue(DateValue vDTEnd) {
    // Goes through DTEnd(), so an end that is not set yet is first derived from the start and
    // duration; the new value then replaces it, and the length is recomputed from the start.
    DTEnd()->Setlocaltime(vDTEnd);
    if (dtstart_->IsSet()) duration_->SetFromSeconds(dtend_->ValueSeconds() - dtstart_->ValueSeconds());
}

void Freebusy::TryParse(std::string_view vData) { ParseLinesOf(*this, vData); }

void Freebusy::TryParse(const ContentLineRange& lines) {
    // Without this, repeated properties such as ATTENDEE from an earlier parse would still be held
    // and the new ones added after them.
    Reset();
    // A value that cannot be read is kept as written (see Component::ParseComponent).
    {
        PooledEntries entries(lines);
        for (PropertyEntry& e : entries) {
        ReadOrKeep(e, xprop_, [&] {
            // A nested component has no line text of its own: its inner lines are in Value, and it
            // is forced to Other so that it ends up in the X-property list.
            const std::string& raw = e.IsComponent ? e.Value : RawOf(e);
            const PropertyId n = e.IsComponent ? PropertyId::Other : PropertyIdOf(e.Name);
            if (n == PropertyId::Organizer) {
                organizer_->SetValue(raw);
                organizer_->SetParams(e.Params);
            } else if (n == PropertyId::UID) {
                ReadText(uid_, e);
            } else if (n == PropertyId::Url) {
                url_->SetValue(raw);
                url_->SetParams(e.Params);
            } else if (n == PropertyId::DTStart) {
                ReadDate(*dtstart_, e);
            } else if (n == PropertyId::DTEnd) {
                ReadDate(*dtend_, e);
            } else if (n == PropertyId::Duration) {
                // Built apart and swapped in only once parsed, so a duration that fails to parse
                // leaves the held one as it was.
                auto d = std::make_shared<quillet::Duration>();
                d->Reset();
                d->TryParse(raw);
                duration_ = std::move(d);
            } else if (n == PropertyId::Attendee) {
                // Each ATTENDEE line adds one element, in the order read.
                attendee_.Add(raw)->SetParams(e.Params);
            } else if (n == PropertyId::Comment) {
                comment_.Add(ReadText(e));
            } else if (n == PropertyId::Contact) {
                contact_.Add(ReadText(e));
            } else if (n == PropertyId::RequestStatus) {
                rstatus_.Add(ReadText(e));
            } else if (n == PropertyId::FreeBusy) {
                // Kept as written, as it is saved: a period list has no text escapes to undo.
                auto periods = std::make_shared<Text>(raw);
                periods->SetParams(e.Params);
                freeBusies_.Add(std::move(periods));
            } else {
                // Moved rather than copied, since the entry is not used after this; unknown lines
                // and nested components alike are kept whole.
                xprop_.Add(std::make_shared<PropertyEntry>(std::move(e)));
            }
        });
        }
    }
}

std::string Freebusy::ToString() {
    using P = PropertyId;
    std::vector<std::string> lines;
    WriteRaw(lines, NameOf(P::Organizer), organizer_->Params(), organizer_->Value());
    WriteText(lines, NameOf(P::UID), *uid_);
    WriteRaw(lines, NameOf(P::Url), url_->Params(), url_->Value());
    WriteDate(lines, NameOf(P::DTStart), *dtstart_);
    // An end kept as read (its value unreadable) is written back as it was, and no other with it.
    if (!FindXProp(xprop_, NameOf(P::DTEnd)) && !FindXProp(xprop_, NameOf(P::Duration)))
        WriteEnd(lines, NameOf(P::DTEnd), *DTEnd(), std::string(), *duration_);
    for (const auto& a : attendee_) WriteRaw(lines, NameOf(P::Attendee), a->Params(), a->Value());
    WriteTexts(lines, NameOf(P::Comment), comment_);
    WriteTexts(lines, NameOf(P::Contact), contact_);
    WriteTexts(lines, NameOf(P::RequestStatus), rstatus_);
    // A period list is not text: its commas separate values and are written as they are.
    for (const auto& f : freeBusies_) WriteRaw(lines, NameOf(P::FreeBusy), f->Params(), f->Value());
    // Kept entries come last, after every modelled property.
    WriteXProps(lines, xprop_);
    return JoinLines(lines);
}

FreebusyPtr Freebusy::Clone() {
    auto f = Create();
    // The clone shares no property object with this one, and its calendar link stays empty, since
    // the link is not written to text.
    f->TryParse(ToString());
    return f;
}

std::string Freebusy::GetXPropValue(std::string_view vAttrName) const {
    return quillet::GetXPropValue(xprop_, vAttrName);
}

void Freebusy::SetXPropValue(const std::string& vAttrName, const std::string& vAttrValue) {
    quillet::SetXPropValue(xprop_, vAttrName, vAttrValue, "FreeBusy");
}

}  // namespace quillet
