/*
 * Keeps copies aside so that a sync loses nothing. KeepConflict writes both sides of a conflicting
 * item into one new calendar file under a conflicts folder, and KeepCopyBeside copies a local file
 * next to itself. Both name their output with a UTC second stamp from Stamp. KeepConflict also
 * passes the key through FileSafe and each side's text through Marked before writing.
 */
#include "sync/KeptCopies.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace synccore {

namespace {

// Formats `now` in UTC as YYYYMMDD-HHMMSS; for 0 it gives 19700101-000000, as the test expects.
std::string Stamp(std::time_t now) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A key holds '@', '|' and whatever a server put in a UID: only safe characters name the file.
std::string FileSafe(const std::string& key) {
    std::string out;
    // Keeps at most the first 80 bytes and turns every byte other than a letter, digit, '-' or '.'
    // into '_', so "a@x|12" becomes "a_x_12".
    for (unsigned char c : key.substr(0, 80)) out += std::isalnum(c) || c == '-' || c == '.' ? static_cast<char>(c) : '_';
    return out;
}

std::string Marked(std::string_view text, const char* side, bool winner) {
    std::string t(text);
    // Text that does not start with BEGIN: is bare property lines, so it gets a VEVENT around it,
    // with a CRLF added first when its last line has none.
    if (t.rfind("BEGIN:", 0) != 0) {
        if (!t.empty() && t.back() != '\n') t += "\r\n";
        t = "BEGIN:VEVENT\r\n" + t + "END:VEVENT\r\n";
    }
    // The marks go right after the first line, the BEGIN line, so they land inside the component;
    // text with no newline at all comes back unmarked.
    const size_t eol = t.find('\n');
    if (eol == std::string::npos) return t;
    std::string marks = std::string("X-ORVELLE-CONFLICT-SIDE:") + side + "\r\n";
    if (winner) marks += "X-ORVELLE-CONFLICT-WINNER:1\r\n";
    t.insert(eol + 1, marks);
    if (!t.empty() && t.back() != '\n') t += "\r\n";
    return t;
}

}  // namespace

std::string KeepConflict(const std::string& folder, const std::string& key, std::string_view localText,
                         std::string_view remoteText, bool localWins, std::time_t now) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folder) / "conflicts";
    std::error_code ec;
    // A failure here is not reported on its own: it shows up as the write below failing.
    fs::create_directories(dir, ec);
    const fs::path file = dir / (Stamp(now) + "-" + FileSafe(key) + ".ics");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvelle//sync conflict//EN\r\n"
        << Marked(localText, "local", localWins) << Marked(remoteText, "server", !localWins) << "END:VCALENDAR\r\n";
    out.close();
    // Checked after close so that a failure to open, to write or to flush all end in the
    // exception.
    if (!out) throw std::runtime_error("Cannot write " + file.string());
    return file.string();
}

std::string KeepCopyBeside(const std::string& file, std::time_t now) {
    namespace fs = std::filesystem;
    const std::string copy = file + ".before-sync-" + Stamp(now);
    std::error_code ec;
    // An earlier copy with the same second's stamp is replaced; a missing source sets `ec` and so
    // throws.
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) throw std::runtime_error("Cannot keep a copy of " + file + ": " + ec.message());
    return copy;
}

}  // namespace synccore
