/*
 * Shows the system notices in a table whose rows can carry buttons to accept or refuse an
 * invitation. Stored rows are displayed first, then a pull asks the service for changes since the
 * newest stored modification time, saves them and re-reads the whole table, so the rows on screen
 * come from the local store. Database work runs on the global queue and results return to the main
 * queue, where two counters drop what has become outdated. Answering an invitation edits no row:
 * it posts a notification that starts another pull. Row height and row layout use the same text
 * measurement and have to stay in step.
 */
#include "chat/SystemMessageViewController.h"

#include "chat/ChatService.h"
#include "chat/ChatStore.h"
#include "core/model/KQEventModel.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QPainter>
#include <qdrawutil.h>
#include <QJsonObject>
#include <algorithm>

namespace {
const QString kSystemCellId = QStringLiteral("SystemMessageTableViewCellIdentifier");

void paintLabel(platform::Label* l, const QColor& c) { l->setTextColor(c); }

// Types whose text leaves a column free on the right. An answered invitation keeps the column too,
// because its result is shown there.
bool takesButtons(qint64 type) { return type == 2 || type == 3 || type == 4; }

double contentWidthFor(const SystemMsgModel& m) {
    // On a 375-point screen the text gets 255 points beside buttons and 325 without. The bubble is
    // 345 wide and its buttons start at 275, so text starting at 10 ends at 265 and leaves a gap
    // of 10.
    return kqtheme::screenWidth() - (takesButtons(m.msgType) ? 120 : 50);
}

// The content label: every line the text needs (a notice such as an add-on appointment carries
// what the user must show at the hospital).
void styleContentLabel(platform::Label* l) {
    // Shared by the visible label and the measuring one. A font or wrap mode set on only one of
    // them would make the computed height wrong for the drawn text.
    l->setFont(ThemeFont::ThemeFont12());
    l->setNumberOfLines(0);
    l->setLineBreakMode(platform::LineBreakMode::WordWrap);
    l->setTextAlignment(Qt::AlignLeft);
}

// Measured the way the content label lays out and draws its lines.
double contentHeightFor(const SystemMsgModel& m) {
    platform::Label measure;
    styleContentLabel(&measure);
    measure.setText(m.sysMsgContent);
    // Rounded up so that a fractional height, say 28.3, becomes 29 and the last line is not cut.
    return std::ceil(measure.sizeThatFits(QSizeF(contentWidthFor(m), 0)).height());
}

QList<SystemMsgModel> storedMessages() { return SystemMsgModel::queryAllSystemMsgModel(); }

// The bubble picture stretched with 10-point caps on all four sides.
class SystemBubbleBackground : public QWidget {
public:
    explicit SystemBubbleBackground(QWidget* parent) : QWidget(parent), m_image(platform::imageNamed(QStringLiteral("system_msg_bg"))) {
        setObjectName(QStringLiteral("backImageView"));
    }
protected:
    void paintEvent(QPaintEvent*) override {
        // Without the picture the row still works, only with no bubble behind the text.
        if (m_image.isNull()) return;
        QPainter p(this);
        // The caps are 10 points on screen but have to be cut from the picture in its own pixels:
        // at a ratio of 2 that is 20 pixels. The ratio is reset on a copy, which leaves m_image as
        // loaded.
        const double dpr = m_image.devicePixelRatio();
        const int cap = int(10 * dpr);
        QPixmap source = m_image;
        source.setDevicePixelRatio(1);
        qDrawBorderPixmap(&p, rect(), QMargins(10, 10, 10, 10), source, source.rect(), QMargins(cap, cap, cap, cap));
    }
private:
    QPixmap m_image;
};
} // namespace

// ---- row ----

