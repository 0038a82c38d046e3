/*
 * Runs a chip grid in two modes: picking a personal trigger list, or marking the day's contacts
 * against it. viewDidLoad chooses the first query, and queryData turns to the catalogue when the
 * personal list is empty. A successful reply ends in setupScrollView, which fills m_options and
 * builds a chip for each option. Taps write the selection back to m_options, and doneAction sends
 * those options to one of two saves depending on m_isFirstTime. Once own triggers are added,
 * m_options and m_chips differ in order, so a chip remembers its option index.
 */
#include "symptoms/AsthmaTriggersViewController.h"

#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "symptoms/SymptomsService.h"
#include "symptoms/SymptomRules.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/lists/FormScaffold.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

AsthmaTriggersViewController::AsthmaTriggersViewController(QObject* parent) : platform::ViewController(parent) {}

QList<HealthFactorView*> AsthmaTriggersViewController::factorViewList() const {
    QList<HealthFactorView*> out;
    // A destroyed chip leaves a null QPointer and is skipped, so a position in the result need not
    // match one in m_chips.
    for (const auto& c : m_chips)
        if (c) out << c.data();
    return out;
}

void AsthmaTriggersViewController::viewDidLoad() {
    formscaffold::setUpPage(this, QStringLiteral("刺激性物质接触"));
    // The callbacks can run after the screen is gone. The QPointer is null by then, and they do
    // nothing to the screen.
    QPointer<AsthmaTriggersViewController> self(this);
    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("triggerScroll"));
    m_scroll->setBackgroundColor(QColor::fromRgbF(0.929f, 0.933f, 0.933f));
    m_scroll->show();
    m_bottom = new HealthBottomButtonView(QStringLiteral("完成"), [self] {
        if (self) self->doneAction(self->m_bottom->doneButton());
    }, view());
    m_bottom->setObjectName(QStringLiteral("doneBar"));
    m_bottom->show();
    if (m_isSet) queryAllIncentiveData();
    else queryData();
}

void AsthmaTriggersViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    // The scroll view ends where the bar begins: with H = 800 and a bar of 60 it gets 740, so the
    // last chips are not covered by the bar.
    m_scroll->setFrame(QRectF(0, 0, W, H - bh));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void AsthmaTriggersViewController::loginSuccess() { queryData(); }

void AsthmaTriggersViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中"));
    QPointer<AsthmaTriggersViewController> self(this);
    symptoms::service::queryIncentiveInfo(m_formId,
        [self](const IncentiveInfoModel& info) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // Stored before the layout, because setupScrollView takes its options from m_info and
            // refreshFactorView decides from it whether the smoking row shows.
            self->m_info = info;
            if (!self->m_info->incentiveInfoOptionList.isEmpty()) {
                self->m_isFirstTime = false;
                QPointer<AsthmaTriggersViewController> weak = self;
                auto* settings = new KQTitleBarButtonItem([weak] { if (weak) weak->openSettings(); }, QStringLiteral("设置"),
                                                          Qt::white, self.data());
                settings->setObjectName(QStringLiteral("settingsBarButton"));
                self->navigationItem()->setRightBarButtonItem(settings);
                self->setupScrollView();
                // Has to follow setupScrollView, which creates the label. The label stays null
                // when the plan type is not 0.
                if (self->m_smokeValue) self->m_smokeValue->setText(self->m_info->smoke);
            } else {
                // No personal list yet: the first visit builds it from the catalogue.
                self->m_isFirstTime = true;
                self->queryAllIncentiveData();
            }
        },
        [self](const QJsonValue&) {
            if (self) navigationItem::hideIndicatorView(self->navigationItem());
            KQUtils::showHudError(QStringLiteral("查询危险因素接触失败"));
        });
}

void AsthmaTriggersViewController::queryAllIncentiveData() {
    QPointer<AsthmaTriggersViewController> self(this);
    symptoms::service::queryIncentiveList(m_formId,
        [self](const QList<AsthmaTriggerModel>& triggers) {
            // Dismissed before the check on self, so the HUD goes away even if the screen was
            // closed while the request ran.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            self->m_incentiveList = triggers;
            // The list form skips queryData on loading, which otherwise sets this flag, so it is
            // set here. It must be set before setupScrollView, which picks its source by it.
            if (self->m_isSet) self->m_isFirstTime = true;
            self->setupScrollView();
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("查询哮喘诱发因素失败")); });
}

