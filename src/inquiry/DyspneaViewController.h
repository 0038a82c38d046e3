#pragma once
// The dyspnea page of the first-visit questionnaire ("呼吸困难"): the trigger, the duration as a
// number and a unit, the onset, an accompanying symptom and three systems' symptoms, then the
// purpose section when the page stands alone.
#include "inquiry/DyspneaModel.h"
#include "inquiry/FirstVisitQuestionPage.h"
#include "ui/pickers/StartTimePickerView.h"

#include <QPointer>

using DyspneaPageBase = FirstVisitModelPage<DyspneaModel, FirstVisitQuestionPage>;

class DyspneaViewController : public DyspneaPageBase, public StartTimePickerViewDelegate {
    Q_OBJECT
public:
    explicit DyspneaViewController(QObject* parent = nullptr) : DyspneaPageBase(parent) {}
    ~DyspneaViewController() override;
    DyspneaModel& dyspneaModel() { return answerModel(); }
    SetSubsequentVisitRemarkCell* dyspneaTextView() const { return remarkCell(); }
    // The duration picker while it is shown.
    StartTimePickerView* dyspneaStartTimePickerView() const { return m_durationPicker; }

    // The duration picker's answer ("3小时", or "" for the unit "无").
    void selectViewData(const QString& data, StartTimePickerView* view, QWidget* superView) override;
    void dismissStartTimePickerView() override;

    static constexpr int kDurationSection = 1;

protected:
    QList<FirstVisitQuestion> buildQuestions() override;
    QString purposeHeader() const override;
    QString rowIdentifier(int section) const override;
    void customQuestionTapped(int section) override;

private:
    QPointer<StartTimePickerView> m_durationPicker;
    // The wheels' last rows, so that the next showing starts where the last one ended.
    int m_unitRow = 0;
    int m_numberRow = 0;
};
