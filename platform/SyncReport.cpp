/*
 * Writes and reads the runner's report text. BuildReport puts "True" or "False" first and adds one
 * CR LF-led line per event; OneLine strips breaks from every free text so no message can start a
 * line of its own. ReadReport cuts the text at the first NUL, splits it with SplitReportLines and
 * sorts the first line into a kind.
 */
#include "platform/SyncReport.h"

#include "util/Text.h"

#include <algorithm>

namespace platform {

std::string OneLine(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

std::string BuildReport(const std::vector<TCalendarOutcome>& outcomes) {
    bool updated = false;
    std::string lines;
    for (const TCalendarOutcome& c : outcomes) {
        if (!c.SyncError.empty()) {
            // A calendar with an error never sets updated, whatever its flags.
            lines += "\r\n" + c.Name + " sync error:" + OneLine(c.SyncError) + ";";
        } else {
            // Only UpdatedByGoogle on an error-free calendar makes the first line "True"; a
            // calendar changed only locally still leaves "False".
            if (c.UpdatedByGoogle) updated = true;
            if (c.UpdatedByGoogle && c.UpdatedByLocal) lines += "\r\n" + c.Name + " synced successfully.";
            else if (c.UpdatedByGoogle) lines += "\r\n" + c.Name + "(local) is updated.";
            else if (c.UpdatedByLocal) lines += "\r\n" + c.Name + " is uploaded successfully.";
        }
        if (!c.Attention.empty()) lines += "\r\n" + c.Name + " needs attention: " + OneLine(c.Attention) + ";";
        for (const auto& item : c.Conflicts) lines += "\r\n" + c.Name + " conflict: " + OneLine(item) + ";";
    }
    return (updated ? "True" : "False") + lines;
}

std::string ExecErrorReport(const std::string& description) { return "execError:" + OneLine(description); }

std::vector<std::string> SplitReportLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF counts as one break: "a\r\nb" gives "a","b", while "a\n\nb" gives "a","","b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A final break adds no empty last line, and empty text gives no lines.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

TReceivedReport ReadReport(const std::string& bytes) {
    TReceivedReport r;
    // When there is no NUL, find returns npos and substr keeps the whole text.
    r.Lines = SplitReportLines(bytes.substr(0, bytes.find('\0')));
    // Rest is built before the empty check, each line ending in CR LF; with one line or none it
    // stays empty.
    for (std::size_t i = 1; i < r.Lines.size(); ++i) r.Rest += r.Lines[i] + "\r\n";
    if (r.Lines.empty()) return r;
    // The tests search for substrings in the lowercased line, so "NOT TRUE" reads as Updated and
    // "execError: true" as ExecError because of the order.
    const std::string first = util::ToLower(r.Lines[0]);
    // A failed run first: its description may hold any word, "true" included.
    if (first.rfind("execerror:", 0) == 0) r.Kind = TReceivedReport::EKind::ExecError;
    else if (first.find("true") != std::string::npos) r.Kind = TReceivedReport::EKind::Updated;
    else if (first.find("false") != std::string::npos) r.Kind = TReceivedReport::EKind::NotUpdated;
    else if (first.find("error") != std::string::npos) r.Kind = TReceivedReport::EKind::Error;
    return r;
}

}  // namespace platform
