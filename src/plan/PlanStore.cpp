/*
 * Sends one GET on behalf of a screen and shows a status in its navigation bar until the answer
 * arrives. On success or failure the indicator is hidden first, then the caller's function runs.
 */
#include "plan/PlanStore.h"

#include "core/request/KQNetWorkApi.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/navigation/KQNavigationItemIndicator.h"

#include <QPointer>

namespace plan {

void queryWithIndicator(platform::ViewController* screen, const QString& status, const QString& url,
                        const QString& actionName, std::function<void(const QJsonObject& data)> success,
                        std::function<void()> failure) {
    // Without a screen nothing is sent and neither function is called.
    if (!screen) return;
    navigationItem::showIndicatorViewWithStatus(screen->navigationItem(), status);
    QPointer<platform::ViewController> self(screen);
    auto api = KQNetWorkApi::create(QJsonObject(), url, actionName);
    api->setRequestMethod(QRNRequestMethodGet);
    api->requestWithSuccessBlock(
        [self, success](const QJsonValue& data) {
            // `self` turns null once the screen is destroyed; a late answer is then dropped, so
            // the caller's functions run only while the screen exists.
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (data.isObject() && success) success(data.toObject());
        },
        [self, failure](const QJsonValue&) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            if (failure) failure();
        });
}

} // namespace plan
