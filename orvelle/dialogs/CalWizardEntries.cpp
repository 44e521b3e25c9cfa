/*
 * Helpers that turn wizard and list dialog input into calendar list entries, with no widgets
 * involved. Path helpers compare files by absolute, normalized path, so that UniqueCalendarPath
 * and FindCalendarByPath keep any two entries from sharing a local file. Colour helpers convert
 * between "#RRGGBB" or "$RRGGBB" text and the list's byte order, with red in the lowest byte. Each
 * Add*Entry appends or reuses an entry through list.Add() and fills the fields for one route. The
 * Text helpers build what the list dialog shows.
 */
#include "orvelle/dialogs/CalWizardEntries.h"

#include "util/Text.h"
#include "vantrel/InternetCalendar.h"
#include "vantrel/ServiceAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace orvelle {

namespace fs = std::filesystem;

std::string SafeFileName(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (std::string_view(":?*/\\|<>").find(c) != std::string_view::npos) c = '-';
    return out;
}

namespace {

// Falls back to the path as given when fs::absolute fails. lexically_normal folds "." and ".."
// without touching the disk, so symbolic links to one file still compare unequal.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    return p.lexically_normal().string();
}

}  // namespace

// An empty path on either side never matches, so an entry without LocalPath is never taken for the
// file being searched.
bool SamePath(const std::string& a, const std::string& b) { return !a.empty() && !b.empty() && Absolute(a) == Absolute(b); }

std::string WithCalendarExtension(std::string name) {
    // Only the last four characters are compared, lowered, so "Home.ICS" stays as it is, "Home"
    // becomes "Home.ics", and "ics", being too short, becomes "ics.ics".
    std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail != ".ics") name += ".ics";
    return name;
}

int FindCalendarByPath(TXMLCalListType list, const std::string& path) {
    for (int i = 0; i < list.Count(); ++i)
        if (SamePath(list.Cal(i).LocalPath(), path)) return i;
    return -1;
}

bool ExistsInCalendarList(TXMLCalListType list, const std::string& id) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Cal(i).GoogleName() == id) return true;
    return false;
}

std::string UniqueCalendarPath(TXMLCalListType list, const std::string& folder, const std::string& title,
                               const std::vector<std::string>& taken) {
    // The title's forbidden characters are replaced first, so a title of "Work/Home" gives the
    // base "Work-Home".
    const std::string base = folder + SafeFileName(title);
    // A path counts as used when the file is on disk, when a listed entry names it, or when it is
    // in `taken`, which holds the paths chosen in the same run that have not been listed yet.
    auto inUse = [&](const std::string& path) {
        std::error_code ec;
        if (fs::exists(path, ec) || FindCalendarByPath(list, path) >= 0) return true;
        return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return SamePath(t, path); });
    };
    std::string path = base + ".ics";
    // Numbering starts at 2, giving "Work-Home.ics", then "Work-Home (2).ics", "Work-Home (3).ics"
    // until a free name is found.
    for (int n = 2; inUse(path); ++n) path = base + " (" + std::to_string(n) + ").ics";
    return path;
}

