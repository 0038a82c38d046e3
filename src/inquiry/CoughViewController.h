#pragma once
// The cough page of the first-visit questionnaire ("咳嗽咳痰"): seven questions answered through
// choice sheets and a date picker, then the purpose section when the page stands alone.
#include "inquiry/CoughModel.h"
#include "inquiry/FirstVisitQuestionPage.h"

using CoughPageBase = FirstVisitModelPage<CoughModel, FirstVisitQuestionPage>;

class CoughViewController : public CoughPageBase {
    Q_OBJECT
public:
    explicit CoughViewController(QObject* parent = nullptr) : CoughPageBase(parent) {}
    CoughModel& coughModel() { return answerModel(); }
    SetSubsequentVisitRemarkCell* coughTextView() const { return remarkCell(); }

protected:
    QList<FirstVisitQuestion> buildQuestions() override;
    QString purposeHeader() const override;
    QString rowIdentifier(int section) const override;
};
