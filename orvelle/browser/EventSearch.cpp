#include "orvelle/browser/EventSearch.h"

#include <QString>
#include <algorithm>

namespace orvelle {

std::vector<TFoundEvent> FindEvents(const TQuilletManager& manager, const std::vector<bool>& shown, const std::string& text,
                                    std::size_t limit) {
    std::vector<TFoundEvent> found;
    const QString needle = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (needle.isEmpty()) return found;
    auto holds = [&](const std::string& field) {
        return !field.empty() &&
               QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())).contains(needle, Qt::CaseInsensitive);
    };
    for (int i = 0; i < manager.CalendarCount(); ++i) {
        if (i >= static_cast<int>(shown.size()) || !shown[i]) continue;
        for (const auto& ev : manager.Calendar(i)->Events()) {
            if (!holds(ev->Summary()->Value()) && !holds(ev->Location()->Value()) && !holds(ev->Description()->Value()))
                continue;
            TFoundEvent f;
            f.Event = ev;
            f.Calendar = i;
            f.Date = quillet::DateOnly(ev->DTStart()->localtime());
            f.Summary = ev->Summary()->Value();
            found.push_back(std::move(f));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const TFoundEvent& a, const TFoundEvent& b) { return a.Date < b.Date; });
    if (found.size() > limit) found.resize(limit);
    return found;
}

}  // namespace orvelle
