#pragma once
// The daily check-in: a banner, today's state with the month's count, the month's gains, and the
// month's ladder of reward slots in rows of seven. Today's open slot carries the check-in control;
// checking in plays the reward animation and stamps the slot.
#include "plan/CheckInModels.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/app/KQSessionObservers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform { class Button; class ImageView; class Label; class ScrollView; }


class CheckInViewController : public platform::ViewController, public KQLoginObserver {
    Q_OBJECT
    Q_PROPERTY(bool loadViewToCheckIn READ loadViewToCheckIn WRITE setLoadViewToCheckIn)
public:
    explicit CheckInViewController(QObject* parent = nullptr);
    ~CheckInViewController() override;

    using SuccessBlock = std::function<void(const QJsonObject& data)>;
    using FailureBlock = std::function<void(const QJsonValue& reply)>;
    // Checks in for today; success posts CheckInCompleted first.

    // With showsFailure off (the automatic check-in nobody asked for) a refusal shows nothing.
    static void checkInActionWithSuccessBlock(SuccessBlock success, FailureBlock failure, bool showsFailure = true);
    // Checks in for a given day ("signedDate"); posts nothing.
    static void checkInActionWithDataString(const QString& date, SuccessBlock success, FailureBlock failure);

    bool loadViewToCheckIn() const { return m_auto; }
    void setLoadViewToCheckIn(bool on) { m_auto = on; }
    void setCompletionBlock(std::function<void()> b) { m_completion = std::move(b); }

    const std::optional<CheckInDetailsModel>& checkInDetailsModel() const { return m_model; }
    qint64 todayIndex() const { return m_todayIndex; }
    platform::Button* checkInButton() const { return m_checkInButton; }
    platform::Label* checkInDoneLabel() const { return m_doneLabel; }
    platform::Label* getCoinsLabel() const { return m_coinsLabel; }
    QWidget* checkInView() const { return m_checkInView; }
    // The slot cells drawn, in ladder order, and the image each shows.
    QList<QWidget*> slotViews() const;
    QString slotImageNameAt(int index) const;
    // The card text of the running (or last) reward animation.
    QString cardText() const { return m_cardText; }

    // Image of slot `index`: its claimed icon once claimed, else the large or small icon of its kind;
    // empty for a slot without a kind or outside the ladder.
    static QString getCheckInImage(const CheckInDetailsModel& m, qint64 index, bool large);

    void queryData();
    void refreshData();
    // The control's action; the automatic check-in passes false, so that a refusal shows nothing.
    void checkIn(bool showsFailure = true);

    // The temporary views of the reward animation (all gone once it ended or the ladder was redrawn):
    // the slot's copy and its large copy, the card with its text, the stamp at three times the
    // card's size and at the card's size.
    struct RewardViews {
        QPointer<platform::ImageView> slotCopy, largeCopy, card;
        QPointer<platform::Label> text;
        QPointer<platform::ImageView> bigStamp, stamp;
    };
    const RewardViews& rewardViews() const { return m_reward; }
    // Called at the end of each step of the animation with the step's number (3 to 9).
    void setAnimationStepObserver(std::function<void(int step)> observer) { m_stepObserver = std::move(observer); }

public slots:
    void loginSuccess() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setUp();
    void loadCachedData();
    void setCheckInDoneLabelAndGetCoinsLabel();
    void checkInAnimation();
    void showRewardCard();
    void finishCheckIn();

    std::optional<CheckInDetailsModel> m_model;
    platform::ScrollView* m_scroll = nullptr;
    QWidget* m_header = nullptr;
    platform::ImageView* m_banner = nullptr;
    QWidget* m_checkInView = nullptr;
    platform::Button* m_checkInButton = nullptr;
    platform::Label* m_doneLabel = nullptr;
    platform::Label* m_coinsLabel = nullptr;
    QList<platform::ImageView*> m_slotImages;
    QList<QString> m_slotImageNames;
    QList<QWidget*> m_animationViews;
    qint64 m_todayIndex = 0;
    int m_drawing = 0;   // grows at each redraw; an animation of an earlier drawing does not finish
    qint64 m_randomCoin = 0, m_randomExp = 0;
    bool m_auto = false;
    RewardViews m_reward;
    std::function<void(int)> m_stepObserver;
    QString m_cardText;
    std::function<void()> m_completion;
};
