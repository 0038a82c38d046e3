#pragma once
// The fever page of the first-visit questionnaire ("发热"): eleven questions, the temperature
// picked on two wheels, then the purpose section when the page stands alone.
#include "inquiry/FeverModel.h"
#include "inquiry/FirstVisitQuestionPage.h"

#include <QPointer>

class TemperatureActionSheetPicker;

using FeverPageBase = FirstVisitModelPage<FeverModel, FirstVisitQuestionPage>;

class FeverViewController : public FeverPageBase {
    Q_OBJECT
public:
    explicit FeverViewController(QObject* parent = nullptr) : FeverPageBase(parent) {}
    FeverModel& feverModel() { return answerModel(); }
    SetSubsequentVisitRemarkCell* feverTextView() const { return remarkCell(); }
    // The temperature sheet while it is shown.
    TemperatureActionSheetPicker* feverHeatingTemperatureView() const { return m_temperaturePicker; }

    // The temperature picker's report: stores the text (such as 38.5) and shows it.
    void tempterSelected(const QString& value, QWidget* element);

    static constexpr int kTemperatureSection = 2;

protected:
    QList<FirstVisitQuestion> buildQuestions() override;
    QString purposeHeader() const override;
    QString rowIdentifier(int section) const override;
    void customQuestionTapped(int section) override;

private:
    QPointer<TemperatureActionSheetPicker> m_temperaturePicker;
};
