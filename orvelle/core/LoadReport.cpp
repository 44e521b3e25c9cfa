/*
 * Turns the warnings and errors from loading a calendar file into app.log lines, a one-time user
 * notice, or a failure message. Loaded reports a file's warnings once per run, and FTold records
 * which files were told. Failed logs the error and builds the dialog text. Both format a library
 * error's line, property and detail through Reason.
 */
#include "orvelle/core/LoadReport.h"

#include "quillet/LibraryError.h"

#include <algorithm>

namespace orvelle {

namespace {

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One warning without its file, which the line before it names: "line 12: DTSTART: reason".
std::string WarningLine(const quillet::LoadWarning& w) {
    std::string text = w.Line > 0 ? "line " + std::to_string(w.Line) + ": " : std::string();
    if (!w.Property.empty()) text += w.Property + ": ";
    return text + w.Message;
}

// Where and why a load failed, without the file: "line 12: DTSTART: Invalid event format (…)".
std::string Reason(const std::exception& error) {
    const auto* lib = dynamic_cast<const quillet::LibraryError*>(&error);
    // Errors that are not library errors give only their what() text.
    if (!lib) return error.what();
    std::string text = lib->Line() > 0 ? "line " + std::to_string(lib->Line()) + ": " : std::string();
    // The property is named only when a line is known.
    if (lib->Line() > 0 && !lib->Property().empty()) text += lib->Property() + ": ";
    text += lib->Description();
    if (!lib->Detail().empty()) text += " (" + lib->Detail() + ")";
    return text;
}

}  // namespace

TLoadReport::TLoadReport(TSink log, TSink notice) : FLog(std::move(log)), FNotice(std::move(notice)) {}

void TLoadReport::Log(const std::string& line) const {
    if (FLog) FLog(line);
}

std::string TLoadReport::NoticeText(const std::string& path, size_t count) {
    const std::string name = FileNameOf(path);
    if (count == 1) return "1 line of " + name + " could not be read and was kept as it is";
    return std::to_string(count) + " lines of " + name + " could not be read and were kept as they are";
}

std::string TLoadReport::FailureText(const std::string& path, const std::exception& error) {
    return "An error occured when open calendar file " + path + "\n" + Reason(error);
}

std::string TLoadReport::Loaded(const std::string& path, const std::vector<quillet::LoadWarning>& warnings) {
    // A file whose load had no warnings is not recorded, so a later load with warnings is still
    // told.
    if (warnings.empty() || !FTold.insert(path).second) return {};
    Log(path + ": " + std::to_string(warnings.size()) + (warnings.size() == 1 ? " line" : " lines") +
        " could not be read:");
    // With 8 warnings, 5 are logged one per line, followed by "and 3 more".
    const size_t shown = std::min(warnings.size(), kLoggedWarnings);
    for (size_t i = 0; i < shown; ++i) Log("  " + WarningLine(warnings[i]));
    if (warnings.size() > shown) Log("  and " + std::to_string(warnings.size() - shown) + " more");
    std::string text = NoticeText(path, warnings.size());
    // The notice text is returned even when no notice sink is set.
    if (FNotice) FNotice(text);
    return text;
}

std::string TLoadReport::Failed(const std::string& path, const std::exception& error) {
    Log("Cannot load " + path + ": " + Reason(error));
    return FailureText(path, error);
}

}  // namespace orvelle
