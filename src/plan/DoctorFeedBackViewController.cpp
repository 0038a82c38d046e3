/*
 * Shows one assessment or outpatient report as a single table row above a bottom bar, and raises
 * an alert that announces an assessment once per user and record. On loading, the screen first
 * shows the stored record, then asks the plan service; replies pass through deliver, which
 * replaces the model and refreshes table and bar. A reply that is not from the cache also marks
 * the event as read and sends a receipt. The alert and the screen share one marker in the user
 * defaults, so opening an assessment can silence its alert.
 */
#include "plan/DoctorFeedBackViewController.h"
#include "chat/ChatService.h"

#include "plan/HealthPlanFeedBackTableViewCell.h"

#include "core/route/FollowupRoutes.h"
#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/util/KQViewOwners.h"
#include "plan/PlanService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/model/KQEventModel.h"
#include "chat/ChatService.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QPointer>

namespace {
const QColor kFeedbackPage(232, 236, 236);
const QString kWeekMarker = QStringLiteral("WeekSummaryKeyword");

} // namespace

DoctorFeedBackViewController::DoctorFeedBackViewController(QObject* parent) : platform::ViewController(parent) {}

// The one cell also measures the row: until the table shows it, it belongs to the screen.
DoctorFeedBackViewController::~DoctorFeedBackViewController() {
    // A cell that has a parent is left to that parent to delete.
    if (m_cell && !m_cell->parent()) delete m_cell.data();
}

HealthPlanFeedBackTableViewCell* DoctorFeedBackViewController::feedbackCell() const { return m_cell; }

QString DoctorFeedBackViewController::getWeekEvalutationKeywordWithRecordId(const QString& recordId) {
    // The key holds both ids, so users sharing a device keep separate markers: user 42 and record
    // 7 give "weekEvalutationKeyword/42/7". The two-argument arg fills both places in one pass, so
    // a percent sign inside an id is not expanded again.
    return QStringLiteral("weekEvalutationKeyword/%1/%2").arg(KQUtils::currentUserId(), recordId);
}

bool DoctorFeedBackViewController::canPresentWeekEvalutationWithRecordId(const QString& recordId) {
    if (!NimbUser::sharedInstance().isLoggedIn()) return false;
    // The presence of a value decides, not its content.
    return !platform::UserDefaults::standard().value(getWeekEvalutationKeywordWithRecordId(recordId)).isValid();
}

void DoctorFeedBackViewController::showWeekEvalutationWithRecodId(const QString& recordId, const QString& doctorName,
                                                                  bool systemEva) {
    if (recordId.isEmpty() || !canPresentWeekEvalutationWithRecordId(recordId)) return;
    auto& defaults = platform::UserDefaults::standard();
    // The marker is stored before the alert appears, so a repeated call stays silent even if the
    // user cancels.
    defaults.setValue(getWeekEvalutationKeywordWithRecordId(recordId), kWeekMarker);
    defaults.synchronize();
    const QString title = systemEva ? QStringLiteral("你已经收到科思呼吸的哮喘评估！")
                                    : QStringLiteral("%1医生已经对你的哮喘进行了评估").arg(doctorName);
    platform::AlertController::showAlert(title, QString(), QStringLiteral("取消"), {QStringLiteral("查看")},
        [recordId](int index) {
            // Index 1 is the view button; other indexes just close the alert. The navigation
            // controller is looked up at the tap, so the record opens on whatever is displayed by
            // then.
            if (index != 1) return;
            chat::service::navigationWithEventId(recordId, KQUtils::displayedNavigationController());
        });
}

void DoctorFeedBackViewController::viewDidLoad() {
    // An assessment the user opens (from the message centre) is no news for the home's alert.
    if (m_eventType != 17 && m_eventType != 18 && !m_recordId.isEmpty() && canPresentWeekEvalutationWithRecordId(m_recordId)) {
        // Writes the same marker as the alert does. Event types 17 and 18 are left out, so opening
        // those leaves the marker unset.
        auto& defaults = platform::UserDefaults::standard();
        defaults.setValue(getWeekEvalutationKeywordWithRecordId(m_recordId), kWeekMarker);
        defaults.synchronize();
    }
    platform::View::setBackgroundColor(view(), kFeedbackPage);
    QPointer<DoctorFeedBackViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    // Created without a parent and before the table gets its data source, because the row
    // callbacks use the cell without a null check.
    m_cell = new HealthPlanFeedBackTableViewCell();
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    platform::View::setBackgroundColor(m_table, platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_table);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    refreshBottomView();
    // The stored record goes first, so that there is something to read while the request runs and
    // a newer reply can replace it.
    loadCachedData();
    queryData();
}

void DoctorFeedBackViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    // The checks allow a layout pass before the views exist. The table gives up exactly the bar's
    // height, 43 on a 320 wide view and about 50 on a 375 wide one.
    if (m_table) platform::View::setFrame(m_table, QRectF(0, 0, W, view()->height() - W * 43 / 320));
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, view()->height() - W * 43 / 320, W, W * 43 / 320));
}

