#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <unordered_set>

#include "quillet/Collection.h"
#include "quillet/Date_Time.h"
#include "quillet/Duration.h"

namespace quillet {

// One occurrence: a start and a length; the end is derived on every read.
class QUILLET_EXPORT Period {
public:
    Period(Date_TimePtr start, std::shared_ptr<Duration> duration)
        : start_(std::move(start)), duration_(std::move(duration)) {}

    const Date_TimePtr& StartTime() const { return start_; }
    const std::shared_ptr<Duration>& GetDuration() const { return duration_; }
    Date_TimePtr EndTime() const { return start_->Add(*duration_, true); }

private:
    friend class PeriodCollection;
    Date_TimePtr start_;
    std::shared_ptr<Duration> duration_;
};

class QUILLET_EXPORT PeriodCollection : public Collection<Period> {
public:
    // Appends unless a period with the same start (the key) is already present.
    bool AddPeriod(std::shared_ptr<Duration> duration, DateValue start);
    bool AddPeriodSeconds(std::shared_ptr<Duration> duration, Secs start);
    void RemoveAt(int index);
    // Removes the periods marked true, by position from 0, in one pass.
    void RemoveMarked(const std::vector<bool>& marked);
    void ClearPeriods();
    // Occurrences in ascending order of start.
    void SortByStart();

private:
    // Starts almost always arrive in ascending order, where comparing with the last one is enough;
    // the set of starts is made only once one arrives out of order.
    bool ascending_ = true;
    std::unique_ptr<std::unordered_set<Secs>> keys_;
    // Periods of the previous computation, reused when nobody else holds them any more: a calendar
    // is queried again and again as its windows are paged and refreshed, and each query would
    // otherwise make two objects per occurrence and free them at the next. Apart, because every
    // event holds a collection and most never compute one.
    std::unique_ptr<std::vector<std::shared_ptr<Period>>> spare_;
};

}  // namespace quillet
