#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class ViewController;

// The catalogue of screens by class name: what tests, benchmarks and names from outside (app links,
// the dispatcher's descriptions) create screens by. Screens open one another by route, never by
// name. A feature's entry point (register<Feature>Feature(), called by registerAppFeatures())
// registers its screens, each under its class name:
//   screens.add<LoginViewController>();
// A caller whose screen is not registered in this program gets nullptr and does nothing.
class ScreenRegistry {
public:
    using Factory = std::function<ViewController*()>;
    static ScreenRegistry& shared();
    void registerScreen(const QString& className, Factory factory);
    bool contains(const QString& className) const;
    ViewController* create(const QString& className) const;   // nullptr when unknown
    QStringList classNames() const;
    // Registers a factory that makes a new Screen, under its class name.
    template <class Screen>
    void add() {
        static_assert(QtPrivate::HasQ_OBJECT_Macro<Screen>::Value, "a screen registered by its class name needs Q_OBJECT");
        add<Screen>(QString::fromLatin1(Screen::staticMetaObject.className()));
    }
    // The same under another name (a host of a view that is shown as a screen of that name).
    template <class Screen>
    void add(const QString& name) {
        registerScreen(name, []() -> ViewController* { return new Screen(); });
    }
private:
    ScreenRegistry() = default;
};

} // namespace platform
