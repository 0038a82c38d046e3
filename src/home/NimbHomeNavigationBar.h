#pragma once
// The home screen's own top bar: scan button, search field and message button with the unread
// count. Search mode turns the bar white, widens the field and shows "取消".
#include "platform/ui/views/TextField.h"
#include "ui/coach/KQCoachHelper.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
namespace platform { class NavigationController; }

class NimbHomeNavigationBar : public QWidget, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit NimbHomeNavigationBar(QWidget* parent = nullptr);
    ~NimbHomeNavigationBar() override;

    bool searched() const { return m_searched; }
    platform::TextField* searchTextField() const { return m_field; }
    QPushButton* searchCancelButton() const { return m_cancel; }
    QWidget* messageView() const { return m_messageView; }
    QWidget* swepView() const { return m_swepView; }
    qint64 badgeCount() const { return m_badgeCount; }

    void setTextFieldBeginEditingBlock(std::function<void()> b) { m_beginBlock = std::move(b); }
    void setCancelActionBlock(std::function<void()> b) { m_cancelBlock = std::move(b); }
    void setStartSearchBlock(std::function<void(const QString&)> b) { m_searchBlock = std::move(b); }

    void refreshMessageBadge();
    // Shows a count of unread messages on the message button.
    void showMessageBadge(qint64 count);
    void textFieldDidBeginEditing(platform::TextField&) override;
    bool textFieldShouldReturn(platform::TextField&) override;
    void searchCancelButtonAction();
    void messageAction();
    void swepButtonAction();
    static void openTwoDimensionCodeAction(platform::NavigationController* nav);
    // The scan icon's coach mark: its frame grown by 5 on every side, in the coordinates of `window`
    // (the one mark the app defines; no screen asks for it).
    KQCoachMarkModel getSwepCoachMark(const QWidget* window) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applyMode();
    bool m_searched = false;
    qint64 m_badgeCount = 0;
    platform::TextField* m_field;
    QPushButton* m_cancel;
    QWidget* m_messageView;
    QLabel* m_messageImage;
    QWidget* m_swepView;
    QLabel* m_swepImage = nullptr;
    std::function<void()> m_beginBlock;
    std::function<void()> m_cancelBlock;
    std::function<void(const QString&)> m_searchBlock;
};