std::uint32_t RgbTextToCalendarColor(const std::string& text) {
    std::string dollar = text;
    // The service's '#' is turned into '$' so that ColorTextToValue reads both forms the same way.
    if (!dollar.empty() && dollar[0] == '#') dollar[0] = '$';
    const std::uint32_t rgb = ColorTextToValue(dollar);
    if (rgb > 0xFFFFFF) throw EConvertError("'" + text + "' is not a valid colour value");
    // The text is red, green, blue from the left; the list keeps red in the lowest byte.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

std::string CalendarColorToRgbText(std::uint32_t value) {
    char text[8];
    // Writes the low byte first, so 0x0080FF gives "#FF8000". The eight-byte buffer holds '#', six
    // digits and the terminator.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    return text;
}

std::string RandomCalendarColor(const std::string& dataFolder, std::mt19937& random) {
    const std::vector<std::string> lines = ReadTextLines(dataFolder + "color.ini");
    if (lines.empty()) return kFallbackCalendarColor;
    // The draw covers indices 0 to min(count, 20) - 1. With 5 lines it picks among 0..4, and with
    // 30 lines only among the first 20.
    const int last = static_cast<int>(std::min<std::size_t>(lines.size(), 20)) - 1;
    return TrimText(lines[std::uniform_int_distribution<int>(0, last)(random)]);
}

TXMLCalType AddLocalEntry(TXMLCalListType list, const std::string& path, std::uint32_t color) {
    TXMLCalType cal = list.Add();
    cal.SetLocalPath(path);
    std::string name = fs::path(path).filename().string();
    // The last four characters are dropped on the assumption that they are ".ics", so "Home.ics"
    // is named "Home". A file name of four characters or fewer is kept whole.
    name = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    cal.SetName(name);
    cal.SetCalendarType("Local");
    cal.SetIsActive(true);
    cal.SetIsReadOnly(false);
    cal.SetCalendarColor(color);
    return cal;
}

TXMLCalType AddPersonalEntry(TXMLCalListType list, const std::string& account, const std::string& id,
                             const std::string& title, std::uint32_t color, const std::string& path, bool readOnly) {
    TXMLCalType cal = list.Add();
    cal.SetIsActive(true);
    cal.SetCalendarType("GooglePrivate");
    cal.SetAccount(account);
    cal.SetGoogleName(id);
    cal.SetName(title);
    cal.SetCalendarColor(color);
    cal.SetLocalPath(path);
    cal.SetIsReadOnly(readOnly);
    return cal;
}

TXMLCalType AddPublicEntry(TXMLCalListType list, const std::string& name, const std::string& id,
                           const std::string& path, std::uint32_t color) {
    TXMLCalType cal = list.Add();
    cal.SetName(name);
    cal.SetGoogleName(id);
    cal.SetLocalPath(path);
    cal.SetCalendarColor(color);
    cal.SetIsActive(true);
    cal.SetCalendarType("GooglePublic");
    cal.SetIsReadOnly(true);
    return cal;
}

TXMLCalType AddExportEntry(TXMLCalListType list, const std::string& path, const std::string& name,
                           const std::string& id, std::uint32_t color, const std::string& account) {
    // The entry is matched by file, not by GoogleName, so exporting a file that is already listed
    // reuses its entry rather than adding a second one.
    const int listed = FindCalendarByPath(list, path);
    TXMLCalType cal = listed >= 0 ? list.Cal(listed) : list.Add();
    if (listed < 0) {
        cal.SetName(name);
        cal.SetLocalPath(path);
    }
    // The Google fields, active state, type, writability and account are set on both paths. Name,
    // path and colour are set only on a newly added entry.
    cal.SetGoogleName(id);
    if (listed < 0) cal.SetCalendarColor(color);
    cal.SetIsActive(true);
    cal.SetCalendarType("GooglePrivate");
    cal.SetIsReadOnly(false);
    cal.SetAccount(account);
    return cal;
}

std::string ValidateInternetAddress(TXMLCalListType list, const std::string& address) {
    if (util::Trim(address).empty()) return "Address can not be empty";
    std::string why;
    // InternetCalendarUrl gives the address in the form used for comparison, or empty with the
    // reason in `why`.
    const std::string url = vantrel::InternetCalendarUrl(address, &why);
    if (url.empty()) return "This address cannot be used: " + why + ".";
    // An address counts as listed when any Internet entry's Link converts to the same URL. This
    // catches the same calendar even when it was written differently.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Cal(i).CalendarType() == "Internet" && vantrel::InternetCalendarUrl(list.Cal(i).Link()) == url)
            return "This calendar is already in the calendar list:\n" + list.Cal(i).Name();
    return {};
}

std::string InternetCalendarName(const std::string& address) {
    const std::string url = vantrel::InternetCalendarUrl(address);
    if (url.empty()) return "Internet calendar";
    // Everything after the scheme is kept. The query and fragment are cut, and trailing slashes
    // dropped, so the last path segment is the file name.
    const std::size_t start = url.find("://") + 3;
    std::string path = url.substr(start);
    path = path.substr(0, path.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    // WithCalendarExtension leaves the name unchanged only when it already ends in ".ics". That is
    // the test for stripping the extension, so a last segment "holidays.ics" gives "holidays".
    if (name.size() > 4 && WithCalendarExtension(name) == name) name.resize(name.size() - 4);
    // When the path has no segment after the server, the server's host name is used.
    return name.empty() ? vantrel::UrlHost(url) : name;
}

TXMLCalType AddInternetEntry(TXMLCalListType list, const std::string& name, const std::string& address,
                             const std::string& path, std::uint32_t color) {
    TXMLCalType cal = list.Add();
    cal.SetName(name);
    cal.SetLink(std::string(util::Trim(address)));
    cal.SetLocalPath(path);
    cal.SetCalendarColor(color);
    cal.SetIsActive(true);
    cal.SetCalendarType("Internet");
    cal.SetIsReadOnly(true);
    return cal;
}

std::string SourceText(const TXMLCalType& cal) {
    if (cal.CalendarType() == "Internet") return "Calendar on the Internet";
    // After the Internet case, any entry without a GoogleName is shown as local, whatever its
    // CalendarType says.
    if (cal.GoogleName().empty()) return "Local calendar";
    if (cal.CalendarType() == "GooglePublic") return "Google public calendar";
    return "Google personal calendar";
}

std::string LinkText(const TXMLCalType& cal) {
    if (cal.CalendarType() == "Internet") return "Link:" + (cal.Link().empty() ? std::string("(None)") : cal.Link());
    std::string line = "Link:" + (cal.GoogleName().empty() ? std::string("(None)") : cal.GoogleName());
    // Each "%40" in the identifier is shown as '@'. The search resumes one place past the
    // replacement.
    for (std::size_t at = line.find("%40"); at != std::string::npos; at = line.find("%40", at + 1))
        line.replace(at, 3, "@");
    return line;
}

void ReplaceCalendarList(TXMLCalListType target, TXMLCalListType source) {
    pugi::xml_node to = target.Node();
    while (to.first_child()) to.remove_child(to.first_child());
    for (pugi::xml_node child : source.Node().children()) to.append_copy(child);
}

}  // namespace orvelle
