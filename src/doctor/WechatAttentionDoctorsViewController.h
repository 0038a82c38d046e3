#pragma once
#include "core/model/AttentionDoctorModel.h"
#include "platform/ui/screens/ViewController.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QVariant>
#include <functional>

class QLabel;
class QPushButton;

// One followed doctor as a card: hospital, photo, name, title, the invitation and the three
// service buttons (plan, online inquiry, outpatient care), each usable only while that service is
// open (the plan also only for the user's age group).
class AttentionDoctorView : public QWidget {
    Q_OBJECT
public:
    explicit AttentionDoctorView(const QRect& frame, QWidget* parent = nullptr);
    void setAttentionDoctor(const AttentionDoctorModel& doctor);
    const AttentionDoctorModel& attentionDoctor() const { return m_doctor; }
    QPushButton* rehabilitationButton() const { return m_buttons[0]; }
    QPushButton* inquiryButton() const { return m_buttons[1]; }
    QPushButton* outpatientButton() const { return m_buttons[2]; }
    QLabel* serviceLabel(int i) const { return m_serviceLabels[i]; }
    QLabel* hospitalLabel() const { return m_hospital; }
    QLabel* promptLabel() const { return m_prompt; }
protected:
    void paintEvent(QPaintEvent*) override;
private:
    AttentionDoctorModel m_doctor;
    QLabel* m_hospital;
    QLabel* m_head;
    QLabel* m_name;
    QLabel* m_title;
    QLabel* m_prompt;
    QLabel* m_serviceLabels[3];
    QPushButton* m_buttons[3];
};

// The prompt shown after a first login with the doctors the user follows: a deck of cards paged by
// swipes, "n/N" under it and a close button; a service button closes it and opens that service.
// Also the followed-doctor query (the session asks it and hands the list on as "attentionList").
class WechatAttentionDoctorsViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariant attentionList READ attentionListValue WRITE setAttentionListValue)
public:
    using SuccessBlock = std::function<void(const QList<AttentionDoctorModel>& list)>;
    using FaliureBlock = std::function<void(const QJsonValue& reply)>;
    explicit WechatAttentionDoctorsViewController(QObject* parent = nullptr);

    // GET queryWeixinAttentionListUrl with the action name "QueryAttention"; the reply's data mapped
    // to models, each with currentUserId set, in the server's order. The list is not stored.
    static void queryAttentionListWithParams(const QJsonObject& params, SuccessBlock success, FaliureBlock faliure);

    void setAttentionList(const QList<AttentionDoctorModel>& list) { m_list = list; }
    const QList<AttentionDoctorModel>& attentionList() const { return m_list; }
    QVariant attentionListValue() const { return QVariant::fromValue(m_list); }
    void setAttentionListValue(const QVariant& v) { m_list = v.value<QList<AttentionDoctorModel>>(); }

    int index() const { return m_index; }
    QString pageText() const;
    const QList<AttentionDoctorView*>& cards() const { return m_cards; }
    // A card's paging moves over 0.3 s; the index changes when it ends.
    void leftSwipe();
    void rightSwipe();
    bool isPaging() const { return m_paging; }
    // The view fades out over 0.1 s, then the prompt is dismissed.
    void closeButtonAction();
    // The service of the card `card`: 0 plan, 1 online inquiry, 2 outpatient care.
    void serviceAction(int card, int service);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setPageLabel();
    void scrollToIndex(int i);
    void pageTo(int i);
    void fadeOut(std::function<void()> then);
    QList<AttentionDoctorModel> m_list;
    int m_index = 0;
    QWidget* m_scrollView = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    QList<AttentionDoctorView*> m_cards;
    int m_pressX = 0;
    bool m_paging = false;
};
