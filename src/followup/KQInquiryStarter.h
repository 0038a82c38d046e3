#pragma once
// Starting an online inquiry with a doctor and routing the reply of a sent inquiry form. The
// follow-up forms and strategies call these directly; other features reach them through the
// follow-up service (KQInquiryHelper's entry points of the same names).
#include <QString>

namespace platform {
class Button;
class NavigationController;
}
struct Doctor;
struct CreateOrderModel;

class KQInquiryStarter {
public:
    // Creates an online inquiry with the doctor: the button is disabled while it runs; the reply's
    // status opens the visit-type choice (1, 4), explains an unanswered (2) or unevaluated (3)
    // inquiry, or shows "创建失败".
    static void createInquiryWithDoctor(const Doctor& doctor, platform::Button* button);

    // Routes the reply of a sent inquiry form: an order to pay opens the order confirmation (origin
    // type 1, the form's record as its business data) on `nav` or the displayed stack; otherwise,
    // after a short pause, the record's conversation opens and the stack keeps only its root and
    // the conversation, or, without one, an alert titled `promptMessgae` returns the stack to its
    // root. `orderFromType` and `button` are not read.
    static void submitInquiryFormWithRecordId(const QString& recordId, const CreateOrderModel& orderModel,
                                              int orderFromType, const QString& serviceName, const QString& doctorName,
                                              const QString& promptMessgae, platform::Button* button,
                                              platform::NavigationController* nav);
};
