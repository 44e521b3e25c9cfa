#pragma once
#include "orvelle/core/orvelle_core_export.h"
// What the loading of a calendar file met, told once: app.log gets the file, the number of lines
// the reader passed over and the first few of them with their reasons; the user gets one short
// notice per file per run, never one per line. A file that cannot be loaded gets a message that
// names the line and the reason.
#include "quillet/LoadWarning.h"

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orvelle {

class ORVELLE_CORE_EXPORT TLoadReport {
public:
    using TSink = std::function<void(const std::string&)>;
    // How many of a file's warnings app.log lists; the rest are counted.
    static constexpr size_t kLoggedWarnings = 5;

    // `log` takes one app.log line at a time, `notice` the text the user is shown; either may be
    // empty (nothing goes there).
    explicit TLoadReport(TSink log = {}, TSink notice = {});
    void SetLog(TSink log) { FLog = std::move(log); }
    void SetNotice(TSink notice) { FNotice = std::move(notice); }

    // After a file loaded: logs and notices its warnings, unless this file was told already in
    // this run. Returns the notice given, empty for none.
    std::string Loaded(const std::string& path, const std::vector<quillet::LoadWarning>& warnings);
    // After a file failed to load: logs the failure and returns the message for the user's box.
    std::string Failed(const std::string& path, const std::exception& error);

    // "3 lines of Work.ics could not be read and were kept as they are"
    static std::string NoticeText(const std::string& path, size_t count);
    // "An error occured when open calendar file PATH", then the line and the reason when known.
    static std::string FailureText(const std::string& path, const std::exception& error);

private:
    void Log(const std::string& line) const;

    TSink FLog;
    TSink FNotice;
    std::set<std::string> FTold;  // files whose warnings were told this run
};

}  // namespace orvelle
