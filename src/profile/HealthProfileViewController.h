#pragma once
// The health file hub of one person ("我的档案").

#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "profile/MemberModel.h"

#include <QPointer>

namespace platform { class Button; class Label; class ScrollView; }

class HealthProfileViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit HealthProfileViewController(QObject* parent = nullptr);
    void setMember(const MemberModel& m) { m_member = m; }
    const MemberModel& member() const { return m_member; }
    QString memberId() const { return m_member.userId; }
    void setMemberId(const QString& id) { m_member.userId = id; }

    // What tapping a button of the hub opens (by its title), as the hub's actions do.
    void openItem(const QString& title);
    platform::Button* ageButton() const { return m_ageButton; }
    platform::Label* weightLabel() const { return m_weightLabel; }
    platform::ScrollView* scrollView() const { return m_scroll; }
    void refreshAgeAndWeight();
    // The file belongs to someone other than the logged-in user (a family member).
    bool showsMember() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    platform::Button* addGridButton(const QString& title, const QRectF& frame, bool opens);
    MemberModel m_member;
    platform::ScrollView* m_scroll = nullptr;
    platform::Button* m_ageButton = nullptr;
    platform::Label* m_weightLabel = nullptr;
    double m_endPointY = 0;
};
