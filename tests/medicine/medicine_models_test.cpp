// The medicine records: the amount text, the frequency rule, the plan's save body, and the
// catalogue's group of all medicines.
#include "medicine/MedicineModels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Checks the medicine models and their helper functions directly, with no screen or server,
// largely by tables of inputs and expected results. Amounts are followed from a number to its
// text, through JSON mapping into nested lists, and on to the picker rows. The other tests cover
// the counts sent for each frequency type, the body a plan is saved with, and the catalogue's
// added group. The amount and its text belong together: setting the first has to refresh the
// second.
TEST(MedicineAmountText, FollowsTheSixDecimalRule) {
    // Six decimals are kept with rounding, so 0.1234567 gives 0.123457 and 0.0000004 gives 0.
    // Trailing zeros after the point go, as in 12.5000001 to 12.5, but the zeros of 100 stay.
    const std::vector<std::pair<double, const char*>> cases{
        {0.25, "0.25"}, {1, "1"}, {100, "100"}, {0.1, "0.1"}, {0.75, "0.75"}, {2, "2"}, {4.5, "4.5"},
        {0.1234567, "0.123457"}, {0.0000004, "0"}, {1e-7, "0"}, {12.5000001, "12.5"}, {0, "0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(medicine::amountText(value), QString::fromLatin1(text)) << value;
}

TEST(MedicineAmountText, IsSetWhereverAnAmountArrives) {
    // Mapping a reply sets the text through the amount, also inside nested lists, and a text the
    // reply carries itself never overrides it.
    const QJsonObject reply{{"medicineNum", 1.5}, {"medicineNumString", "9"},
                            {"medicineList", QJsonArray{QJsonObject{{"medicineNum", 0.5}, {"medicineUnit", "片"}}}}};
    const auto plan = model::fromJson<HealthMedicineModel>(reply);
    EXPECT_EQ(plan.medicineNumString, QStringLiteral("1.5"));
    ASSERT_EQ(plan.medicineList.size(), 1);
    EXPECT_EQ(plan.medicineList.first().medicineNumString, QStringLiteral("0.5"));

    const auto day = model::fromJson<MedicineHistoryModel>(
        QJsonObject{{"medicineTokenTime", "2017-03-05"}, {"medicineList", QJsonArray{QJsonObject{{"medicineNum", "2"}}}}});
    // The amount arrived as the text "2" this time, and it must still be read as a number and
    // produce its display text.
    ASSERT_EQ(day.medicineList.size(), 1);
    EXPECT_EQ(day.medicineList.first().medicineNumString, QStringLiteral("2"));

    // A wrong type leaves the amount at 0 and the record usable.
    const auto bad = model::fromJson<HealthMedicineModel>(QJsonObject{{"medicineNum", QJsonArray{}}, {"medicineName", "x"}});
    EXPECT_EQ(bad.medicineNum, 0);
    EXPECT_EQ(bad.medicineName, QStringLiteral("x"));
}

TEST(MedicineAmountPicker, OpensOnTheRowsOfTheDoseShown) {
    // An amount or unit the lists do not hold falls back to the first row of its column.
    struct Case { double amount; const char* unit; int amountRow, unitRow; };
    // The two columns fall back independently: 2 with the unknown 瓶子 keeps amount row 6 and only
    // the unit goes to row 0, while 0.3 is not in the list and opens on row 0.
    const Case cases[] = {{1, "粒", 4, 0}, {0.5, "片", 2, 3}, {0.25, "吸", 1, 14}, {1.5, "ml", 5, 8},
                          {100, "g", 107, 13}, {0.3, "粒", 0, 0}, {2, "瓶子", 6, 0}, {0, "", 0, 0}};
    for (const Case& c : cases) {
        const medicine::DoseRows rows = medicine::doseRows(c.amount, QString::fromUtf8(c.unit));
        EXPECT_EQ(rows.amount, c.amountRow) << c.amount;
        EXPECT_EQ(rows.unit, c.unitRow) << c.unit;
        // Row 0 holds 0.1, so the fallback for 0.3 or 0 shows 0.1 and not the amount given; a
        // matched row must convert back to exactly the amount.
        EXPECT_EQ(medicine::doseTitles().at(rows.amount).toDouble(), rows.amount == 0 ? 0.1 : c.amount);
    }
}

TEST(MedicineFrequencyRule, SendsTheCountsOfItsType) {
    struct Case { qint64 type, rowStop, rowToken, stop, token; };
    const std::vector<Case> cases{
        {1, 5, 7, 0, 0},    // every day: no counts, whatever the row held
        {2, 3, 9, 3, 0},    // a gap: the gap in stopDayNum
        {3, 2, 15, 2, 15},  // on and off: "停" in stopDayNum, "吃" in tokenDayNum
        {0, 4, 4, 0, 0},    // an unknown type counts as every day
    };
    for (const Case& c : cases) {
        const auto counts = medicine::frequencyCounts(c.type, c.rowStop, c.rowToken);
        // An unknown type is also replaced in the result: 0 goes out as 1, not just with empty
        // counts.
        EXPECT_EQ(counts.frequencyType, c.type == 0 ? 1 : c.type) << c.type;
        EXPECT_EQ(counts.stopDayNum, c.stop) << c.type;
        EXPECT_EQ(counts.tokenDayNum, c.token) << c.type;
    }
    const std::vector<std::pair<QString, qint64>> words{{"每天", 1}, {"隔X天", 2}, {"吃X停X", 3}, {"每周", 0}, {"", 0}};
    for (const auto& [word, type] : words) {
        EXPECT_EQ(medicine::frequencyTypeForTitle(word), type) << word.toStdString();
        // Type 0 stands for a title without a type, such as 每周, so only 1 to 3 can be turned back
        // into their word.
        if (type) {
            EXPECT_EQ(medicine::frequencyTitleForType(type), word);
        }
    }
    EXPECT_TRUE(medicine::frequencyTitleForType(4).isEmpty());
    EXPECT_EQ(medicine::dayCountTitles().size(), 14);
    // 108 rows make 107 the last index, which is where the picker test expects 100; likewise 15
    // units end at row 14.
    EXPECT_EQ(medicine::doseTitles().size(), 108);
    EXPECT_EQ(medicine::doseTitles().last(), QStringLiteral("100"));
    EXPECT_EQ(medicine::unitTitles().size(), 15);
}

TEST(MedicinePlanBody, NewAndStoredPlansDifferOnlyByTheirId) {
    HealthMedicineModel plan;
    plan.recoveryPlanStreamFormId = QStringLiteral("form-1");
    plan.medicineName = QStringLiteral("沙丁胺醇");
    plan.planStartTime = QStringLiteral("2024-05-02");
    plan.medicineHistory = QStringLiteral("2024-05-01");
    plan.frequencyType = 1;
    HealthMedicinePlanModel dose;
    dose.medicineTokenTime = QStringLiteral("08:00");
    // The setter is used instead of the field because it also fills medicineNumString, which the
    // entry below must contain as "0.5".
    dose.setMedicineNum(0.5);
    dose.medicineUnit = QStringLiteral("片");
    plan.medicineList = {dose};

    QJsonObject body = plan.saveBody();
    EXPECT_FALSE(body.contains("medicineInfoId"));
    // Apart from frequencyType none of these was set on the plan, yet each must be present as a
    // JSON number; a missing key or a text would fail isDouble.
    for (const char* key : {"stopDayNum", "tokenDayNum", "frequencyType", "type", "medicineNum"})
        EXPECT_TRUE(body.value(key).isDouble()) << key;
    const QJsonObject entry = body.value("medicineList").toArray().at(0).toObject();
    // Comparing the whole object also catches an extra key, not just a wrong value.
    EXPECT_EQ(entry, (QJsonObject{{"medicineNum", 0.5}, {"medicineNumString", "0.5"}, {"medicineUnit", "片"},
                                  {"medicineTokenTime", "08:00"}}));

    plan.medicineInfoId = QStringLiteral("77");
    QJsonObject stored = plan.saveBody();
    // take removes the id from the copy, so what remains can be compared as a whole with the body
    // of the new plan.
    EXPECT_EQ(stored.take("medicineInfoId").toString(), QStringLiteral("77"));
    EXPECT_EQ(stored, body);
}

TEST(MedicineCatalogue, PutsTheGroupOfAllMedicinesFirstOnce) {
    auto catalogue = model::fromJson<MedicineBaseInfoWarehouseModel>(QJsonDocument::fromJson(R"({"version":"3",
        "medicineBaseInfoList":[{"type":"口服","medicineBaseInfoList":[{"medicineName":"A"},{"medicineName":"B"}]},
                                {"type":"吸入","medicineBaseInfoList":[{"medicineName":"B"}]}]})").object());
    catalogue.addTotalMedicineList();
    ASSERT_EQ(catalogue.medicineBaseInfoList.size(), 3);
    const auto& all = catalogue.medicineBaseInfoList.first();
    EXPECT_EQ(all.type, QStringLiteral("全部"));
    QStringList names;
    for (const auto& m : all.medicineBaseInfoList) names << m.medicineName;
    EXPECT_EQ(names, (QStringList{"A", "B", "B"})) << "a medicine of two groups is listed twice";
    // Calling it again must not pile up groups: the count stays at the two from the reply plus 全部.
    catalogue.addTotalMedicineList();
    EXPECT_EQ(catalogue.medicineBaseInfoList.size(), 3) << "no second group of all medicines";
}

} // namespace
