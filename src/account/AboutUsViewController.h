#pragma once
// The About screen (logo, version, introduction, contact data, service agreement).
#include "platform/ui/screens/ViewController.h"

class AboutUsViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit AboutUsViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void setupInterface();

    // What the screen offers, as the build sets it.
    static QString webSiteUrl();
    // The agreement page, "/m-protocol.html" on the platform's main web host (the server switch's
    // address), so it is served wherever the app's server is.
    static QString agreementUrl();
    static QString telephoneDisplay();  // grouped with spaces
    static QString telephoneDial();     // digits only
    static QString wechatAccount();
    static QString introduction();
    static QString copyright();
    // Whether the build-number line is shown (the two in-house builds).
    static bool showsBuildNumber();

    // The taps.
    void openWebSite();
    void callTelephone();
    void openAgreement();

private:
    void pushWebPage(const QString& url, const QString& title);
};
