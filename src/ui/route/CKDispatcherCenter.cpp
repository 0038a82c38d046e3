/*
 * Builds screens from JSON descriptions, limited to class names and properties registered
 * beforehand. pushWithParams and presentWithParams get their screen from viewControllerWithParams,
 * which parses the description and hands it to performAction; that either calls a registered class
 * method or creates the screen and applies the properties through setCkProperty. The registered
 * names live in one process-wide table behind a mutex, seeded on first use. A description that
 * cannot be resolved gives a null screen, and the caller then does nothing.
 */
#include "ui/route/CKDispatcherCenter.h"

#include "core/model/Model.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/route/ExternalScreens.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMargins>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtDebug>
#include <exception>

namespace {

struct Table {
    QMutex mutex;
    QHash<QString, CKDispatcherCenter::ScreenEntry> screens;
    QHash<QString, CKDispatcherCenter::ObjectEntry> objects;
};

// Starts with the screens that ui/route/ExternalScreens lets dispatch descriptions name.
Table& table() {
    static Table t;
    // The lambda runs once, under the guard C++ puts on static initialisation, so it fills t
    // without the mutex while other threads wait here. The empty second brace means that seeded
    // screens start with allowed properties but no class methods.
    static const bool seeded = [] {
        for (const external::Screen& s : external::screens())
            if (s.dispatchable) t.screens.insert(s.className, CKDispatcherCenter::ScreenEntry{s.values, {}});
        return true;
    }();
    (void)seeded;
    return t;
}

std::function<void(const QString&)>& logWriter() {
    static std::function<void(const QString&)> w;
    return w;
}

// Without a writer the line goes to Qt's warning output; noquote() keeps it free of added
// quotation marks.
void logLine(const QString& line) {
    if (logWriter())
        logWriter()(line);
    else
        qWarning().noquote() << line;
}

void logError(const char* function, int line, const QString& error) {
    logLine(QStringLiteral("CKDispatcherCenter# %1 [%2行]:%3").arg(QLatin1String(function)).arg(line).arg(error));
}

void logException(const char* function, int line, const QString& error) {
    logLine(QStringLiteral("CKDispatcherCenter# catchException %1 [%2行]:%3")
                .arg(QLatin1String(function)).arg(line).arg(error));
}

// Returns a copy, so the lock is released before the entry is used. A class method taken from it
// can therefore register further classes without deadlocking on the non-recursive mutex.
std::optional<CKDispatcherCenter::ScreenEntry> screenEntry(const QString& name) {
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    auto it = t.screens.constFind(name);
    if (it == t.screens.cend())
        return std::nullopt;
    return *it;
}

std::optional<CKDispatcherCenter::ObjectEntry> objectEntry(const QString& name) {
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    auto it = t.objects.constFind(name);
    if (it == t.objects.cend())
        return std::nullopt;
    return *it;
}

// Accepts a number in several JSON forms: true counts 1, a string goes through
// model::leadingDouble, and null, a missing key, an array or an object counts 0.
double numberOf(const QJsonValue& v) {
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isString())
        return model::leadingDouble(v.toString());
    return 0;
}

} // namespace

// ---- descriptions ---------------------------------------------------------------------------

CKDispatcherProperty CKDispatcherProperty::fromJson(const QJsonObject& o) {
    CKDispatcherProperty p;
    p.propertyName = o.value(QStringLiteral("propertyName")).toString();
    p.propertyValue = o.value(QStringLiteral("propertyValue"));
    p.propertyClassName = o.value(QStringLiteral("propertyClassName")).toString();
    const QJsonArray list = o.value(QStringLiteral("propertyList")).toArray();
    // Nested descriptions are read recursively; entries that are not objects are dropped and the
    // others keep their order.
    for (const QJsonValue& v : list)
        if (v.isObject())
            p.propertyList.append(fromJson(v.toObject()));
    return p;
}

QJsonObject CKDispatcherProperty::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("propertyName"), propertyName);
    // A missing key was read as Undefined and is left out again, while an explicit null is written
    // back, so the two stay distinct.
    if (!propertyValue.isUndefined())
        o.insert(QStringLiteral("propertyValue"), propertyValue);
    if (!propertyClassName.isEmpty())
        o.insert(QStringLiteral("propertyClassName"), propertyClassName);
    if (!propertyList.isEmpty()) {
        QJsonArray a;
        for (const CKDispatcherProperty& p : propertyList)
            a.append(p.toJson());
        o.insert(QStringLiteral("propertyList"), a);
    }
    return o;
}

