/*
 * Shows a single-row table with the purpose cell and sends the questionnaire's form together with
 * it. sendFormAction() checks the cell, adds the purpose and record id to a copy of the stored
 * parameters and passes it to FirstVisitFormSender. The two callbacks given there bracket the
 * request: the first locks the button and marks the uploads as sent, the second unlocks it and
 * takes the mark back if the form was not accepted.
 */
#include "inquiry/FirstVisitRemarkViewController.h"

#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/FirstVisitFormSender.h"
#include "inquiry/FirstVisitPurposeRow.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

FirstVisitRemarkViewController::FirstVisitRemarkViewController(QObject* parent) : platform::ViewController(parent) {}

void FirstVisitRemarkViewController::viewDidLoad() {
    setTitle(QStringLiteral("问诊目的"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<FirstVisitRemarkViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_sendButton = new KQTitleBarButtonItem([self] { if (self) self->sendFormAction(); }, QStringLiteral("发送"), this);
    navigationItem()->setRightBarButtonItem(m_sendButton);

    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("purposeTable"));
    auto* row = new FirstVisitPurposeRow(m_tableView);
    m_remarkCell = row->remarkCell();
    m_remarkCell->setUploadScence(3);
    m_remarkCell->setRemarkType(SetSubsequentVisitRemarkCell::PatientRemark);
    // The cell is given the id once, here, so setInquiryStreamFormId() has to be called before the
    // view loads; a later call changes only the member used for sending.
    m_remarkCell->setInquiryStreamFormId(m_inquiryStreamFormId);
    m_row = row;

    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setBackgroundColor(m_tableView, kqtheme::rgb(242, 244, 244));
    KQUtils::processTableView(m_tableView);
    platform::View::setFrame(m_tableView, QRectF(0, 0, kqtheme::screenWidth(), kqtheme::screenHeight()));
    m_tableView->setDataSource(this);
    m_tableView->show();
    m_tableView->reloadData();
}

platform::TableViewCell* FirstVisitRemarkViewController::cellForRow(platform::TableView&, platform::IndexPath) {
    // The one row is returned every time, so a reload keeps the text and photos in its cell.
    return m_row;
}

double FirstVisitRemarkViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    return m_remarkCell ? m_remarkCell->height() : 0;
}

void FirstVisitRemarkViewController::sendFormAction() {
    // Before the view has loaded there is no cell, and nothing can be sent.
    if (m_sending || !m_remarkCell) return;
    // Refused with the cell's own message: an empty purpose, or a photo still uploading.
    if (!m_remarkCell->canSend()) return;
    // The keys are set, not appended: sending again after a failure carries each once.
    QJsonObject params = m_params;
    params.insert(QStringLiteral("purpose"), m_remarkCell->generateRemarkParams());
    params.insert(QStringLiteral("inquiryStreamFormId"), m_inquiryStreamFormId);
    QPointer<FirstVisitRemarkViewController> self(this);
    FirstVisitFormSender::confirmAndSend(
        params, QString::fromUtf8(FirstVisitFormSender::kPurposeActionName), m_inquiryStreamFormId, m_doctorName,
        navigationController(),
        [self, params] {
            if (!self) return;
            // Stored only once the request really starts: after "不发送" m_params is still the body
            // the questionnaire handed over.
            self->m_params = params;
            // What goes out stays stored, also when the screen goes before the reply.
            if (self->m_remarkCell) self->m_remarkCell->markUploadsSent(true);
            // While the request runs, further taps do nothing.
            self->m_sending = true;
            if (self->m_sendButton) self->m_sendButton->setBarButtonNotEnabled();
        },
        [self](bool sent) {
            if (!self) return;
            // Also reached after "不发送", where the started callback never ran. When the form was
            // taken, the uploads keep their sent mark.
            if (!sent && self->m_remarkCell) self->m_remarkCell->markUploadsSent(false);
            // Cleared on success as well as on failure, so the lock lasts exactly as long as the
            // request.
            self->m_sending = false;
            if (self->m_sendButton) self->m_sendButton->setBarButtonEnabled();
        });
}
