/*
 * Filters a to-do list, cuts it into pages and works out how each line is drawn, with no window
 * involved. BuildTaskPage keeps the indices of the to-dos PassesFilter lets through, then takes
 * one page of them. TaskLineStyle and TaskLineText then give each listed to-do its look and text,
 * with "today" passed in by the caller.
 */
#include "orvelle/desk/TaskPage.h"

#include "orvelle/core/QuilletManager.h"

#include <cmath>

namespace orvelle {

bool IsTaskFilter(int value) { return value == -1 || value == 0 || value == 1 || value == 3 || value == 4; }

int PageSizeFrom(int maxTask) { return maxTask > 0 ? maxTask : kDefaultPageSize; }

bool PassesFilter(quillet::Todo& todo, int filter, bool showFinished, quillet::DateValue today) {
    // Under "all" only the finished percentage decides; any other filter is compared with the
    // to-do's state directly.
    if (filter == kFilterAll) return showFinished || todo.Percent() < 100;
    return TodoState(todo, today) == filter;
}

TTaskPage BuildTaskPage(const std::vector<quillet::TodoPtr>& todos, int filter, bool showFinished, int pageSize,
                        int page, quillet::DateValue today) {
    pageSize = PageSizeFrom(pageSize);
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(todos.size()); ++i)
        if (todos[i] && PassesFilter(*todos[i], filter, showFinished, today)) shown.push_back(i);
    TTaskPage out;
    const int n = static_cast<int>(shown.size());
    out.Filtered = n;
    // Rounded-up division: 25 to-dos at 10 a page give 2 + 1 = 3 pages, and 0 to-dos give 0 pages.
    out.PageCount = n / pageSize + (n % pageSize != 0);
    // Page 5 of 3 pages becomes 2; with 0 pages the min gives -1 and the max brings it back to 0,
    // an empty page.
    out.Page = std::max(0, std::min(page, out.PageCount - 1));
    for (int r = 0; r < pageSize; ++r) {
        const int i = pageSize * out.Page + r;
        if (i >= n) break;
        out.Todos.push_back(todos[shown[i]]);
    }
    return out;
}

TPriorityLevel PriorityLevel(int priority) {
    if (priority >= 1 && priority <= 4) return TPriorityLevel::High;
    if (priority >= 6 && priority <= 9) return TPriorityLevel::Low;
    return TPriorityLevel::Normal;
}

TTaskLineStyle TaskLineStyle(quillet::Todo& todo, TColor listColor, quillet::DateValue today) {
    TTaskLineStyle s;
    s.TextColor = listColor;
    const TPriorityLevel level = PriorityLevel(todo.Priority());
    if (level != TPriorityLevel::Low) {
        s.Dot = true;
        s.DotColor = level == TPriorityLevel::High ? kHighPriorityDot : kNormalPriorityDot;
    }
    const int state = TodoState(todo, today);
    if (todo.Percent() == 100) {
        s.StrikeOut = true;
        s.TextColor = Lighten(listColor, 150);
    }
    // This comes after the finished check, so state 4 replaces even the lightened colour of a
    // finished to-do.
    if (state == 4) s.TextColor = kOverdueText;
    const auto& due = todo.Due();
    const bool dueToday = due && due->IsSet() && std::floor(due->localtime()) == std::floor(today);
    s.Bold = level == TPriorityLevel::High || dueToday;
    return s;
}

std::string TaskLineText(quillet::Todo& todo) {
    const auto& summary = todo.Summary();
    return "  " + (summary ? summary->Value() : std::string());
}

}  // namespace orvelle
