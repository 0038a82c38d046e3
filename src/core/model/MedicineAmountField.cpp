#include "core/model/MedicineAmountField.h"

#include "platform/foundation/CFormat.h"

namespace medicine {

QString amountText(double value) {
    // "%f" first: a value with more than six decimals is cut to six, as the amount is shown.
    const QString sixDecimals = platform::cformat("%f", value);
    bool ok = false;
    const double back = sixDecimals.toDouble(&ok);
    return model::describeNumber(ok ? back : value);
}

} // namespace medicine
