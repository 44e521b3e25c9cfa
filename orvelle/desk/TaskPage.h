#pragma once
// The to-do list's filter, its pages and the style of each line, apart from any window.
#include "orvelle/desk/GdiTool.h"
#include "quillet/Todo.h"

#include <string>
#include <vector>

namespace orvelle {

// The filter values of the "Filter" menu: -1 all, else the TodoState shown.
constexpr int kFilterAll = -1;
bool IsTaskFilter(int value);

// The number of lines a page holds: MaxTask when it is a number above 0, otherwise 10.
constexpr int kDefaultPageSize = 10;
int PageSizeFrom(int maxTask);

// Whether a to-do is listed under the filter; "all" leaves out finished ones unless showFinished.
bool PassesFilter(quillet::Todo& todo, int filter, bool showFinished, quillet::DateValue today);

struct TTaskPage {
    std::vector<quillet::TodoPtr> Todos;  // the page's to-dos, in the order given
    int Page = 0;                // the page shown, moved back onto the list when it had shrunk
    int PageCount = 0;
    int Filtered = 0;
};

// The lines of one page of the filtered list. A page past the end of the list becomes its last
// page, so a shrunken list never shows an empty window.
TTaskPage BuildTaskPage(const std::vector<quillet::TodoPtr>& todos, int filter, bool showFinished, int pageSize,
                        int page, quillet::DateValue today);

// Priority as files hold it: 1-4 high, 0 and 5 normal (0 is "not set"), 6-9 low.
enum class TPriorityLevel { High, Normal, Low };
TPriorityLevel PriorityLevel(int priority);

struct TTaskLineStyle {
    bool Dot = false;
    TColor DotColor = 0;
    bool Bold = false;
    bool StrikeOut = false;
    TColor TextColor = 0;
};
constexpr TColor kHighPriorityDot = 0xFFF7941D;
constexpr TColor kNormalPriorityDot = 0xFF5574B9;
constexpr TColor kOverdueText = 0xFFDC0000;

// How a to-do's line is drawn, given the list's text colour.
TTaskLineStyle TaskLineStyle(quillet::Todo& todo, TColor listColor, quillet::DateValue today);

// The text a to-do's line draws: two blanks before the summary leave room for the dot.
std::string TaskLineText(quillet::Todo& todo);

}  // namespace orvelle
