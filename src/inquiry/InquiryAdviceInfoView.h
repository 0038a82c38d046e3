#pragma once
// The advice block of an inquiry's screens; for now its one class operation: after the user ended
// an inquiry, the evaluation of the doctor.
#include <QString>

namespace platform { class NavigationController; }

class InquiryAdviceInfoView {
public:
    // Pushes (animated) the evaluation screen for the consultation record of the given type; nothing
    // without a stack or when the screen is not built.
    static void showEvaluateView(platform::NavigationController* nav, const QString& recordId, qint64 inquiryType);
};
