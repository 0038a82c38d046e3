// The rules the symptom, attack and trigger screens share: cause texts, save bodies, what follows
// a level, and the peak-flow field's filter.
#include "symptoms/SymptomRules.h"

#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace symptoms;

namespace {

// Builds an option in the three kinds used here: createType 0 is a list item with a code, 1 an
// item the user typed in, 2 the add chip.
TargetOptionModel option(const QString& code, const QString& name, bool select = false, qint64 createType = 0) {
    TargetOptionModel o;
    o.code = code;
    o.name = name;
    o.select = select;
    o.createType = createType;
    return o;
}

// Checks the cause text from composing to display, along with the small display rules for symptom
// lists and empty levels.
TEST(SymptomReasonText, ComposedFromTheCauseAnswersAndShownWithoutOneTrailingSlash) {
    struct Case { QStringList items; bool cold, exercise; QString remark; QString reason; };
    // Parts come in a fixed order: item names with 接触, cold, exercise, remark. An unanswered part
    // leaves neither words nor a slash, so exercise alone gives 过量运动 and no answers give an empty
    // text.
    const std::vector<Case> cases{
        {{"A", "B"}, true, false, "", "A,B接触/病毒诱发"},
        {{}, false, false, "", ""},
        {{}, false, false, "备注", "备注"},
        {{"花粉"}, true, true, "晚上", "花粉接触/病毒诱发/过量运动/晚上"},
        {{}, false, true, "", "过量运动"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composeReason(c.items, c.cold, c.exercise, c.remark), c.reason) << c.reason.toStdString();

    // One slash at most is removed, and only at the end: X// becomes X/, the inner slash of X/Y/
    // stays, and a lone slash becomes empty.
    const std::vector<std::pair<QString, QString>> shown{{"X/Y/", "X/Y"}, {"X//", "X/"}, {"X", "X"}, {"", ""}, {"/", ""}};
    for (const auto& [stored, text] : shown) EXPECT_EQ(shownReason(stored), text) << stored.toStdString();
    EXPECT_EQ(shownSymptoms("A;B;C"), "A,B,C");
    // An empty level still gets a badge, 注意; a given level is shown as it is.
    EXPECT_EQ(badgeLevel(""), "注意");
    EXPECT_EQ(badgeLevel("重度"), "重度");
}

TEST(SymptomSaveBody, SendsCodesAndLeavesOutWhatWasNotChosen) {
    SymptomRecordModel r;
    r.nightOptionList = {option("N1", "咳嗽"), option("N2", "喘息"), option("N3", "胸闷")};
    r.disposeOptionList = {option("D1", "用药"), option("D2", "就医")};
    r.incentiveInfoOptionList = {option("I1", "花粉", true), option("I2", "尘螨", false), option("", "自己的", true, 1),
                                 option("", "其他", true, 2)};
    r.cold = true;
    r.remark = "备注";

    SymptomForm form;
    // The form holds names and the body needs codes, so names are looked up in the option list. 胸闷
    // and 咳嗽 become N3 and N1; the third name matches no option and is dropped.
    form.symptomSelected = {"胸闷", "咳嗽", "不在列表"};
    form.timeString = "2026-03-10 08:30";
    form.recoveryPlanStreamFormId = "form-1";
    QJsonObject body = symptomSaveBody(r, form);
    EXPECT_EQ(body.value("nightOptionList").toArray(), (QJsonArray{"N3", "N1"})) << "codes in the order chosen";
    // Compared as a QJsonValue because toString would give an empty string for a missing key too,
    // and this key has to be present.
    EXPECT_EQ(body.value("disposeOption"), QJsonValue("")) << "always sent";
    for (const char* absent : {"activityLimitSym", "emotionSym", "breathRateSym", "dayTimeOptionList", "symptomId",
                               "userActionId", "asthmaPlanDailyDataId"})
        EXPECT_FALSE(body.contains(absent)) << absent;
    // Yes/no answers go out as numbers. toInteger returns 0 for a JSON bool, so the 1 here also
    // proves the type.
    EXPECT_EQ(body.value("cold").toInteger(), 1);
    EXPECT_EQ(body.value("muchExercise").toInteger(), 0);
    EXPECT_EQ(body.value("date").toString(), "2026-03-10 08:30");
    EXPECT_EQ(body.value("remark").toString(), "备注");
    const QJsonArray contacts = body.value("incentiveInfoList").toArray();
    // Of the four options, I2 is not selected and 其他 is the add chip (createType 2), although it
    // is marked selected. I1 and the typed-in item remain.
    ASSERT_EQ(contacts.size(), 2) << "chosen items only, never the add chip";
    EXPECT_EQ(contacts.at(0).toObject(), (QJsonObject{{"createType", 0}, {"effectType", 0}, {"incentiveInfoListId", "I1"}, {"name", "花粉"}}));
    EXPECT_EQ(contacts.at(1).toObject().value("createType").toInteger(), 1);

    // Attack items, treatments and a plan day: the day is the plan's, the clock the form's.
    form.disposeSelected = {"就医", "用药"};
    form.breathRateSym = "B2";
    form.symptomId = "s-9";
    form.asthmaPlanDailyDataId = "day-3";
    form.selectDate = QDateTime(QDate(2026, 3, 2), QTime(0, 0), QTimeZone("Asia/Shanghai"));
    // The same record and form are used again, so the difference from the first body comes from
    // the fields just set.
    body = symptomSaveBody(r, form);
    // Treatments are one string of codes joined by semicolons in the order chosen, not an array as
    // the night symptoms are: 就医, 用药 gives D2;D1.
    EXPECT_EQ(body.value("disposeOption").toString(), "D2;D1");
    EXPECT_EQ(body.value("breathRateSym").toString(), "B2");
    EXPECT_EQ(body.value("symptomId").toString(), "s-9");
    EXPECT_EQ(body.value("asthmaPlanDailyDataId").toString(), "day-3");
    // The day 2026-03-02 comes from selectDate and 08:30 from timeString; the 10th in timeString
    // and the midnight in selectDate are both dropped.
    EXPECT_EQ(body.value("date").toString(), "2026-03-02 08:30");
}

TEST(SymptomOutcome, LevelAndAttackItemsChooseWhatFollows) {
    using K = SymptomOutcome::Kind;
    struct Case { const char* level; bool attack; K kind; const char* title; int buttons; };
    // The attack flag matters most for 控制: false advises with two buttons, true returns without an
    // alert. For an attack, an unknown or empty level just pops the screen. Kinds without an alert
    // have an empty title and no buttons.
    const std::vector<Case> cases{
        {"控制", false, K::Advice, "注意", 2},   // symptoms alone always advise
        {"", false, K::Advice, "注意", 2},
        {"控制", true, K::ControlReturn, "", 0},
        {"危重", true, K::Advice, "危重", 2},
        {"重度", true, K::Advice, "重度", 2},
        {"注意", true, K::Advice, "注意", 2},
        {"中度", true, K::Advice, "中度", 3},
        {"轻度", true, K::Advice, "轻度", 3},
        {"未知", true, K::Pop, "", 0},
        {"", true, K::Pop, "", 0},
    };
    for (const Case& c : cases) {
        const SymptomOutcome o = symptomOutcome(QString::fromUtf8(c.level), c.attack);
        EXPECT_EQ(o.kind, c.kind) << c.level << c.attack;
        EXPECT_EQ(o.title, QString::fromUtf8(c.title)) << c.level;
        EXPECT_EQ(o.buttons.size(), c.buttons) << c.level;
        // The third button appears for 中度 and 轻度 and has to come last, since callers may tell
        // buttons apart by position.
        if (c.buttons == 3) {
            EXPECT_EQ(o.buttons.last(), "去医院");
        }
    }
}

TEST(AttackOutcome, ControlReturnsAnythingElseAdvises) {
    EXPECT_TRUE(attackOutcome("控制").control);
    // A known level other than 控制 becomes the title itself, with a detail text of more than one
    // line.
    for (const char* level : {"危重", "重度", "中度", "轻度"}) {
        const AttackOutcome o = attackOutcome(QString::fromUtf8(level));
        EXPECT_FALSE(o.control);
        EXPECT_EQ(o.title, QString::fromUtf8(level));
        EXPECT_TRUE(o.detail.contains("\n"));
    }
    // Whatever is not a known level falls back to 注意. The match is exact, so 控制 with a trailing
    // space is not control. An empty level advises here, while symptomOutcome pops for an attack.
    for (const char* level : {"", "注意", "控制 ", "x"}) {
        const AttackOutcome o = attackOutcome(QString::fromUtf8(level));
        EXPECT_FALSE(o.control) << level;
        EXPECT_EQ(o.title, "注意") << level;
    }
}

TEST(AttackSaveBody, IntegersAlwaysIdOnlyWhenChanging) {
    HealthAcuteAttackModel m;
    m.date = "09:15";
    m.breathRateSym = "B1";
    m.disposeOption = "D1;D3";
    QJsonObject body = attackSaveBody(m);
    EXPECT_FALSE(body.contains("seizureId"));
    // A missing key would read as 0 through toInteger, so the value itself is compared to show
    // that the key is there.
    EXPECT_EQ(body.value("pef"), QJsonValue(0)) << "an empty reading is 0, never absent";
    EXPECT_EQ(body.value("symptomOptionSize"), QJsonValue(0));
    // The model already holds the joined codes, so they pass through unchanged.
    EXPECT_EQ(body.value("disposeOption").toString(), "D1;D3");
    EXPECT_FALSE(body.contains("activityLimitSym"));
    // A seizureId marks a change to a saved attack; without one the body describes a new attack
    // and has no such key.
    m.seizureId = "7";
    m.pef = 320;
    body = attackSaveBody(m);
    EXPECT_EQ(body.value("seizureId").toString(), "7");
    EXPECT_EQ(body.value("pef").toInteger(), 320);

    // The filter takes digits alone, with no sign, point or space. Empty text must pass too, or
    // the user could not clear the field.
    const std::vector<std::pair<QString, bool>> typed{{"", true}, {"12", true}, {"0", true}, {"-5", false}, {"-", false},
                                                      {"a", false}, {"1.5", false}, {"+3", false}, {" 4", false}};
    for (const auto& [text, ok] : typed) EXPECT_EQ(acceptsPefText(text), ok) << text.toStdString();
}

TEST(TriggerSaves, ListEntriesAndDayParameters) {
    auto trig = [](const QString& code, const QString& name, bool select, qint64 type) {
        AsthmaTriggerModel t;
        t.code = code;
        t.name = name;
        t.select = select;
        t.createType = type;
        return t;
    };
    // Five options cover the cases: a listed item chosen and not chosen, the add chip, and a
    // typed-in item chosen and not chosen.
    const QList<AsthmaTriggerModel> options{trig("I1", "花粉", true, 0), trig("I2", "尘螨", false, 0), trig("", "其他", true, 2),
                                            trig("", "猫", true, 1), trig("", "狗", false, 1)};
    const QJsonArray entries = triggerListEntries(options);
    // Unselected options are sent as well, unlike in symptomSaveBody, so five options less the add
    // chip make four entries.
    ASSERT_EQ(entries.size(), 4) << "the add chip is never sent";
    EXPECT_EQ(entries.at(0).toObject(), (QJsonObject{{"name", "花粉"}, {"createType", 0}, {"incentiveInfoListId", "I1"}, {"effectType", 0}}));
    // effectType runs opposite to the selection: 0 for a chosen list item, 1 for one not chosen.
    EXPECT_EQ(entries.at(1).toObject().value("effectType").toInteger(), 1);
    EXPECT_EQ(entries.at(2).toObject(), (QJsonObject{{"name", "猫"}, {"effectType", 0}, {"createType", 1}}));
    EXPECT_EQ(entries.at(3).toObject(), (QJsonObject{{"name", "狗"}})) << "typed in, then deselected: the name alone";

    const QList<AsthmaTriggerModel> smoke{trig("S0", "无", false, 0), trig("S1", "1-5支", false, 0)};
    QJsonObject p = triggerDayParams(options, "form-1", "act-2", "1-5支", smoke);
    // Here the list holds bare codes, not objects. 尘螨 is not selected, and 其他 and 猫 have no code,
    // which leaves I1.
    EXPECT_EQ(p.value("incentiveInfoList").toArray(), (QJsonArray{"I1"})) << "selected options with a code";
    // The smoking answer arrives as a shown name and is sent as the code of the matching option,
    // 1-5支 as S1. A name without a match leaves the key out, as the second call shows.
    EXPECT_EQ(p.value("smoke").toString(), "S1");
    EXPECT_EQ(p.value("userActionId").toString(), "act-2");
    p = triggerDayParams({}, "", "", "不匹配", smoke);
    EXPECT_EQ(p.value("incentiveInfoList"), QJsonValue(QJsonArray())) << "always sent, empty when nothing is chosen";
    EXPECT_FALSE(p.contains("smoke"));
    EXPECT_FALSE(p.contains("recoveryPlanStreamFormId"));
}

} // namespace
