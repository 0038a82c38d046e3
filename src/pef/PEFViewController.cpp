#include "pef/PEFViewController.h"

#include "pef/PEFHistoryViewController.h"
#include "pef/PEFNavigation.h"
#include "pef/PEFRequests.h"
#include "pef/PEFRules.h"
#include "pef/TodayPEFViewController.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QResizeEvent>
#include <cmath>

KESTOVA_REGISTER_SCREEN(PEFViewController)

// ---- segment view ----

PEFSegmentView::PEFSegmentView(const QStringList& titles, QWidget* parent) : QWidget(parent), m_titles(titles) { build(); }

PEFSegmentView::PEFSegmentView(const QDateTime& date, QWidget* parent) : QWidget(parent) {
    m_titleText = KQDateHelper::stringWithDate(date, QStringLiteral("yyyy年MM月dd日"));
    build();
}

void PEFSegmentView::build() {
    setObjectName(QStringLiteral("segmentControl"));
    m_bar = new QWidget(this);
    platform::View::setBackgroundColor(m_bar, pef::green());
    if (m_titles.isEmpty()) {
        auto* title = new platform::Label(m_bar);
        title->setObjectName(QStringLiteral("segmentDateTitle"));
        title->setText(m_titleText);
        title->setFont(ThemeFont::fontWithSize(18));
        title->setTextColor(Qt::white);
        title->setTextAlignment(Qt::AlignHCenter);
        m_tabs << title;
    } else {
        for (int i = 0; i < m_titles.size(); ++i) {
            auto* b = new platform::Button(platform::Button::ButtonType::Custom, m_bar);
            b->setObjectName(QStringLiteral("segment%1").arg(i));
            b->setTitle(m_titles.at(i));
            b->setTitleFont(ThemeFont::ThemeFont14());
            b->setTitleColor(Qt::white);
            b->setTitleColor(pef::green(), platform::ControlState::Selected);
            b->setBackgroundColor(pef::green());
            b->setBackgroundColor(Qt::white, platform::ControlState::Selected);
            b->setBorderColor(Qt::white);
            b->setBorderWidth(1);
            b->addTarget(platform::ControlEvent::TouchUpInside, [this, i](platform::Button*) { scrollToIndex(i); });
            m_tabs << b;
        }
    }
    m_pages = new platform::ScrollView(this);
    m_pages->setObjectName(QStringLiteral("segmentPages"));
    m_pages->setPagingEnabled(!m_titles.isEmpty());
    m_pages->setScrollEnabled(!m_titles.isEmpty());
    m_pages->setShowsHorizontalScrollIndicator(false);
    m_pages->setShowsVerticalScrollIndicator(false);
    m_pages->setDelegate(this);
}

void PEFSegmentView::resizeEvent(QResizeEvent*) {
    const double W = width(), H = height();
    platform::View::setFrame(m_bar, QRectF(0, 0, W, 44));
    if (m_titles.isEmpty()) {
        if (!m_tabs.isEmpty()) platform::View::setFrame(m_tabs.first(), QRectF(50, 0, W - 100, 44));
    } else {
        const double tw = 90, total = tw * m_titles.size();
        for (int i = 0; i < m_tabs.size(); ++i) platform::View::setFrame(m_tabs[i], QRectF((W - total) / 2 + i * tw, 8, tw, 28));
    }
    if (m_back) platform::View::setFrame(m_back, QRectF(0, 0, 44, 44));
    if (m_right) platform::View::setFrame(m_right, QRectF(W - 15 - 30, 2, 30, 40));
    m_pages->setFrame(QRectF(0, 44, W, H - 44));
    m_pages->setContentSize(QSizeF(W * std::max<qsizetype>(1, m_titles.size()), H - 44));
    for (QWidget* page : m_pages->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRectF f = platform::View::frame(page);
        const int index = W > 0 ? int(std::lround(f.x() / std::max(1.0, f.width()))) : 0;
        platform::View::setFrame(page, QRectF(index * W, 0, W, H - 44));
    }
    if (m_index >= 0) m_pages->setContentOffset(QPointF(m_index * W, 0));
}

void PEFSegmentView::scrollToIndex(int index) {
    m_index = index;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (auto* b = qobject_cast<platform::Button*>(m_tabs[i])) b->setSelected(i == index);
    if (!m_titles.isEmpty()) m_pages->setContentOffset(QPointF(index * m_pages->width(), 0), true);
    if (selectedBlock) selectedBlock(index);
}

