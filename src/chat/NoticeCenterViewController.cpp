#include "chat/NoticeCenterViewController.h"
#include "chat/KQMessageCenterManager.h"
#include "chat/ChatService.h"
#include "ui/theme/KQTheme.h"

#include "core/route/ChatRoutes.h"
#include "chat/ChatStore.h"
#include "chat/SystemMessageViewController.h"
#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/route/FollowupRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/route/PlanRoutes.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/app/KQScreenHooks.h"
#include "ui/badges/KQBadgeView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

#include <QDateTime>
#include <QSet>
#include <QUrl>

namespace {
const QString kNoticeCellId = QStringLiteral("NoticeCenterTableViewCellIdentifier");
const QString kAssistantName = QStringLiteral("zezu");

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

QString tagForType(qint64 type) {
    switch (type) {
    case 1: case 2: return QStringLiteral("问诊");
    case 3: return QStringLiteral("随访");
    case 4: return QStringLiteral("会诊");
    case 8: case 9: return QStringLiteral("医生");
    case 10: return QStringLiteral("义诊");
    case 11: case 12: case 14: case 16: return QStringLiteral("求助");
    case 13: case 15: return QStringLiteral("评估");
    case 17: case 18: return QStringLiteral("就医");
    default: return QString();
    }
}

template <class Route>
platform::ViewController* pushable(const Route& r) {
    platform::ViewController* vc = route::make(r);
    if (vc) vc->setHidesBottomBarWhenPushed(true);
    return vc;
}

platform::ViewController* chatOf(const KQEventModel& e, qint64 recordType, std::optional<bool> finished, bool titled) {
    return pushable(ChatRoute{e.eventId, recordType, finished, titled ? e.senderName : QString()});
}

void setLabelColor(platform::Label* l, const QColor& c) { l->setTextColor(c); }
} // namespace

// ---- row ----

DoctorBacklogCell::RowState DoctorBacklogCell::rowState(KQEventModel& e) {
    RowState s;
    const qint64 type = e.eventType;
    s.tag = tagForType(type);
    s.tagHidden = type == -1 || type == 5 || type == 6 || type == 7;
    s.title = type == 5 ? QStringLiteral("系统消息") : type == 6 ? kAssistantName : e.senderName;
    s.content = e.eventContent;
    if ((type == 1 || type == 2) && e.eventContent.isEmpty())
        s.content = QStringLiteral("您向%1医生发起了一份问诊咨询").arg(e.senderName);
    // A type without a tag starts in the open look; the status then decides as for every row (a
    // doctor-team group that ended is greyed).
    if (s.tag.isEmpty()) s.finished = false;
    auto keep = [&](const QString& text) {
        s.content = text;
        e.eventContent = text;
    };
    switch (e.eventStatus) {
    case 1:
        if (type == 3) s.content = QStringLiteral("%1医生向您发起了医生专访").arg(e.senderName);
        break;
    case 2:
        if (type == 4) keep(QStringLiteral("您向%1医生发起了一份会诊咨询").arg(e.senderName));
        break;
    case 3:
        if (type == 4)
            keep(QStringLiteral("尊敬的用户，您的线下会诊服务已完结，祝您身体早日康复，如需帮助，可联系科思客服！"));
        s.finished = true;
        break;
    // The review sentences of 5 and 6 speak of a consultation request: other types keep their own
    // text (an inquiry in status 6 is not a refused consultation).
    case 5:
        if (type == 4) keep(QStringLiteral("申请已提交，等待审核中"));
        break;
    case 6:
        if (type == 4)
            keep(QStringLiteral("很抱歉，您发起的会诊申请，审核未能通过，请确认您填写的申请信息是否完整准确，如需帮助，请联系%1，谢谢！")
                     .arg(kAssistantName));
        s.finished = true;
        break;
    case 7:
        if (type == 4)
            keep(QStringLiteral("很抱歉，您邀请的医生拒绝了您的线下会诊，您可以找另外的医生进行会诊申请，也可以向%1寻求帮助！")
                     .arg(kAssistantName));
        s.finished = true;
        break;
    case 8:
        if (type == 4) keep(QStringLiteral("您的会诊申请已成功，请确认支付！"));
        break;
    case 9:
        if (type == 4) keep(QStringLiteral("支付已成功，等待客服与您联系！"));
        break;
    default:
        break;
    }
    return s;
}

