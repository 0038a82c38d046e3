#pragma once
// The ways into the health file: the hub of one person ("我的档案"), the "Me" tab's menu
// ("健康档案") and its past-history menu ("过往历史").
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

class HealthViewController : public platform::ViewController, public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit HealthViewController(QObject* parent = nullptr);
    platform::TableView* tableView() const { return m_table; }
    int numberOfSections(platform::TableView&) override { return 4; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    double heightForHeader(platform::TableView&, int) override { return 15; }
    QWidget* viewForHeader(platform::TableView&, int) override { return new QWidget; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    platform::TableView* m_table = nullptr;
};

class PastHistoryViewController : public platform::ViewController, public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit PastHistoryViewController(QObject* parent = nullptr);
    platform::TableView* tableView() const { return m_table; }
    int numberOfSections(platform::TableView&) override { return 3; }
    int numberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 3 : 2; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    double heightForHeader(platform::TableView&, int) override { return 15; }
    QWidget* viewForHeader(platform::TableView&, int) override { return new QWidget; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
    // The stored value shown beside a single-choice row (0 婚姻状况, 1 职业状况, 2 饮酒史).
    QString storedValue(int row) const { return row >= 0 && row < 3 ? m_values[row] : QString(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Reads the stored single-choice values again (they change on the screens this menu opens).
    void queryStoredValues();

    platform::TableView* m_table = nullptr;
    QString m_values[3];
};