void DoctorFeedBackViewController::loadCachedData() {
    const QString uid = KQUtils::currentUserId();
    // A record is stored per user, so without both ids there is nothing to look up. A hit
    // refreshes just the table; title and bar wait for deliver.
    if (uid.isEmpty() || m_recordId.isEmpty()) return;
    const auto row = model::Store::first<FeedBackModel>(QStringLiteral("currentUserId = ? AND recordId = ?"), {uid, m_recordId});
    if (!row) return;
    m_model = row->value;
    m_table->reloadData();
}

void DoctorFeedBackViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<DoctorFeedBackViewController> self(this);
    // Can run for a cached reply and for a network reply. The cached one updates the display but
    // returns before the read mark and the receipt.
    auto arrived = [self](const std::optional<FeedBackModel>& m, bool isCache) {
        if (!self) return;
        navigationItem::hideIndicatorView(self->navigationItem());
        self->deliver(m);
        if (isCache) return;
        // A network reply: the event is read here, and the server is told so.
        chat::service::markReadWithEventId(self->m_recordId);
        self->setReadState();
    };
    // The model is left alone, so a record already shown from the store stays on screen below the
    // error.
    auto failed = [self](bool) {
        if (!self) return;
        navigationItem::hideIndicatorView(self->navigationItem());
        KQUtils::showHudError(QStringLiteral("加载评估详情失败"));
    };
    // The outpatient callback delivers a plain model and the assessment callback an optional one,
    // hence the small wrapper that lets both use the same handler.
    if (isOutpatientReport())
        plan::service::outpatientDetail(m_recordId, [arrived](const FeedBackModel& m, bool isCache) { arrived(m, isCache); }, failed);
    else
        plan::service::assessmentDetail(m_recordId, arrived, failed);
}

void DoctorFeedBackViewController::deliver(const std::optional<FeedBackModel>& m) {
    // An outpatient report leaves the title as it is. An assessment reply without a model clears
    // the old record and falls back to the system title, which is also used for a planDefineType
    // other than 2.
    if (isOutpatientReport()) {
        m_model = m;
    } else if (!m) {
        m_model.reset();
        setTitle(QStringLiteral("系统评估"));
    } else {
        m_model = m;
        setTitle(m->planDefineType == 2 ? QStringLiteral("医生评估") : QStringLiteral("系统评估"));
    }
    m_table->reloadData();
    refreshBottomView();
}

void DoctorFeedBackViewController::setReadState() { plan::service::receipt(m_recordId, m_eventType, m_lastModifyTime); }

void DoctorFeedBackViewController::refreshBottomView() {
    QPointer<DoctorFeedBackViewController> self(this);
    // The bar is built on the first call; later calls just choose its titles again from the
    // current model.
    if (!m_bottom) {
        m_bottom = new BottomButtonView(QString(), view());
        m_bottom->show();
        m_bottom->setBlock([self](platform::Button*) { if (self) self->doneAction(nullptr); });
        m_bottom->setRightBlock([self](platform::Button*) {
            if (!self) return;
            auto* nav = self->navigationController();
            if (!nav) return;
            platform::ViewController* screen = route::make(ServiceDetailRoute{1, QString(), {}, 0});
            if (screen) nav->pushViewController(screen, true);
        });
        // A new bar has no frame yet, so the layout is run directly instead of waiting for the
        // next pass.
        viewDidLayoutSubviews();
    }
    // A subsequent code of 1 gives two buttons. Any other code, or no model yet, gives the single
    // one.
    if (m_model && feedback::codeIs(m_model->subsequent, 1))
        m_bottom->setLeftTitle(QStringLiteral("问医生"), QStringLiteral("优质就医"), QColor(182, 182, 182), kqtheme::appGreen());
    else
        m_bottom->setTitleString(QStringLiteral("问医生"));
}

void DoctorFeedBackViewController::doneAction(platform::Button*) {
    NimbUser& user = NimbUser::sharedInstance();
    // An inquiry needs a logged-in user; otherwise the login screen is shown and the press has to
    // be repeated afterwards.
    if (!user.isLoggedIn()) { KQUtils::showLoginViewController(); return; }
    KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(
        user.recoveryPlanStreamFormId(), user.healthPlanDoctorId(), user.healthPlanDoctorName(), QString(), QString(),
        QString(), QStringLiteral("1"), {}, {}, false, nullptr, navigationController());
}

int DoctorFeedBackViewController::numberOfRowsInSection(platform::TableView&, int) { return 1; }

platform::TableViewCell* DoctorFeedBackViewController::cellForRow(platform::TableView&, platform::IndexPath) {
    // Returning the same cell for any index path works because the table has exactly one row.
    m_cell->setFeedBackModel(m_model);
    return m_cell;
}

double DoctorFeedBackViewController::heightForRow(platform::TableView&, platform::IndexPath) {
    // The table may ask for the height before it asks for the cell, so the model is set here too;
    // otherwise the height could belong to the previous record.
    m_cell->setFeedBackModel(m_model);
    return m_cell->cellHeight();
}
