/*
 * Shows a hint text and a three-column grid of square tiles: the diseases first, the way back to
 * the first visit last. viewDidLoad builds the bar, the scroll view and, through loadDiseaseData,
 * the tiles; viewDidLayoutSubviews gives them their places. A tap reaches tileTapped, which keeps
 * at most one tile selected and then either swaps this screen for the first-visit route or hands
 * the tile's title to selectDiseaseNamed. Both ways pass on the inquiry form id and the doctor's
 * id and name, so the opener has to set these before a tap.
 */
#include "followup/SelectSubsequentVisitViewController.h"

#include "core/session/NimbUser.h"
#include "followup/SetSubsequentVisitFormAgent.h"
#include "followup/SetSubsequentVisitFormViewController.h"
#include "followup/SetSubsequentVisitFormModel.h"
#include "core/route/InquiryRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QVariant>

namespace {
// Serves as the tile's title and as the mark by which tileTapped knows that tile, so the two uses
// must stay the same text.
const char* const kBackToFirstVisit = "返回初诊";
constexpr double kHintTop = 25, kTileGap = 15, kTileTop = 25;
} // namespace

SelectSubsequentVisitViewController::SelectSubsequentVisitViewController(QObject* parent) : platform::ViewController(parent) {
    // The screen draws its own bar in viewDidLoad, so the navigation controller's bar stays
    // hidden.
    setPrefersNavigationBarHidden(true);
}

void SelectSubsequentVisitViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    const double W = kqtheme::screenWidth();
    m_navigationView = new KQNavigationBar(QRectF(0, 0, W, 64), view());
    m_navigationView->setTitle(QStringLiteral("选择疾病"));
    // The block may outlive the screen; the QPointer turns null once the screen is destroyed.
    QPointer<SelectSubsequentVisitViewController> self(this);
    m_navigationView->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_navigationView->show();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->show();
    // Needs m_scrollView, which takes the hint and the tiles as subviews.
    loadDiseaseData();
}

void SelectSubsequentVisitViewController::loadDiseaseData() {
    // The age is read once here, so the tiles stay as they are if it changes while the screen is
    // open.
    m_diseaseList = SetSubsequentVisitFormAgent::diseaseNames(NimbUser::sharedInstance().age());
    m_hint = new platform::Label(QStringLiteral("请选择确诊症状, 填写表格, 如需快速问医, 请选择复诊中任意一个疾病, "
                                                "填写“咨询目的”（跳过症状描述）进行直接咨询"));
    m_hint->setFont(ThemeFont::ThemeFont15());
    m_hint->setTextColor(kqtheme::rgb(150, 128, 47));
    m_hint->setTextAlignment(Qt::AlignHCenter);
    m_hint->setNumberOfLines(0);
    m_scrollView->addSubview(m_hint);
    m_hint->show();
    QStringList titles = m_diseaseList;
    titles << QString::fromUtf8(kBackToFirstVisit);
    QPointer<SelectSubsequentVisitViewController> self(this);
    for (int i = 0; i < titles.size(); ++i) {
        auto* tile = new platform::Button();
        // The back tile is the last title: with five diseases it is i = 5, and with an empty
        // disease list it is the single tile, i = 0.
        const bool back = i == titles.size() - 1;
        tile->setObjectName(back ? QStringLiteral("backToFirstVisitTile") : QStringLiteral("diseaseTile%1").arg(i));
        tile->setTitle(titles[i]);
        tile->setTitleFont(ThemeFont::ThemeFont15());
        tile->setTitleColor(back ? QColor(Qt::white) : kqtheme::appGreen());
        tile->setBackgroundColor(back ? kqtheme::appGreen() : QColor(Qt::white));
        tile->setBackgroundColor(kqtheme::rgb(40, 163, 224, back ? 1.0 : 0.1), platform::ControlState::Selected);
        tile->setCornerRadius(6);
        tile->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) { if (self) self->tileTapped(b); });
        m_scrollView->addSubview(tile);
        tile->show();
        m_tiles << tile;
    }
}

void SelectSubsequentVisitViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_navigationView, QRectF(0, 0, W, 64));
    m_scrollView->setFrame(QRectF(0, 64, W, H - 64));
    // The width goes in first and the height is left to sizeToFit; the tiles below start from the
    // height that results.
    platform::View::setFrame(m_hint, QRectF(15, kHintTop, W - 30, 0));
    m_hint->sizeToFit();
    const double hintBottom = kHintTop + m_hint->height();
    // The 60 is two margins and two gaps of 15 each. With W = 375 a tile is 105 wide, the columns
    // start at 15, 135 and 255, and the last one ends at 360.
    const double side = (W - 60) / 3;
    double bottom = hintBottom;
    for (int i = 0; i < m_tiles.size(); ++i) {
        // The remainder of i gives the column and the quotient the row: i = 4 is the second column
        // of the second row.
        const QRectF frame(15 + (i % 3) * (side + kTileGap), hintBottom + kTileTop + (i / 3) * (side + kTileGap), side, side);
        m_tiles[i]->setFrame(frame);
        bottom = frame.bottom();
    }
    m_scrollView->setContentSize(QSizeF(W, bottom + 20));
}

void SelectSubsequentVisitViewController::tileTapped(platform::Button* tile) {
    if (!tile) return;
    if (tile == m_selectView) {
        // The chosen tile again: forget it; the next tap opens its form again.
        tile->setSelected(false);
        m_selectView = nullptr;
        m_selectDisease.clear();
        return;
    }
    // The old tile must be cleared before m_selectView moves on, or two tiles would look selected.
    if (m_selectView) m_selectView->setSelected(false);
    tile->setSelected(true);
    m_selectView = tile;
    m_selectDisease = tile->title();
    if (m_selectDisease == QString::fromUtf8(kBackToFirstVisit)) {
        // The first-visit choice of the same inquiry takes this screen's place.
        platform::NavigationController* nav = navigationController();
        // Held in a local because the route is opened after the pop, when this screen has left the
        // stack. Pop and open both run without animation, so the change looks like one step.
        if (!nav) return;
        nav->popViewControllerAnimated(false);
        route::open(nav, FirstVisitRoute{m_inquiryStreamFormId, m_doctorId, m_doctorName}, false);
        return;
    }
    selectDiseaseNamed(m_selectDisease);
}

void SelectSubsequentVisitViewController::selectDiseaseNamed(const QString& disease) {
    const bool child = SetSubsequentVisitFormAgent::usesChildrenList(NimbUser::sharedInstance().age());
    std::shared_ptr<SetSubsequentVisitFormModel> form =
        child ? SetSubsequentVisitFormAgent::getChildrenSubsequentVisitFormModelWithDisease(disease)
              : SetSubsequentVisitFormAgent::getSetSubsequentVisitFormModelWithDisease(disease);
    // Leaving here does not undo the selection made in tileTapped, so the next tap on the same
    // tile clears it and the one after that tries again.
    if (!form || !navigationController()) return;
    form->setInquiryStreamFormId(m_inquiryStreamFormId);
    form->setDiseaseName(disease);
    auto* next = new SetSubsequentVisitFormViewController;
    // The form and the doctor are set before the push, so the form screen has them when it loads
    // its view.
    next->setFormModel(form);
    next->setDoctorId(m_doctorId);
    next->setDoctorName(m_doctorName);
    next->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(next, true);
}
