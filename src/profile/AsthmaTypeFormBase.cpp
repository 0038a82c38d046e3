/*
 * Builds a yes/no question form as a table and turns its answers into a type code. A subclass
 * calls setupInterface once its view exists; that fills m_cells with one cell per question, and
 * the table reads rows and heights back from that list through this object as data source and
 * delegate. A tap on the bottom button reaches the subclass's doneAction, which can read the
 * answers through currentCode. Row order is the shared contract: the question at index k supplies
 * the matching argument of the type rule.
 */
#include "profile/AsthmaTypeFormBase.h"
#include "ui/buttons/KQBarButtons.h"

#include "core/model/HealthActionModel.h"
#include "core/session/KQUtilsUser.h"
#include "core/model/HealthActionNotifications.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/SaveGuard.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/BlockButton.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/HealthDestinationCell.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/AsthmaTypeStyle.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>

namespace {

using asthmatype::kTypeBackground;

} // namespace

AsthmaTypeFormBase::AsthmaTypeFormBase(QObject* parent) : platform::ViewController(parent) {}

platform::Button* AsthmaTypeFormBase::doneButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

void AsthmaTypeFormBase::setupInterface(const QStringList& questions, const QString& title, const QString& buttonTitle,
                                        double extraBottom) {
    navigationItem()->setTitle(title);
    platform::View::setBackgroundColor(view(), kTypeBackground);
    KQBackBarButton::addBackButton(this);
    m_extraBottom = extraBottom;
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("questionTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, 375, 10));
    m_table->setTableHeaderView(header);
    KQUtils::processTableView(m_table);
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    for (int k = 0; k < questions.size(); ++k) {
        auto* yes = new HealthFactorView;
        yes->setTitle(QStringLiteral("是"));
        // One choice starts selected and both refuse deselection, so a row is not left without an
        // answer.
        yes->setIsSelected(true);
        yes->setCanDisSelect(false);
        // Colours run in pairs and wrap at seven: row 0 takes 0 and 1, row 3 takes 6 and then 7 %
        // 7 = 0.
        yes->setRoundViewColor(palette.value((2 * k) % 7));
        auto* no = new HealthFactorView;
        no->setTitle(QStringLiteral("否"));
        no->setIsSelected(false);
        no->setCanDisSelect(false);
        no->setRoundViewColor(palette.value((2 * k + 1) % 7));
        auto* cell = new HealthDestinationCell(questions.at(k), QString(), {yes, no}, 2);
        cell->setCanMutableSelect(false);
        cell->setObjectName(QStringLiteral("question%1").arg(k));
        m_cells << cell;
    }
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    QPointer<AsthmaTypeFormBase> self(this);
    m_bottom = new HealthBottomButtonView(buttonTitle, {}, view());
    m_bottom->setObjectName(QStringLiteral("typeBar"));
    // Wired here and not through the empty constructor callback, because doneAction takes the
    // tapped button; the guarded pointer ignores a tap once the form is gone.
    m_bottom->doneButton()->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) { if (self) self->doneAction(b); });
    m_bottom->show();
}

void AsthmaTypeFormBase::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), bh = HealthBottomButtonView::viewHeight();
    // With a 600-high view, a 50-high bar and 44 extra, the table gets 506 and the 44 stay free
    // above the bar.
    if (m_table) m_table->setFrame(QRectF(0, 0, W, H - bh - m_extraBottom));
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

platform::TableViewCell* AsthmaTypeFormBase::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // value() yields null for a row outside the list instead of asserting.
    return m_cells.value(ip.row);
}

double AsthmaTypeFormBase::heightForRow(platform::TableView&, platform::IndexPath ip) {
    HealthDestinationCell* c = m_cells.value(ip.row);
    return c ? c->height() : 0;
}

bool AsthmaTypeFormBase::isSelectWithCellIndex(int index) const {
    HealthDestinationCell* c = m_cells.value(index);
    if (!c || c->desList().isEmpty()) return false;
    return c->desList().first()->isSelected();
}

void AsthmaTypeFormBase::chooseAnswer(int index, bool yes) {
    HealthDestinationCell* c = m_cells.value(index);
    if (!c || c->desList().size() < 2) return;
    // Position 0 is "是" and 1 is "否", the order in which setupInterface passes them to the cell.
    c->desList().at(yes ? 0 : 1)->tap();
}

QString AsthmaTypeFormBase::currentCode() const {
    // A missing row counts as "否", since isSelectWithCellIndex returns false for it.
    return profile::asthmaTypeCode(isSelectWithCellIndex(0), isSelectWithCellIndex(1), isSelectWithCellIndex(2),
                                   isSelectWithCellIndex(3));
}
