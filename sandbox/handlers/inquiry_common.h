#pragma once
// What every inquiry form shares once it has been checked: the open inquiry takes the form once,
// the doctor's inquiry price decides between an order to pay and the conversation opening at once.
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <QString>

namespace sandbox {
namespace inquiry_common {

Reply refuse(const QString& message);

// Keeps `form` (without its id) on the user's open inquiry `id` with `inquiryType`, and charges:
// an order when the doctor has a price, else the inquiry's conversation opens. Refuses an unknown
// inquiry and one whose form was already taken.
Reply acceptForm(Context& ctx, const QString& id, qint64 inquiryType, const QJsonObject& form);

// Where an inquiry of the user stands: begun without a form (Draft), its form sent and its order
// still payable (Payable), paid or free and with the doctor (Running), its order lapsed or never
// booked (Lapsed: nothing the user can go on with), or no longer open (Ended).
enum class Standing { Draft, Payable, Running, Lapsed, Ended };
Standing standingOf(Context& ctx, const QJsonObject& inquiry);

// Opens the inquiry's conversation in the user's message centre, waiting for the doctor.
void openInquiryEvent(Context& ctx, const QString& userId, const QString& id, const QJsonObject& inquiry);
// Moves the inquiry's message-centre event to `status` (1 waiting for the doctor, 2 waiting for the
// evaluation, 3 ended); nothing when the inquiry has no event.
void setInquiryEventStatus(Context& ctx, const QString& userId, const QString& id, qint64 status);

} // namespace inquiry_common
} // namespace sandbox
