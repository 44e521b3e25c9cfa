#include "quillet/Period.h"

#include <algorithm>

namespace quillet {

bool PeriodCollection::AddPeriod(std::shared_ptr<Duration> duration, DateValue start) {
    return AddPeriodSeconds(std::move(duration), ToSeconds(start));
}

bool PeriodCollection::AddPeriodSeconds(std::shared_ptr<Duration> duration, Secs start) {
    if (Empty()) {
        ascending_ = true;
        keys_.reset();
    } else if (ascending_) {
        const Secs last = Items().back()->StartTime()->ValueSeconds();
        if (start == last) return false;
        if (start < last) {
            ascending_ = false;
            keys_ = std::make_unique<std::unordered_set<Secs>>();
            for (const auto& p : Items()) keys_->insert(p->StartTime()->ValueSeconds());
        }
    }
    if (!ascending_ && !keys_->insert(start).second) return false;
    while (spare_ && !spare_->empty()) {
        std::shared_ptr<Period> p = std::move(spare_->back());
        spare_->pop_back();
        // One a client still holds, or whose start it holds, is left to it unchanged.
        if (p.use_count() != 1 || p->start_.use_count() != 1) continue;
        *p->start_ = Date_Time();
        p->start_->SetValueSeconds(start);
        p->duration_ = std::move(duration);
        Add(std::move(p));
        return true;
    }
    auto dt = std::make_shared<Date_Time>();
    dt->SetValueSeconds(start);
    Add(std::make_shared<Period>(std::move(dt), std::move(duration)));
    return true;
}

void PeriodCollection::RemoveAt(int index) {
    if (!ascending_) keys_->erase(Item(index)->StartTime()->ValueSeconds());
    Remove(index);
}

void PeriodCollection::RemoveMarked(const std::vector<bool>& marked) {
    auto& items = Items();
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i < marked.size() && marked[i]) {
            if (!ascending_) keys_->erase(items[i]->StartTime()->ValueSeconds());
            continue;
        }
        items[kept++] = std::move(items[i]);
    }
    items.resize(kept);
}

void PeriodCollection::ClearPeriods() {
    // Never more kept than the last computation made; reused from the back, so in their order.
    if (!Empty()) {
        if (!spare_) spare_ = std::make_unique<std::vector<std::shared_ptr<Period>>>();
        spare_->assign(std::make_move_iterator(Items().rbegin()), std::make_move_iterator(Items().rend()));
    } else if (spare_) {
        spare_->clear();
    }
    Clear();
    keys_.reset();
    ascending_ = true;
}

void PeriodCollection::SortByStart() {
    auto earlier = [](const auto& a, const auto& b) {
        return a->StartTime()->ValueSeconds() < b->StartTime()->ValueSeconds();
    };
    // Starts nearly always arrive in order: a look over them is cheaper than sorting's buffer.
    if (!std::is_sorted(Items().begin(), Items().end(), earlier))
        std::stable_sort(Items().begin(), Items().end(), earlier);
    // Starts are unique, so sorted they are strictly ascending again.
    ascending_ = true;
    keys_.reset();
}

}  // namespace quillet
