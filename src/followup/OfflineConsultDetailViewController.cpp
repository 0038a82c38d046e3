/*
 * Shows one consultation record as a table of titled sections and lets the user respond to it. The
 * event type chooses the path: type 4 loads an offline consultation and sends a receipt, while
 * types 8 and 9 fetch sync parameters and then the doctor's consultation record. The reply is
 * stored, and setupCells turns it into parallel lists of titles and cells that the table callbacks
 * read by section. A failed load normally closes the screen and is announced after it has
 * disappeared. Event type, record id and user name are needed before the view loads.
 */
#include "followup/OfflineConsultDetailViewController.h"
#include "chat/ChatService.h"

#include "core/model/KQMessage.h"
#include "core/endpoints/KQWebHost.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/route/ChatRoutes.h"
#include "followup/AcceptOfflineConsultViewController.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace {
QColor detailBackground() { return kqtheme::rgb(232, 236, 236); }
// Shown for type 9 while the record's status is 0, together with the form for giving an opinion.
const QString kUrgeText = QStringLiteral("温馨提醒：为了更好的提供咨询服务，我们强烈建议您能在48小时内给予意见！");
// Shown for status 1, for type 8 as well as type 9.
const QString kPromptText =
    QStringLiteral("温馨提示：本次咨询将在收到咨询意见后24小时自动结束，若有疑问，请尽快通过下方聊天按钮进行实时沟通。");
} // namespace

// ---- the text cell ----------------------------------------------------------------------------------

PlainTextTableViewCell::PlainTextTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("PlainTextTableViewCell"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_label = new platform::Label(contentView());
    m_label->setObjectName(QStringLiteral("plainTextLabel"));
    m_label->setFont(ThemeFont::ThemeFont15());
    m_label->setTextColor(Qt::black);
    m_label->setNumberOfLines(0);
    m_label->show();
}

// Derives the height of the whole cell from the text, and heightForRow later reports that height.
// The label fills the cell: a text measured at 40 points makes both 62 high. Call it before the
// table reloads.
void PlainTextTableViewCell::setPlainText(const QString& text) {
    m_plainText = text;
    m_label->setText(text);
    const double W = kqtheme::screenWidth();
    // Measured in the font the label shows, so that a long text is never cut off.
    m_cellHeight = KQUtils::heightForText(text, W - 30, m_label->font()) + 22;
    m_label->setFrame(QRectF(15, 0, W - 30, m_cellHeight));
    platform::View::setFrame(this, QRectF(0, 0, W, m_cellHeight));
}

// ---- the record model -------------------------------------------------------------------------------

// ---- the screen ---------------------------------------------------------------------------------------

OfflineConsultDetailViewController::OfflineConsultDetailViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

OfflineConsultDetailViewController::~OfflineConsultDetailViewController() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// Reads a single key of the remarks; a missing key or a value that is no string gives an empty
// text.
QString OfflineConsultDetailViewController::remarkText(const QJsonObject& remarks) {
    return remarks.value(QStringLiteral("backup")).toString();
}

// The opener's wording wins, and the text for the status number is the fallback when there is
// none.
QString OfflineConsultDetailViewController::stateTextFor(const QString& openerText, qint64 status) {
    if (!openerText.isEmpty()) return openerText;
    return ConsultationModel::statusText(status);
}

void OfflineConsultDetailViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), detailBackground());
    navigationItem()->setTitle(QStringLiteral("%1 会诊").arg(m_userName));
    QPointer<OfflineConsultDetailViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("detailTable"));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(detailBackground());
    KQUtils::processTableView(m_tableView);
    m_tableView->show();
    startQuery();
    // The receipt does not wait for the query's result, so it goes out even for a record that then
    // fails to load.
    if (m_eventType == 4) confirmReceive();
}

// The inset is taken off the table's lower end: 60 in a view 700 high leaves 640. The bound of 0
// covers a view smaller than the inset.
void OfflineConsultDetailViewController::viewDidLayoutSubviews() {
    if (m_tableView)
        platform::View::setFrame(m_tableView, QRectF(0, 0, view()->width(), std::max(0.0, view()->height() - m_bottomInset)));
}

void OfflineConsultDetailViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // Zero stands for not yet measured, so the height of the first appearance is kept when the
    // user returns to this screen.
    if (m_viewHeight == 0) m_viewHeight = view()->height() - m_topViewHeight;
}

