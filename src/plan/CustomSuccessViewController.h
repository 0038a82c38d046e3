#pragma once
// The confirmation after a plan was customised: a diamond, the opener's message and two buttons.
#include "platform/ui/screens/ViewController.h"

namespace platform { class Button; class ImageView; class Label; }

class CustomSuccessViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString labelString READ labelString WRITE setLabelString)
public:
    explicit CustomSuccessViewController(QObject* parent = nullptr);
    QString labelString() const { return m_labelString; }
    void setLabelString(const QString& s) { m_labelString = s; }
    // Hooks for the two buttons; nothing to do yet.
    void confirmAction() {}
    void shareAction() {}
    platform::Label* messageLabel() const { return m_label; }
    platform::Button* confirmButton() const { return m_confirm; }
    platform::Button* shareButton() const { return m_share; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString m_labelString;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_label = nullptr;
    platform::Button* m_confirm = nullptr;
    platform::Button* m_share = nullptr;
};
