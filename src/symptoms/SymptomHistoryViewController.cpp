#include "symptoms/SymptomHistoryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewHelpers.h"
#include "core/util/PEFRules.h"
#include "medicine/HistoryTableViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "symptoms/AcuteAttackRecordTableViewCell.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/SymptomCache.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>
#include <QTransform>

SymptomHistoryViewController::SymptomHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void SymptomHistoryViewController::queryDataWithRecordId(const QString& formId, const QString& date,
                                                         symptoms::DataBlock success, symptoms::FailBlock failure) {
    symptoms::querySymptomHistory(formId, date, std::move(success), std::move(failure));
}

void SymptomHistoryViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<SymptomHistoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        if (auto* nav = KQUtils::navigationControllerForView(self->view())) nav->popViewControllerAnimated(true);
    }, this, this));
    m_days.clear();
    setupInterface();
    m_chrome.addRefreshControls([self] { if (self) self->refreshHeader(); }, [self] { if (self) self->refreshFooter(); });
    m_history.start(&m_chrome,
                    {QStringLiteral("symptomRecordsVOs"), QStringLiteral("加载症状历史失败"),
                     [](const SymptomHistoryModel& d) { return pef::dayBefore(d.date); },
                     [this](const QString& day, History::Done ok, History::Done fail) {
                         queryDataWithRecordId(m_formId, day, std::move(ok), std::move(fail));
                     },
                     [](const QString& userId, const QList<SymptomHistoryModel>& days) { symptomcache::replaceHistory(userId, days); }},
                    [this] { return m_selectedDate; });
    loadCachedData();
}

void SymptomHistoryViewController::setupInterface() {
    m_selectedDate = symptomcache::today();
    QPointer<SymptomHistoryViewController> self(this);
    m_chrome = DayHistoryChrome::build(view(), kqtheme::appGreen(), m_selectedDate, QStringLiteral("symptomHistoryTable"),
                                       QStringLiteral("添加历史症状"), [self] { if (self) self->selectDate(); },
                                       [self] { if (self) self->addButtonAction(); });
    m_table = m_chrome.table;
    m_dateLabel = m_chrome.dateLabel;
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

void SymptomHistoryViewController::viewDidLayoutSubviews() { m_chrome.layout(view()); }

void SymptomHistoryViewController::showEmptyState(bool empty) {
    if (m_emptyShown == empty) return;
    m_emptyShown = empty;
    UITableView::showEmptyView(m_table, empty, QStringLiteral("暂无历史数据"), QStringLiteral("tableViewEmpty"));
}

void SymptomHistoryViewController::loadCachedData() {
    const auto cached = symptomcache::history(KQUtils::currentUserId());
    if (!cached.isEmpty()) {
        m_days = cached;
        m_table->reloadData();
    }
    m_chrome.beginReload([this] { refreshHeader(); });
}

void SymptomHistoryViewController::refreshHeader() { refreshWithHeader(true); }

void SymptomHistoryViewController::refreshFooter() {
    if (m_chrome.offersMore()) refreshWithHeader(false);
}

void SymptomHistoryViewController::refreshWithHeader(bool reload) { m_history.load(reload); }

void SymptomHistoryViewController::selectDate() {
    QPointer<SymptomHistoryViewController> self(this);
    m_chrome.pickDay(m_selectedDate, view(), [self](const QDate& day) { if (self) self->applySelectedDay(day); });
}

void SymptomHistoryViewController::applySelectedDay(const QDate& day) {
    if (!day.isValid()) return;
    m_selectedDate = day.toString(QStringLiteral("yyyy-MM-dd"));
    m_dateLabel->setText(m_selectedDate);
    m_chrome.beginReload([this] { refreshHeader(); });
}

void SymptomHistoryViewController::addButtonAction() {
    auto* add = new AddSymptomViewController();
    add->setRecoveryPlanStreamFormId(m_formId);
    add->setFromSymptomHistory(true);
    add->setHidesBottomBarWhenPushed(true);
    QPointer<SymptomHistoryViewController> self(this);
    add->setCompletionBlock([self] { if (self) self->refreshHeader(); });
    if (auto* nav = KQUtils::navigationControllerForView(view())) nav->pushViewController(add, true);
    else add->deleteLater();
}

void SymptomHistoryViewController::loginSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}
void SymptomHistoryViewController::logoutSuccess() {
    if (property("kqz_viewShown").toBool()) refreshHeader();
}

int SymptomHistoryViewController::numberOfSections(platform::TableView&) {
    showEmptyState(m_days.isEmpty());
    return int(m_days.size());
}

int SymptomHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return 0;
    return int(m_days.at(section).dailyAsthmaSymptomList.size());
}

platform::TableViewCell* SymptomHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_days.size()) return nullptr;
    const auto& list = m_days.at(ip.section).dailyAsthmaSymptomList;
    if (ip.row < 0 || ip.row >= list.size()) return nullptr;
    auto* cell = qobject_cast<AcuteAttackRecordTableViewCell*>(table.dequeueReusableCell(AcuteAttackRecordTableViewCell::kSymptomIdentifier));
    if (!cell) cell = new AcuteAttackRecordTableViewCell(platform::TableViewCellStyle::Default, AcuteAttackRecordTableViewCell::kSymptomIdentifier);
    cell->setSymptomRecordModel(list.at(ip.row));
    cell->setRecoveryPlanStreamFormId(m_formId);
    QPointer<SymptomHistoryViewController> self(this);
    cell->setEditCompleteBlock([self] { if (self) self->refreshHeader(); });
    return cell;
}

double SymptomHistoryViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_days.size()) return 0;
    const auto& list = m_days.at(ip.section).dailyAsthmaSymptomList;
    if (ip.row < 0 || ip.row >= list.size()) return 0;
    // The height of a laid-out card; one measuring cell serves every row.
    static QPointer<AcuteAttackRecordTableViewCell> measure;
    if (!measure) measure = new AcuteAttackRecordTableViewCell(platform::TableViewCellStyle::Default, QString(), m_table);
    measure->hide();
    measure->setSymptomRecordModel(list.at(ip.row));
    return platform::View::frame(measure).height();
}

double SymptomHistoryViewController::heightForHeader(platform::TableView&, int) { return m_days.isEmpty() ? 0 : 40; }

QWidget* SymptomHistoryViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= m_days.size()) return nullptr;
    auto* header = new HistoryTableViewHeaderView;
    // A day that is no "yyyy-MM-dd" shows an empty label.
    header->timeLabel()->setText(pef::monthDayTitle(m_days.at(section).date));
    if (section == 0) header->setIsFirst(true);
    return header;
}

double SymptomHistoryViewController::heightForFooter(platform::TableView&, int section) {
    return section == m_days.size() - 1 ? 6 : 0;
}

QWidget* SymptomHistoryViewController::viewForFooter(platform::TableView&, int section) {
    if (section != m_days.size() - 1) return nullptr;
    auto* v = new QWidget;
    platform::View::setFrame(v, QRectF(0, 0, kqtheme::screenWidth(), 6));
    return v;
}