SystemMessageTableViewCell::SystemMessageTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    m_date = new platform::Label(this);
    m_date->setObjectName(QStringLiteral("systemMessageDate"));
    m_date->setFont(ThemeFont::ThemeFont12());
    m_date->setTextAlignment(Qt::AlignHCenter);
    paintLabel(m_date, QColor(183, 183, 183));
    m_bubble = new QWidget(this);
    m_back = new SystemBubbleBackground(m_bubble);
    m_title = new platform::Label(m_bubble);
    m_title->setObjectName(QStringLiteral("messageTitle"));
    m_title->setFont(ThemeFont::ThemeFont14());
    paintLabel(m_title, QColor(33, 33, 33));
    m_content = new platform::Label(m_bubble);
    m_content->setObjectName(QStringLiteral("messageContent"));
    styleContentLabel(m_content);
    paintLabel(m_content, QColor(153, 153, 153));
    QPointer<SystemMessageTableViewCell> self(this);
    // The tag is captured by value and passed on to buttonAction, so 0 and 1 here are the answers
    // accept and refuse. The guarded pointer covers a tap handled after the row is gone.
    auto makeButton = [&](const char* name, int tag) {
        auto* b = new platform::Button(m_bubble);
        b->setObjectName(QString::fromLatin1(name));
        b->setTag(tag);
        b->setTitleFont(ThemeFont::fontWithSize(11));
        b->setTitleColor(Qt::white);
        b->setCornerRadius(4);
        b->hide();
        b->addTarget(platform::ControlEvent::TouchUpInside, [self, tag](platform::Button*) {
            if (self) self->buttonAction(tag);
        });
        return b;
    };
    m_accept = makeButton("acceptButton", 0);
    // Set once, since no state changes this colour. The other button doubles as a status badge and
    // gets its colour with each model.
    m_accept->setBackgroundColor(kqtheme::appGreen());
    m_reject = makeButton("rejectButton", 1);
}

// The 90 is made of 32 above the bubble (10 margin, 12 date, 10 gap), 55 of bubble around the text
// and 3 left below. Change it together with the geometry in setSystemMessageModel.
double SystemMessageTableViewCell::heightForModel(const SystemMsgModel& model) { return contentHeightFor(model) + 90; }

void SystemMessageTableViewCell::setSystemMessageModel(const SystemMsgModel& model) {
    // Kept because buttonAction later reads the type, status and id from it.
    m_model = model;
    const double W = kqtheme::screenWidth();
    const double contentHeight = contentHeightFor(model);
    m_date->setText(KQDateHelper::dateToMinuteFromDate(model.sendTime));
    m_title->setText(model.sysMsgTitle);
    m_content->setText(model.sysMsgContent);

    m_date->setGeometry(10, 10, int(W - 20), 12);
    // The text starts 40 below the bubble's top, so the extra 55 leaves 15 under it.
    const int bubbleW = int(W - 30), bubbleH = int(contentHeight + 55);
    m_bubble->setGeometry(15, 10 + 12 + 10, bubbleW, bubbleH);
    m_back->setGeometry(0, 0, bubbleW, bubbleH);
    m_title->setGeometry(10, 15, bubbleW - 20, 15);
    m_content->setGeometry(10, 15 + 15 + 10, int(contentWidthFor(model)), int(std::ceil(contentHeight)));

    // Buttons are 60 by 22 and placed around the bubble's middle. With a text height of 15 the
    // bubble is 70 and mid is 35: accept covers 8 to 30, refuse 40 to 62, and a single button 24
    // to 46.
    const int bx = bubbleW - 10 - 60, mid = bubbleH / 2;
    // Rows are reused, so both buttons are reset first; otherwise an invitation's buttons could
    // remain on a plain notice. A status other than the three handled below leaves them hidden.
    m_accept->hide();
    m_accept->setEnabled(false);
    m_reject->hide();
    m_reject->setEnabled(false);
    if (model.msgType == 2 || model.msgType == 3) {
        if (model.status == QLatin1String("-1")) {
            m_accept->setTitle(QStringLiteral("接受"));
            m_accept->setGeometry(bx, mid - 5 - 22, 60, 22);
            m_accept->show();
            m_accept->setEnabled(true);
            m_reject->setTitle(QStringLiteral("拒绝"));
            m_reject->setBackgroundColor(QColor(114, 114, 114));
            m_reject->setGeometry(bx, mid + 5, 60, 22);
            m_reject->show();
            m_reject->setEnabled(true);
        } else if (model.status == QLatin1String("0") || model.status == QLatin1String("1")) {
            m_reject->setTitle(model.status == QLatin1String("0") ? QStringLiteral("已拒绝") : QStringLiteral("已接受"));
            m_reject->setBackgroundColor(QColor(183, 183, 183));
            m_reject->setGeometry(bx, mid - 11, 60, 22);
            m_reject->show();
        }
    } else if (model.msgType == 4) {
        m_reject->setTitle(QStringLiteral("查看"));
        m_reject->setBackgroundColor(QColor(183, 183, 183));
        m_reject->setGeometry(bx, mid - 11, 60, 22);
        m_reject->show();
        m_reject->setEnabled(true);
    }
    resize(int(W), int(heightForModel(model)));
}

