/*
 * Runs the PEF set-up form: it shows sex, age and height from the session, asks the server for the
 * predicted value and submits the height on confirmation. Loading, appearing and login lead to
 * queryData(), whose answer builds the rows through setupInterface() and then fills in the
 * server's value or a local preview. Ending an edit of the height recalculates the preview without
 * a request. A successful submission records the user, posts notifications and then closes the
 * stack or pushes the next PEF screen. Two process-wide collections, the live screens and the
 * users already set up, let createUnlessShown() refuse duplicates.
 */
#include "pef/InitializePEFViewController.h"

#include "core/model/HealthActionModel.h"
#include "core/model/SaveResultRecords.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "core/util/PEFRules.h"
#include "pef/AddPEFViewController.h"
#include "pef/PefService.h"
#include "pef/PEFViewController.h"
#include "platform/foundation/CFormat.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "pef/PefNotifications.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

#include <QEvent>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {
// Holds a plain pointer to each existing instance, shown or not. The constructor adds it and the
// destructor takes it out, so isShown() can follow the pointers without meeting a deleted screen.
std::vector<InitializePEFViewController*>& liveScreens() {
    static std::vector<InitializePEFViewController*> screens;
    return screens;
}

// Users whose PEF was set up in this run.
QSet<QString>& setUpUsers() {
    // Filled when a submission succeeds and kept in memory only, so a restart of the program
    // forgets it.
    static QSet<QString> users;
    return users;
}

} // namespace

// No copy is made while a set-up screen is already on show, nor for a user who has just set PEF
// up: requests sent before the set-up was done answer "-5011" afterwards, and each answer would
// otherwise stack another copy over the screens.
InitializePEFViewController* InitializePEFViewController::createUnlessShown() {
    if (isShown()) return nullptr;
    const QString user = KQUtils::currentUserId();
    // With nobody signed in there is no id to look up, so a screen is still created. Callers have
    // to handle the nullptr of the two refusals.
    if (!user.isEmpty() && setUpUsers().contains(user)) return nullptr;
    return new InitializePEFViewController();
}

InitializePEFViewController::InitializePEFViewController(QObject* parent) : platform::ViewController(parent) {
    liveScreens().push_back(this);
}

InitializePEFViewController::~InitializePEFViewController() {
    auto& all = liveScreens();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void InitializePEFViewController::resetForTesting() { setUpUsers().clear(); }

bool InitializePEFViewController::isShown() {
    for (InitializePEFViewController* s : liveScreens()) {
        platform::NavigationController* nav = s->navigationController();
        // Being in the stack is enough: a set-up screen covered by another pushed screen still
        // counts while the stack's own view is visible. The loaded check stands before view(), so
        // the question is asked only of a view that exists.
        if (nav && nav->viewControllers().contains(s) && nav->isViewLoaded() && nav->view()->isVisible()) return true;
    }
    return false;
}

qint64 InitializePEFViewController::calculatePEFMeasureDataWithHeight(qint64 height) {
    const NimbUser& u = NimbUser::sharedInstance();
    // Age and gender come from the session at the time of the call, so the height is the only
    // input the user can vary here.
    return pef::calculatePEFMeasureData(height, u.age(), u.gender());
}

QString InitializePEFViewController::tipText(const QString& value) {
    return platform::cformat("根据您填写的个人资料，系统得出您的PEF预测值为%@L/min，若您修改个人资料中的身高值，PEF预测值也会相应的变化", value);
}

void InitializePEFViewController::viewDidLoad() {
    QPointer<InitializePEFViewController> self(this);
    // The user's details may arrive after the first query, so the data is queried again once they
    // are there, whatever the result flag says. The guarded pointer covers a screen deleted in the
    // meantime.
    NimbUser::sharedInstance().queryNimbUserDetailWithCompletionBlock([self](bool) { if (self) self->queryData(); });
    navigationItem()->setTitle(QStringLiteral("初始化PEF"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // Pushed, the back button pops the screen; as the root of a stack presented on its own (after a
    // "-5011" answer) it has none: the set-up closes that stack once it is done.
    if (platform::NavigationController* nav = navigationController(); nav && nav->viewControllers().size() > 1) {
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self) self->goBack();
        }, this, this));
    }
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("initPEFTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_table);
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, kqtheme::screenWidth(), 80));
    m_tip = new platform::Label(header);
    m_tip->setObjectName(QStringLiteral("tipLabel"));
    m_tip->setFont(ThemeFont::fontWithSize(13));
    m_tip->setTextColor(kqtheme::midText());
    m_tip->setNumberOfLines(0);
    m_tip->setText(QStringLiteral("根据您填写的个人资料，系统得出您的PEF预测值为，若您修改个人资料中的身高值，PEF预测值也会相应的变化"));
    m_tip->setFrame(QRectF(15, 0, kqtheme::screenWidth() - 30, 80));
    m_table->setTableHeaderView(header);
    // A press on the table is delivered to the table and not first to the view behind it, so both
    // are watched to end editing from either place.
    m_table->installEventFilter(this);
    view()->installEventFilter(this);
    // The table has no sections yet, because m_cells stays empty until setupInterface() runs after
    // the first answer.
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    m_bottom = new HealthBottomButtonView(QStringLiteral("确认"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("confirmBar"));
    m_bottom->show();
    // The explanation of PEF opens a quarter of a second after loading, provided the screen still
    // exists.
    KQUtils::executeMainQueue([self] { if (self) self->showAlertView(); }, 0.25);
}

void InitializePEFViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Queries on each appearance, so coming back to the screen fetches the estimate again.
    queryData();
}

void InitializePEFViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    // The table ends where the confirm bar begins, so the last row is not hidden behind it.
    m_table->setFrame(QRectF(0, 0, W, H - bh));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void InitializePEFViewController::loginSuccess() { queryData(); }

void InitializePEFViewController::goBack() {
    platform::NavigationController* nav = navigationController();
    // As the root of its stack the screen has nothing beneath it to pop to, so the call does
    // nothing.
    if (nav && nav->viewControllers().size() > 1) nav->popViewControllerAnimated(true);
}

void InitializePEFViewController::showAlertView() {
    auto* alert = new KQCustomAlertView(QStringLiteral("什么是PEF?"),
        QStringLiteral("PEF是指用力呼气时的最高流量，记录自己的PEF值能够让你实时监测自己的气道状态，了解自己的哮喘控制情况，PEF值的变动能够在一定程度上预示你的哮喘发作的可能性。每日早晚记录自己的PEF值，能够让你在掌握自己哮喘情况的同时提供数据让医生更好地了解你的病情。"),
        {});
    alert->showWithButtonActionBlock(nullptr);
}

void InitializePEFViewController::queryData() {
    // Without a user the request could only fail (and open the login); a login reloads.
    if (KQUtils::currentUserId().isEmpty()) return;
    // Both answers arrive later, possibly after the screen is gone, so they hold a guarded pointer
    // and check it before touching any member.
    QPointer<InitializePEFViewController> self(this);
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    pef::service::queryEstimatePef(m_formId,
        [self](const PefEstimate& estimate) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // Has to come before the texts are set: it creates the field m_pef points to, and on a
            // reload it replaces that field with a new one.
            self->setupInterface();
            self->m_pef->setText(platform::cformat("%ld", estimate.estimatePEF));
            self->m_tip->setText(tipText(self->m_pef->text()));
        },
        [self](const QJsonValue&) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // Not set up yet ("-5011") or not reachable: the form is still built from the session,
            // so the height can be entered; rows already there keep what the user typed.
            if (self->m_cells.isEmpty()) {
                self->setupInterface();
                self->showPreview();
            }
        });
}