// Types 8 and 9 need two requests because the record is asked for with the parameters the first
// one returns; the indicator starts with the second. A type other than 4, 8 or 9 loads nothing.
void OfflineConsultDetailViewController::startQuery() {
    if (m_eventType == 4) {
        queryOffline();
    } else if (m_eventType == 8 || m_eventType == 9) {
        QPointer<OfflineConsultDetailViewController> self(this);
        chat::service::querySyncParameters(m_recordId, QStringLiteral("consultationId"), [self](const QJsonObject& params) {
            if (self) self->queryDoctorRecord(params);
        });
    }
}

// Pops only when this screen is on top, since a pop would otherwise remove a different one; in
// that case the failure is shown at once.
void OfflineConsultDetailViewController::loadFailed() {
    // Every screen that leaves takes the progress indicator with it: the failure is told once this
    // one has gone, on the screen the user is back on.
    if (navigationController() && navigationController()->topViewController() == this) {
        m_failureToTell = true;
        navigationController()->popViewControllerAnimated(true);
        return;
    }
    KQUtils::showHudError(QStringLiteral("加载失败"));
}

void OfflineConsultDetailViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    if (!m_failureToTell) return;
    // Cleared first, so a later disappearance does not tell the same failure again.
    m_failureToTell = false;
    KQUtils::showHudError(QStringLiteral("加载失败"));
}

// Common end of both loads. The record must already be stored, because setupCells reads it from
// the members.
void OfflineConsultDetailViewController::detailArrived() {
    navigationItem::hideIndicatorView(navigationItem());
    platform::ProgressHUD::dismiss();
    setupCells();
}

void OfflineConsultDetailViewController::detailFailed() {
    // A reply that maps to no record closes the screen, as a failed request does.
    navigationItem::hideIndicatorView(navigationItem());
    loadFailed();
}

void OfflineConsultDetailViewController::queryOffline() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<OfflineConsultDetailViewController> self(this);
    followup::service::offlineDetail(m_recordId,
        [self](const ConsultationModel& m) {
            if (!self) return;
            self->m_offline = m;
            self->detailArrived();
        },
        [self](bool) { if (self) self->detailFailed(); });
}

void OfflineConsultDetailViewController::queryDoctorRecord(const QJsonObject& params) {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<OfflineConsultDetailViewController> self(this);
    followup::service::consultationDetail(params,
        [self](const DoctorConsultationRecordDetailModel& m) {
            if (!self) return;
            self->m_doctorRecord = m;
            // The reply also carries messages, which are handed to the chat service here; the
            // sections themselves show the remarks.
            chat::service::receiveMessages(KQMessage::fromServerJsonArray(m.recordDetailDTOList), true);
            self->detailArrived();
        },
        [self](bool) { if (self) self->detailFailed(); });
}

// Sent without handlers, so nothing on this screen depends on its outcome.
void OfflineConsultDetailViewController::confirmReceive() { followup::service::receipt(m_recordId); }

// Fills both lists together, which keeps a section's title and cell at the same index as the table
// callbacks expect.
void OfflineConsultDetailViewController::addSection(const QString& title, platform::TableViewCell* cell) {
    m_sectionTitles.append(title);
    m_cellArray.append(cell);
}

// Rebuilds the sections from the stored record, in the order of the calls. Type 9 with status 0,
// for instance, gets the purpose, an opinion already given, the form for writing one and the
// urging notice, where the first two appear only if their remarks are not empty. Type 8 with
// status 0 gets neither form nor notice.
void OfflineConsultDetailViewController::setupCells() {
    m_cellArray.clear();
    m_sectionTitles.clear();
    m_doctorRemarkCell = nullptr;
    if (m_eventType == 4 && m_offline) {
        if (m_offline->status == 4) {
            // A paid consultation keeps a 60-point strip free at the bottom.
            m_bottomInset = 60;
            // Changing the inset does not move the table by itself, so the layout is run again
            // here.
            viewDidLayoutSubviews();
        } else {
            setupStateCell();
        }
        setupUserBaseInfoCell();
        setupUserRemarkCell();
    } else if ((m_eventType == 8 || m_eventType == 9) && m_doctorRecord) {
        if (completeBlock) completeBlock(*m_doctorRecord);
        setupUserRemarkCell();
        setupDoctorConclutionCell();
        if (m_doctorRecord->status == 0 && m_eventType == 9) {
            setupDoctorRemarkCell();
            addPromptView(kUrgeText);
        } else if (m_doctorRecord->status == 1) {
            addPromptView(kPromptText);
        }
    }
    if (!m_tableView) return;
    // Connected here and not in viewDidLoad, so the table starts asking once a record has been
    // processed.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
}

