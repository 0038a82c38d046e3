#pragma once
// The doctor pages' add-on outpatient entry: the booking screen of a doctor's add-on numbers.
#include <QJsonValue>

namespace platform { class Button; }
struct Doctor;

namespace KQInquiryHelperAppoint {
// For a logged-in user asks how many add-on places the user's membership has left with the doctor
// ("QueryMemberPlusRemainingNumber"; the button is disabled meanwhile), then pushes the booking
// screen with the doctor and the member right (places left > 0) on the displayed stack. Without a
// login it offers the login instead.
void appointPlusWithDoctor(const Doctor& doctor, platform::Button* button);
// The places left in the reply's data: a number, or an object's "remainingNumber"; 0 otherwise.
long long remainingPlacesOf(const QJsonValue& data);
} // namespace KQInquiryHelperAppoint