void InitializePEFViewController::showPreview() {
    // Both fields are null until setupInterface() has run.
    if (!m_height || !m_pef) return;
    // No height known (a new user's is 0): no predicted value is made up from it.
    const qint64 height = m_height->text().trimmed().toLongLong();
    // Empty or non-numeric text converts to 0 and ends here as well, while "170" goes on to the
    // calculation.
    if (height <= 0) {
        m_pef->clear();
        m_tip->setText(tipText(QStringLiteral("-")));
        return;
    }
    m_pef->setText(platform::cformat("%ld", calculatePEFMeasureDataWithHeight(height)));
    m_tip->setText(tipText(m_pef->text()));
}

void InitializePEFViewController::setupInterface() {
    const double W = kqtheme::screenWidth();
    const NimbUser& u = NimbUser::sharedInstance();
    // The list is the table's model: each cell is a section of its own with one row, and the order
    // of appending (gender, age, height, PEF) decides the section numbers. heightForRow() depends
    // on the PEF cell being number 3.
    m_cells.clear();
    // Builds a title-and-value row, with the part of the title given as grey coloured differently,
    // and appends it to m_cells. The order of the calls below is therefore the order on screen.
    auto valueCell = [&](const QString& id, const QString& title, const QString& grey, const QString& detail) {
        auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, id);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        const KQAttributedString a = KQUtils::setTextColor(QColor(151, 151, 151), grey, title);
        cell->textLabel()->setFont(ThemeFont::ThemeFont15());
        cell->textLabel()->setTextColor(kqtheme::darkText());
        cell->textLabel()->setAttributedText(a.toHtml());
        cell->detailTextLabel()->setFont(ThemeFont::ThemeFont15());
        cell->detailTextLabel()->setTextColor(kqtheme::midText());
        cell->detailTextLabel()->setText(detail);
        platform::View::setFrame(cell, QRectF(0, 0, W, 48));
        m_cells << cell;
        return cell;
    };
    valueCell(QStringLiteral("genderCell"), QStringLiteral("性别（不可修改）"), QStringLiteral("（不可修改）"), u.gender());
    valueCell(QStringLiteral("ageCell"), QStringLiteral("年龄（不可修改）"), QStringLiteral("（不可修改）"),
              platform::cformat("%ld岁", u.age()));
    auto* heightCell = valueCell(QStringLiteral("heightCell"), QStringLiteral("身高（修改后可改变预测值）"),
                                 QStringLiteral("（修改后可改变预测值）"), QString());
    auto* unit = new platform::Label(heightCell->contentView());
    unit->setText(QStringLiteral("cm"));
    unit->setFont(ThemeFont::ThemeFont15());
    // Measured from the right edge: on a width of 375 the unit spans 335 to 360, leaving a margin
    // of 15. The height field below spans 232 to 332, which keeps a gap of 3 before the unit.
    unit->setFrame(QRectF(W - 15 - 25, 14, 25, 20));
    m_height = new platform::TextField(heightCell->contentView());
    m_height->setObjectName(QStringLiteral("heightTextField"));
    m_height->setFont(ThemeFont::ThemeFont15());
    m_height->setTextAlignment(Qt::AlignRight);
    m_height->setKeyboardType(platform::KeyboardType::NumberPad);
    // Makes this screen receive the field's callbacks, which filter the typed characters and
    // recalculate the prediction when editing ends.
    m_height->setDelegate(this);
    m_height->setText(platform::cformat("%ld", u.height()));
    m_height->setFrame(QRectF(W - 15 - 25 - 3 - 100, 9, 100, 30));
    // The preview follows the end of the editing; Return ends it.
    connect(m_height, &QLineEdit::returnPressed, m_height, [f = m_height] { f->clearFocus(); });

    auto* pefCell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("pefCell"));
    pefCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    pefCell->setBackgroundColor(platform::Color::clear());
    platform::View::setFrame(pefCell, QRectF(0, 0, W, 200));
    auto* caption = new platform::Label(pefCell->contentView());
    caption->setText(QStringLiteral("您的个人PEF预测值"));
    caption->setFont(ThemeFont::ThemeFont15());
    caption->setTextColor(kqtheme::darkText());
    caption->setTextAlignment(Qt::AlignHCenter);
    caption->setFrame(QRectF(0, 70, W, 20));
    auto* tri = new kqtheme::PictureView(pefCell->contentView());
    tri->setPicture(kqtheme::imageNamed(QStringLiteral("triangle")), true);
    platform::View::setFrame(tri, QRectF(W / 2 - 5, 110, 10, 10));
    m_pef = new platform::TextField(pefCell->contentView());
    m_pef->setObjectName(QStringLiteral("pefTextField"));
    m_pef->setFont(ThemeFont::systemFontOfSize(30));
    m_pef->setTextColor(pef::green());
    m_pef->setTextAlignment(Qt::AlignHCenter);
    // The prediction is written by code alone, from the server's answer or the preview, and is
    // never typed in.
    m_pef->setReadOnly(true);
    m_pef->setKeyboardType(platform::KeyboardType::NumberPad);
    m_pef->setDelegate(this);
    m_pef->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid rgb(51,51,51);border-radius:2px;background:transparent;}"));
    m_pef->setFrame(QRectF(W / 2 - 60, 125, 120, 40));
    auto* unit2 = new platform::Label(pefCell->contentView());
    unit2->setText(QStringLiteral("L/min"));
    unit2->setFont(ThemeFont::ThemeFont12());
    unit2->setTextColor(kqtheme::midText());
    // Placed from the box above: its right edge plus 10, and a bottom of 160, which is 5 above the
    // bottom of the box at 165.
    unit2->setFrame(QRectF(W / 2 + 60 + 10, 125 + 40 - 5 - 20, 50, 20));
    m_cells << pefCell;
    // Reloaded last, when all four cells are in the list, so the table asks for the complete set.
    m_table->reloadData();
}

