#pragma once
// The PEF screen: today's PEF and the history side by side in a paged area under a green top bar
// with a back button, the guide button and either the two page titles or one plan day's date.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/ScrollView.h"

#include <QDateTime>
#include <QPointer>
#include <functional>

class TodayPEFViewController;
class PEFHistoryViewController;
class PEFSegmentView;

class PEFViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PEFViewController(QObject* parent = nullptr);
    ~PEFViewController() override;

    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& v) { m_formId = v; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& v) { m_dailyId = v; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& v) { m_selectDate = v; }

    bool isPlanDayMode() const { return m_planDay; }
    TodayPEFViewController* todayPEFViewController() const { return m_today; }
    PEFHistoryViewController* pefHistoryViewController() const { return m_history; }
    PEFSegmentView* segmentControl() const { return m_segment; }
    // What the segment view's selection does.
    void selectIndex(int index);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    bool m_planDay = false;
    PEFSegmentView* m_segment = nullptr;
    QWidget* m_statusStrip = nullptr;
    TodayPEFViewController* m_today = nullptr;
    PEFHistoryViewController* m_history = nullptr;
};

// The green bar with two page titles (or a date) over a horizontally paged area.
class PEFSegmentView : public QWidget, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    PEFSegmentView(const QStringList& titles, QWidget* parent = nullptr);
    PEFSegmentView(const QDateTime& date, QWidget* parent = nullptr);

    platform::ScrollView* scrollView() const { return m_pages; }
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override;
    void scrollToIndex(int index);
    int selectedIndex() const { return m_index; }
    std::function<void(int)> selectedBlock;
    void addBackButtonWithCompletionBlock(std::function<void()> block);
    void addRightButtonWithImage(const QString& imageName, std::function<void()> block);
    QString titleText() const { return m_titleText; }

protected:
    void resizeEvent(class QResizeEvent*) override;

private:
    void build();
    QStringList m_titles;
    QString m_titleText;
    QList<QWidget*> m_tabs;
    QWidget* m_bar = nullptr;
    platform::ScrollView* m_pages = nullptr;
    QWidget* m_back = nullptr;
    QWidget* m_right = nullptr;
    int m_index = -1;
};
