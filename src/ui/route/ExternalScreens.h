#pragma once
// The one table of screens that the program opens by a name. Such a name comes from outside the
// program: the dispatch descriptions that app links carry ("dynamicDispatch": a class name and
// the values to set), and the app's own links, whose routes sit below the features and so name
// their screens too (KQSchemeRoute). Every other screen is opened by its typed route, declared in
// its feature's routes header (<feature>/<Feature>Routes.h). Push payloads name no screen: they
// carry a kind and an id, and the message centre opens that kind's screen by its route.
//
// tests/shell/screen_values_test.cpp checks that every name here is a screen of the program and
// every value a declared, writable property of it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform {
class NavigationController;
class ViewController;
}

namespace external {

struct Screen {
    QString className;
    QStringList values;       // the properties that may be set from outside
    bool dispatchable;        // a dispatch description may name it
    QString link = {};        // the app link that opens it ("scene/action", or "scene"), if any
};

const QList<Screen>& screens();
const Screen* find(const QString& className);

// The named screen with its values set, not shown; nullptr when the name is not in the table or
// its feature is not in the program. A value the table does not list for the screen is dropped.
platform::ViewController* make(const QString& className, const QVariantMap& values = {});
// The screen of an app link ("scene/action") pushed on `nav` by the one rule of route::push; the
// screen, or nullptr.
platform::ViewController* openLink(const QString& link, platform::NavigationController* nav,
                                   const QVariantMap& values = {});

} // namespace external
