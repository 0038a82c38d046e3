#pragma once
// Health profile tests: an in-house build pointed at the in-process sandbox, a logged-in user,
// helpers to read what the app sent.
#include "support/ScreenFixture.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class ProfileTest : public ScreenTest {
protected:
    // The bodies of the requests of one operation, in order.
    std::vector<QJsonObject> bodies(const QString& operation) {
        std::vector<QJsonObject> out;
        for (const auto& r : server().received(operation)) out.push_back(r.json());
        return out;
    }
    bool hudShowedError(const QString& text) {
        return KQUtils::hudHistory().contains(QStringLiteral("error:") + text);
    }
    platform::ViewController* top(platform::NavigationController* nav) {
        return nav->viewControllers().isEmpty() ? nullptr : nav->viewControllers().last();
    }
};