CKDispatcherMethod CKDispatcherMethod::fromJson(const QJsonObject& o) {
    CKDispatcherMethod m;
    m.methodName = o.value(QStringLiteral("methodName")).toString();
    // The cast drops fractions, so 2.9 becomes 2, the type performAction tests for. A missing type
    // becomes 0 and leads to creation by name.
    m.methodType = qint64(numberOf(o.value(QStringLiteral("methodType"))));
    m.argumentList = o.value(QStringLiteral("argumentList")).toArray();
    return m;
}

// ---- the dispatch table ----------------------------------------------------------------------

void CKDispatcherCenter::registerScreen(const QString& className, ScreenEntry entry) {
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    // Replaces an existing entry of that name as a whole, seeded ones included; property lists are
    // not merged.
    t.screens.insert(className, std::move(entry));
}

void CKDispatcherCenter::registerObjectClass(const QString& className, ObjectEntry entry) {
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    t.objects.insert(className, std::move(entry));
}

bool CKDispatcherCenter::isDispatchable(const QString& className) {
    return screenEntry(className).has_value();
}

void CKDispatcherCenter::clearForTesting() {
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    // Seeded screens go too and do not come back, because the seeding in table() runs once per
    // process.
    t.screens.clear();
    t.objects.clear();
}

void CKDispatcherCenter::setLogWriter(std::function<void(const QString&)> writer) {
    logWriter() = std::move(writer);
}

// ---- building -----------------------------------------------------------------------------

void CKDispatcherCenter::pushWithParams(const QJsonValue& params, platform::NavigationController* nav) {
    platform::ViewController* screen = viewControllerWithParams(params);
    if (!screen)
        return;
    // Without a navigation controller nobody takes the screen over, so it is released here through
    // the event loop.
    if (!nav) {
        screen->deleteLater();
        return;
    }
    nav->pushViewController(screen, true);
}

void CKDispatcherCenter::presentWithParams(const QJsonValue& params, platform::ViewController* presenter) {
    platform::ViewController* screen = viewControllerWithParams(params);
    if (!screen)
        return;
    if (!presenter) {
        screen->deleteLater();
        return;
    }
    presenter->presentViewController(screen, true);
}

platform::ViewController* CKDispatcherCenter::viewControllerWithParams(const QJsonValue& params) {
    // An exception thrown while the screen is built, for example by a class method, is logged
    // below and becomes a null result, so pushing and presenting need no handler of their own.
    try {
        QJsonValue description = params;
        // A string is parsed as JSON text first. A parse error is logged, whereas a top-level
        // array or an empty target gives null without a log line.
        if (params.isString()) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(params.toString().toUtf8(), &error);
            if (error.error != QJsonParseError::NoError) {
                logError(__func__, __LINE__, error.errorString());
                return nullptr;
            }
            description = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        }
        if (!description.isObject())
            return nullptr;
        const QJsonObject o = description.toObject();
        const QString target = o.value(QStringLiteral("target")).toString();
        if (target.isEmpty())
            return nullptr;
        QList<CKDispatcherProperty> properties;
        for (const QJsonValue& v : o.value(QStringLiteral("propertyList")).toArray())
            if (v.isObject())
                properties.append(CKDispatcherProperty::fromJson(v.toObject()));
        std::optional<CKDispatcherMethod> action;
        if (o.value(QStringLiteral("action")).isObject())
            action = CKDispatcherMethod::fromJson(o.value(QStringLiteral("action")).toObject());
        return performAction(action, target, properties);
    } catch (const std::exception& e) {
        logException(__func__, __LINE__, QString::fromUtf8(e.what()));
    } catch (...) {
        logException(__func__, __LINE__, QStringLiteral("unknown exception"));
    }
    return nullptr;
}

platform::ViewController* CKDispatcherCenter::performAction(const std::optional<CKDispatcherMethod>& action,
                                                           const QString& target,
                                                           const QList<CKDispatcherProperty>& propertyList) {
    // Looked up before either path, so an unregistered name reaches neither a class method nor the
    // ScreenRegistry.
    const std::optional<ScreenEntry> entry = screenEntry(target);
    if (!entry)
        return nullptr;

    // For type 2 the object returned by the class method is the screen, and propertyList is not
    // applied to it. With another type the action is ignored and the screen is created by name.
    if (action && action->methodType == 2) {
        const ClassMethod method = entry->classMethods.value(action->methodName);
        if (!method)
            return nullptr;
        QObject* result = method(action->argumentList);
        if (!result)
            return nullptr;
        auto* screen = qobject_cast<platform::ViewController*>(result);
        if (!screen)
            result->deleteLater();
        return screen;
    }

    platform::ViewController* screen = platform::ScreenRegistry::shared().create(target);
    if (!screen)
        return nullptr;
    for (const CKDispatcherProperty& p : propertyList)
        setCkProperty(screen, entry->properties, p);
    return screen;
}

