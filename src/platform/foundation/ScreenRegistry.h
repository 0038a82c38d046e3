#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class ViewController;

// Screens created by class name. A feature registers its screens at load time:
//   KESTOVA_REGISTER_SCREEN(LoginViewController)
// A caller whose screen is not built yet gets nullptr and does nothing.
class ScreenRegistry {
public:
    using Factory = std::function<ViewController*()>;
    static ScreenRegistry& shared();
    void registerScreen(const QString& className, Factory factory);
    bool contains(const QString& className) const;
    ViewController* create(const QString& className) const;   // nullptr when unknown
    QStringList classNames() const;
private:
    ScreenRegistry() = default;
};

namespace detail {
struct ScreenRegistration {
    ScreenRegistration(const char* name, ScreenRegistry::Factory f) {
        ScreenRegistry::shared().registerScreen(QString::fromLatin1(name), std::move(f));
    }
};
}

} // namespace platform

#define KESTOVA_REGISTER_SCREEN(Class) \
    static const ::platform::detail::ScreenRegistration kestovaScreenRegistration_##Class( \
        #Class, []() -> ::platform::ViewController* { return new Class(); });
