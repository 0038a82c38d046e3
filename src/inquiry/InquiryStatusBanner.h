#pragma once
// Parts of the inquiry form screen for an inquiry's state: the grey status banner over the list,
// the remind bar of an inquiry waiting for the doctor ("催一下"), and the "more" menu whose one item
// cancels the inquiry's order for a refund. The form screen places them.
#include "platform/ui/screens/ViewController.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class BlockButton;
namespace platform {
class Button;
class ImageView;
class Label;
}

// 44 points high, grey 204, the state's wording in white (none for an unknown state).
class InquiryStatusBanner : public QWidget {
    Q_OBJECT
public:
    explicit InquiryStatusBanner(qint64 status, double width = 375, QWidget* parent = nullptr);
    static constexpr double kHeight = 44;
    platform::Label* label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    platform::Label* m_label = nullptr;
};

// The bar at the bottom of a waiting inquiry, 70 points high. Not yet reminded: the text and the
// "催一下" button; reminded: the watch and the text. A tap reminds the doctor once; when the request
// fails the bar says so and offers the button again.
class InquiryRemindView : public QWidget {
    Q_OBJECT
public:
    InquiryRemindView(const QString& inquiryStreamFormId, const QString& doctorName, bool reminded,
                      double width = 375, QWidget* parent = nullptr);
    static constexpr double kHeight = 70;
    // The list above the bar keeps this much room at the bottom.
    static constexpr double kListBottomInset = 71;

    bool isReminded() const { return m_reminded; }
    platform::Label* label() const { return m_label; }
    platform::ImageView* watch() const { return m_watch; }
    BlockButton* remindButton() const { return m_button; }

    void remindAction();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setReminded(bool reminded);
    void layout();

    QString m_inquiryStreamFormId;
    bool m_reminded = false;
    platform::Label* m_label = nullptr;
    platform::ImageView* m_watch = nullptr;
    BlockButton* m_button = nullptr;
};

// The "more" button of the form screen and its menu with "退单".
namespace InquiryOrderCancel {
// Installs the right bar button "navigationMoreIcon" on the screen; its menu item asks
// "确定要退单吗？" and then cancels the order of the inquiry.
void installMoreButton(platform::ViewController* screen, const QString& inquiryStreamFormId);
// The menu item: the confirmation, then dishonoredAction.
void confirmDishonor(platform::ViewController* screen, const QString& inquiryStreamFormId);
// Sends the cancellation: "退单中...", then "退单成功！" and the screen leaves a second later, or
// "退单失败" and the screen stays.
void dishonoredAction(platform::ViewController* screen, const QString& inquiryStreamFormId);
// The menu shown under the more button (for tests: its one item is titled "退单").
QWidget* currentMenu();
}
