#pragma once
// The fixture of the follow-up screens' tests: the sandbox session of the demo user, a fresh
// interface before and after each test, and the seeded doctors.
#include "support/ScreenFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "sandbox/RecordKinds.h"

#include <QJsonObject>

class FollowupScreenTest : public ScreenTest {
protected:
    // An open inquiry of the user with the doctor, as the inquiry's creation leaves it.
    QString openInquiry(const QString& doctorId) {
        return server().db().saveRecord(user.userId, sandbox::kind::inquiry, QJsonObject{{"doctorId", doctorId}, {"state", "open"}},
                                        "inquiryId");
    }
    template <class T>
    static T* waitForTop(platform::NavigationController* nav) {
        T* top = nullptr;
        test::waitUntil([&] { return (top = qobject_cast<T*>(nav->topViewController())) != nullptr; });
        return top;
    }
};