DoctorBacklogCell::DoctorBacklogCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::Default);
    m_avatar = new platform::ImageView(this);
    m_avatar->setObjectName(QStringLiteral("headerImageView"));
    m_tag = new platform::Label(this);
    m_tag->setObjectName(QStringLiteral("eventTypeLabel"));
    m_tag->setFont(ThemeFont::ThemeFont11());
    m_tag->setAlignment(Qt::AlignCenter);
    m_title = new platform::Label(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setFont(ThemeFont::ThemeFont17());
    m_content = new platform::Label(this);
    m_content->setObjectName(QStringLiteral("contentLabel"));
    m_content->setFont(ThemeFont::ThemeFont14());
    m_date = new platform::Label(this);
    m_date->setObjectName(QStringLiteral("dateLabel"));
    m_date->setFont(ThemeFont::ThemeFont12());
    m_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLabelColor(m_date, rgb(204, 204, 204));
    KQUtils::addBottomLineForView(this);
    QPointer<DoctorBacklogCell> self(this);
    notify::observe<MessagesReceived>(this, [self](const MessagesReceived& n) {
        if (self) self->receiveNewMessage(n.sessionId);
    });
}

std::optional<QString> DoctorBacklogCell::assistantLine() {
    const auto last = chatstore::getLastMessageWithRecordType(4);
    if (!last) return std::nullopt;
    const QString preview = KQMessage::previewText(*last);
    return preview.isNull() ? last->content : preview;
}

void DoctorBacklogCell::setEventModel(const KQEventModel& event) {
    setEventModel(event, event.eventType == 6 ? assistantLine() : std::nullopt);
}

void DoctorBacklogCell::setEventModel(const KQEventModel& event, const std::optional<QString>& line) {
    m_event = event;
    m_hasEvent = true;
    refreshBadgeView();
    RowState s = rowState(m_event);
    if (m_event.eventType == 6 && line) s.content = *line;
    m_title->setText(s.title);
    m_content->setText(s.content);
    m_tag->setText(s.tag);
    m_tag->setHidden(s.tagHidden);
    if (m_event.eventType == 5) {
        m_avatar->setImageNamed(QStringLiteral("systemMessage"));
    } else if (m_event.eventType == -1) {
        m_avatar->setImageNamed(QStringLiteral("doctorbacklog_doctorteam"));
    } else if (m_event.eventType == 6 && !m_event.senderHeadUrl.startsWith(QLatin1String("http://"))) {
        m_avatar->setImageNamed(QStringLiteral("todoList_mishu"));
    } else {
        const QPixmap placeholder = platform::imageNamed(QStringLiteral("nimbPlaceholder"));
        if (m_event.senderHeadUrl.isEmpty()) m_avatar->setImage(placeholder);
        else m_avatar->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(m_event.senderHeadUrl)), placeholder);
    }
    m_date->setText(KQDateHelper::listStringWithDate(m_event.lastModifyDate()));
    markFinished(s.finished);
    layoutSubviews();
}

void DoctorBacklogCell::markFinished(bool finished) {
    // A reused cell that shows the same look keeps its colours and border.
    if (m_look == int(finished)) return;
    m_look = int(finished);
    static const QColor grey = rgb(204, 204, 204), green = kqtheme::appGreen(), dark = rgb(51, 51, 51), mid = rgb(153, 153, 153);
    const QColor& tag = finished ? grey : green;
    setLabelColor(m_tag, tag);
    setLabelColor(m_title, finished ? grey : dark);
    setLabelColor(m_content, finished ? grey : mid);
    KQUtils::applyCornerAndBorderToView(m_tag, tag, 2);
    setProperty("finished", finished);
}

void DoctorBacklogCell::showBadge(int value) {
    m_badge = value;
    KQBadgeModelPtr model;
    if (value == 0) {
        model = KQBadgeModel::badgeModelWithType(1);
    } else if (value > 0) {
        model = KQBadgeModel::badgeModelWithType(0);
        model->badgeNumber = value;
    }
    UIView::kq_showWithBadgeModel(this, model);
    placeBadge();
}

void DoctorBacklogCell::placeBadge() {
    // The badge's centre sits 22 points from the right and 18 from the bottom.
    const int w = width(), h = int(cellHeight());
    if (auto* badge = UIView::kq_badgeValueView(this)) badge->move(w - 22 - badge->width() / 2, h - 18 - badge->height() / 2);
    if (auto* dot = UIView::kq_badgePointView(this)) dot->move(w - 22 - dot->width() / 2, h - 18 - dot->height() / 2);
}