platform::Button* AsthmaTriggersViewController::createButtonWithImageName(const QString& image, const QString& title) {
    const double W = kqtheme::screenWidth();
    auto* b = new platform::Button(m_scroll->contentView());
    b->setBackgroundColor(Qt::white);
    platform::View::setFrame(b, QRectF(0, 0, W, 50));
    KQUtils::addBottomLineForView(b);
    auto* icon = new platform::ImageView(b);
    icon->setImage(kqtheme::imageNamed(image));
    platform::View::setFrame(icon, QRectF(15, 15, 20, 20));
    auto* label = new platform::Label(b);
    label->setText(title);
    label->setFont(ThemeFont::ThemeFont14());
    label->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    label->setFrame(QRectF(40, 17, 150, 16));
    // Rows start hidden. refreshFactorView shows them once there are chips or smoking options to
    // go with them.
    b->hide();
    return b;
}

// Can run again on each reply. Chips and options are rebuilt from the source, which drops
// selections not yet saved, while the title and the two rows are created once and kept.
void AsthmaTriggersViewController::setupScrollView() {
    // deleteLater waits for the event loop, so a chip whose tap handler is still on the stack is
    // not destroyed under it.
    for (const auto& c : m_chips)
        if (c) c->deleteLater();
    m_chips.clear();
    m_options.clear();
    const double W = kqtheme::screenWidth();
    QList<AsthmaTriggerModel> source;
    if (m_isFirstTime) {
        if (!m_titleLabel) {
            m_titleLabel = new platform::Label(m_scroll->contentView());
            m_titleLabel->setObjectName(QStringLiteral("triggerQuestion"));
            m_titleLabel->setFont(ThemeFont::ThemeFont15());
            m_titleLabel->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
            m_titleLabel->setText(QStringLiteral("接触以下哪些物品会诱发你的哮喘？(多选)"));
            m_titleLabel->setFrame(QRectF(15, 10, W, 15));
            m_titleLabel->hide();
        }
        source = m_incentiveList;
    } else {
        if (m_planType == 0 && !m_smokeButton) {
            m_smokeButton = createButtonWithImageName(QStringLiteral("health_smoke_name"), QStringLiteral("吸烟"));
            m_smokeButton->setObjectName(QStringLiteral("smokeRow"));
            platform::View::setFrame(m_smokeButton, QRectF(0, 5, W, 50));
            auto* arrow = new platform::ImageView(m_smokeButton);
            arrow->setImage(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")));
            platform::View::setFrame(arrow, QRectF(W - 15 - 14, 18, 14, 14));
            m_smokeValue = new platform::Label(m_smokeButton);
            m_smokeValue->setObjectName(QStringLiteral("smokeValue"));
            m_smokeValue->setFont(ThemeFont::ThemeFont14());
            m_smokeValue->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
            m_smokeValue->setTextAlignment(Qt::AlignRight);
            m_smokeValue->setText(QStringLiteral("无"));
            // On a 375 wide screen the value spans 190 to 340 and the arrow 346 to 360, leaving a
            // gap of 6 between them and 15 at the edge.
            m_smokeValue->setFrame(QRectF(W - 35 - 150, 17, 150, 16));
            QPointer<AsthmaTriggersViewController> self(this);
            m_smokeButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->openSmokePicker(); });
        }
        if (!m_riskButton) {
            m_riskButton = createButtonWithImageName(QStringLiteral("health_incentive_thing"), QStringLiteral("今日接触物品（多选）"));
            m_riskButton->setObjectName(QStringLiteral("riskRow"));
            platform::View::setFrame(m_riskButton, QRectF(0, m_smokeButton ? 55 : 5, W, 50));
        }
        if (m_info) source = m_info->incentiveInfoOptionList;
    }
    // Loaded entries are copied and reset to createType 0. Here 2 marks the add chip and 1 a
    // trigger typed in by the user, so a loaded value must not be mistaken for either.
    for (AsthmaTriggerModel o : source) {
        o.createType = 0;
        m_options << o;
    }
    // Only list building gets the add chip. addOwnTrigger looks for this entry and returns without
    // it, so the day form takes no own triggers.
    if (m_isFirstTime) {
        AsthmaTriggerModel add;
        add.name = QStringLiteral("其他");
        add.createType = 2;
        m_options << add;
    }
    // m_options must be complete by now, since createFactorViewWith reads the option at the given
    // index.
    for (int i = 0; i < m_options.size(); ++i) m_chips << createFactorViewWith(i);
    refreshFactorView();
}

