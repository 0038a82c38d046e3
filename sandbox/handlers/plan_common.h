#pragma once
// The rehabilitation plans on offer and the doctor teams that sell them, shared by ordering a plan
// (pay_plans.cpp), its taking effect once paid (plan_purchase.cpp) and the team pages.
#include <QLatin1String>
#include <QString>

namespace sandbox {
namespace plan_common {

// A plan of a doctor (service classes 12 year, 13 quarter) or of a doctor team (14 year, 15 quarter).
struct Plan { int serviceClass; const char* name; double price, original; };
// Doctors' plans, then teams' plans.
inline constexpr Plan kPlans[] = {{12, "康复计划(年)", 999, 1200}, {13, "康复计划(季)", 299, 400},
                                  {14, "康复计划(年)", 999, 1200}, {15, "康复计划(季)", 299, 400}};

struct Team { const char* id; const char* name; };
inline constexpr Team kTeams[] = {{"team-1", "哮喘管理团队"}, {"team-2", "儿童呼吸团队"}};

// The team's name, empty for an unknown team.
inline QString teamName(const QString& id) {
    for (const Team& t : kTeams)
        if (id == QLatin1String(t.id)) return QString::fromUtf8(t.name);
    return {};
}

} // namespace plan_common
} // namespace sandbox