void SystemMessageTableViewCell::buttonAction(int tag) {
    if (m_model.msgType != 2 && m_model.msgType != 3) return;
    // The method is public, so the open state is checked here as well and not just through the
    // enabled buttons.
    if (m_model.status != QLatin1String("-1")) return;
    // Tag and status run opposite ways: tag 0 (accept) sends "1", tag 1 (refuse) sends "0", the
    // same values the stored status uses.
    const QString status = tag == 0 ? QStringLiteral("1") : QStringLiteral("0");
    const QString prompt = tag == 0 ? (m_model.msgType == 2 ? QStringLiteral("您只能加入一个团队，确定要加入？")
                                                            : QStringLiteral("您确定要接受？"))
                                    : QStringLiteral("您确定要拒绝？");
    // The alert and the request outlive this call, and the row may show another notice by then, so
    // they work on copies of the id and status and never touch the cell.
    const QString id = m_model.sysMsgId;
    platform::AlertController::showAlert(prompt, QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
                                         [id, status](int index) {
        // Index 1 is the confirming button; with any other nothing is sent.
        if (index != 1) return;
        platform::ProgressHUD::show(QStringLiteral("处理中..."));
        KQNetWorkApi::startRequestWithParams(
            QJsonObject{{QStringLiteral("sysMsgId"), id}, {QStringLiteral("status"), status}},
            KQWebHost::systemMessageOperationUrl(), QStringLiteral("系统消息对应的业务操作"), 1, 0,
            [](const QJsonValue&, bool) {
                platform::ProgressHUD::showSuccess(QStringLiteral("处理成功！"));
                // An open screen observes this and pulls again; the row's new status comes from
                // that pull.
                notify::post(SystemMessagesChanged{});
            },
            [](const QJsonValue&) { platform::ProgressHUD::showError(QStringLiteral("处理失败！请稍后重试")); });
    });
}

// ---- screen ----

SystemMessageViewController::SystemMessageViewController() : CommonTableViewController(true, false) {
    setTitle(QStringLiteral("系统消息"));
}

SystemMessageViewController::~SystemMessageViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void SystemMessageViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<SystemMessageViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView()->registerCell(kSystemCellId, [] { return new SystemMessageTableViewCell(); });
    // Stored rows are requested before the pull starts, so there can be something to read while
    // the network answers.
    loadCachedData();
    if (refreshHeaderView()) refreshHeaderView()->beginRefreshing();
    else refreshHeader();
    notify::observe<SystemMessagesChanged>(this, [self] {
        if (self) self->refreshHeader();
    });
    // A notice that arrives while the screen is open moves the system-message conversation: pull it.
    notify::observe<EventsReceived>(this, [self](const EventsReceived& n) {
        if (!self) return;
        const QList<KQEventModel>& events = n.events;
        // Type 5 is the system-message conversation. Deleted entries do not count, and one match
        // is enough because a single pull fetches everything new.
        if (std::any_of(events.begin(), events.end(), [](const KQEventModel& e) { return e.eventType == 5 && e.deleteFlag == 0; }))
            self->refreshHeader();
    });
}

void SystemMessageViewController::showMessages(const QList<SystemMsgModel>& list) {
    // Tells a cache read still under way that a newer list is on screen. The signed-out case
    // passes through here too, so late cached rows cannot reappear after the list was emptied.
    ++m_shownPulls;
    m_messages = list;
    tableView()->reloadData();
}

void SystemMessageViewController::loadCachedData() {
    QPointer<SystemMessageViewController> self(this);
    // Remembered before the read starts. If it is 0 here and 1 when the rows arrive, a pull was
    // shown in between and the rows are dropped.
    const quint64 shown = m_shownPulls;
    KQUtils::executeGlobalQueue([self, shown] {
        const QList<SystemMsgModel> list = storedMessages();
        KQUtils::executeMainQueue([self, shown, list] {
            // A pulled list that arrived first already shows the stored rows.
            if (!self || shown != self->m_shownPulls) return;
            // Rows are appended, not replaced, so this has to run on a list that is still empty,
            // as it does from viewDidLoad.
            self->m_messages += list;
            UITableView::showEmptyView(self->tableView(), self->m_messages.isEmpty());
            self->tableView()->reloadData();
        });
    });
}

