#pragma once
#include "platform/ui/screens/ViewController.h"

// "使用必读": how an add-on number is used and what to keep in mind.
class UseReadViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit UseReadViewController(QObject* parent = nullptr);
    static QString usageText();
    static QString noticeText();

protected:
    void viewDidLoad() override;
};
