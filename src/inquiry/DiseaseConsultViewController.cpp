/*
 * Builds a two-tab screen whose pages come from the disease grid route, one filled with the adult
 * names and one with the child names. Loading creates the strip, then the segment control, then
 * the pages, which are placed side by side in the control's scroll content. The frames set at that
 * point are provisional; each layout pass recomputes them from the real view size.
 */
#include "inquiry/DiseaseConsultViewController.h"

#include "core/model/KnowledgeModels.h"
#include "core/route/DiscoverRoutes.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

DiseaseConsultViewController::DiseaseConsultViewController(QObject* parent) : platform::ViewController(parent) {
    // The system bar is hidden because the segment control carries its own back button.
    setPrefersNavigationBarHidden(true);
    setHidesBottomBarWhenPushed(true);
}

QStringList DiseaseConsultViewController::adultDiseases() {
    return {QStringLiteral("慢性咳嗽"), QStringLiteral("慢阻肺"), QStringLiteral("哮喘"), QStringLiteral("鼾症"),
            QStringLiteral("肺小结节"), QStringLiteral("肺栓塞"), QStringLiteral("感冒"), QStringLiteral("肺炎"),
            QStringLiteral("肺癌"), QStringLiteral("间质性肺炎"), QStringLiteral("支气管扩张")};
}

QStringList DiseaseConsultViewController::childDiseases() {
    return {QStringLiteral("急性支气管炎"), QStringLiteral("鼻炎"), QStringLiteral("急性感染性喉炎"),
            QStringLiteral("支气管哮喘"), QStringLiteral("肺炎"), QStringLiteral("急性上呼吸道感染")};
}

void DiseaseConsultViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    m_statusStrip = new QWidget(view());
    platform::View::setBackgroundColor(m_statusStrip, kqtheme::appGreen());
    m_statusStrip->show();
    setUpsegmentControl();
}

void DiseaseConsultViewController::setUpsegmentControl() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    m_segmentControl = new SegmentView({QStringLiteral("成人"), QStringLiteral("儿童")}, QRectF(0, 20, W, H), view());
    m_segmentControl->setObjectName(QStringLiteral("diseaseConsultSegment"));
    // The child page starts one page width to the right of the adult page; the screen width stands
    // in if the control has no width yet.
    const double pageW = m_segmentControl->width() > 0 ? m_segmentControl->width() : W;
    m_adult = makePage(adultDiseases(), 0, 0);
    m_child = makePage(childDiseases(), 1, pageW);
    // The block is stored in the control, so it holds a guarded pointer and does nothing once this
    // controller is gone.
    QPointer<DiseaseConsultViewController> self(this);
    m_segmentControl->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_segmentControl->show();
}

platform::ViewController* DiseaseConsultViewController::makePage(const QStringList& diseases, qint64 doctorType, double x) {
    QList<SelectDiseaseModel> list;
    for (const QString& name : diseases) {
        SelectDiseaseModel m;
        m.sick = name;
        list << m;
    }
    platform::ViewController* page = route::make(SelectDiseaseRoute{list, true, doctorType});
    // Without a page the member stays null, and the layout pass skips it.
    if (!page) return nullptr;
    addChildViewController(page);
    QWidget* v = page->view();
    // In Qt, setParent hides a widget, hence the show() after the frame is set.
    v->setParent(m_segmentControl->scrollView()->contentView());
    platform::View::setFrame(v, QRectF(x, 0, m_segmentControl->width(), std::max(0, m_segmentControl->height() - 44)));
    v->show();
    return page;
}

void DiseaseConsultViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const double W = view()->width(), H = view()->height();
    if (m_statusStrip) platform::View::setFrame(m_statusStrip, QRectF(0, 0, W, 20));
    if (!m_segmentControl) return;
    platform::View::setFrame(m_segmentControl, QRectF(0, 20, W, H - 20));
    // 20 is the strip and 44 the part of the control above its pages: a view 667 high gives a
    // control of 647 and pages of 603. The clamp keeps very small views from producing a negative
    // height.
    const double pageH = std::max(0.0, H - 20 - 44);
    if (m_adult) platform::View::setFrame(m_adult->view(), QRectF(0, 0, W, pageH));
    if (m_child) platform::View::setFrame(m_child->view(), QRectF(W, 0, W, pageH));
}