void SystemMessageViewController::refreshHeader() {
    const QString uid = KQUtils::currentUserId();
    // Each refresh outdates the ones before it; their replies are ignored, and the latest one ends
    // the refresh indicator. It is raised before the user check, so signing out also cancels a
    // pull under way.
    const quint64 generation = ++m_generation;
    if (uid.isEmpty()) {
        endRefreshing();
        showMessages({});
        UITableView::showEmptyView(tableView(), true);
        return;
    }
    QPointer<SystemMessageViewController> self(this);
    // Common end of a pull. A failure keeps the rows already shown and brings up the empty view
    // only when there are none. It reads m_messages, so showMessages has to come first.
    auto finish = [self, generation](bool ok) {
        if (!self || generation != self->m_generation) return;
        if (ok) UITableView::showEmptyView(self->tableView(), self->m_messages.isEmpty(), QStringLiteral("暂无系统消息"));
        else if (self->m_messages.isEmpty()) UITableView::showEmptyView(self->tableView(), true);
        self->endRefreshing();
    };
    KQUtils::executeGlobalQueue([self, generation, uid, finish] {
        // Stays unset when nothing is stored, and the service is then asked without a starting
        // time.
        std::optional<qint64> lastSyncTime;
        if (const auto last = SystemMsgModel::queryLastSystemMsgModel()) lastSyncTime = last->lastModifyTime;
        chat::service::systemMessages(lastSyncTime,
            [self, generation, uid, finish](const std::optional<QList<SystemMsgModel>>& received) {
                if (!self || generation != self->m_generation) return;
                // No list, or a different user signed in since the request: nothing is saved and
                // the rows stay as they are.
                if (!received || KQUtils::currentUserId() != uid) {
                    finish(true);
                    return;
                }
                QList<SystemMsgModel> list = *received;
                // Newest first by the sent time's text; notices of the same second by their full time.
                std::stable_sort(list.begin(), list.end(), [](const SystemMsgModel& a, const SystemMsgModel& b) {
                    return a.sendTime != b.sendTime ? a.sendTime > b.sendTime : a.lastModifyTime > b.lastModifyTime;
                });
                KQUtils::executeGlobalQueue([self, generation, uid, list, finish]() mutable {
                    QJsonArray ids;
                    for (SystemMsgModel& m : list) {
                        if (m.sysMsgId.isEmpty()) continue;
                        // The owner is stamped with the user the pull was started for;
                        // saveSystemMsg refuses a record without one.
                        m.currentUserId = uid;
                        ids.append(m.sysMsgId);
                        SystemMsgModel::saveSystemMsg(m);
                    }
                    // Sent after the loop, so no id is acknowledged before its save was attempted.
                    // A pull with nothing new sends no receipt.
                    if (!ids.isEmpty()) chat::service::systemMessageReceipt(ids);
                    // The pull may carry only changes, so the full list is read again: with 50
                    // stored, one new notice and one changed one give 51 rows, not 2 or 52.
                    const QList<SystemMsgModel> all = storedMessages();
                    KQUtils::executeMainQueue([self, generation, all, finish] {
                        if (!self || generation != self->m_generation) return;
                        self->showMessages(all);
                        finish(true);
                    });
                });
            },
            [finish](const QJsonValue&) { finish(false); });
    });
}

platform::TableViewCell* SystemMessageViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // The cast relies on viewDidLoad having registered this identifier with
    // SystemMessageTableViewCell.
    auto* cell = static_cast<SystemMessageTableViewCell*>(table.dequeueReusableCell(kSystemCellId));
    if (ip.row >= 0 && ip.row < m_messages.size()) cell->setSystemMessageModel(m_messages.at(ip.row));
    return cell;
}

double SystemMessageViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    // The table may ask about a row that a shorter list no longer has; it gets height 0.
    if (ip.row < 0 || ip.row >= m_messages.size()) return 0;
    return SystemMessageTableViewCell::heightForModel(m_messages.at(ip.row));
}
