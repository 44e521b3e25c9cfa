/*
 * Builds the runner's text report from calendar outcomes: a True/False flag, then CR LF separated
 * lines, with every piece of free text flattened by OneLine so it cannot split a line.
 */
#include "pellmor/SyncReport.h"

#include <algorithm>

namespace pellmor {

std::string OneLine(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

std::string BuildReport(const std::vector<TCalendarOutcome>& outcomes) {
    bool updated = false;
    std::string lines;
    for (const TCalendarOutcome& c : outcomes) {
        if (!c.SyncError.empty()) {
            lines += "\r\n" + c.Name + " sync error:" + OneLine(c.SyncError) + ";";
        } else {
            // Only an error-free calendar can set the flag; a calendar with neither update flag
            // gets no line, so one error-free "Work" updated only by the service gives
            // "True\r\nWork(local) is updated.".
            if (c.UpdatedByGoogle) updated = true;
            if (c.UpdatedByGoogle && c.UpdatedByLocal) lines += "\r\n" + c.Name + " synced successfully.";
            else if (c.UpdatedByGoogle) lines += "\r\n" + c.Name + "(local) is updated.";
            else if (c.UpdatedByLocal) lines += "\r\n" + c.Name + " is uploaded successfully.";
        }
        // Attention and conflict lines are added whether or not the calendar failed.
        if (!c.Attention.empty()) lines += "\r\n" + c.Name + " needs attention: " + OneLine(c.Attention) + ";";
        for (const auto& item : c.Conflicts) lines += "\r\n" + c.Name + " conflict: " + OneLine(item) + ";";
    }
    return (updated ? "True" : "False") + lines;
}

std::string ExecErrorReport(const std::string& description) { return "execError:" + OneLine(description); }

}  // namespace pellmor
