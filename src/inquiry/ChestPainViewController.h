#pragma once
// The chest-pain page of the first-visit questionnaire ("胸痛"): the pain sites picked on the body
// picture, six questions answered through choice sheets and a date picker, then the purpose
// section when the page stands alone.
#include "inquiry/ChestPainModel.h"
#include "inquiry/ChestPainSiteCell.h"
#include "inquiry/ChestPiainSiteViewController.h"
#include "inquiry/FirstVisitQuestionPage.h"

#include <QPointer>

using ChestPainPageBase = FirstVisitModelPage<ChestPainModel, FirstVisitQuestionPage>;

class ChestPainViewController : public ChestPainPageBase, public ChestPiainSiteViewControllerDeleate {
    Q_OBJECT
public:
    explicit ChestPainViewController(QObject* parent = nullptr) : ChestPainPageBase(parent) {}
    ~ChestPainViewController() override;
    ChestPainModel& chestPainModel() { return answerModel(); }
    SetSubsequentVisitRemarkCell* chestPainTextView() const { return remarkCell(); }
    FirstVisitChestPainTableViewCell* chestPainTagListViewCell();

    // The site picker's answer: the sites become the row's tags and the model's painSite.
    void didSelectChestPainSites(const QStringList& sites) override;

    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;

    static constexpr int kSiteSection = 0;

protected:
    QList<FirstVisitQuestion> buildQuestions() override;
    QString purposeHeader() const override;
    QString rowIdentifier(int section) const override;
    void customQuestionTapped(int section) override;

private:
    QPointer<FirstVisitChestPainTableViewCell> m_siteCell;
};
