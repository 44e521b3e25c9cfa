/*
 * Gives the list window tests a private user with the shipped Setting.xml, skins and images copied
 * into its data folder and settings loaded, with the clock forced to 12 hours. A test lists
 * calendars with AddCalendar and then calls Load, which writes callist.xml for them, builds a
 * calendar manager whose clock is the Today field and whose error boxes collect in Boxes, and
 * hands it to Context. ClearCalendars drops the manager and the list so that a test can list other
 * calendars and call Load again.
 */
#pragma once
// A private user with the shipped settings and skins, calendars written by the test, a calendar
// manager on a fixed clock, and the desk context the list windows share.
#include "platform/TimeLocale.h"
#include "CoreTestSupport.h"
#include "orvelle/core/QuilletManager.h"
#include "orvelle/core/Setting.h"
#include "orvelle/core/SyncFlags.h"
#include "orvelle/core/callist.h"
#include "orvelle/desk/DeskForm.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace desktest {

// Seconds are always zero, so At(2026, 3, 2, 8, 0) is 08:00:00 on that day.
inline quillet::DateValue At(int y, int mo, int d, int h = 0, int mi = 0) {
    return quillet::FieldsToValue({y, mo, d, h, mi, 0});
}

inline std::string Cal(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}
inline std::string Ev(const std::string& uid, const std::string& start, const std::string& end,
                      const std::string& summary, const std::string& extra = {}) {
    // start and end are pasted straight after DTSTART and DTEND, so they carry their own separator
    // and parameters, for example ":20260302T090000" or ";VALUE=DATE:20260302".
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART" + start + "\r\nDTEND" + end + "\r\nSUMMARY:" + summary +
           "\r\n" + extra + "END:VEVENT\r\n";
}
inline std::string Todo(const std::string& uid, const std::string& summary, const std::string& extra = {}) {
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\n" + extra + "END:VTODO\r\n";
}

class ListWindowTest : public coretest::CoreUser {
protected:
    void SetUp() override {
        CoreUser::SetUp();
        Install("Setting.xml");
        std::filesystem::copy(Share("skins"), Data("skins"), std::filesystem::copy_options::recursive);
        std::filesystem::copy(Share("img"), Data("img"), std::filesystem::copy_options::recursive);
        Tools();
        orvelle::LoadSettings();
        // The texts checked here are those of a 12-hour clock, whatever the machine's locale.
        platform::SetUserClockTwelveHour(true);
    }
    void TearDown() override {
        // nullopt gives the clock choice back to the machine's locale.
        platform::SetUserClockTwelveHour(std::nullopt);
        // The context's pointer is cleared before the manager is freed, so the context never
        // points at a destroyed manager.
        Context.Manager = nullptr;
        Manager.reset();
        CoreUser::TearDown();
    }

    // Writes a calendar file and lists it; color is stored with red in the low byte.
    std::string AddCalendar(const std::string& name, const std::string& text, std::uint32_t color = 0x0000FF,
                            bool readOnly = false) {
        const std::string path = Data(name + ".ics");
        std::ofstream(path, std::ios::binary) << text;
        // Load writes the color as a decimal number, so the default 0x0000FF appears in
        // callist.xml as 255.
        FCalendars.push_back({name, path, color, readOnly});
        return path;
    }
    void ClearCalendars() {
        Context.Manager = nullptr;
        Manager.reset();
        FCalendars.clear();
    }
    // Writes callist.xml, loads it and every calendar.
    orvelle::TQuilletManager& Load() {
        std::ofstream list(Data("callist.xml"), std::ios::binary);
        list << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CalList>\r\n";
        for (const auto& c : FCalendars)
            list << "<Cal Name=\"" << c.Name << "\" LocalPath=\"" << c.Path
                 << "\" GoogleName=\"\" IsActive=\"True\" CalendarType=\"Local\" IsReadOnly=\""
                 << (c.ReadOnly ? "True" : "False") << "\"><CalendarColor>" << c.Color << "</CalendarColor></Cal>\r\n";
        list << "</CalList>\r\n";
        list.close();
        orvelle::LoadCalendarList();
        // The clock lambda reads the Today member on each call, so a test that changes Today after
        // Load moves the manager's clock too.
        Manager = std::make_unique<orvelle::TQuilletManager>([this] { return Today; });
        Manager->SetMessageBox(&Boxes);
        Manager->SetCalendarList([] { return orvelle::CalendarList(); }, [] { orvelle::SaveCalendarList(); });
        Manager->SetSortFile(Data("calendar.ini"));
        Manager->LoadAll();
        Context.Manager = Manager.get();
        return *Manager;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void SetSetting(const char* group, const char* key, const std::string& value) {
        pugi::xml_node root = orvelle::SettingsDocument().Document().document_element();
        // Uses the first existing group and key if there is one, otherwise appends a new one, so
        // calling it again overwrites rather than duplicating.
        pugi::xml_node g = root.child(group) ? root.child(group) : root.append_child(group);
        pugi::xml_node k = g.child(key) ? g.child(key) : g.append_child(key);
        k.text().set(value.c_str());
    }

    struct Boxes : orvelle::IMessageBox {
        std::vector<std::string> Texts;
        void ShowError(const std::string& text) override { Texts.push_back(text); }
    } Boxes;
    quillet::DateValue Today = At(2026, 3, 2, 8, 0);  // a Monday
    orvelle::TDeskContext Context;
    std::unique_ptr<orvelle::TQuilletManager> Manager;

private:
    struct Entry {
        std::string Name, Path;
        std::uint32_t Color;
        bool ReadOnly;
    };
    std::vector<Entry> FCalendars;
};

}  // namespace desktest
