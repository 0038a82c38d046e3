/*
 * Describes the fever page's eleven questions and runs the temperature one through its own sheet.
 * A tap on that row opens the sheet, whose callback passes the chosen value as text to the same
 * answer path the base offers for custom questions.
 */
#include "inquiry/FeverViewController.h"

#include "inquiry/TemperatureActionSheetPicker.h"

QList<FirstVisitQuestion> FeverViewController::buildQuestions() {
    using Kind = FirstVisitQuestion::Kind;
    // A reference, since the rows keep pointers into the page's own model.
    FeverModel& m = feverModel();
    return {
        {"发热诱因", Kind::MultipleChoice, "发热诱因", {"感冒", "冷空气", "油烟", "活动", "其他"}, &m.reason, "先填写基本问题"},
        {"首次发热时间", Kind::Date, "首次发热时间", {}, &m.feverTime, {}},
        {"目前体温", Kind::Custom, "发热体温", {}, &m.temperature, {}},
        {"发热特点", Kind::SingleChoice, "选择发热特点", {"持续发热", "上午发热", "下午发热", "晚间发热"},
         &m.feverCharacter, {}},
        {"发热持续时长", Kind::SingleChoice, "选择发热持续时间", {"数分钟至半小时内", "半小时以上", "持续性"},
         &m.timeOfDuration, {}},
        {"发热伴随症状", Kind::MultipleChoice, "发热伴随症状", {"畏寒", "寒战", "夜间出汗", "肌肉酸痛", "胸痛", "咽痛"},
         &m.incidentalSymptom, "下面的问题可多选，请耐心填写！"},
        {"呼吸系统症状", Kind::MultipleChoice, "呼吸系统症状", {"咳嗽", "咳痰", "咳血", "鼻塞、流涕"}, &m.breathSymptom, {}},
        {"消化系统症状", Kind::MultipleChoice, "消化系统症状", {"腹痛", "腹泻"}, &m.digestiveSymptom, {}},
        {"泌尿系统症状", Kind::MultipleChoice, "", {"尿频", "尿急", "尿痛"}, &m.urinarySymptom, {}},
        {"神经系统症状", Kind::MultipleChoice, "神经系统症状", {"头痛", "呕吐"}, &m.nerviouseSymptom, {}},
        {"风湿疾病症状", Kind::MultipleChoice, "风湿疾病症状", {"关节痛", "皮疹", "口干", "眼干"}, &m.rheumatologySymptom, {}},
    };
}

QString FeverViewController::purposeHeader() const { return QStringLiteral("如果您还有其他问题，可在此补充说明"); }

QString FeverViewController::rowIdentifier(int section) const { return QStringLiteral("feverCell%1").arg(section); }

void FeverViewController::customQuestionTapped(int section) {
    // Temperature is the third row of buildQuestions(), index 2; inserting a question before it
    // requires changing the constant.
    if (section != kTemperatureSection) return;
    // Every showing starts again at 38.0 (the wheels are built from the presets each time).
    QPointer<FeverViewController> self(this);
    // The first wheel runs from 37 to 41 and starts at 38, the second from 0 to 9 and starts at 0.
    m_temperaturePicker = TemperatureActionSheetPicker::showPickerWithTitle(
        QStringLiteral("发热体温"), 37, 41, 38, 0, 9, 0, this,
        [self](const QVariant& value, QWidget* origin) {
            // The guarded pointer makes a late report harmless after the page is destroyed.
            if (self) self->tempterSelected(value.toString(), origin);
        },
        tableView(), {});
}

void FeverViewController::tempterSelected(const QString& value, QWidget*) {
    answerQuestion(kTemperatureSection, value);
}