void OfflineConsultDetailViewController::setupStateCell() {
    auto* cell = new PlainTextTableViewCell(m_tableView);
    cell->setObjectName(QStringLiteral("stateCell"));
    const QString text = stateTextFor(m_stateText, m_offline ? m_offline->status : 0);
    // If neither the opener nor the status gives a text, the cell stays blank but its section is
    // still added.
    if (!text.isEmpty()) cell->setPlainText(text);
    addSection(QStringLiteral("订单状态"), cell);
}

void OfflineConsultDetailViewController::setupUserBaseInfoCell() {
    if (!m_offline) return;
    auto* cell = new PlainTextTableViewCell(m_tableView);
    cell->setObjectName(QStringLiteral("baseInfoCell"));
    // One arg call with four values fills the places in a single pass, so a name that itself
    // contains %2 is printed as it is and not replaced by the next value.
    cell->setPlainText(QStringLiteral("申请者：%1\n推荐医生：%2\n期望会诊时间：%3\n会诊地点：%4")
                           .arg(m_offline->pubUserName, m_offline->recommendDoctorName, m_offline->expertTime,
                                m_offline->consultationAddress));
    addSection(QStringLiteral("申请信息"), cell);
}

// The offline record is preferred over the doctor's. An empty remarks object adds no section,
// whereas one that merely lacks the text remarkText reads adds a section with blank text.
void OfflineConsultDetailViewController::setupUserRemarkCell() {
    QJsonObject remarks;
    if (m_offline) remarks = m_offline->userRemarks;
    else if (m_doctorRecord) remarks = m_doctorRecord->userRemarks;
    if (remarks.isEmpty()) return;
    auto* cell = new PlainTextTableViewCell(m_tableView);
    cell->setObjectName(QStringLiteral("userRemarkCell"));
    cell->setPlainText(remarkText(remarks));
    addSection(QStringLiteral("咨询目的"), cell);
}

// Shows an opinion already given; setupDoctorRemarkCell adds the form for writing one under the
// same title.
void OfflineConsultDetailViewController::setupDoctorConclutionCell() {
    if (!m_doctorRecord || m_doctorRecord->doctorRemarks.isEmpty()) return;
    auto* cell = new PlainTextTableViewCell(m_tableView);
    cell->setObjectName(QStringLiteral("doctorConclutionCell"));
    cell->setPlainText(remarkText(m_doctorRecord->doctorRemarks));
    addSection(QStringLiteral("咨询意见"), cell);
}

void OfflineConsultDetailViewController::setupDoctorRemarkCell() {
    if (!m_doctorRecord) return;
    // The cell's own button sends the opinion for this record.
    auto* cell = new SetSubsequentVisitRemarkCell(false, m_tableView);
    cell->setRemarkType(SetSubsequentVisitRemarkCell::ConsultationOpinion);
    cell->setUploadScence(8);
    // The form is tied to the record by its consultationId, although the setter's name speaks of a
    // stream form.
    cell->setInquiryStreamFormId(m_doctorRecord->consultationId);
    m_doctorRemarkCell = cell;
    addSection(QStringLiteral("咨询意见"), cell);
}

// Sets the notice as the table's header view, in place of an earlier one. The height is fixed at
// 50, which leaves 40 for the label, so a longer text needs both numbers raised.
void OfflineConsultDetailViewController::addPromptView(const QString& text) {
    if (!m_tableView) return;
    const double W = kqtheme::screenWidth();
    auto* notice = new QWidget();
    notice->setObjectName(QStringLiteral("noticeView"));
    platform::View::setBackgroundColor(notice, QColor::fromRgbF(0.902f, 0.957f, 0.98f));
    platform::View::setFrame(notice, QRectF(0, 0, W, 50));
    auto* label = new platform::Label(text, notice);
    label->setFont(platform::Font::system(11));
    label->setTextColor(QColor::fromRgbF(0.224f, 0.655f, 0.871f));
    label->setNumberOfLines(0);
    label->setFrame(QRectF(15, 5, W - 30, 40));
    label->show();
    m_tableView->setTableHeaderView(notice);
}

// Null before the table exists and while no notice has been set.
QWidget* OfflineConsultDetailViewController::noticeView() const { return m_tableView ? m_tableView->tableHeaderView() : nullptr; }

