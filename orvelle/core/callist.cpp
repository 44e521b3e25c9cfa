/*
 * Binds callist.xml to typed accessors: TXMLCalType reads and writes one <Cal> entry's attributes
 * and colour, and TXMLCalListType indexes, inserts and removes <Cal> children.
 * TCalendarListDocument owns the pugixml document they point into. The free functions load, save
 * and release the current application's list from the data folder, and run the first-run step that
 * places the installed calendars and marks completion with install.ini. They also read the plain
 * line lists of colours and categories.
 */
#include "orvelle/core/callist.h"

#include "orvelle/core/GUITool.h"
#include "orvelle/core/Setting.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "util/Text.h"

#include <cstring>
#include <stdexcept>

namespace orvelle {

namespace {

const std::uint32_t kWhite = 16777215;

// The name is appended to the data folder text as it is, with no separator added.
std::string FileName(const char* name) { return CurrentDataFolder() + name; }

}  // namespace

// Unlike IsReadOnly there is no default: an empty or missing IsActive attribute throws, with the
// calendar's name in the message.
bool TXMLCalType::IsActive() const {
    try {
        return TextToBoolean(AttributeText("IsActive"));
    } catch (const EConvertError& e) {
        throw EConvertError("Calendar \"" + Name() + "\" IsActive: " + e.what());
    }
}

bool TXMLCalType::IsReadOnly() const {
    std::string text = AttributeText("IsReadOnly");
    if (text.empty()) return false;
    try {
        return TextToBoolean(text);
    } catch (const EConvertError& e) {
        throw EConvertError("Calendar \"" + Name() + "\" IsReadOnly: " + e.what());
    }
}

// This is not const because reading through ChildText creates a missing <CalendarColor> element,
// which then reads as white.
std::uint32_t TXMLCalType::CalendarColor() {
    std::string text = ChildText("CalendarColor");
    if (text.empty()) return kWhite;
    try {
        return TextToCardinal(text);
    } catch (const EConvertError& e) {
        throw EConvertError("Calendar \"" + Name() + "\" CalendarColor: " + e.what());
    }
}

void TXMLCalType::SetCalendarColor(std::uint32_t v) { SetChildText("CalendarColor", std::to_string(v)); }

int TXMLCalListType::Count() const {
    int n = 0;
    // Only <Cal> children count; any other element in the list is skipped by every index-based
    // member.
    for (pugi::xml_node c = FNode.child("Cal"); c; c = c.next_sibling("Cal")) ++n;
    return n;
}

// Walks linearly from the first <Cal>; a negative index skips the walk and throws like an index
// past the end.
TXMLCalType TXMLCalListType::Cal(int index) const {
    int i = 0;
    if (index >= 0)
        for (pugi::xml_node c = FNode.child("Cal"); c; c = c.next_sibling("Cal"), ++i)
            if (i == index) return TXMLCalType(c);
    throw std::out_of_range("Calendar list index out of bounds (" + std::to_string(index) + ")");
}

TXMLCalType TXMLCalListType::Add() { return TXMLCalType(FNode.append_child("Cal")); }

TXMLCalType TXMLCalListType::Insert(int index) {
    // Index Count appends. Any other index must name an existing entry, or Cal throws
    // out_of_range. The new entry takes that index and the old one moves down by one: with a,b,
    // Insert(0) gives new,a,b.
    if (index == Count()) return Add();
    pugi::xml_node before = Cal(index).Node();
    return TXMLCalType(FNode.insert_child_before("Cal", before));
}

void TXMLCalListType::Delete(int index) { FNode.remove_child(Cal(index).Node()); }

// Matches by node identity, not by name, and returns the index the entry had before it was
// removed.
int TXMLCalListType::Remove(const TXMLCalType& cal) {
    int i = 0;
    for (pugi::xml_node c = FNode.child("Cal"); c; c = c.next_sibling("Cal"), ++i)
        if (c == cal.Node()) {
            FNode.remove_child(c);
            return i;
        }
    return -1;
}

void TXMLCalListType::Clear() {
    while (pugi::xml_node c = FNode.child("Cal")) FNode.remove_child(c);
}

void TCalendarListDocument::LoadFromFile(const std::string& path) { LoadXmlFile(FDocument, path, "CalList"); }

void TCalendarListDocument::SaveToFile(const std::string& path) const { SaveXmlFile(FDocument, path); }

TXMLCalListType TCalendarListDocument::CalList() {
    if (!Active()) throw std::logic_error("The calendar list is not loaded");
    return TXMLCalListType(FDocument.document_element());
}

TXMLCalListType CalendarList() { return CalendarListDocument().CalList(); }

void LoadCalendarList() { CalendarListDocument().LoadFromFile(FileName("callist.xml")); }

void SaveCalendarList() { CalendarListDocument().SaveToFile(FileName("callist.xml")); }

void ReleaseCalendarList() { CalendarListDocument().Clear(); }

void PrepareFirstRun() {
    if (!GUITools()) throw std::logic_error("PrepareFirstRun needs GUITools()");
    GUITools()->Log("Calender setting file does not exist, begin to create a new one");

    Settings().GeneralSetting().SetReminderWav(TGUITools::WindowsFolder() + "media/notify.wav");
    SaveSettings();

    // The installed calendars go to the documents folder, where the list will point; a file the
    // user already has there is never replaced.
    const std::string documents = GUITools()->DocumentFolder();
    const std::string installed = TGUITools::InstalledDataFolder();
    for (const char* name : {"default.ics", "US Holidays.ics"}) {
        // A missing installed folder or file is only logged, yet the matching list entry is still
        // pointed at the documents-folder path below.
        if (platform::FileExists(documents + name)) continue;
        std::string bytes;
        if (installed.empty() || !platform::TryReadWholeFile(installed + name, bytes)) {
            GUITools()->Log(std::string("Installed calendar is missing: ") + name);
            continue;
        }
        platform::EnsureFolder(documents);
        platform::WriteFileAtomic(documents + name, bytes);
    }

    LoadCalendarList();
    TXMLCalListType list = CalendarList();
    for (int i = 0; i < list.Count(); ++i) {
        TXMLCalType cal = list.Cal(i);
        // Names are compared exactly, letter case and blanks included, so "default" or "Default "
        // keep their paths.
        if (cal.Name() == "Default") cal.SetLocalPath(documents + "default.ics");
        else if (cal.Name() == "US Holidays") cal.SetLocalPath(documents + "US Holidays.ics");
    }
    SaveCalendarList();

    // Marked done only now: a failure above leaves the step to be taken again at the next start.
    platform::WriteFileAtomic(FileName("install.ini"), "");
    GUITools()->Log("Finish to create calendar setting");
}

bool LoadOrPrepareCalendarList() {
    // Only the presence of install.ini counts; its content is never read.
    if (platform::FileExists(FileName("install.ini"))) {
        LoadCalendarList();
        return false;
    }
    PrepareFirstRun();
    return true;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text;
    if (!platform::TryReadWholeFile(path, text)) return lines;
    // A leading UTF-8 byte-order mark is skipped so it does not become part of the first line.
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // Splits on LF, drops one CR before it and keeps a last line that has no LF. Lines of only
        // blanks and tabs are left out, while other lines keep their own surrounding blanks.
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LoadColorList() { return ReadTextLines(FileName("color.ini")); }

std::vector<std::string> LoadCategoryList() { return ReadTextLines(FileName("category.ini")); }

std::uint32_t ColorTextToValue(const std::string& text) {
    // Only "$" and one to eight hexadecimal digits, as the colour list writes them.
    auto number = text.size() >= 2 && text.size() <= 9 && text[0] == '$' ? util::ReadIntegerText(text) : std::nullopt;
    if (!number) throw EConvertError("'" + text + "' is not a valid colour value");
    return number->magnitude;
}

}  // namespace orvelle
