#pragma once
// The one table of names that come from outside the program: the dispatch descriptions that app
// links carry ("dynamicDispatch": a class name and the values to set; CKDispatcherCenter), the app's
// own links (KQSchemeRoute's route table: a "scene/action" opens the screen this table names for
// it, or a typed route where its screen has one), and the home-screen shortcuts (a type, opened by
// its owner's route). Every screen the program opens itself comes by its typed route, declared in
// core/route/<Feature>Routes.h and given by the owning feature (<feature>/<Feature>Routes.cpp).
// Push payloads name no screen: they carry a kind and an id (a page's address for a page), and the
// message centre opens what that kind opens.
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

// A home-screen shortcut: the type the system hands back when the user picks it, what its item
// shows, and the route it opens on the displayed stack.
struct Shortcut {
    QString type;
    QString title;
    QString subtitle;
    QString icon;
    bool needsPlan;           // installed only while the user defaults hold a plan form id
    void (*open)(platform::NavigationController* nav);
};

const QList<Shortcut>& shortcuts();
// The shortcuts to install now, in their order: the plan's only while the user defaults hold a
// value under "recoveryPlanStreamFormId".
QList<Shortcut> installedShortcuts();
// Runs the shortcut of that type with `nav` (the displayed stack); false, and nothing happens, for
// a type not in the table.
bool openShortcut(const QString& type, platform::NavigationController* nav);

// The named screen with its values set, not shown; nullptr when the name is not in the table or
// its feature is not in the program. A value the table does not list for the screen is dropped.
platform::ViewController* make(const QString& className, const QVariantMap& values = {});
// The screen of an app link ("scene/action") pushed on `nav` by the one rule of route::push; the
// screen, or nullptr.
platform::ViewController* openLink(const QString& link, platform::NavigationController* nav,
                                   const QVariantMap& values = {});

} // namespace external