void DoctorBacklogCell::refreshBadgeView() {
    if (!m_hasEvent) return;
    const KQEventModel e = m_event;
    const quint64 generation = ++m_badgeGeneration;
    QPointer<DoctorBacklogCell> self(this);
    auto apply = [self, generation](int value) {
        if (self && self->m_badgeGeneration == generation) self->showBadge(value);
    };
    if (e.eventType == 4 || e.eventType == 5 || e.eventType == 13 || e.eventType == 17 || e.eventType == -1) {
        const qint64 own = e.unReceiveNum;
        const bool group = e.eventType == -1;
        chat::service::queryEventWithId(e.eventId, [apply, own, group](std::optional<KQEventModel> found) {
            const qint64 n = group ? own : (found ? found->unReceiveNum : 0);
            apply(n >= 1 ? 0 : -1);
        });
        return;
    }
    KQMessageCenterManager::queryUnreadCountOfEvent(e, [apply](qint64 n) {
        apply(n > 0 ? int(qMin<qint64>(n, 1000000)) : -1);
    });
}

void DoctorBacklogCell::receiveNewMessage(const QString& eventId) {
    if (!m_hasEvent) return;
    if (m_event.eventType == 6 || eventId == m_event.eventId) refreshBadgeView();
}

void DoctorBacklogCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    const int h = int(cellHeight());
    m_avatar->setGeometry(10, (h - 50) / 2, 50, 50);
    m_tag->setGeometry(70, 15, 32, 17);
    m_title->setGeometry(m_tag->isHidden() ? 70 : 107, 13, 150, 21);
    m_content->setGeometry(70, 13 + 21 + 5, qMax(0, w - 110), 25);
    m_date->setGeometry(w - 15 - 75, 15 + (17 - 13) / 2, 75, 13);
    placeBadge();
}

// ---- screen ----

NoticeCenterViewController::NoticeCenterViewController() : CommonTableViewController(true, false) {
    setTitle(QStringLiteral("消息中心"));
}

NoticeCenterViewController::~NoticeCenterViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void NoticeCenterViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), rgb(232, 236, 236));
    QPointer<NoticeCenterViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView()->setRowHeight(DoctorBacklogCell::cellHeight());
    tableView()->registerCell(kNoticeCellId, [] { return new DoctorBacklogCell(); });
    refreshTableData();
    auto refresh = [self] {
        if (self) self->setNeedRefreshEventList();
    };
    KQMessageCenterManager::watchEventList();
    notify::observe<EventListChanged>(this, refresh);
}

void NoticeCenterViewController::viewWillAppear(bool animated) {
    CommonTableViewController::viewWillAppear(animated);
    check3DTouch();
    if (auto selected = tableView()->indexPathForSelectedRow()) tableView()->deselectRow(*selected, true);
    refreshHeader();
    if (m_receiveEventOrMessage) refreshTableData();
    for (platform::TableViewCell* c : tableView()->visibleCells())
        if (auto* cell = qobject_cast<DoctorBacklogCell*>(c)) cell->refreshBadgeView();
}

void NoticeCenterViewController::emptyList() {
    m_eventList.clear();
    m_hasMore = false;
    m_loadingMore = false;
    ++m_loadGeneration;
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), true);
    endRefreshing();
}

void NoticeCenterViewController::refreshHeader() {
    if (KQUtils::currentUserId().isEmpty()) {
        emptyList();
        return;
    }
    QPointer<NoticeCenterViewController> self(this);
    chat::service::queryUnrecievedEventWithCompletionBlock([self](bool) {
        if (self) self->endRefreshing();
    });
}

void NoticeCenterViewController::refreshTableData() {
    if (KQUtils::currentUserId().isEmpty()) {
        emptyList();
        return;
    }
    QPointer<NoticeCenterViewController> self(this);
    const quint64 generation = ++m_loadGeneration;
    // The rows loaded so far and a few more, at least a page: a new conversation comes in at its
    // place in the order and the rows the user scrolled to stay, down to the last one loaded.
    const int count = int(qMax<qsizetype>(kPageSize, m_eventList.size() + 5));
    const QString lastLoaded = m_eventList.isEmpty() ? QString() : m_eventList.last().eventId;
    m_loadingMore = false;
    KQMessageCenterManager::queryEventPage(0, count, [self, generation, lastLoaded](QList<KQEventModel> list, bool more) {
        if (!self || generation != self->m_loadGeneration) return;
        if (!lastLoaded.isEmpty()) {
            for (qsizetype i = 0; i < list.size(); ++i)
                if (list[i].eventId == lastLoaded) {
                    more = more || i + 1 < list.size();
                    list.resize(i + 1);
                    break;
                }
        }
        self->m_eventList = list;
        self->m_hasMore = more;
        self->tableView()->reloadData();
        UITableView::showEmptyView(self->tableView(), list.isEmpty());
        self->m_receiveEventOrMessage = false;
    });
}

