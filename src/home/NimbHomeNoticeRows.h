#pragma once
// Two ready home rows for plan users: the plan doctor's latest message card with its "问医生"
// button (plan centre row), and the one-line notice strip that slides the next notice up every
// 5 seconds (flash notice row).
#include "core/model/HealthPlanModel.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
namespace platform { class Button; class ImageView; class Timer; }

struct FlashNoticeModel {
    QString noticeTitle;
    QString noticeId;
};

// Two slots the size of the strip: one in view, the other waiting below it. With more than one
// notice a repeating timer slides the waiting one up; each slot then takes the notice after the one
// in the other slot.
class FlashNoticeView : public QWidget {
    Q_OBJECT
public:
    explicit FlashNoticeView(QWidget* parent = nullptr);
    ~FlashNoticeView() override;

    static constexpr double kSlideInterval = 5.0;
    static constexpr double kSlideDuration = 0.5;

    void setNoticeModelList(const QList<FlashNoticeModel>* list);   // nullptr: no list
    const QList<FlashNoticeModel>& noticeModelList() const { return m_list; }
    void startNoticeAnimation();
    void noticeButtonAction() {}

    QPushButton* firstNoticeButton() const { return m_first; }
    QPushButton* secondNoticeButton() const { return m_second; }
    QLabel* firstNoticeLabel() const { return m_firstLabel; }
    QLabel* secondNoticeLabel() const { return m_secondLabel; }
    int firstTag() const { return m_firstTag; }
    int secondTag() const { return m_secondTag; }
    platform::Timer* timer() const;
    // The text of the slot that is in view ("" when neither is).
    QString visibleNoticeTitle() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void slideFinished();
    void showNotice(QLabel* label, int tag);
    QList<FlashNoticeModel> m_list;
    QPushButton* m_first;
    QPushButton* m_second;
    QLabel* m_firstLabel;
    QLabel* m_secondLabel;
    int m_firstTag = 0;
    int m_secondTag = 1;
    QPointer<platform::Timer> m_timer;
};

class NimbHomeFlashNoticeCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomeFlashNoticeCell();
    static double cellHeight();
    // With a plan: one notice, the text of the plan doctor's card; without: the strip keeps its text.
    void setHealthPlanModel(const HealthPlanModel* plan);
    FlashNoticeView* noticeView() const { return m_noticeView; }
private:
    FlashNoticeView* m_noticeView;
    QList<FlashNoticeModel> m_notices;
};

class NimbHomePlanCenterCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NimbHomePlanCenterCell();
    ~NimbHomePlanCenterCell() override;
    static double cellHeight() { return 102; }

    void setRecoveryPlanStreamFormId(const QString& id) { m_formId = id; }
    void setAsthmaPlanDailyDataId(const QString& id) { m_dailyDataId = id; }
    void setIntelligenceModel(const NimbHomeIntelligenceModel& card);
    void setRightButtonTitle(const QString& title);   // empty: no button

    const NimbHomeIntelligenceModel& intelligenceModel() const { return m_card; }
    QLabel* doctorNameLabel() const { return m_nameLabel; }
    QLabel* contentLabel() const { return m_contentLabel; }
    platform::ImageView* headerImageView() const { return m_headerImage; }
    platform::Button* rightButton() const { return m_rightButton; }

    void leftButtonAction();
    void contentButtonAction();
    void rightButtonAction();
    void actionDidExecute(const QString& actionId);

    // The user-defaults key that marks the doctor contacted for one day's plan data.
    static QString contactedKey(const QString& dailyDataId);

private:
    void markDayDone();
    NimbHomeIntelligenceModel m_card;
    QString m_formId;
    QString m_dailyDataId;
    QWidget* m_cardView;
    platform::ImageView* m_headerImage;
    QLabel* m_nameLabel;
    QLabel* m_contentLabel;
    QPushButton* m_contentButton;
    platform::Button* m_rightButton;
};
