#include "inquiry/InquiryResultViewController.h"
#include "chat/ChatService.h"

#include "chat/ChatService.h"
#include "core/model/KQMessage.h"
#include "core/route/ChatRoutes.h"
#include "inquiry/InquiryFormViewController.h"
#include "inquiry/KQInquiryDetailDoctor.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/badges/KQBadgeView.h"
#include "ui/buttons/KQBarButtons.h"

#include <QApplication>

namespace {
constexpr double kResultBarArea = 64;
constexpr double kSegmentBarHeight = 44;
}

InquiryResultViewController::InquiryResultViewController(QObject* parent) : platform::ViewController(parent) {}

InquiryResultViewController::~InquiryResultViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void InquiryResultViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setExtendedLayoutIncludesOpaqueBars(true);
    setAutomaticallyAdjustsScrollViewInsets(false);
    const KQInquiryScreenDoctor doctor = KQInquiryScreenDoctor::fromVariant(m_doctor);
    setTitle(QStringLiteral("%1 咨询").arg(doctor.doctorName));
    QPointer<InquiryResultViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));

    notify::observe<MessagesStored>(this, [self](const MessagesStored& n) {
        if (self) self->recieveIM(n.messages);
    });


    const qint64 unread = chat::service::queryUnreadMessagesCountWithRecordId(m_inquiryStreamFormId);

    const double w = view()->width() > 0 ? view()->width() : 375;
    const double h = view()->height() > kResultBarArea ? view()->height() : 667;
    m_segmentView = new KQSegmentView({QStringLiteral("症状详情"), QStringLiteral("会话")},
                                      QRectF(0, kResultBarArea, w, h - kResultBarArea), view());
    const double pageH = h - kResultBarArea;

    // Page 0: the inquiry's form.
    {
        auto* form = new InquiryFormViewController;
        form->setInquiryStreamFormId(m_inquiryStreamFormId);
        form->setDoctorId(doctor.doctorId);
        form->setDoctorName(doctor.doctorName);
        form->setTopViewHeight(kSegmentBarHeight);
        form->setSegmentView(m_segmentView.data());
        form->formLoadedBlock = [self](qint64 status) {
            if (self) self->formLoaded(status);
        };
        m_inquiryFormVc = form;
        addChildViewController(m_inquiryFormVc);
        platform::View::addSubview(m_segmentView->scrollView(), m_inquiryFormVc->view());
        platform::View::setFrame(m_inquiryFormVc->view(), QRectF(0, 0, w, pageH));
    }

    m_segmentView->setSelectedBlock([self](qint64 index) {
        if (!self) return;
        if (index == 1) {
            if (self->m_chatTitleLabel) UIView::kq_showWithBadgeModel(self->m_chatTitleLabel, nullptr);
            chat::service::markReadWithRecordId(self->m_inquiryStreamFormId);
        }
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    });

    // Page 1: the conversation.
    m_chatVc = route::make(ChatRoute{.recordId = m_inquiryStreamFormId,
                                     .recordType = 1,
                                     .title = doctor.doctorName,
                                     .topViewHeight = kSegmentBarHeight});
    if (m_chatVc) {
        addChildViewController(m_chatVc);
        platform::View::addSubview(m_segmentView->scrollView(), m_chatVc->view());
        platform::View::setFrame(m_chatVc->view(), QRectF(w, 0, w, pageH));
    }

    platform::View::addSubview(view(), m_segmentView);
    if (m_segmentView->titleLabelArray().size() > 1) m_chatTitleLabel = m_segmentView->titleLabelArray().at(1);

    if (unread >= 1) {
        m_segmentView->scrollToIndex(1);
        m_segmentView->scrollView()->setContentOffset(QPointF(w, 0), true);
    } else {
        m_segmentView->scrollToIndex(0);
        m_segmentView->scrollView()->setContentOffset(QPointF(0, 0), true);
    }
}

bool InquiryResultViewController::hasChatBadge() const {
    return m_chatTitleLabel && UIView::kq_badgeModel(m_chatTitleLabel) != nullptr;
}

void InquiryResultViewController::formLoaded(qint64 status) {
    switch (status) {
    case 1:
    case 4:
    case 5:
        chat::service::setChatFinished(m_chatVc, false);
        navigationItem()->setRightBarButtonItem(nullptr);
        break;
    case 2:
        chat::service::setChatFinished(m_chatVc, false);
        break;
    case 3:
        chat::service::setChatFinished(m_chatVc, true);
        navigationItem()->setRightBarButtonItem(nullptr);
        break;
    default:
        break;
    }
}

void InquiryResultViewController::recieveIM(const QList<KQMessage>& messages) {
    if (!m_segmentView || m_segmentView->selectedSegmentIndex() != 0 || !m_chatTitleLabel) return;
    for (const KQMessage& m : messages) {
        if (m.recordId == m_inquiryStreamFormId && m.isRead == 0) {
            UIView::kq_showWithBadgeModel(m_chatTitleLabel, KQBadgeModel::badgeModelWithType(KQBadgeModel::Dot));
            return;
        }
    }
}
