/*
 * Checks how CKDispatcherCenter turns a link's description, given as JSON text or as an object,
 * into a screen. The target is looked up in a table of registered entries, then either the listed
 * properties are set on a new screen or a registered class method supplies the screen. The fixture
 * fills that table and the general screen registry before each test and clears the dispatcher
 * afterwards, since its state is shared by the whole process. The test classes offer more
 * properties and methods than they register, so the tests can tell what Qt would allow from what
 * the dispatcher lets through.
 */
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/route/CKDispatcherCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointF>
#include <QPointer>
#include <gtest/gtest.h>

// A value object a link may create for a screen.
class DispatchTestDoctor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name)
    Q_PROPERTY(QString secret MEMBER m_secret)
public:
    // Both are writable Qt properties, but only the name is registered with the dispatcher, so a
    // link must leave m_secret empty.
    QString m_name, m_secret;
};

class DispatchTestScreen : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId MEMBER m_doctorId)
    Q_PROPERTY(int count MEMBER m_count)
    Q_PROPERTY(QString internalToken MEMBER m_internalToken)
    Q_PROPERTY(DispatchTestDoctor* doctor MEMBER m_doctor)
public:
    QString m_doctorId, m_internalToken;
    int m_count = 0;
    DispatchTestDoctor* m_doctor = nullptr;
    // Both invokable methods below append to this text, so an empty value proves that neither was
    // called.
    QString m_calls;

    // The parameters match the argument list in kDescription in number and kind, so a call that
    // does not happen cannot be put down to a wrong signature.
    Q_INVOKABLE void loadPage(int page, double scale, bool flag, const QString& text) {
        m_calls += QStringLiteral("load:%1,%2,%3,%4;").arg(page).arg(scale).arg(flag).arg(text);
    }
    Q_INVOKABLE void deleteEverything() { m_calls += QStringLiteral("deleted;"); }
};

// This class is known to the screen registry but has no dispatcher entry, which shows that the
// first alone does not make a screen reachable from a link.
class DispatchTestOther : public platform::ViewController {
    Q_OBJECT
};

namespace {

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        CKDispatcherCenter::clearForTesting();
        platform::ScreenRegistry::shared().registerScreen("DispatchTestScreen", [] { return new DispatchTestScreen; });
        platform::ScreenRegistry::shared().registerScreen("DispatchTestOther", [] { return new DispatchTestOther; });
        CKDispatcherCenter::ScreenEntry entry;
        // The list and the class differ on purpose, in both directions: missingGetter is allowed
        // but is no property of the screen, while internalToken is a property but is not allowed.
        entry.properties = {"doctorId", "count", "doctor", "missingGetter"};
        entry.classMethods.insert("screenWithId", [](const QJsonArray& args) -> QObject* {
            auto* s = new DispatchTestScreen;
            s->m_doctorId = args.at(0).toString();
            return s;
        });
        // This method is registered and returns an object, but not a screen, so the dispatcher has
        // to turn the result down.
        entry.classMethods.insert("notAScreen", [](const QJsonArray&) -> QObject* { return new QObject; });
        CKDispatcherCenter::registerScreen("DispatchTestScreen", entry);
        CKDispatcherCenter::registerObjectClass("DispatchTestDoctor", {[] { return new DispatchTestDoctor; }, {"name"}});
        CKDispatcherCenter::setLogWriter([this](const QString& line) { log.append(line); });
    }
    void TearDown() override {
        // The writer captures this fixture, so it is removed before the fixture and its log are
        // destroyed.
        CKDispatcherCenter::setLogWriter(nullptr);
        CKDispatcherCenter::clearForTesting();
    }
    // Returns null both when nothing was built and when the screen has another type; in the second
    // case the screen is deleted here. A matching screen stays in owned until the fixture goes
    // away, so tests must not delete it themselves.
    DispatchTestScreen* build(const QJsonValue& description) {
        platform::ViewController* vc = CKDispatcherCenter::viewControllerWithParams(description);
        auto* s = qobject_cast<DispatchTestScreen*>(vc);
        if (vc && !s)
            delete vc;
        if (s)
            owned.emplace_back(s);
        return s;
    }
    QStringList log;
    std::vector<std::unique_ptr<DispatchTestScreen>> owned;
};

