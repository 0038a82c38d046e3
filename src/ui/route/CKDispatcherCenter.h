#pragma once
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QObject;
namespace platform {
class NavigationController;
class ViewController;
}

// One property of a screen description: a plain value, or a new object of a named class whose
// own properties are applied first.
struct CKDispatcherProperty {
    QString propertyName;
    QJsonValue propertyValue;
    QString propertyClassName;
    QList<CKDispatcherProperty> propertyList;
    static CKDispatcherProperty fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A method to call: type 2 calls a class method that the target registered (its result is the
// screen). Type 1, a method of the created screen called by its name, is not carried out: no
// method of a screen is reachable by its name.
struct CKDispatcherMethod {
    QString methodName;
    qint64 methodType = 0;
    QJsonArray argumentList;
    static CKDispatcherMethod fromJson(const QJsonObject& o);
};

// Builds screens from descriptions that links carry ({"target", "propertyList", "action"}) and
// pushes them. Only the screen classes in the dispatch table can be a target, and within them only
// the properties and methods that each class registered as settable from a link: nothing else of
// the program is reachable by name.
class CKDispatcherCenter {
public:
    // Argument and result kinds of a method.
    enum Kind {
        KindUnknown = 0, KindChar, KindUChar, KindInt, KindUInt, KindShort, KindUShort, KindLong, KindULong,
        KindLongLong, KindULongLong, KindFloat, KindDouble, KindBool, KindVoid, KindCString, KindPoint,
        KindSize, KindRect, KindEdgeInsets, KindObject, KindClass
    };

    using ClassMethod = std::function<QObject*(const QJsonArray& arguments)>;
    struct ScreenEntry {
        QStringList properties;                      // Q_PROPERTY names settable from a link
        QHash<QString, ClassMethod> classMethods;    // class methods (type 2); a screen result is pushed
    };
    // Objects that a property description may create (propertyClassName) for a property of type
    // pointer-to-that-class.
    struct ObjectEntry {
        std::function<QObject*()> factory;
        QStringList properties;
    };

    // The dispatch table: the dispatchable screens of ui/route/ExternalScreens with the values it
    // lists (an empty list: only the screen itself can be opened), and whatever registerScreen adds.
    // Screens are created through platform::ScreenRegistry.
    static void registerScreen(const QString& className, ScreenEntry entry);
    static void registerObjectClass(const QString& className, ObjectEntry entry);
    static bool isDispatchable(const QString& className);
    static void clearForTesting();

    // The description as JSON text or an object; builds and pushes the screen animated.
    static void pushWithParams(const QJsonValue& params, platform::NavigationController* nav);
    static void presentWithParams(const QJsonValue& params, platform::ViewController* presenter);
    static platform::ViewController* viewControllerWithParams(const QJsonValue& params);
    static platform::ViewController* performAction(const std::optional<CKDispatcherMethod>& action,
                                                   const QString& target,
                                                   const QList<CKDispatcherProperty>& propertyList);

    // Applies a property description to an object of the given (registered) class and remembers it
    // as the object's "ck_property".
    static void setCkProperty(QObject* object, const QStringList& allowedProperties, const CKDispatcherProperty& property);
    static QJsonObject ckProperty(const QObject* object);

    static Kind kindForType(QMetaType type);

    // Where the messages of bad descriptions go (the console by default).
    static void setLogWriter(std::function<void(const QString&)> writer);
};
