#pragma once
// The Me tab: a green header with the user's photo, name and experience points (or "点击登录") and a
// grid of nine items.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"

class MyInfoItemView : public QWidget {
    Q_OBJECT
public:
    explicit MyInfoItemView(const QRectF& frame, QWidget* parent = nullptr);
    void setItemType(qint64 type);
    qint64 itemType() const { return m_type; }
    void buttonAction();
    platform::Label* itemLabel() const { return m_label; }
    // The screen each item opens (none for the secretary chat) and whether it needs a login.
    static platform::ViewController* screenFor(qint64 type);
    static bool needsLogin(qint64 type) { return type != 8; }

private:
    qint64 m_type = -1;
    kqtheme::PictureView* m_image = nullptr;
    platform::Label* m_label = nullptr;
};

class MyInfoViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit MyInfoViewController(QObject* parent = nullptr);
    ~MyInfoViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void refreshUserInfo();
    void detailButton();
    static void openTaskListView(platform::NavigationController* nav);

    platform::Label* nameLabel() const { return m_name; }
    platform::Label* headLabel() const { return m_head; }
    platform::Label* experienceLabel() const { return m_experience; }
    platform::Label* loginLabel() const { return m_login; }
    QList<MyInfoItemView*> itemViewArray() const { return m_items; }

private:
    QWidget* m_userInfo = nullptr;
    kqtheme::PictureView* m_photo = nullptr;
    platform::Label *m_head = nullptr, *m_name = nullptr, *m_experience = nullptr, *m_login = nullptr;
    kqtheme::PictureView* m_edit = nullptr;
    QList<MyInfoItemView*> m_items;
};
