/*
 * Keeps a stack of read scopes for each thread through a thread-local pointer. Each scope
 * remembers the one it replaced and restores it when destroyed, so scopes must end in the reverse
 * order of their creation. Warn formats the problem, logs it and adds it to the innermost scope's
 * sink.
 */
#include "quillet/LoadWarning.h"

#include "quillet/Log.h"

namespace quillet {

namespace {
thread_local ReadScope* tCurrent = nullptr;
}  // namespace

std::string LoadWarning::ToString() const {
    std::string s;
    // Known parts only, for example "cal.ics:12: DTSTART: bad date".
    if (!File.empty()) s += File + ":";
    if (Line > 0) s += std::to_string(Line) + ":";
    if (!s.empty()) s += " ";
    if (!Property.empty()) s += Property + ": ";
    return s + Message;
}

ReadScope::ReadScope(std::vector<LoadWarning>* sink, std::string file)
    : sink_(sink), file_(std::move(file)), outer_(tCurrent) {
    tCurrent = this;
}

ReadScope::~ReadScope() {
    tCurrent = outer_;
}

const std::string& ReadScope::File() {
    static const std::string none;
    // Outside any scope the file name is empty.
    return tCurrent ? tCurrent->file_ : none;
}

void ReadScope::Warn(int line, std::string_view property, std::string message) {
    LoadWarning w{File(), line, std::string(property), std::move(message)};
    WriteLog("Reading: " + w.ToString());
    // With no scope, or a null sink, the warning reaches only the log.
    if (tCurrent && tCurrent->sink_) tCurrent->sink_->push_back(std::move(w));
}

}  // namespace quillet
