#pragma once
// The doctor search's filter rules: the column contents of the filter menu, what a menu choice puts
// into the search parameters, how the doctor list merges them and the disease preselection.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace doctorsearch {

QStringList provinceNames();   // 35 names, "全国" first
QStringList sortTitles();      // 7 titles, "智能排序" first
QStringList levelTitles();     // the four doctor titles
QStringList adultDiseases();
QStringList childDiseases();
// The city lists of the resource "provinceAndCities" (province -> names); empty when it is missing or
// unreadable, in which case the region column offers provinces only.
QJsonObject cityTable();

// One disease button of the filter panel: its title and type (0 adults, 1 children).
struct DiseaseButton {
    QString title;
    int type = 0;
};
// The disease buttons shown for the menu's doctor type: "" (none given) both groups, "0" adults only,
// any other number children only.
QList<DiseaseButton> diseaseButtons(const QString& drType, bool drTypeGiven);
// The button a preset selects (-1: none): the first with the name, except that a non-zero type and
// "肺炎" go on to the last match (the children's one when both groups show).
int preselectedDisease(const QList<DiseaseButton>& buttons, qint64 type, const QString& name);

// A choice reported by the menu. Column 0 region (row = city row, province = province index),
// column 1 the confirmed filter, column 2 the sort order.
struct MenuChoice {
    int column = 0;
    int row = 0;
    int province = 0;
    QString level;        // null: none
    int diseaseType = -1; // -1: none
    QString disease;
};
// Puts "pageNo" 1, "pageSize" 20 and the column's keys into params; returns the area for column 0.
QString applyMenuChoice(QJsonObject& params, const MenuChoice& choice, const QJsonObject& cities = cityTable());

// The doctor list's merge: every key of incoming is taken, an empty string (or null) removes it.
void mergeSearchParams(QJsonObject& kept, const QJsonObject& incoming);

// The "drType" a health-plan search asks for: 1 under 15 years, else 0.
inline int healthPlanDoctorType(qint64 age) { return age < 15 ? 1 : 0; }

// The clear-all row of the keyword history.
inline const QString kClearHistoryRow = QStringLiteral("清空记录");

} // namespace doctorsearch
