#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class ViewController;

// Screens created by class name. A feature's entry point (register<Feature>Feature(), called by
// registerAppFeatures()) registers its screens:
//   screens.add<LoginViewController>(QStringLiteral("LoginViewController"));
// A caller whose screen is not registered in this program gets nullptr and does nothing.
class ScreenRegistry {
public:
    using Factory = std::function<ViewController*()>;
    static ScreenRegistry& shared();
    void registerScreen(const QString& className, Factory factory);
    bool contains(const QString& className) const;
    ViewController* create(const QString& className) const;   // nullptr when unknown
    QStringList classNames() const;
    // Registers a factory that makes a new Screen.
    template <class Screen>
    void add(const QString& className) {
        registerScreen(className, []() -> ViewController* { return new Screen(); });
    }
private:
    ScreenRegistry() = default;
};

} // namespace platform
