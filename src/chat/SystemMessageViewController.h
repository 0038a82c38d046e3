#pragma once
// "系统消息": the platform's notices to the user, newest first, kept in the local table and brought
// up to date incrementally; invitations are answered from their row.
#include "chat/SystemMsgModel.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"

#include <QList>

namespace platform {
class Button;
class ImageView;
class Label;
}


class SystemMessageTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SystemMessageTableViewCell(QWidget* parent = nullptr);
    // Fills and lays out the row; its own height becomes the row height.
    void setSystemMessageModel(const SystemMsgModel& model);
    static double heightForModel(const SystemMsgModel& model);
    // Answers an invitation: tag 0 accepts, tag 1 refuses (after the user confirms).
    void buttonAction(int tag);

    platform::Button* acceptButton() const { return m_accept; }
    platform::Button* rejectButton() const { return m_reject; }
    platform::Label* messageTitle() const { return m_title; }
    platform::Label* messageContent() const { return m_content; }
    platform::Label* systemMessageDate() const { return m_date; }

private:
    SystemMsgModel m_model;
    platform::Label* m_date = nullptr;
    QWidget* m_bubble = nullptr;
    QWidget* m_back = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_content = nullptr;
    platform::Button* m_accept = nullptr;
    platform::Button* m_reject = nullptr;
};

class SystemMessageViewController : public CommonTableViewController, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
public:
    SystemMessageViewController();
    ~SystemMessageViewController() override;

    void loadCachedData();
    void refreshHeader() override;
    const QList<SystemMsgModel>& messages() const { return m_messages; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_messages.size()); }
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;

public slots:
    void loginSuccess() override { refreshHeader(); }
    void logoutSuccess() override { refreshHeader(); }

protected:
    void viewDidLoad() override;

private:
    void showMessages(const QList<SystemMsgModel>& list);
    QList<SystemMsgModel> m_messages;
    quint64 m_generation = 0;
    quint64 m_shownPulls = 0;
};
