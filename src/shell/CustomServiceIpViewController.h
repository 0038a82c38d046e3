#pragma once
#include "platform/ui/screens/ViewController.h"
#include <QPointer>
#include <QString>
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"

// Adds a server entry by hand (shown modally in a navigation stack of its own).
class CustomServiceIpViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit CustomServiceIpViewController(QObject* parent = nullptr);

    platform::TextField* nameField() const { return m_nameField; }
    platform::TextField* httpField() const { return m_httpField; }
    platform::TextField* httpsField() const { return m_httpsField; }
    platform::Button* addButton() const { return m_addButton; }

    // Saves the typed entry (all three fields required) and closes.
    void addAction();
    // Saves an entry "阿里云" with the production addresses and closes.
    void addAliYunServer();

protected:
    void viewDidLoad() override;

private:
    void close();
    QPointer<platform::TextField> m_nameField, m_httpField, m_httpsField;
    QPointer<platform::Button> m_addButton, m_aliYunButton;
};
