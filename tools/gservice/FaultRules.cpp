/*
 * Keeps the fault rules tests add behind one mutex and hands out, in insertion order, the first
 * rule matching a request.
 */
#include "tools/gservice/FaultRules.h"

namespace gservice {

void FaultRules::Add(FaultRule r) {
    std::lock_guard lock(FMutex);
    FRules.push_back(std::move(r));
}

void FaultRules::Clear() {
    std::lock_guard lock(FMutex);
    FRules.clear();
}

bool FaultRules::Take(const std::string& method, const std::string& path, FaultRule& rule) {
    std::lock_guard lock(FMutex);
    for (auto it = FRules.begin(); it != FRules.end(); ++it) {
        if (!it->Method.empty() && it->Method != method) continue;
        if (path.rfind(it->Path, 0) != 0) continue;
        // A matching rule with Skip left lets this request through and ends the search.
        if (it->Skip > 0) {
            --it->Skip;
            return false;
        }
        rule = *it;
        // Times -1 never counts down; Times 2 applies twice and then removes the rule.
        if (it->Times > 0 && --it->Times == 0) FRules.erase(it);
        return true;
    }
    return false;
}

}  // namespace gservice
