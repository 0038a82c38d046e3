#pragma once
#include <QMap>
#include <QString>

namespace platform {
class NavigationController;
}

// Links of the app's own scheme "ksqxnimb": the query keys "scene" and "action" name a route,
// which opens its screen on the displayed navigation stack (the selected tab's stack).
class KQSchemeRoute {
public:
    using Params = QMap<QString, QString>;
    static constexpr const char* kScheme = "ksqxnimb";

    // Parses the query and runs the route on the main queue. Nothing for a link without a usable query.
    static void openWithUrl(const QString& url);
    // The route dictionary of a link. The query is split at "&" and "=" first and each key and
    // value is percent-decoded afterwards, so an encoded "&" or "=" inside a value stays in that
    // value and cannot add or replace a key. A piece without exactly one "=" or with an empty
    // key or value is dropped; a later duplicate key wins.
    static Params parseQuery(const QString& url);
    // The route table (main thread).
    static void navigationWithParam(const Params& params);
    static void openDoctorDetailWithId(const QString& doctorId);
    static void dynamicDispatchWithParams(const Params& params);
    // Opens a page in the web page screen (its name and values in ui/route/ExternalScreens). The
    // script bridge and the app cookie are allowed only for pages of the platform's own hosts;
    // other pages open without them. A page a link opens counts as opened from outside the app (what it
    // asks to store waits for the user's confirmation) unless the app itself passes `fromOutside` false.
    static void openWebPage(const QString& url, platform::NavigationController* nav, bool fromOutside = true);
    // Whether the address is an http(s) page of one of the platform's hosts (buildconfig::kPlatformHosts,
    // subdomains included).
    static bool isPlatformUrl(const QString& url);

    // The stack routes push on (nullptr before the tab bar exists).
    static platform::NavigationController* displayedNavigationController();
};
