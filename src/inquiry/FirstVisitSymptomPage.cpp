/*
 * Reads the purpose section through the virtual remarkCell(), so a page without that cell gives
 * unset text and empty parameters and does not hold up the send.
 */
#include "inquiry/FirstVisitSymptomPage.h"

#include "ui/forms/SetSubsequentVisitRemarkCell.h"

FirstVisitAnswer FirstVisitSymptomPage::purposeText() const {
    if (SetSubsequentVisitRemarkCell* cell = remarkCell()) return cell->textView()->text();
    return std::nullopt;
}

QJsonObject FirstVisitSymptomPage::purposeParameters() const {
    SetSubsequentVisitRemarkCell* cell = remarkCell();
    return cell ? cell->generateRemarkParams() : QJsonObject();
}

bool FirstVisitSymptomPage::canSendPurpose() const {
    SetSubsequentVisitRemarkCell* cell = remarkCell();
    return !cell || cell->canSend();
}
