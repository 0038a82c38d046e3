/*
 * Lets the user pick asthma triggers as coloured chips, add their own by text, and save the
 * selection. viewDidLoad builds the scroll area and bottom bar and requests the options; the reply
 * fills m_list and builds the chips. A chip writes its state back to m_list by index, and
 * nextAction builds the save request from that list. m_list and m_chips differ in order once the
 * user adds a trigger, so a position in one must not be used in the other.
 */
#include "profile/AsthmaAllergiesViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileService.h"
#include "profile/AsthmaSeizureTypeViewController.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/AsthmaStepLayout.h"

#include <QDate>

namespace {

using asthmasteps::kStepBackground;
using asthmasteps::layoutBar;
using asthmasteps::makeStepBar;

} // namespace

AsthmaAllergiesViewController::AsthmaAllergiesViewController(QObject* parent) : platform::ViewController(parent) {}

platform::Button* AsthmaAllergiesViewController::nextButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

// Gives the chips in screen order, with the add chip last, and skips those already destroyed.
QList<HealthFactorView*> AsthmaAllergiesViewController::factorViewList() const {
    QList<HealthFactorView*> out;
    for (const auto& c : m_chips) if (c) out << c.data();
    return out;
}

// Four columns of 70 with margins of 15 take 310, and the rest is shared by three gaps. At W = 375
// the step is about 91.7, so index 5 (column 1, row 1) lands at about (106.7, 129).
QPointF AsthmaAllergiesViewController::chipOrigin(int i, double W) {
    return QPointF(15 + (i % 4) * ((W - 310) / 3 + 70), 35 + (i / 4) * 94);
}

// m_fromBasic must be set before the view loads, because the title and the bar are chosen from it
// once here.
void AsthmaAllergiesViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kStepBackground);
    navigationItem()->setTitle(m_fromBasic ? QStringLiteral("过敏史") : QStringLiteral("过敏史(3/4)"));
    KQBackBarButton::addBackButton(this);
    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("factorScroll"));
    QPointer<AsthmaAllergiesViewController> self(this);
    m_bottom = makeStepBar(this, m_fromBasic, [self](platform::Button* b) { if (self) self->nextAction(b); });
    queryAllergiesList();
}

void AsthmaAllergiesViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    // The scroll view gets its frame first, as refreshFactorView reads its width for the content
    // size.
    platform::View::setFrame(m_scroll, QRectF(0, 0, W, H - HealthBottomButtonView::viewHeight()));
    refreshFactorView();
    layoutBar(this, m_bottom);
}

void AsthmaAllergiesViewController::queryAllergiesList() {
    QPointer<AsthmaAllergiesViewController> self(this);
    profile::service::queryAsthmaTriggerOptions(
        [self](const QList<AsthmaTriggerModel>& list) {
            // Dismissed before the check on self, so the progress display also goes away when the
            // screen was closed during the request.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            self->m_list = list;
            self->m_loaded = true;
            self->setupScrollView();
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("查询哮喘诱发因素失败")); });
}

// The chip keeps an index, not a reference, because appending to m_list can move its elements. The
// index stays right as long as entries are only appended.
HealthFactorView* AsthmaAllergiesViewController::createFactorView(int modelIndex, int colorIndex) {
    const AsthmaTriggerModel& m = m_list.at(modelIndex);
    auto* chip = new HealthFactorView(m_scroll->contentView());
    chip->setObjectName(QStringLiteral("chip:") + m.name);
    chip->setTitle(m.name);
    chip->setRoundViewColor(HealthFactorView::healthFactorColorList().value(colorIndex % 7));
    chip->setCanDisSelect(true);
    chip->setIsSelected(m.select);
    chip->setViewType(m.createType == 2 ? 1 : 0);
    QPointer<AsthmaAllergiesViewController> self(this);
    chip->setSelectBlock([self, modelIndex](HealthFactorView* v) {
        // A new reply replaces m_list, so a chip from the earlier list may hold an index past its
        // end.
        if (!self || modelIndex >= self->m_list.size()) return;
        self->m_list[modelIndex].select = v->isSelected();
        if (self->m_list.at(modelIndex).createType != 2) return;
        // Moves to the next colour before the editor opens. With 9 options the add chip has index
        // 9 (colour 9 % 7 = 2), and the first added trigger gets 10 (colour 3).
        ++self->m_addColorCounter;
        auto* editor = new CommonEditViewController;
        editor->setTitleString(QStringLiteral("添加诱发因素"));
        editor->setCompletionBlock([self](const QString& text) { if (self) self->addUserTrigger(text); });
        route::push(self, editor);
    });
    // Qt does not show a child created after its parent became visible, so the chip needs its own
    // show().
    chip->show();
    return chip;
}

