#pragma once
#include <QAbstractAnimation>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace platform { class Button; class Label; class RoundedView; }

// The house alert card: logo, green title, grey message and no button, one full-width button or
// the first two titles side by side, centred over the dimmed key window. A button tap closes the
// card and reports the button's index. Tests find a shown card with
// keyWindow()->findChild<KQCustomAlertView*>().
class KQCustomAlertView : public QWidget {
    Q_OBJECT
public:
    using ButtonActionBlock = std::function<void(qint64 index)>;
    KQCustomAlertView(const QString& title, const QString& message, const QStringList& buttonArray,
                      QWidget* parent = nullptr);

    void showWithButtonActionBlock(ButtonActionBlock block);
    void showWithDismissType(qint64 dismissType, ButtonActionBlock block);
    void dismiss();
    void buttonAction(platform::Button* button);

    ButtonActionBlock buttonActionBlock() const { return block_; }
    void setButtonActionBlock(ButtonActionBlock b) { block_ = std::move(b); }
    qint64 dismissType() const { return dismissType_; }
    void setDismissType(qint64 t) { dismissType_ = t; }
    QWidget* contentView() const;
    platform::Label* titleLabel() const { return titleLabel_; }
    platform::Label* messageLabel() const { return messageLabel_; }
    QStringList buttonArray() const { return buttonArray_; }
    QList<platform::Button*> buttons() const { return buttons_; }
    platform::Button* backgroundButton() const { return background_; }
    double alpha() const { return alpha_; }

private:
    void setAlpha(double a);

    ButtonActionBlock block_;
    qint64 dismissType_ = 0;
    QStringList buttonArray_;
    platform::Button* background_ = nullptr;
    platform::RoundedView* card_ = nullptr;
    platform::Label* titleLabel_ = nullptr;
    platform::Label* messageLabel_ = nullptr;
    QList<platform::Button*> buttons_;
    double alpha_ = 1.0;
    bool dismissing_ = false;
    QPointer<QAbstractAnimation> animation_;
};