platform::TableViewCell* InitializePEFViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // A section beyond the list gets nullptr. The row number is not needed, as each section has
    // one row.
    return ip.section < m_cells.size() ? m_cells.at(ip.section) : nullptr;
}

double InitializePEFViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    // These heights match the frames given to the cells in setupInterface(), so a change in one
    // place needs the same change in the other.
    return ip.section == 3 ? 200 : 48;
}

// An empty widget that serves as the gap of 5 between the sections.
QWidget* InitializePEFViewController::viewForHeader(platform::TableView&, int) { return new QWidget; }

void InitializePEFViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    // Dragging takes the focus from the height field, which ends the edit and updates the preview.
    if (QWidget* f = view()->focusWidget()) f->clearFocus();
}

bool InitializePEFViewController::shouldChangeCharactersInRange(platform::TextField&, int, int, const QString& replacement) {
    // An empty replacement is a deletion and has to pass, or the user could not erase digits. The
    // check sees just the inserted piece, not the whole resulting text.
    return replacement.isEmpty() || KQUtils::isPureInt(replacement);
}

void InitializePEFViewController::textFieldDidEndEditing(platform::TextField& field) {
    // Ignores the read-only PEF field, and also a height field left from an earlier build of the
    // rows, since m_height points to the newest one.
    if (&field != m_height || !m_pef) return;
    const qint64 value = calculatePEFMeasureDataWithHeight(m_height->text().toLongLong());
    m_pef->setText(platform::cformat("%ld", value));
    m_tip->setText(tipText(m_pef->text()));
}

bool InitializePEFViewController::eventFilter(QObject* watched, QEvent* event) {
    // A touch on the view (outside the fields) ends editing, which previews the typed height.
    if (event->type() == QEvent::MouseButtonPress && isViewLoaded())
        if (QWidget* f = view()->focusWidget()) f->clearFocus();
    // The press is passed on to the base class and not consumed here, so ending an edit does not
    // by itself swallow the touch.
    return platform::ViewController::eventFilter(watched, event);
}

