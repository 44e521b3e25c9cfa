/*
 * Declares the VTODO component: to Component it adds the completion time and percent complete,
 * derives the due time from the shared end value, and overrides ReadOwn, StatusList and LogName
 * for the base class.
 */
#pragma once
#include "quillet/quillet_export.h"
#include <memory>
#include <string>
#include <string_view>

#include "quillet/ContentLine.h"
#include "quillet/Component.h"

namespace quillet {

enum EnumTodoStatus { NEEDS_ACTION = 0, eCOMPLETED = 1, IN_PROCESS = 2, TODO_CANCELLED = 3 };

class Todo;
using TodoPtr = std::shared_ptr<Todo>;

// One VTODO.
class QUILLET_EXPORT Todo : public Component {
public:
    Todo();
    static TodoPtr Create() { return std::make_shared<Todo>(); }

    const Date_TimePtr& Completed() const { return completed_; }
    void SetCompleted(Date_TimePtr v) { completed_ = std::move(v); }
    int Percent() const { return percent_; }
    void SetPercent(int v) { percent_ = v; }

    const Date_TimePtr& Due();
    const std::shared_ptr<quillet::Duration>& Duration() const { return duration_; }
    bool IsAllDay() const { return false; }
    // A to-do without a status (-1) counts as active; only CANCELLED makes it inactive.
    bool IsActive() const { return status_ != TODO_CANCELLED; }

    void SetDTStartValue(DateValue vDTStart);
    void SetDueValue(DateValue vDue);
    void ClearRRule() { rrule_ = RecurCollection(); }

    std::string ToString();
    void TryParse(std::string_view vData);
    void TryParse(const ContentLineRange& lines);
    // Copies by writing and re-reading, so only what ToString writes survives in the copy.
    TodoPtr Clone();

    void Reset();

protected:
    bool ReadOwn(Prop prop, const PropertyEntry& e, std::string_view raw) override;
    std::string_view StatusList() const override { return "NEEDS-ACTION|COMPLETED|IN-PROCESS|CANCELLED"; }
    const char* LogName() const override { return "Todo"; }

private:
    Date_TimePtr completed_;
    // -1 means no value, and ToString then writes no percent line; Reset sets -1.
    int percent_ = 0;
};

}  // namespace quillet