HealthFactorView* AsthmaTriggersViewController::createFactorViewWith(int index) {
    const AsthmaTriggerModel& o = m_options.at(index);
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    auto* chip = new HealthFactorView(m_scroll->contentView());
    chip->setTitle(o.name);
    // The modulo reuses colours when there are more options than colours: with five colours,
    // option 7 takes colour 2.
    chip->setRoundViewColor(palette.at(index % palette.size()));
    chip->setCanDisSelect(true);
    chip->setIsSelected(o.select);
    // This view type is also how addOwnTrigger finds the add chip among the chips.
    if (o.createType == 2) chip->setViewType(1);
    chip->show();
    QPointer<AsthmaTriggersViewController> self(this);
    const bool isAdd = o.createType == 2;
    // The index is captured instead of a reference, because appending to m_options may move its
    // elements. Own triggers are appended at the end, so indexes given out earlier stay right.
    chip->setSelectBlock([self, index, isAdd](HealthFactorView* tapped) {
        // A rebuild can leave m_options shorter while an old chip still waits for deletion, so the
        // index is checked on each tap.
        if (!self || index >= self->m_options.size()) return;
        self->m_options[index].select = tapped->isSelected();
        if (!isAdd || !self->navigationController()) return;
        auto* editor = new CommonEditViewController();
        editor->setTitleString(QStringLiteral("添加诱发因素"));
        QPointer<AsthmaTriggersViewController> weak = self;
        editor->setCompletionBlock([weak](const QString& text) { if (weak) weak->addOwnTrigger(text); });
        self->navigationController()->pushViewController(editor, true);
    });
    return chip;
}

// With options A, B, add, a new trigger D gives options A, B, add, D but chips A, B, D, add. Its
// chip is bound to option 3 while it stands in place 2. A second one, E, becomes option 4 and
// lands between D and add.
void AsthmaTriggersViewController::addOwnTrigger(const QString& name) {
    // Own triggers go after the add chip in the options, and just before it among the chips.
    int addAt = -1;
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options.at(i).createType == 2) addAt = i;
    if (addAt < 0) return;
    AsthmaTriggerModel o;
    o.name = name;
    o.select = true;
    o.createType = 1;
    m_options << o;
    const int index = int(m_options.size()) - 1;
    HealthFactorView* chip = createFactorViewWith(index);
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    // Replaces the colour picked from the option index with that of the add entry. addAt does not
    // change as triggers are appended, so own triggers share one colour.
    chip->setRoundViewColor(palette.at(addAt % palette.size()));
    int chipAt = -1;
    for (int i = 0; i < m_chips.size(); ++i)
        if (m_chips.at(i) && m_chips.at(i)->viewType() == 1) chipAt = i;
    m_chips.insert(chipAt < 0 ? m_chips.size() : chipAt, chip);
    refreshFactorView();
}

void AsthmaTriggersViewController::refreshFactorView() {
    // The scroll view may have no width before its first layout, in which case the screen width
    // stands in.
    const double W = m_scroll->width() > 0 ? m_scroll->width() : kqtheme::screenWidth();
    // The offsets follow from the fixed rows. The title ends at 25, plus 10 makes 35. The smoking
    // and contact rows end at 105, plus 5 makes 110. The contact row alone ends at 55, plus 5
    // makes 60.
    const double top = m_isFirstTime ? 35 : (m_planType == 0 ? 110 : 60);
    double bottom = top;
    for (int i = 0; i < m_chips.size(); ++i) {
        if (!m_chips.at(i)) continue;
        // Four chips of 70 and two margins of 15 make 310, and the rest is split into three gaps.
        // With W = 375 the step is about 91.7, so the fourth chip starts at 290 and ends at 360.
        // Chip 5 falls in column 1 of the second row.
        const double x = 15 + (i % 4) * ((W - 310) / 3 + 70);
        const double y = top + (i / 4) * 94;
        platform::View::setFrame(m_chips.at(i), QRectF(x, y, 70, 94));
        bottom = y + 94;
    }
    m_scroll->setContentSize(QSizeF(W, bottom + 100));
    if (m_riskButton) m_riskButton->setVisible(!m_chips.isEmpty());
    if (m_smokeButton) m_smokeButton->setVisible(m_info && !m_info->smokeOptionList.isEmpty());
    if (m_titleLabel) m_titleLabel->show();
}

void AsthmaTriggersViewController::openSmokePicker() {
    if (!m_info) return;
    QStringList rows;
    for (const AsthmaTriggerModel& o : m_info->smokeOptionList) rows << o.name;
    if (rows.isEmpty()) return;
    QPointer<AsthmaTriggersViewController> self(this);
    ActionSheetStringPicker::showPickerWithTitle(QStringLiteral("选择吸烟支数"), rows, 0,
        [self, rows](ActionSheetStringPicker*, int index, const QString&) {
            if (self && index >= 0 && index < rows.size()) self->applySmoke(rows.at(index));
        },
        nullptr, view());
}

