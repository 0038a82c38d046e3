#pragma once
#include "core/request/KQEntry.h"
// The disease self-tests (view type 0), the patient-education videos (1) and a video search (2):
// cached rows first, then the server's. A finished test's result is posted by submitExamResult.
#include "platform/ui/views/TableView.h"
#include "core/model/ProfileRecords.h"
#include "profile/ProfileRules.h"
#include "ui/lists/CommonTableViewController.h"

#include <functional>

class DiseaseSelfTestCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DiseaseSelfTestCellId");
    explicit DiseaseSelfTestCell(QWidget* parent = nullptr);
    static double cellHeight();   // W * 0.34375
    void setSelfTestModel(const DiseaseSelfTestModel& m);
    void setVideoTutorialModel(const VideoTutorialModel& m);
    // A disease of the encyclopedia, by its name: the picture comes from the name's table.
    void setDiseaseEncyclopediaName(const QString& sick);
    static QString imageForDisease(const QString& sick);   // empty when the name is not in the table
    platform::Label* subtitleLabel() const { return m_label; }
    void layoutSubviews() override;

private:
    platform::ImageView* m_back;
    QWidget* m_band;
    platform::ImageView* m_icon;
    platform::Label* m_label;
    bool m_iconHidden = false;
};

class DiseaseSelfTestViewController : public CommonTableViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 viewType READ viewType WRITE setViewType)
    Q_PROPERTY(QString keyword READ keyword WRITE setKeyword)
public:
    // Plain: no pull-to-refresh, no load-more (the video lists); the self-tests have both.
    explicit DiseaseSelfTestViewController(QObject* parent = nullptr);
    DiseaseSelfTestViewController(bool header, bool footer, QObject* parent = nullptr);
    qint64 viewType() const { return m_viewType; }
    void setViewType(qint64 t) { m_viewType = t; }
    QString keyword() const { return m_keyword; }
    void setKeyword(const QString& k) { m_keyword = k; }
    qint64 pageNo() const { return m_pageNo; }

    void queryCachedData();
    void queryDataWithHeaderRefresh(bool header);
    void refreshHeader() override { queryDataWithHeaderRefresh(true); }
    void refreshFooter() override { queryDataWithHeaderRefresh(false); }
    // What tapping a row does.
    void openRow(int row);

    // Posts a finished test's result as part of `entry` (a second try after an unknown outcome names
    // the same result); success announces the reward and posts the two notifications, a failure says
    // so in the app's words (kSubmitFailedText, or that the outcome is not known). `done` hears the
    // outcome once it is known: stored or not.
    static void submitExamResult(const DiseaseTestResultModel& result, const kqrequest::Entry& entry = {},
                                 std::function<void(bool stored)> done = {});
    static const QString kSubmitFailedText;

    int numberOfRowsInSection(platform::TableView&, int) override { return int(tableArray().size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return DiseaseSelfTestCell::cellHeight(); }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;

private:
    void applyPage(const QVariantList& pageRows, bool header);
    qint64 m_viewType = 0;
    QString m_keyword;
    qint64 m_pageNo = 0;
};