QWidget* OfflineConsultDetailViewController::viewHeaderForName(const QString& title) const {
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget();
    platform::View::setBackgroundColor(header, Qt::white);
    platform::View::setFrame(header, QRectF(0, 0, W, 40));
    auto* bar = new platform::RoundedView(header);
    bar->setBackgroundColor(kqtheme::appGreen());
    bar->setCornerRadius(2);
    platform::View::setFrame(bar, QRectF(15, 15, 4, 15));
    bar->show();
    auto* label = new platform::Label(title, header);
    label->setFont(platform::Font::system(15));
    label->setTextColor(kqtheme::appGreen());
    label->setNumberOfLines(0);
    // Measured first so that the label fits its text. It starts at 25, after the 4-point bar at 15
    // and a gap of 6; a title 60 wide gets a label 61 wide, ending at 86.
    const QSizeF size = kqtheme::sizeForText(title, W - 30, label->font());
    label->setFrame(QRectF(15 + 4 + 6, 14, size.width() + 1, size.height()));
    label->show();
    KQUtils::addBottomAndTopLineForView(header);
    return header;
}

// value() gives a null pointer for a section outside the list. The row is ignored, as a section
// has one cell.
platform::TableViewCell* OfflineConsultDetailViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    return m_cellArray.value(ip.section);
}

double OfflineConsultDetailViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    platform::TableViewCell* cell = m_cellArray.value(ip.section);
    return cell ? cell->height() : 0;
}

// Must agree with the 40-point frame made in viewHeaderForName.
double OfflineConsultDetailViewController::heightForHeader(platform::TableView&, int section) {
    return section >= 0 && section < m_sectionTitles.size() ? 40 : 0;
}

QWidget* OfflineConsultDetailViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= m_sectionTitles.size()) return nullptr;
    return viewHeaderForName(m_sectionTitles.at(section));
}

// Starting to drag takes the focus from the child of this view that holds it, which ends text
// entry there.
void OfflineConsultDetailViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    if (QWidget* focused = view()->focusWidget()) focused->clearFocus();
}

// Adds the floating chat button once; further calls return at the check. Call it after the record
// has arrived, because without one the status counts as -1 and the button takes its finished form.
void OfflineConsultDetailViewController::addChatIconView() {
    if (m_chatView) return;
    const qint64 status = m_doctorRecord ? m_doctorRecord->status : -1;
    const bool finished = status != 0 && status != 1;
    m_chatView = new QWidget(view());
    m_chatView->setObjectName(QStringLiteral("chatView"));
    // Placed from the view's size at this moment, and viewDidLayoutSubviews does not move it: a
    // view of 375 by 667 puts it at 315, 407.
    platform::View::setFrame(m_chatView, QRectF(view()->width() - 60, view()->height() - 200 - 60, 60, 60));
    auto* button = new BlockButton(m_chatView);
    button->setObjectName(QStringLiteral("chatButton"));
    button->setImage(platform::ImageView::namedImage(finished ? QStringLiteral("chatDetailIcon") : QStringLiteral("chatIcon")));
    button->setFrame(QRectF(0, 0, 60, 60));
    QPointer<OfflineConsultDetailViewController> self(this);
    // The finished flag is copied when the button is made, so the route matches the icon; the
    // stream id and title are read at the tap.
    button->setActionBlock([self, finished](platform::Button*) {
        if (!self || !self->navigationController()) return;
        ChatRoute chat{self->m_doctorRecord ? self->m_doctorRecord->consultationStreamId : QString(), 2};
        if (self->m_eventType == 8 || self->m_eventType == 9) chat.finished = finished;
        chat.title = self->m_userName;
        route::open(self.data(), chat);
    });
    button->show();
    m_chatView->show();
    m_chatView->raise();   // above the table
}

// Does nothing until the offline record has loaded, since the id handed on comes from that reply
// and not from m_recordId.
void OfflineConsultDetailViewController::acceptButtonAction() {
    if (!m_offline || !navigationController()) return;
    auto* accept = new AcceptOfflineConsultViewController;
    accept->setRecordId(m_offline->consultationId);
    navigationController()->pushViewController(accept, true);
}

// Sends a refusal for the loaded record. Success closes the screen, while failure leaves it open
// for another try. Both messages are independent of the screen's life, so only the pop checks
// self.
void OfflineConsultDetailViewController::rejectButtonAction() {
    if (!m_offline) return;
    QPointer<OfflineConsultDetailViewController> self(this);
    followup::service::decide(
        QJsonObject{{QStringLiteral("consultationId"), m_offline->consultationId}, {QStringLiteral("accept"), false}},
        [self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
            KQUtils::showHudSuccess(QStringLiteral("拒绝成功"));
        },
        [](bool) { KQUtils::showHudError(QStringLiteral("拒绝失败")); });
}