// methodType 1 names a method of the screen itself, which the dispatcher does not call; type 2,
// used further down, names a registered class method.
const QJsonObject kDescription{
    {"target", "DispatchTestScreen"},
    {"propertyList", QJsonArray{QJsonObject{{"propertyName", "doctorId"}, {"propertyValue", "D42"}},
                                QJsonObject{{"propertyName", "count"}, {"propertyValue", 7}}}},
    {"action", QJsonObject{{"methodName", "loadPage"}, {"methodType", 1},
                           {"argumentList", QJsonArray{3, 1.5, true, "hi"}}}},
};

TEST_F(Dispatcher, TextAndObjectDescriptionsBuildTheSameScreen) {
    DispatchTestScreen* a = build(kDescription);
    DispatchTestScreen* b = build(QString::fromUtf8(QJsonDocument(kDescription).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(a && b);
    for (DispatchTestScreen* s : {a, b}) {
        EXPECT_EQ(s->m_doctorId, "D42");
        EXPECT_EQ(s->m_count, 7);
        EXPECT_EQ(s->m_calls, "") << "a method of the screen is not called by its name";
    }
    // What is remembered for an object is the last entry of its property list, here count after
    // doctorId.
    EXPECT_EQ(CKDispatcherCenter::ckProperty(a).value("propertyName").toString(), "count");
}

TEST_F(Dispatcher, OnlyTheAllowListIsReachable) {
    // A class outside the table, even a registered screen, gives nothing.
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonObject{{"target", "DispatchTestOther"}}), nullptr);
    // Being a real Qt class does not help: the name has no entry in the table.
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonObject{{"target", "QObject"}}), nullptr);

    // A property that exists but is not settable from a link, and one without a getter: skipped,
    // the others still applied.
    DispatchTestScreen* s = build(QJsonObject{
        {"target", "DispatchTestScreen"},
        {"propertyList", QJsonArray{QJsonObject{{"propertyName", "internalToken"}, {"propertyValue", "x"}},
                                    QJsonObject{{"propertyName", "missingGetter"}, {"propertyValue", "x"}},
                                    QJsonObject{{"propertyName", "objectName"}, {"propertyValue", "x"}},
                                    QJsonObject{{"propertyName", "doctorId"}, {"propertyValue", "D1"}}}},
        {"action", QJsonObject{{"methodName", "deleteEverything"}, {"methodType", 1}}}});
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->m_internalToken.isEmpty());
    EXPECT_TRUE(s->objectName().isEmpty());
    // doctorId comes last in the list, so its value shows that the three refused entries before it
    // did not end the work.
    EXPECT_EQ(s->m_doctorId, "D1");
    EXPECT_EQ(s->m_calls, "");
    // QObject::setProperty() creates a dynamic property when the class has none of that name. This
    // makes sure no such property was left on the screen.
    EXPECT_FALSE(s->property("missingGetter").isValid());

    // Methods of QObject itself are not reachable either.
    DispatchTestScreen* t = build(QJsonObject{{"target", "DispatchTestScreen"},
                                              {"action", QJsonObject{{"methodName", "deleteLater"}, {"methodType", 1}}}});
    ASSERT_TRUE(t);
    QPointer<DispatchTestScreen> guard(t);
    // deleteLater() only posts an event, so a call would go unnoticed until that event is
    // delivered. Delivering it here would destroy the screen and clear the guard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard);
}

