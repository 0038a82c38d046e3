#pragma once
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Everything that must be in place before the first screen works, run once at launch; then the
// observer of the push client's and the network's notifications for the life of the process.
class KQApplicationConfiguration : public QObject {
    Q_OBJECT
public:
    static KQApplicationConfiguration& sharedInstance();

    void applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions);

    void setupSystemConfig();
    void setupTrackingWithOptions(const QVariantMap& launchOptions);
    void setupNoticationCenterWithOptions(const QVariantMap& launchOptions);
    void setupAppearance();
    void setupUmengShare();

    void networkDidReceiveMessage(const QVariantMap& userInfo);
    void networkDidLogin();
    // A user logged in: the push registration id is stored and reported for that user.
    void userDidLogin();
    // The user logged out: the stored push registration id is removed.
    void userDidLogout();
    void networkDidChanged(int status);

    // The steps in the order they ran (diagnostics and tests).
    QStringList steps() const { return m_steps; }
    static void resetForTesting();

private:
    KQApplicationConfiguration() = default;
    void step(const QString& name) { m_steps << name; }
    QStringList m_steps;
    bool m_observing = false;
};