// Expects m_list to hold fresh options only, as after a reply. On a second run over the same list
// the earlier add entry would be reset to type 0 and become an ordinary chip, with another add
// entry behind it.
void AsthmaAllergiesViewController::setupScrollView() {
    for (const auto& c : m_chips) if (c) c->deleteLater();
    m_chips.clear();
    for (AsthmaTriggerModel& m : m_list) m.createType = 0;
    for (int i = 0; i < m_list.size(); ++i) m_chips << createFactorView(i, i);
    AsthmaTriggerModel add;
    add.name = QStringLiteral("其他");
    add.createType = 2;
    m_list << add;
    m_addColorCounter = int(m_list.size() - 1);
    m_chips << createFactorView(int(m_list.size() - 1), m_addColorCounter);
    refreshFactorView();
}

// Needs the scroll view from viewDidLoad, since createFactorView puts the chip inside it.
void AsthmaAllergiesViewController::addUserTrigger(const QString& name) {
    AsthmaTriggerModel m;
    m.name = name;
    m.select = true;
    m.createType = 1;
    m_list << m;
    HealthFactorView* chip = createFactorView(int(m_list.size() - 1), m_addColorCounter);
    chip->setIsSelected(true);
    // The entry goes to the end of m_list, but its chip goes before the add chip. With 9 options
    // the new entry has list index 10 and chip position 9. qMax keeps the position at 0 when there
    // are no chips.
    m_chips.insert(qMax<qsizetype>(0, m_chips.size() - 1), chip);
    refreshFactorView();
}

void AsthmaAllergiesViewController::refreshFactorView() {
    if (!m_scroll) return;
    const double W = view()->width() > 0 ? view()->width() : 375;
    double bottom = 0;
    int i = 0;
    for (const auto& c : m_chips) {
        if (!c) continue;
        // The counter advances for live chips only, so a destroyed one leaves no gap in the grid.
        const QPointF o = chipOrigin(i++, W);
        platform::View::setFrame(c, QRectF(o, QSizeF(70, 94)));
        bottom = o.y() + 94;
    }
    // Ten chips fill three rows: the last starts at y 223 and ends at 317, giving a content height
    // of 417.
    m_scroll->setContentSize(QSizeF(m_scroll->width(), bottom + 100));
}

void AsthmaAllergiesViewController::nextAction(platform::Button* sender) {
    // Without the options the list would go out empty and clear the user's triggers on the server.
    if (!m_loaded) {
        KQUtils::showHudError(QStringLiteral("查询哮喘诱发因素失败"));
        queryAllergiesList();
        return;
    }
    const QJsonObject body = profile::allergySaveBody(m_list);
    QPointer<AsthmaAllergiesViewController> self(this);
    // The body is captured by value, so chips tapped after this point do not change what is sent.
    // The save reports success without a value, so an empty QJsonValue is passed on to fit the
    // shared callback.
    profile::runStepSave(this, sender, QStringLiteral("添加中..."),
        [body](auto ok, auto fail) { profile::service::saveAsthmaTriggers(body, [ok] { ok(QJsonValue()); }, fail); },
        m_fromBasic, QStringLiteral("添加过敏史失败"),
        [self](const QJsonValue&) { if (self) route::push(self, new AsthmaSeizureTypeViewController); });
}