void NoticeCenterViewController::loadNextPage() {
    if (!m_hasMore || m_loadingMore || KQUtils::currentUserId().isEmpty()) return;
    m_loadingMore = true;
    QPointer<NoticeCenterViewController> self(this);
    const quint64 generation = m_loadGeneration;
    const qsizetype offset = m_eventList.size();
    KQMessageCenterManager::queryEventPage(int(offset), kPageSize, [self, generation, offset](QList<KQEventModel> page, bool more) {
        // A reload meanwhile has read the list afresh.
        if (!self || generation != self->m_loadGeneration) return;
        self->m_loadingMore = false;
        // A row deleted meanwhile moved the rest up: the page is read again from the new end.
        if (self->m_eventList.size() != offset) {
            self->loadNextPage();
            return;
        }
        // A row already loaded (the list moved under the page) stays where it is.
        QSet<QString> loaded;
        for (const KQEventModel& e : self->m_eventList) loaded.insert(e.eventId);
        for (const KQEventModel& e : page)
            if (!loaded.contains(e.eventId)) self->m_eventList << e;
        self->m_hasMore = more;
        self->tableView()->reloadData();
    });
}

const KQEventModel& NoticeCenterViewController::statedEvent(int row) {
    KQEventModel& e = m_eventList[row];
    // The kept state sentences go into the list's own copy (a screen opened from the row shows them).
    DoctorBacklogCell::rowState(e);
    return e;
}

const std::optional<QString>& NoticeCenterViewController::assistantLine() {
    // The change count is taken before the read: a message stored during it reads again next time.
    const quint64 changes = chatstore::storeChanges();
    if (m_assistantLineRead != changes) {
        m_assistantLine = DoctorBacklogCell::assistantLine();
        m_assistantLineRead = changes;
    }
    return m_assistantLine;
}

void NoticeCenterViewController::setNeedRefreshEventList() {
    QPointer<NoticeCenterViewController> self(this);
    KQUtils::executeMainQueue([self] {
        if (!self) return;
        if (kqz_viewShown(self)) self->refreshTableData();
        else self->m_receiveEventOrMessage = true;
    });
}

void NoticeCenterViewController::loginSuccess() { setNeedRefreshEventList(); }
void NoticeCenterViewController::logoutSuccess() { setNeedRefreshEventList(); }

platform::TableViewCell* NoticeCenterViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    auto* cell = static_cast<DoctorBacklogCell*>(table.dequeueReusableCell(kNoticeCellId));
    if (ip.row >= 0 && ip.row < m_eventList.size()) {
        const KQEventModel& e = statedEvent(ip.row);
        cell->setEventModel(e, e.eventType == 6 ? assistantLine() : std::nullopt);
    }
    // The next page is read while the last rows loaded come into view.
    if (ip.row >= m_eventList.size() - 5) loadNextPage();
    return cell;
}

bool NoticeCenterViewController::canEditRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_eventList.size()) return false;
    const KQEventModel& e = m_eventList.at(ip.row);
    if (e.eventType == 5 || e.eventType == 6 || e.eventType == 7) return false;
    return e.eventStatus == 3;
}

void NoticeCenterViewController::commitEditing(platform::TableView& table, platform::TableViewCellEditingStyle style,
                                               platform::IndexPath ip) {
    if (style != platform::TableViewCellEditingStyle::Delete || !canEditRow(table, ip)) return;
    const KQEventModel e = m_eventList.takeAt(ip.row);
    chat::service::deleteEvent(e);
    table.beginUpdates();
    table.deleteRows({ip}, platform::TableViewRowAnimation::Fade);
    table.endUpdates();
    if (m_eventList.isEmpty()) UITableView::showEmptyView(tableView(), true);
}

void NoticeCenterViewController::check3DTouch() {
    if (!m_longPress) {
        QPointer<NoticeCenterViewController> self(this);
        m_longPress = platform::addLongPressGesture(tableView(), [self](platform::LongPressGesture& g) {
            if (self && g.state() == platform::GestureState::Began) self->showPeek(g.locationInView());
        });
        // The press still reaches the table, so a short tap selects its row; only a recognised
        // long press keeps the release from it.
        if (m_longPress) m_longPress->setCancelsTouchesInView(false);
    }
    m_longPress->setEnabled(true);
}