void InitializePEFViewController::doneAction() {
    // The tap on the button ends editing too: the typed height is previewed before it is sent.
    if (QWidget* f = view()->focusWidget()) f->clearFocus();
    // An empty field, or the "0" of a height never given, is no height: nothing is set up from it.
    if (!m_height || m_height->text().trimmed().toLongLong() <= 0) {
        platform::AlertController::showAlert(QStringLiteral("请填写身高"), QString(), QString(), {QStringLiteral("确定")});
        return;
    }
    // Sends the height as typed. The prediction computed from it stays local until the next query.
    submitHeight(m_height->text().toLongLong());
}

void InitializePEFViewController::submitHeight(qint64 height) {
    platform::ProgressHUD::show(QStringLiteral("正在提交初始化PEF值"));
    // Starts the guard on the confirm button. Each of the two answers below ends it, with done()
    // or failed(), so a new way out of the request must do the same.
    platform::SaveGuard::begin(m_bottom->doneButton());
    QPointer<InitializePEFViewController> self(this);
    // The id is taken when the request is sent, so a change of account before the answer cannot
    // mark the wrong user as set up.
    const QString user = KQUtils::currentUserId();
    pef::service::initPef(height, m_formId,
        [self, user]() {
            // The user is recorded and the notifications are posted before the check of self,
            // because the set-up has succeeded on the server even if this screen has been closed.
            // Recording comes first, so that a listener calling createUnlessShown() already finds
            // the user in the set.
            if (!user.isEmpty()) setUpUsers().insert(user);
            notify::post(HomeNeedsRefresh{});
            notify::post(PefInitialized{});
            if (!self) return;
            platform::SaveGuard::done(self->m_bottom->doneButton());
            platform::ProgressHUD::dismiss();
            if (self->m_completion) self->m_completion();
            platform::NavigationController* nav = self->navigationController();
            if (!nav) return;
            // A single screen in the stack means it was presented on its own, so the whole stack
            // is dismissed. Otherwise the flow continues with a push.
            if (nav->viewControllers().size() == 1) {
                if (auto* presenter = nav->presentingViewController()) presenter->dismissViewControllerAnimated(true);
                else nav->dismissViewControllerAnimated(true);
                return;
            }
            platform::ViewController* next = nullptr;
            // With an action model the user came to record a value, so the entry screen follows,
            // using the form id of the model. Without one the PEF screen follows, with this
            // screen's own form id.
            if (self->m_actionModel) {
                auto* add = new AddPEFViewController();
                add->setTitle(QStringLiteral("添加PEF"));
                add->setRecoveryPlanStreamFormId(self->m_actionModel->recoveryPlanStreamFormId);
                // Hands over the prediction on show, so "455" becomes 455. An empty field, or no
                // field at all, gives 0.
                add->setEstimatePEF(self->m_pef ? self->m_pef->text().toLongLong() : 0);
                add->setActionModel(self->m_actionModel);
                // Copied into the new screen's block, so the callback does not depend on this
                // screen still existing.
                auto done = self->m_addPefCompletion;
                add->setCompletionBlock([done] { if (done) done(); });
                next = add;
            } else {
                auto* screen = new PEFViewController();
                screen->setRecoveryPlanStreamFormId(self->m_formId);
                next = screen;
            }
            next->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(next, true, [nav] { KQUtils::skeletonNavigationController(nav); });
        },
        [self](const QJsonValue&) {
            // Only the button belongs to the screen. The error message is shown even if the screen
            // has gone, so the user learns that nothing was confirmed.
            if (self) platform::SaveGuard::failed(self->m_bottom->doneButton());
            KQUtils::showHudError(QStringLiteral("提交初始化PEF值失败"));
        });
}