TEST_F(Dispatcher, NestedObjectsAreFilledFirstAndOnlyWithTheirOwnProperties) {
    const QJsonArray nested{QJsonObject{{"propertyName", "name"}, {"propertyValue", "王医生"}},
                            QJsonObject{{"propertyName", "secret"}, {"propertyValue", "s"}}};
    const QJsonObject doctor{{"propertyName", "doctor"}, {"propertyClassName", "DispatchTestDoctor"}, {"propertyList", nested}};
    DispatchTestScreen* s = build(QJsonObject{{"target", "DispatchTestScreen"}, {"propertyList", QJsonArray{doctor}}});
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->m_doctor);
    EXPECT_EQ(s->m_doctor->m_name, "王医生");
    EXPECT_TRUE(s->m_doctor->m_secret.isEmpty());
    // The screen is the parent of the nested object, so Qt deletes the object together with it.
    EXPECT_EQ(s->m_doctor->parent(), s);
    // The entry for secret was refused, yet as the last in the list it is still the one
    // remembered.
    EXPECT_EQ(CKDispatcherCenter::ckProperty(s->m_doctor).value("propertyName").toString(), "secret");

    // An unregistered class is not created.
    DispatchTestScreen* t = build(QJsonObject{
        {"target", "DispatchTestScreen"},
        {"propertyList", QJsonArray{QJsonObject{{"propertyName", "doctor"}, {"propertyClassName", "QTimer"}}}}});
    ASSERT_TRUE(t);
    // A refused class costs only its own property; the screen is still built and the pointer stays
    // null.
    EXPECT_EQ(t->m_doctor, nullptr);
}

TEST_F(Dispatcher, ClassMethodsGiveAScreenOrNothing) {
    DispatchTestScreen* s = build(QJsonObject{
        {"target", "DispatchTestScreen"},
        {"propertyList", QJsonArray{QJsonObject{{"propertyName", "count"}, {"propertyValue", 3}}}},
        {"action", QJsonObject{{"methodName", "screenWithId"}, {"methodType", 2}, {"argumentList", QJsonArray{"T9"}}}}});
    ASSERT_TRUE(s);
    // The argument list reaches the class method, which puts its first value into the id.
    EXPECT_EQ(s->m_doctorId, "T9");
    EXPECT_EQ(s->m_count, 0);   // properties are not applied with a class method

    // Two ways to fail with the same result: the first method exists but returns no screen, the
    // second is not registered.
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonObject{
                  {"target", "DispatchTestScreen"}, {"action", QJsonObject{{"methodName", "notAScreen"}, {"methodType", 2}}}}),
              nullptr);
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonObject{
                  {"target", "DispatchTestScreen"}, {"action", QJsonObject{{"methodName", "unknown"}, {"methodType", 2}}}}),
              nullptr);
}

TEST_F(Dispatcher, KindsOfTypes) {
    EXPECT_EQ(CKDispatcherCenter::kindForType(QMetaType::fromType<QRectF>()), CKDispatcherCenter::KindRect);
    EXPECT_EQ(CKDispatcherCenter::kindForType(QMetaType::fromType<qint64>()), CKDispatcherCenter::KindLong);
    EXPECT_EQ(CKDispatcherCenter::kindForType(QMetaType::fromType<void>()), CKDispatcherCenter::KindVoid);
}

TEST_F(Dispatcher, BadDescriptionsGiveNothingAndAreLogged) {
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonValue("{not json")), nullptr);
    // The count is asserted because first() on an empty list is not allowed.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith("CKDispatcherCenter# viewControllerWithParams [")) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains("行]:"));
    // These are well formed but unusable: an array instead of an object, no target, a bare number
    // and a target that is not text.
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonValue("[1,2]")), nullptr);
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonObject{{"propertyList", QJsonArray{}}}), nullptr);
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonValue(12)), nullptr);
    EXPECT_EQ(CKDispatcherCenter::viewControllerWithParams(QJsonObject{{"target", 5}}), nullptr);
}

} // namespace

#include "dispatcher_test.moc"