// Changes only the label, whose text doneAction later submits as the day's value. Without a
// smoking row the call does nothing.
void AsthmaTriggersViewController::applySmoke(const QString& name) {
    if (m_smokeValue) m_smokeValue->setText(name);
}

// The completion block is not copied, so a caller that wants one sets it. The new screen has no
// parent, and the caller must push it or delete it.
AsthmaTriggersViewController* AsthmaTriggersViewController::makeSibling(bool listForm) const {
    auto* screen = new AsthmaTriggersViewController();
    screen->setRecoveryPlanStreamFormId(m_formId);
    screen->setTaskId(m_taskId);
    screen->setActionId(m_actionId);
    screen->setPlanType(m_planType);
    screen->setIsSetAsthmaTriggers(listForm);
    return screen;
}

void AsthmaTriggersViewController::openSettings() {
    if (!navigationController()) return;
    AsthmaTriggersViewController* edit = makeSibling(true);
    QPointer<AsthmaTriggersViewController> self(this);
    // Saving in the settings screen calls this block, which makes the day screen fetch the changed
    // list.
    edit->setCompleteBlock([self] { if (self) self->queryData(); });
    navigationController()->pushViewController(edit, true);
}

void AsthmaTriggersViewController::doneAction(platform::Button* button) {
    QPointer<platform::Button> pressed(button);
    QPointer<AsthmaTriggersViewController> self(this);
    if (m_isFirstTime) {
        const QJsonObject body{{QStringLiteral("incentiveInfoList"), symptoms::triggerListEntries(m_options)}};
        platform::ProgressHUD::show(QStringLiteral("添加中..."));
        // Disabled while the request runs so that a second tap cannot send it twice. Success and
        // failure both enable it again.
        if (pressed) pressed->setEnabled(false);
        symptoms::service::saveIncentiveList(body,
            [self, pressed]() {
                if (pressed) pressed->setEnabled(true);
                platform::ProgressHUD::dismiss();
                if (!self) return;
                // The list is saved: the opener hears of it (the task list, or the day screen
                // below that opened the settings), and a fresh day screen takes the place of
                // everything above the stack's first screen.
                auto complete = self->m_complete;
                // The controller is fetched before the callback runs, since the callback may take
                // this screen off the stack or destroy it. The check on self is repeated
                // afterwards for the same reason.
                QPointer<platform::NavigationController> nav = self->navigationController();
                if (complete) complete();
                if (!self) return;
                AsthmaTriggersViewController* day = self->makeSibling(false);
                if (nav) {
                    QPointer<platform::NavigationController> stackOf(nav);
                    QPointer<AsthmaTriggersViewController> fresh(day);
                    // The stack is trimmed in the push's completion: tasks, day, settings, fresh
                    // becomes tasks, fresh. If the fresh screen is itself the first, the stack is
                    // left alone so that it is not listed twice.
                    nav->pushViewController(day, true, [stackOf, fresh] {
                        if (!stackOf || !fresh) return;
                        const QList<platform::ViewController*> stack = stackOf->viewControllers();
                        if (!stack.isEmpty() && stack.first() != fresh) stackOf->setViewControllers({stack.first(), fresh.data()});
                    });
                } else {
                    day->deleteLater();
                }
            },
            [pressed](const QJsonValue&) {
                if (pressed) pressed->setEnabled(true);
                KQUtils::showHudError(QStringLiteral("添加哮喘诱发因素失败！请稍后重试"));
            });
        return;
    }
    // Without a smoking row the value goes in as an empty string, and without a reply the smoking
    // options go in as an empty list.
    const QJsonObject params = symptoms::triggerDayParams(m_options, m_formId, m_actionId,
                                                          m_smokeValue ? m_smokeValue->text() : QString(),
                                                          m_info ? m_info->smokeOptionList : QList<AsthmaTriggerModel>());
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    if (pressed) pressed->setEnabled(false);
    symptoms::service::saveIncentiveInfo(params,
        [self, pressed]() {
            if (pressed) pressed->setEnabled(true);
            platform::ProgressHUD::dismiss();
            if (!self) return;
            auto complete = self->m_complete;
            if (complete) complete();
            // The block has just run and may have destroyed the screen, hence the second check
            // before popping.
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        },
        [pressed](const QJsonValue&) {
            if (pressed) pressed->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("添加哮喘诱发因素失败！请稍后重试"));
        });
}
