#pragma once
// A pop-up card on which a number of free-clinic places a day is typed on the app's keypad and
// confirmed. Shown through the pop-up manager; it closes itself.
#include "ui/pickers/NumericKeyboard.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class BlockButton;
namespace platform { class ScreenRegistry; class TextField; }

// Registers "FreeInquiryNumberView": a plain screen that shows the card when it appears.
void registerFreeInquiryNumberHost(platform::ScreenRegistry& screens);

class FreeInquiryNumberView : public QWidget, public NumericKeyboardDelegate {
    Q_OBJECT
public:
    explicit FreeInquiryNumberView(QWidget* parent = nullptr);
    ~FreeInquiryNumberView() override;

    qint64 inquiryNumber() const { return m_inquiryNumber; }
    void setInquiryNumber(qint64 n);
    void setCompletionBlock(std::function<void(const QString&)> block) { m_completionBlock = std::move(block); }

    platform::TextField* textField() const { return m_textField; }
    BlockButton* rightButton() const { return m_rightButton; }
    BlockButton* leftButton() const { return m_leftButton; }
    NumericKeyboard* keyboard() const { return m_keyboard; }

    void numberKeyboardInput(int number, NumericKeyboard* keyborad) override;
    void numberKeyboardBackspace(NumericKeyboard* keyboard) override;
    void confirm();
    void cancel();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void updateConfirm();
    void closeCard();

    qint64 m_inquiryNumber = 0;
    std::function<void(const QString&)> m_completionBlock;
    platform::TextField* m_textField = nullptr;
    BlockButton* m_leftButton = nullptr;
    BlockButton* m_rightButton = nullptr;
    QPointer<NumericKeyboard> m_keyboard;
};