void NoticeCenterViewController::showPeek(const QPointF& pointInTable) {
    if (m_longPress) m_longPress->setEnabled(false);
    const auto ip = tableView()->indexPathForRowAtPoint(pointInTable + tableView()->contentOffset());
    if (!ip || ip->row < 0 || ip->row >= m_eventList.size()) return;
    platform::ViewController* screen = viewControllerForEventModel(statedEvent(ip->row));
    if (!screen) return;
    platform::ViewController* top = KQUtils::grabTopViewController();
    if (auto* tabs = qobject_cast<platform::TabBarController*>(top)) top = tabs->selectedViewController();
    auto* nav = qobject_cast<platform::NavigationController*>(top);
    if (!nav && top) nav = top->navigationController();
    if (!nav) nav = navigationController();
    if (nav) nav->pushViewController(screen, true);
    else screen->deleteLater();
}

void NoticeCenterViewController::didSelectRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_eventList.size()) return;
    navigationWithEventModel(statedEvent(ip.row), navigationController());
}

void NoticeCenterViewController::navigationWithEventId(const QString& eventId, platform::NavigationController* nav) {
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    QPointer<platform::NavigationController> stack(nav);
    chat::service::queryEventWithId(eventId, [stack](std::optional<KQEventModel> e) {
        if (e) navigationWithEventModel(*e, stack);
    });
}

void NoticeCenterViewController::navigationWithEventModel(const KQEventModel& event, platform::NavigationController* nav) {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    KQEventModel e = event;
    e.unReceiveNum = 0;
    if (!e.eventId.isEmpty()) {
        e.currentUserId = uid;
        const KQEventModel stored = e;
        KQUtils::executeGlobalQueue([stored] { chatstore::saveEvent(stored); });
    }
    platform::ViewController* screen = viewControllerForEventModel(e);
    if (screen && nav) nav->pushViewController(screen, true);
    else if (screen) screen->deleteLater();
}

platform::ViewController* NoticeCenterViewController::viewControllerForEventModel(const KQEventModel& e) {
    platform::ViewController* vc = nullptr;
    switch (e.eventType) {
    case 1:
    case 2:
        if (e.eventStatus == 1 || e.eventStatus == 2)
            return pushable(InquiryAdviceRoute{e.eventId, 1, e.senderId, e.senderName, e.senderHeadUrl});
        if (e.eventStatus == 3) return pushable(InquiryFormRoute{e.eventId, e.senderId, e.senderName});
        return nullptr;
    case 3: {
        std::optional<bool> finished;
        if (e.eventStatus == 2) finished = false;
        else if (e.eventStatus == 3) finished = true;
        return chatOf(e, 3, finished, true);
    }
    case 4:
        if (e.eventStatus == 8) return pushable(OfflineConsultConfirmRoute{e.eventId, e.senderName});
        return pushable(OfflineConsultDetailRoute{4, e.eventId, e.eventContent, e.senderName});
    case 6:
        return chatOf(e, 4, false, false);
    case 10:
        return chatOf(e, 6, std::nullopt, true);
    case 12:
        return pushable(HealthAskForHelpRoute{e.eventId, e.eventType, e.eventStatus, e.senderName});
    case 11:
    case 14:
    case 16:
        chatstore::generateTipMessageWithRecordId(e.eventId, QStringLiteral("点击完善基本病史，让医生更了解您的状态"),
                                                  QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addYears(-2000), e.eventId, 9);
        return pushable(AsthmaInquiryRoute{e.eventId, e.senderName, e.senderName});
    case 13:
    case 15:
    case 17:
    case 18: {
        const bool report = e.eventType == 17 || e.eventType == 18;
        if ((vc = route::make(DoctorFeedBackRoute{.recordId = e.eventId,
                                                   .doctorName = e.senderName,
                                                   .eventType = e.eventType,
                                                   .eventStatus = e.eventStatus,
                                                   .lastModifyTime = e.lastModifyTime,
                                                   .fromRecordList = !report}))) {
            vc->setHidesBottomBarWhenPushed(true);
            vc->setTitle(report ? QStringLiteral("就医报告") : QStringLiteral("医生评估"));
        }
        return vc;
    }
    default:
        vc = new SystemMessageViewController;
        vc->setHidesBottomBarWhenPushed(true);
        return vc;
    }
}
