#pragma once
// The hemoptysis page of the first-visit questionnaire ("咳血"): the daily amount (each option
// with its range on a second line), the first date, the colour picked from three circles, two
// multiple choices, then the purpose section when the page stands alone.
#include "inquiry/FirstVisitQuestionPage.h"
#include "inquiry/HemoptysisColorCell.h"
#include "inquiry/HemoptysisModel.h"

#include <QPointer>

using HemoptysisPageBase = FirstVisitModelPage<HemoptysisModel, FirstVisitQuestionPage>;

class HemoptysisViewController : public HemoptysisPageBase, public FirstVisitHemoptysisTableViewCellDelegate {
    Q_OBJECT
public:
    explicit HemoptysisViewController(QObject* parent = nullptr) : HemoptysisPageBase(parent) {}
    ~HemoptysisViewController() override;
    HemoptysisModel& hemoptysisModel() { return answerModel(); }
    SetSubsequentVisitRemarkCell* hemoptysisTextView() const { return remarkCell(); }
    FirstVisitHemoptysisTableViewCell* firstVisitHemoptysisTableViewCell();
    // The blood-volume sheet while it is shown.
    SingleSelectionActionView* hemoptysisSingleSelectionActionView() const { return m_volumeSheet; }

    // A colour circle was chosen.
    void selectImageLabelView(const QString& text) override;

    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;

    static constexpr int kVolumeSection = 0;
    static constexpr int kColorSection = 2;

protected:
    QList<FirstVisitQuestion> buildQuestions() override;
    QString purposeHeader() const override;
    QString rowIdentifier(int section) const override;
    void customQuestionTapped(int section) override;

private:
    QPointer<FirstVisitHemoptysisTableViewCell> m_colorCell;
    QPointer<SingleSelectionActionView> m_volumeSheet;
};
