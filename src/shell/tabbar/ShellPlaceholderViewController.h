#pragma once
#include "platform/ui/screens/ViewController.h"

#include <QString>

// The plain screen a tab shows while its own screen is not built into the program.
class ShellPlaceholderViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit ShellPlaceholderViewController(const QString& title, const QString& className);
    QString className() const override { return m_className; }
protected:
    void viewDidLoad() override;
private:
    QString m_className;
};