void CKDispatcherCenter::setCkProperty(QObject* object, const QStringList& allowedProperties,
                                       const CKDispatcherProperty& property) {
    if (!object)
        return;
    const QMetaObject* mo = object->metaObject();
    // A name outside the allowed list gets -1, the same as one the class does not declare, so
    // neither is written.
    const int index = allowedProperties.contains(property.propertyName)
                          ? mo->indexOfProperty(property.propertyName.toUtf8().constData())
                          : -1;
    if (index >= 0) {
        QMetaProperty meta = mo->property(index);
        if (meta.isWritable()) {
            if (!property.propertyClassName.isEmpty()) {
                // A nested object needs a registered class with a factory. Its own properties are
                // applied first, so the setter of the outer property receives a filled object.
                const std::optional<ObjectEntry> objectClass = objectEntry(property.propertyClassName);
                QObject* child = (objectClass && objectClass->factory) ? objectClass->factory() : nullptr;
                if (child) {
                    for (const CKDispatcherProperty& nested : property.propertyList)
                        setCkProperty(child, objectClass->properties, nested);
                    // A child that the setter left without a parent is given to object and freed
                    // with it. After a refused write it has no owner and is deleted at once.
                    if (meta.write(object, QVariant::fromValue(child))) {
                        if (!child->parent())
                            child->setParent(object);
                    } else {
                        delete child;
                    }
                }
            } else {
                // A missing value gives an invalid QVariant, and a type with no conversion fails
                // the second test; in both cases the property keeps its old value.
                QVariant value = property.propertyValue.toVariant();
                if (value.isValid() && value.canConvert(meta.metaType()))
                    meta.write(object, value);
            }
        }
    }
    // Recorded even when nothing was written. Each call replaces the previous record, so after a
    // list of three properties ckProperty() returns the third.
    object->setProperty("ck_property", QVariant(property.toJson()));
}

QJsonObject CKDispatcherCenter::ckProperty(const QObject* object) {
    return object ? object->property("ck_property").toJsonObject() : QJsonObject();
}

// ---- calling by name ---------------------------------------------------------------------

CKDispatcherCenter::Kind CKDispatcherCenter::kindForType(QMetaType type) {
    // Integers are sorted by type name, not width: long and long long share KindLong even where
    // long has 32 bits. Value types such as QString and QJsonObject count as KindObject beside
    // object pointers.
    switch (type.id()) {
    case QMetaType::Char:
    case QMetaType::SChar: return KindChar;
    case QMetaType::UChar: return KindUChar;
    case QMetaType::Int: return KindInt;
    case QMetaType::UInt: return KindUInt;
    case QMetaType::Short: return KindShort;
    case QMetaType::UShort: return KindUShort;
    case QMetaType::Long:
    case QMetaType::LongLong: return KindLong;
    case QMetaType::ULong:
    case QMetaType::ULongLong: return KindULong;
    case QMetaType::Float: return KindFloat;
    case QMetaType::Double: return KindDouble;
    case QMetaType::Bool: return KindBool;
    case QMetaType::Void: return KindVoid;
    case QMetaType::QByteArray: return KindCString;
    case QMetaType::QPoint:
    case QMetaType::QPointF: return KindPoint;
    case QMetaType::QSize:
    case QMetaType::QSizeF: return KindSize;
    case QMetaType::QRect:
    case QMetaType::QRectF: return KindRect;
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QVariant:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QObjectStar: return KindObject;
    case QMetaType::UnknownType: return KindUnknown;
    default:
        break;
    }
    // The margin types have no constant in QMetaType::Type, so they cannot be cases of the switch
    // and are compared here.
    if (type == QMetaType::fromType<QMargins>() || type == QMetaType::fromType<QMarginsF>())
        return KindEdgeInsets;
    // Pointers to QObject subclasses have ids of their own rather than QObjectStar and are
    // recognised by this flag: QWidget* gives KindObject, an unlisted plain struct KindUnknown.
    if (type.flags() & QMetaType::PointerToQObject)
        return KindObject;
    return KindUnknown;
}
