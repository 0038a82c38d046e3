/*
 * Runs a one-row form screen: the user describes the purpose of an inquiry in a remark cell,
 * confirms, and the form goes to the server. viewDidLoad builds the cell first, then the table
 * that shows it. sendFormAction checks the input and asks for confirmation before send posts the
 * form. A reply carrying an order is handed on to KQInquiryHelper, while a failure gives the form
 * back for another try. The asthma flag changes the title, hint, prefilled text, service name and
 * inquiry type. Form id, flag and content must be set before viewDidLoad, which reads them once to
 * build the widgets.
 */
#include "inquiry/SimpleInquiryViewController.h"
#include "inquiry/InquiryService.h"

#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/KQInquiryDetailDoctor.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/model/PayModels.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonObject>

SimpleInquiryViewController::SimpleInquiryViewController(QObject* parent) : platform::ViewController(parent) {}

SimpleInquiryViewController::~SimpleInquiryViewController() = default;

// Packs only the id and name into the variant; the other fields of the struct keep their defaults.
QVariant SimpleInquiryViewController::doctor() const {
    KQInquiryScreenDoctor d;
    d.doctorId = m_doctorId;
    d.doctorName = m_doctorName;
    return d.toVariant();
}

// Overwrites both id and name, so an earlier setDoctorId or setDoctorName is lost. Nothing else
// from the variant is kept.
void SimpleInquiryViewController::setDoctor(const QVariant& v) {
    const KQInquiryScreenDoctor d = KQInquiryScreenDoctor::fromVariant(v);
    m_doctorId = d.doctorId;
    m_doctorName = d.doctorName;
}

QString SimpleInquiryViewController::serviceName() const {
    return m_isAsthma ? QStringLiteral("哮喘咨询") : QStringLiteral("问诊咨询");
}

void SimpleInquiryViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setTitle(m_isAsthma ? QStringLiteral("咨询目的") : QStringLiteral("简易问诊"));
    platform::View::setBackgroundColor(view(), platform::Color::rgb(232, 236, 236));
    // Button callbacks hold a weak pointer, so a tap handled after the screen is gone does
    // nothing.
    QPointer<SimpleInquiryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    m_sendItem = new KQTitleBarButtonItem([self] {
        if (self) self->sendFormAction();
    }, QStringLiteral("发送"), this);
    m_sendItem->setObjectName(QStringLiteral("sendFormButton"));
    navigationItem()->setRightBarButtonItem(m_sendItem);

    m_remarkCell = new SetSubsequentVisitRemarkCell(true);
    m_remarkCell->setUploadScence(3);
    m_remarkCell->setRemarkType(SetSubsequentVisitRemarkCell::PatientRemark);
    // The cell takes the form id here once. A later setInquiryStreamFormId reaches send but not
    // the cell.
    m_remarkCell->setInquiryStreamFormId(m_inquiryStreamFormId);
    // The proposed text is used for the asthma form only; content set on a simple inquiry is
    // ignored.
    if (m_isAsthma && !m_content.isEmpty()) m_remarkCell->textView()->setText(m_content);

    m_tableView = new platform::TableView(view());
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(platform::Color::rgb(242, 244, 244));
    KQUtils::processTableView(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    if (m_isAsthma) {
        auto* header = new QWidget();
        platform::View::setBackgroundColor(header, platform::Color::whiteColor());
        // The view may have no width yet when it loads. 375 then stands in, which makes the hint
        // 345 wide.
        const double w = view()->width() > 0 ? view()->width() : 375;
        platform::View::setFrame(header, QRectF(0, 0, w, 50));
        auto* hint = new platform::Label(
            QStringLiteral("请详细填写您的哮喘情况和咨询目的，让医生能够更好地和您沟通。"), header);
        hint->setFont(ThemeFont::fontWithSize(14));
        hint->setTextColor(platform::Color::rgb(151, 151, 151));
        hint->setNumberOfLines(0);
        hint->setFrame(QRectF(15, 0, w - 30, 50));
        m_header = header;
        m_tableView->setTableHeaderView(header);
    }
    // Called by hand so that the table already fills the view when reloadData asks for its row.
    viewDidLayoutSubviews();
    m_tableView->reloadData();
}

void SimpleInquiryViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    // Layout can run while there is no table, hence the check.
    if (m_tableView) m_tableView->setGeometry(view()->rect());
}

int SimpleInquiryViewController::numberOfRowsInSection(platform::TableView&, int) { return m_remarkCell ? 1 : 0; }

// The same cell is returned each time instead of a dequeued one, because it holds what the user
// has typed.
platform::TableViewCell* SimpleInquiryViewController::cellForRow(platform::TableView&, platform::IndexPath) {
    return m_remarkCell;
}

double SimpleInquiryViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    return m_remarkCell ? m_remarkCell->cellHeight() : 0;
}

// Checks in order: some input, then canSend, then the user's confirmation. Missing input shows an
// error here; a refusal by canSend ends the action without a message from this method.
void SimpleInquiryViewController::sendFormAction() {
    if (!m_remarkCell) return;
    if (!m_remarkCell->haveInputItem()) {
        KQUtils::showHudError(QStringLiteral("请填写问诊内容！"));
        return;
    }
    if (!m_remarkCell->canSend()) return;
    QPointer<SimpleInquiryViewController> self(this);
    platform::AlertController::showAlert(QString(), QStringLiteral("请确认是否发送"), QStringLiteral("不发送"),
                                         {QStringLiteral("发送")}, [self](int index) {
                                             if (self && index == 1) self->send();
                                         });
}

void SimpleInquiryViewController::send() {
    QJsonObject params{{QStringLiteral("inquiryStreamFormId"), m_inquiryStreamFormId},
                       {QStringLiteral("inquiryType"), inquiryType()},
                       {QStringLiteral("purpose"), m_remarkCell->generateRemarkParams()}};
    platform::ProgressHUD::show(QStringLiteral("正在发送表格"));
    // Disabled while the request runs, so a second tap can't send the form again. Both reply
    // handlers enable it.
    if (m_sendItem) m_sendItem->setEnabled(false);
    // What goes out stays stored, also when the screen goes before the reply.
    m_remarkCell->markUploadsSent(true);
    QPointer<SimpleInquiryViewController> self(this);
    // Copied out of the screen because the reply may come after it is gone. The order is still
    // handed on then, just without a navigation controller.
    const QString recordId = m_inquiryStreamFormId;
    const QString service = serviceName();
    const QString doctorName = m_doctorName;
    inquiry::service::subsequentForm(
        params,
        [self, recordId, service, doctorName](const std::optional<CreateOrderModel>& order) {
            if (self && self->m_sendItem) self->m_sendItem->setEnabled(true);
            platform::ProgressHUD::dismiss();
            // The form was taken; a reply without an order leads nowhere, and the photos stay sent.
            if (!order) return;
            const QString prompt =
                QStringLiteral("你的问诊咨询已成功发送给医生，医生会在12小时内尽快回复您的问诊意见，如需帮助，可联系%1！")
                    .arg(QStringLiteral("zezu"));
            KQInquiryHelper::submitInquiryFormWithRecordId(recordId, *order, 1, service, doctorName, prompt, nullptr,
                                                           self ? self->navigationController() : nullptr);
        },
        [self](const QJsonValue& reply) {
            if (self && self->m_sendItem) self->m_sendItem->setEnabled(true);
            // The form was not taken, so the mark set before the request is withdrawn.
            if (self && self->m_remarkCell) self->m_remarkCell->markUploadsSent(false);
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("发送失败")));
        }, m_entry);
}