void PEFSegmentView::scrollViewDidEndDecelerating(platform::ScrollView& sv) {
    if (m_titles.isEmpty() || sv.width() <= 0) return;
    const int index = int(std::lround(sv.contentOffset().x() / sv.width()));
    if (index != m_index) scrollToIndex(index);
}

void PEFSegmentView::scrollViewDidEndDragging(platform::ScrollView& sv, bool willDecelerate) {
    if (!willDecelerate) scrollViewDidEndDecelerating(sv);
}

void PEFSegmentView::addBackButtonWithCompletionBlock(std::function<void()> block) {
    auto* b = new platform::Button(platform::Button::ButtonType::Custom, m_bar);
    b->setObjectName(QStringLiteral("segmentBack"));
    b->setImage(kqtheme::imageNamed(QStringLiteral("navigationBack")));
    b->addTarget(platform::ControlEvent::TouchUpInside, [block](platform::Button*) { if (block) block(); });
    b->show();
    m_back = b;
}

void PEFSegmentView::addRightButtonWithImage(const QString& imageName, std::function<void()> block) {
    auto* b = new platform::Button(platform::Button::ButtonType::Custom, m_bar);
    b->setObjectName(QStringLiteral("segmentRight"));
    b->setImage(kqtheme::imageNamed(imageName));
    b->addTarget(platform::ControlEvent::TouchUpInside, [block](platform::Button*) { if (block) block(); });
    b->show();
    m_right = b;
}

// ---- screen ----

PEFViewController::PEFViewController(QObject* parent) : platform::ViewController(parent) {}

PEFViewController::~PEFViewController() {
    delete m_today;
    delete m_history;
}

void PEFViewController::viewDidLoad() {
    pef::tagScreenView(this, view());
    setPrefersNavigationBarHidden(true);
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    m_statusStrip = new QWidget(view());
    platform::View::setBackgroundColor(m_statusStrip, pef::green());
    m_planDay = !m_dailyId.isEmpty() && m_selectDate.isValid();
    m_segment = m_planDay ? new PEFSegmentView(m_selectDate, view())
                          : new PEFSegmentView({QStringLiteral("今日PEF"), QStringLiteral("PEF历史")}, view());
    platform::View::setFrame(m_segment, QRectF(0, 20, kqtheme::screenWidth(), kqtheme::screenHeight() - 20));
    QPointer<PEFViewController> self(this);
    m_segment->selectedBlock = [self](int index) { if (self) self->selectIndex(index); };
    m_segment->scrollToIndex(0);
    m_segment->addBackButtonWithCompletionBlock([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_segment->addRightButtonWithImage(QStringLiteral("PEFGuide"), [self] {
        if (!self || !self->navigationController()) return;
        platform::ViewController* web = platform::ScreenRegistry::shared().create(QStringLiteral("CommonWebViewController"));
        if (!web) return;
        web->setProperty("url", pef::guideUrl());
        web->setProperty("urlString", pef::guideUrl());
        self->navigationController()->pushViewController(web, true);
    });
    m_segment->show();
}

void PEFViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_statusStrip, QRectF(0, 0, W, 20));
    platform::View::setFrame(m_segment, QRectF(0, 20, W, H - 20));
}

void PEFViewController::selectIndex(int index) {
    const double S = m_segment->width() > 0 ? m_segment->width() : kqtheme::screenWidth();
    const double T = m_segment->height() > 0 ? m_segment->height() : kqtheme::screenHeight() - 20;
    QPointer<PEFViewController> self(this);
    if (index == 0) {
        if (m_today) {
            KQUtils::executeMainQueue([self] { if (self && self->m_today) self->m_today->refreshHeader(); }, 0.3);
            return;
        }
        m_today = new TodayPEFViewController();
        m_today->setRecoveryPlanStreamFormId(m_formId);
        m_today->setAsthmaPlanDailyDataId(m_dailyId);
        m_today->setSelectDate(m_selectDate);
        QWidget* v = m_today->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(0, 0, S, T - 44));
        v->show();
    } else if (index == 1 && !m_planDay) {
        if (m_history) {
            KQUtils::executeMainQueue([self] { if (self && self->m_history) self->m_history->refreshHeader(); }, 0.3);
            return;
        }
        m_history = new PEFHistoryViewController();
        m_history->setRecoveryPlanStreamFormId(m_formId);
        QWidget* v = m_history->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(S, 0, S, T - 44));
        v->show();
    }
}
