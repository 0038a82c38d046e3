/*
 * Shows a status panel above an embedded chat and keeps the panel in step with the server. load()
 * first asks the chat service for sync parameters and passes them to request(); the answer is
 * stored, shown by refreshInterface(), and its messages are handed to the chat service. When new
 * messages reach the store, messagesArrived() decides whether the state has to be loaded again,
 * and m_loading and m_loadAgain keep these loads from overlapping. The record id, service type and
 * doctor have to be set before the view loads, because viewDidLoad() builds the panel and the chat
 * from them.
 */
#include "inquiry/InquiryAdviceViewController.h"
#include "chat/ChatService.h"
#include "inquiry/InquiryService.h"

#include "core/model/KQMessage.h"
#include "core/route/ChatRoutes.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "inquiry/InquiryAdviceInfoView.h"
#include "inquiry/InquiryFormViewController.h"
#include "inquiry/KQInquiryDetailDoctor.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"

#include <QJsonArray>
#include <algorithm>

namespace {
// Height left free at the top. The panel lies at 64 to 159 and the chat takes the rest: in a view
// 667 high it gets 667 - 64 - 95 = 508.
constexpr double kBarArea = 64;
}

InquiryAdviceViewController::InquiryAdviceViewController(QObject* parent) : platform::ViewController(parent) {}

InquiryAdviceViewController::~InquiryAdviceViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The two numberings differ: service type 2 is record type 3, and 3 is 2, while 1 stays 1. Passing
// a service type on unconverted would open the chat with the wrong type.
qint64 InquiryAdviceViewController::chatRecordTypeForServiceType(qint64 serviceType) {
    switch (serviceType) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return 0;
    }
}

void InquiryAdviceViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setExtendedLayoutIncludesOpaqueBars(true);
    setAutomaticallyAdjustsScrollViewInsets(false);
    const KQInquiryScreenDoctor& doctor = m_doctor;
    setTitle(doctor.doctorName);
    platform::View::setBackgroundColor(view(), platform::Color::rgb(232, 236, 236));
    // The callbacks below can run after the screen is gone, so they hold it weakly and check it
    // first.
    QPointer<InquiryAdviceViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        self->endChatEditing();
        if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));

    m_adviceView = new InquiryAdviceInfoView(view()->width() > 0 ? view()->width() : 375, view());
    m_adviceView->setServiceType(m_serviceType);
    m_adviceView->setFormButtonBlock([self] {
        if (self) self->openForm();
    });

    m_chat = route::make(ChatRoute{.recordId = m_recordId,
                                   .recordType = chatRecordTypeForServiceType(m_serviceType),
                                   .finished = m_isChatFinished,
                                   .title = doctor.doctorName,
                                   .topViewHeight = InquiryAdviceInfoView::viewHeight()});
    if (m_chat) {
        // The chat's appearance follows this screen's.
        addChildViewController(m_chat);
        platform::View::addSubview(view(), m_chat->view());
        // The chat is added after the panel and would cover it, so it is put at the bottom of the
        // stacking order.
        m_chat->view()->lower();
    }
    viewDidLayoutSubviews();

    load();
    notify::observe<MessagesStored>(this, [self](const MessagesStored& n) {
        if (self) self->messagesArrived(n.messages);
    });

}

// Starts a reload if at least one message belongs to this inquiry, comes from someone else and was
// not in an answer already loaded. Without the last test, the messages this screen itself passes
// to the store would set off another load each time.
void InquiryAdviceViewController::messagesArrived(const QList<KQMessage>& messages) {
    const QString me = KQUtils::currentUserId();
    const bool answered = std::any_of(messages.begin(), messages.end(), [&](const KQMessage& m) {
        // The messages of this screen's own answer are already counted in the state it holds.
        return m.recordId == m_recordId && m.senderId != me && !m_loadedMessageIds.contains(m.messageId);
    });
    if (!answered) return;
    if (m_loading) {
        // The request under way may have been answered before this message, so one more load is
        // noted for when it ends; several messages in the meantime still cause one load.
        m_loadAgain = true;
        return;
    }
    load(true);
}

void InquiryAdviceViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const double w = view()->width();
    const double h = view()->height();
    const double panel = InquiryAdviceInfoView::viewHeight();
    if (m_adviceView) platform::View::setFrame(m_adviceView, QRectF(0, kBarArea, w, panel));
    if (m_chat && m_chat->viewIfLoaded())
        platform::View::setFrame(m_chat->viewIfLoaded(), QRectF(0, kBarArea + panel, w, std::max(0.0, h - kBarArea - panel)));
}

void InquiryAdviceViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    chat::service::markReadWithRecordId(m_recordId);
}

void InquiryAdviceViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void InquiryAdviceViewController::endChatEditing() {
    if (m_chat) platform::endEditing(m_chat->viewIfLoaded());
}

void InquiryAdviceViewController::openForm() {
    endChatEditing();
    // The form names the loaded inquiry; before the state has arrived there is nothing to open.
    if (!m_inquiryModel || m_inquiryModel->inquiryStreamFormId.isEmpty() || !navigationController()) return;
    auto* form = new InquiryFormViewController;
    form->setDoctorId(m_doctor.doctorId);
    form->setDoctorName(QStringLiteral("问诊详情"));
    form->setInquiryStreamFormId(m_inquiryModel->inquiryStreamFormId);
    form->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(form, true);
}

void InquiryAdviceViewController::load(bool again) {
    m_loading = true;
    // Cleared at the start, so that it records just the messages that arrive during this load.
    m_loadAgain = false;
    QPointer<InquiryAdviceViewController> self(this);
    const QString recordId = m_recordId;
    chat::service::querySyncParameters(recordId, QStringLiteral("InquiryId"), [self, again](const QJsonObject& params) {
        if (self) self->request(params, again);
    });
}

// With `again` set the request runs quietly: no indicator, and a failure leaves the screen as it
// is. Each path that still finds the screen ends in done(), or m_loading would stay true and block
// later loads.
void InquiryAdviceViewController::request(const QJsonObject& params, bool again) {
    if (!again) navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<InquiryAdviceViewController> self(this);
    // Whatever the answer, a doctor's message that arrived meanwhile asks for the state once more.
    auto done = [self] {
        if (!self) return;
        self->m_loading = false;
        if (self->m_loadAgain) self->load(true);
    };
    inquiry::service::inquiryDetail(
        params,
        [self, again, done](std::optional<InquiryAdviceModel> record) {
            if (!self) return;
            if (!again) navigationItem::hideIndicatorView(self->navigationItem());
            if (!record) {
                if (!again) self->failAndLeave();
                done();
                return;
            }
            // Saving also writes the user's id into the record, so it comes before the copy into
            // m_inquiryModel.
            record->saveAsOnlyRowOfCurrentUser();
            self->m_inquiryModel = *record;
            self->refreshInterface();
            done();
        },
        [self, again, done](const QJsonValue&) {
            if (!self) return;
            if (!again) {
                navigationItem::hideIndicatorView(self->navigationItem());
                self->failAndLeave();
            }
            done();
        });
}

void InquiryAdviceViewController::failAndLeave() {
    KQUtils::showHudError(QStringLiteral("加载问诊详情失败"));
    QPointer<InquiryAdviceViewController> self(this);
    KQUtils::executeMainQueue([self] {
        platform::NavigationController* nav = self ? self->navigationController() : nullptr;
        // During the delay the user may have gone back or opened another screen; popping without
        // this check would remove the wrong one.
        if (nav && nav->topViewController() == self) nav->popViewControllerAnimated(true);
    }, 1.0);
}

void InquiryAdviceViewController::refreshInterface() {
    if (!m_inquiryModel) return;
    if (m_adviceView) m_adviceView->setInquiryModel(*m_inquiryModel);
    QList<KQMessage> messages;
    for (const QJsonObject& o : m_inquiryModel->recordDetailDTOList) {
        messages.append(KQMessage::fromServerJson(o));
        // The ids are noted before the messages go to the store, so that messagesArrived() already
        // knows them when the store announces them.
        m_loadedMessageIds.insert(messages.back().messageId);
    }
    chat::service::receiveMessages(messages, true);
}
