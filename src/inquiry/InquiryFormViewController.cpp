/*
 * Shows an inquiry's form as a list of sections, first from the local store and then from the
 * server. Both sources end in showForm(), which takes over the form model, rebuilds the bottom bar
 * for its status and reloads the list; the list methods then read sections, cells and headers
 * straight from m_form. An ended inquiry gets a bar with a chat and a new-inquiry button, and the
 * chat half carries the unread count. While the keyboard is up the list has one extra section
 * after the form's own, controlled by m_textViewEditing, and scrolling far enough up closes the
 * keyboard.
 */
#include "inquiry/InquiryFormViewController.h"
#include "chat/ChatService.h"
#include "inquiry/InquiryService.h"

#include "core/route/ChatRoutes.h"
#include "core/model/KQMessage.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQUtils.h"
#include "core/model/Doctor.h"
#include "core/util/KQViewOwners.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "ui/forms/SubsequentVisitReadOnlyCells.h"
#include "inquiry/InquiryResultViewController.h"
#include "inquiry/InquiryStatusBanner.h"
#include "inquiry/KQInquiryHelper.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/Keyboard.h"
#include "platform/ui/screens/KeyboardNotifications.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "ui/badges/KQBadgeView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonObject>

namespace {
constexpr double kBarHeight = 48;
constexpr double kTileWidth = 105;
const char* const kTileIconName = "reInquiryTileIcon";   // the tile's icon (the phone's tag 10012)
const QString kSpacerIdentifier = QStringLiteral("emptyCell");

// Statuses for which the chat still accepts messages; for others, such as 3 or the 0 used when no
// form is loaded, chatButtonAction() opens the chat as finished.
bool chatOpenFor(qint64 status) { return status == 1 || status == 2 || status == 4 || status == 5; }
} // namespace

InquiryFormViewController::InquiryFormViewController(QObject* parent) : platform::ViewController(parent) {}

InquiryFormViewController::~InquiryFormViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The list holds this object as its data source and delegate, so both are cleared before the
    // object's members go.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    // The photographs an input row uploaded go with the screen.
    if (m_form)
        for (const auto& section : m_form->sectionModelList)
            for (const auto& row : section->cellModelList)
                if (auto* conclusion = dynamic_cast<SubsequentVisitDoctorConclutionCellModel*>(row.get()))
                    if (conclusion->remarkCell()) conclusion->remarkCell()->cancelAllUploadImage();
}

QVariantMap InquiryFormViewController::doctorMap() const {
    return {{QStringLiteral("doctorName"), m_doctorName}, {QStringLiteral("doctorId"), m_doctorId}};
}

// Replaces both values: a map that lacks one of the keys leaves that value empty and does not keep
// the old one.
void InquiryFormViewController::setDoctorMap(const QVariantMap& doctor) {
    m_doctorName = doctor.value(QStringLiteral("doctorName")).toString();
    m_doctorId = doctor.value(QStringLiteral("doctorId")).toString();
}

QVariant InquiryFormViewController::formLoadedBlockVariant() const {
    return QVariant::fromValue(InquiryFormLoadedBlock(formLoadedBlock));
}

// A variant that holds something other than the block type clears the block, so an invalid
// QVariant can be used to remove it.
void InquiryFormViewController::setFormLoadedBlockVariant(const QVariant& v) {
    formLoadedBlock = v.canConvert<InquiryFormLoadedBlock>() ? v.value<InquiryFormLoadedBlock>() : InquiryFormLoadedBlock();
}

// Height of the extra row shown while the keyboard is up. A screen 667 high gives 667 - 237 - 192
// = 238; below 429 the result would be negative and is held at 0.
double InquiryFormViewController::spacerRowHeight() { return std::max(0.0, kqtheme::screenHeight() - 237 - 192); }

// ---- life cycle -------------------------------------------------------------------------------

void InquiryFormViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // The title is read once here, so the doctor's name has to be set before the view loads.
    setTitle(m_doctorName);
    QPointer<InquiryFormViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("inquiryFormTable"));
    platform::View::setBackgroundColor(m_table, kqtheme::rgb(232, 236, 236));
    KQUtils::processTableView(m_table);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setAllowsSelection(false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    layoutBars();

    m_imToken = notify::observe<MessagesStored>(this, [self] {
        if (self) self->queryUnreadMessageCount();
    });


    // The stored form comes first so that there is something to show at once. It also decides what
    // a failed query does: with a form on display the screen stays, without one it is popped.
    loadCachedData();
    queryFormData();
}

void InquiryFormViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Done once, at the first appearance. The view gives up m_topViewHeight of its height; without
    // the test it would shrink again each time the screen comes back.
    if (m_viewHeight == 0) {
        m_viewHeight = view()->height() - m_topViewHeight;
        const QRectF f = platform::View::frame(view());
        platform::View::setFrame(view(), QRectF(f.x(), f.y(), f.width(), m_viewHeight));
    }
    queryUnreadMessageCount();
    QPointer<InquiryFormViewController> self(this);
    // The keyboard subscriptions are made at each appearance because viewWillDisappear() drops
    // them all. That way a keyboard opened on another screen does not change this list.
    notify::observe<platform::KeyboardWillShow>(this, [self](const platform::KeyboardWillShow& keyboard) {
        if (self) self->keyboardWillShow(keyboard);
    });
    notify::observe<platform::KeyboardDidShow>(this, [self](const platform::KeyboardDidShow& keyboard) {
        if (self) self->keyboardDidShow(keyboard);
    });
    notify::observe<platform::KeyboardWillHide>(this, [self](const platform::KeyboardWillHide& keyboard) {
        if (self) self->keyboardWillHide(keyboard);
    });
    notify::observe<platform::KeyboardDidHide>(this, [self](const platform::KeyboardDidHide& keyboard) {
        if (self) self->keyboardDidHide(keyboard);
    });
}

void InquiryFormViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::endEditing(view());
    platform::ProgressHUD::dismiss();
    // Every subscription goes, the message store's included: later messages are counted again at
    // the next appearance.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void InquiryFormViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    layoutBars();
}

// Leaves room under the list for the bar at the bottom. The remind view takes precedence over the
// button bar, and the room it gets is m_remindGap, which may differ from its own height. With just
// the button bar, a view 600 high gives a list of 600 - 48 = 552. Safe to call before the list
// exists, as it then does nothing.
void InquiryFormViewController::layoutBars() {
    if (!m_table) return;
    const double w = view()->width(), h = view()->height();
    double bottom = 0;
    if (m_remindView) bottom = m_remindGap;
    else if (m_bottomButtonView) bottom = kBarHeight;
    platform::View::setFrame(m_table, QRectF(0, 0, w, std::max(0.0, h - bottom)));
    if (m_bottomButtonView) platform::View::setFrame(m_bottomButtonView, QRectF(0, h - kBarHeight, w, kBarHeight));
    if (m_remindView) {
        const double rh = m_remindView->height();
        platform::View::setFrame(m_remindView, QRectF(0, h - rh, w, rh));
    }
}

// ---- loading ----------------------------------------------------------------------------------

void InquiryFormViewController::loadCachedData() {
    std::optional<KQInquiryDetailModel> stored = KQInquiryDetailModel::queryStored(m_inquiryStreamFormId);
    if (!stored) return;
    showForm(SubsequentVisitFormModel::getFormModelInquiryDetailModel(*stored));
}

void InquiryFormViewController::queryFormData() {
    QPointer<InquiryFormViewController> self(this);
    // Copied now so that the reply is compared with the id that was asked for, even if the
    // property is changed in the meantime.
    const QString inquiryId = m_inquiryStreamFormId;
    chat::service::querySyncParameters(inquiryId, QStringLiteral("inquiryStreamFormId"), [self, inquiryId](const QJsonObject& params) {
        if (!self) return;
        navigationItem::showIndicatorViewWithStatus(self->navigationItem(), QStringLiteral("加载中..."));
        inquiry::service::inquiryForm(
            params,
            [self, inquiryId](std::optional<KQInquiryDetailModel> record) {
                if (!self) return;
                navigationItem::hideIndicatorView(self->navigationItem());
                // A reply for another inquiry is no reply for this one: it must not replace
                // either stored row.
                if (record && record->inquiryStreamFormId.isEmpty()) record->inquiryStreamFormId = inquiryId;
                if (!record || record->inquiryStreamFormId != inquiryId) {
                    KQUtils::showHudError(QStringLiteral("加载失败"));
                    self->popIfNothingShown();
                    return;
                }
                // The user's id is filled in here, before the save, so that the stored row carries
                // its owner.
                record->currentUserId = KQUtils::currentUserId();
                record->save();
                self->m_detail = *record;
                std::unique_ptr<SubsequentVisitFormModel> form = SubsequentVisitFormModel::getFormModelInquiryDetailModel(*record);
                // The record's messages go to the message store, their receipt confirmed to the server.
                chat::service::receiveMessages(KQMessage::fromServerJsonArray(record->recordDetailDTOList), true);
                platform::ProgressHUD::dismiss();
                self->showForm(std::move(form));
            },
            [self](const QJsonValue&) {
                if (!self) return;
                navigationItem::hideIndicatorView(self->navigationItem());
                KQUtils::showHudError(QStringLiteral("加载失败"));
                self->popIfNothingShown();
            });
    });
}

// Called after a failed query. A form already on display, stored or loaded earlier, is kept;
// otherwise the screen leaves, provided it is still the top one, so that a screen opened above it
// is not popped in its place.
void InquiryFormViewController::popIfNothingShown() {
    if (m_form) return;
    platform::NavigationController* nav = navigationController();
    if (nav && nav->topViewController() == this) nav->popViewControllerAnimated(true);
}

// Takes ownership of the form and replaces the one on display; a null form changes nothing. The
// two blocks run last, when m_form and the bars already match the new form.
void InquiryFormViewController::showForm(std::unique_ptr<SubsequentVisitFormModel> form) {
    if (!form) return;
    // The list adopted the cells of the form it showed; they stay with it, the rest go with the form.
    m_form = std::move(form);
    // This pointed at a cell of the former form. keyboardDidShow() looks it up again in the new
    // one.
    m_remarkCell = nullptr;
    refreshFormTableView();
    if (queryCompletionBlock) queryCompletionBlock(*m_form);
    if (formLoadedBlock) formLoadedBlock(m_form->inquiryDetailModel.status);
}

// Rebuilds what depends on the status. Bars from the former form are removed first, then 1 and 5
// add the doctor's conclusion section, 3 adds the chat and new-inquiry bar, and other statuses add
// neither. Layout and reload follow, since both depend on what was just added.
void InquiryFormViewController::refreshFormTableView() {
    if (m_bottomButtonView) {
        delete m_bottomButtonView.data();
        // Both tiles are children of the deleted bar and went with it, so their pointers are
        // cleared; queryUnreadMessageCount() tests m_chatDetailView before using it.
        m_chatDetailView = nullptr;
        m_reInquiryView = nullptr;
    }
    if (m_remindView) delete m_remindView.data();
    navigationItem()->setRightBarButtonItems({});
    const qint64 status = m_form ? m_form->inquiryDetailModel.status : 0;
    if (status == 1 || status == 5) addDoctorConclutionSection();
    else if (status == 3) addReInquiryView();
    layoutBars();
    if (m_table) m_table->reloadData();
    queryUnreadMessageCount();
}

// ---- the ended inquiry's bar ------------------------------------------------------------------

void InquiryFormViewController::addReInquiryView() {
    const double W = kqtheme::screenWidth();
    auto* bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("reInquiryBar"));
    platform::View::setBackgroundColor(bar, Qt::white);
    platform::View::setFrame(bar, QRectF(0, 0, W, kBarHeight));
    KQUtils::addBottomAndTopLineForView(bar);
    m_bottomButtonView = bar;
    m_chatDetailView = addReInquiryButtonWithTitle(QStringLiteral("聊天详情"), bar);
    m_reInquiryView = addReInquiryButtonWithTitle(QStringLiteral("再次问诊"), bar);

    auto* divider = new QWidget(bar);
    platform::View::setBackgroundColor(divider, kqtheme::rgb(153, 153, 153));
    platform::View::setFrame(divider, QRectF(W / 2 - 0.25, 0, 0.5, kBarHeight));

    QPointer<InquiryFormViewController> self(this);
    auto* chat = new BlockButton(bar);
    chat->setObjectName(QStringLiteral("chatDetailButton"));
    chat->setFrame(QRectF(0, 0, W / 2, kBarHeight));
    chat->setActionBlock([self](platform::Button*) {
        if (self) self->chatButtonAction();
    });
    auto* again = new BlockButton(bar);
    again->setObjectName(QStringLiteral("reInquiryButton"));
    again->setFrame(QRectF(W / 2, 0, W / 2, kBarHeight));
    again->setActionBlock([self](platform::Button* sender) {
        if (self) self->reInquiryAction(sender);
    });
    bar->show();
    bar->raise();
}

QWidget* InquiryFormViewController::addReInquiryButtonWithTitle(const QString& title, QWidget* bar) {
    const double W = kqtheme::screenWidth();
    // Centres each tile in its half of the bar. At a width of 375 the inset is (187.5 - 105) / 2 =
    // 41.25, so the left tile starts at 41.25 and the right one at 375 - 41.25 - 105 = 228.75.
    const double inset = (W / 2 - kTileWidth) / 2;
    // The title also selects the tile: this exact text gives the left one with the chat icon, and
    // other text gives the right one. Changing the wording at the call means changing it here too.
    const bool chat = title == QStringLiteral("聊天详情");
    auto* tile = new QWidget(bar);
    tile->setObjectName(chat ? QStringLiteral("chatDetailTile") : QStringLiteral("reInquiryTile"));
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    const double x = chat ? inset : W - inset - kTileWidth;
    platform::View::setFrame(tile, QRectF(x, (kBarHeight - 48) / 2, kTileWidth, 48));
    auto* icon = new platform::ImageView(tile);
    icon->setObjectName(QString::fromLatin1(kTileIconName));
    icon->setContentMode(platform::ContentMode::Center);
    icon->setImageNamed(chat ? QStringLiteral("reInquiryChat") : QStringLiteral("reInquiryAgain"));
    icon->setFrame(QRectF(0, 14, 20, 20));
    auto* label = new platform::Label(tile);
    label->setFont(ThemeFont::ThemeFont17());
    label->setTextColor(kqtheme::appGreen());
    label->setText(title);
    label->setFrame(QRectF(30, 0, 120, 48));
    tile->show();
    return tile;
}

void InquiryFormViewController::chatButtonAction() {
    platform::NavigationController* nav = navigationController();
    // When the form is embedded in another screen it may have no stack of its own, so the stack is
    // then looked up through the view.
    if (!nav) nav = KQUtils::navigationControllerForView(view());
    if (!nav) return;
    const qint64 status = m_form ? m_form->inquiryDetailModel.status : 0;
    route::open(nav, ChatRoute{m_inquiryStreamFormId, 1, !chatOpenFor(status), m_doctorName});
}

void InquiryFormViewController::reInquiryAction(platform::Button* sender) {
    if (!m_form) return;
    // The new inquiry goes to the record's doctor, whatever doctor the caller named.
    Doctor doctor;
    doctor.doctorId = m_form->inquiryDetailModel.doctorDTO.doctorId;
    doctor.doctorName = m_form->inquiryDetailModel.doctorDTO.name;
    KQInquiryHelper::createInquiryWithDoctor(doctor, sender);
}

// Updates the badge on the chat tile. It does nothing while there is no tile or no form, so
// callers need not check the status first. A count of zero passes a null badge, which takes an
// earlier number away.
void InquiryFormViewController::queryUnreadMessageCount() {
    if (!m_chatDetailView || !m_form) return;
    auto* icon = m_chatDetailView->findChild<platform::ImageView*>(QString::fromLatin1(kTileIconName));
    if (!icon) return;
    const qint64 count = chat::service::queryUnreadMessagesCountWithRecordId(m_form->inquiryDetailModel.inquiryStreamFormId);
    if (count <= 0) {
        UIView::kq_showWithBadgeModel(icon, nullptr);
        return;
    }
    KQBadgeModelPtr badge = KQBadgeModel::badgeModelWithType(KQBadgeModel::Number);
    badge->badgeNumber = count;
    UIView::kq_showWithBadgeModel(icon, badge);
}

void InquiryFormViewController::addStatusView() {
    if (!m_table) return;
    const qint64 status = m_form ? m_form->inquiryDetailModel.status : 0;
    // Without a form the banner is built for status 0. It is not updated later, so a changed
    // status needs another call.
    m_table->setTableHeaderView(new InquiryStatusBanner(status, kqtheme::screenWidth()));
}

void InquiryFormViewController::addRemindButton(bool reminded) {
    InquiryOrderCancel::installMoreButton(this, m_inquiryStreamFormId);
    // The name comes from the loaded record, so it is empty if this is called before a form is
    // there.
    const QString doctor = m_form ? m_form->inquiryDetailModel.doctorDTO.name : QString();
    auto* bar = new InquiryRemindView(m_inquiryStreamFormId, doctor, reminded, kqtheme::screenWidth());
    bar->setObjectName(QStringLiteral("remindBar"));
    // Just the size matters here; layoutBars(), reached through setRemindView(), moves the bar to
    // the bottom edge.
    platform::View::setFrame(bar, QRectF(0, 0, kqtheme::screenWidth(), InquiryRemindView::kHeight));
    setRemindView(bar, InquiryRemindView::kListBottomInset);
}

// Swaps the view at the bottom and makes this screen's view its parent, and so its owner. The
// former one is deleted unless the same widget is passed again. A null pointer removes the bar,
// and layoutBars() then gives the room back to the list or to the button bar.
void InquiryFormViewController::setRemindView(QWidget* remind, double gap) {
    if (m_remindView && m_remindView != remind) delete m_remindView.data();
    m_remindView = remind;
    m_remindGap = gap;
    if (remind) {
        remind->setParent(view());
        remind->show();
        remind->raise();
    }
    layoutBars();
}

// ---- the list ---------------------------------------------------------------------------------

int InquiryFormViewController::formSectionCount() const { return m_form ? int(m_form->sectionModelList.size()) : 0; }

// Returns null for an index outside the form. The list methods rely on this to tell the keyboard's
// extra section from the form's own.
const SubsequentVisitSectionModel* InquiryFormViewController::sectionAt(int section) const {
    if (!m_form || section < 0 || section >= formSectionCount()) return nullptr;
    return m_form->sectionModelList[size_t(section)].get();
}

// The extra section follows the form's: with 3 form sections it has index 3. This count has to
// agree with the inserts and deletes in keyboardWillShow() and keyboardWillHide().
int InquiryFormViewController::numberOfSections(platform::TableView&) {
    return formSectionCount() + (m_textViewEditing ? 1 : 0);
}

int InquiryFormViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (const SubsequentVisitSectionModel* s = sectionAt(section)) return int(s->cellModelList.size());
    return m_textViewEditing && section == formSectionCount() ? 1 : 0;
}

platform::TableViewCell* InquiryFormViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (const SubsequentVisitSectionModel* s = sectionAt(ip.section)) {
        // Form rows bring their own cell, held by the row model, and are not taken from the reuse
        // pool, so what was typed into a cell stays when it scrolls out of view. The pool serves
        // just the spacer.
        if (ip.row >= 0 && ip.row < int(s->cellModelList.size())) return s->cellModelList[size_t(ip.row)]->cell();
        return nullptr;
    }
    platform::TableViewCell* spacer = table.dequeueReusableCell(kSpacerIdentifier);
    if (!spacer) {
        spacer = new platform::TableViewCell(platform::TableViewCellStyle::Default, kSpacerIdentifier);
        spacer->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        spacer->setBackgroundColor(kqtheme::rgb(232, 236, 236));
        spacer->setObjectName(QStringLiteral("keyboardSpacer"));
    }
    return spacer;
}

double InquiryFormViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (const SubsequentVisitSectionModel* s = sectionAt(ip.section)) {
        if (ip.row < 0 || ip.row >= int(s->cellModelList.size())) return 1;
        const SubsequentVisitCellModel& row = *s->cellModelList[size_t(ip.row)];
        // A row of a type outside 0 to 8, or without a cell, gets a height of 1. Others use the
        // present height of their cell, so a cell that changes its size needs the list to ask
        // again.
        if (row.cellType() < 0 || row.cellType() > 8 || !row.cell()) return 1;
        return row.cell()->height();
    }
    return spacerRowHeight();
}

double InquiryFormViewController::heightForHeader(platform::TableView&, int section) {
    const SubsequentVisitSectionModel* s = sectionAt(section);
    return s && s->sectionHeaderView() ? s->sectionHeaderView()->height() : 0;
}

QWidget* InquiryFormViewController::viewForHeader(platform::TableView& table, int section) {
    const SubsequentVisitSectionModel* s = sectionAt(section);
    QWidget* header = s ? s->sectionHeaderView() : nullptr;
    // The list keeps the header (hidden when it scrolls away) instead of deleting it.
    if (header && !header->parentWidget()) header->setParent(table.contentView());
    return header;
}

QWidget* InquiryFormViewController::viewForFooter(platform::TableView&, int) {
    auto* footer = new QWidget();
    platform::View::setFrame(footer, QRectF(0, 0, kqtheme::screenWidth(), 10));
    return footer;
}

void InquiryFormViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    platform::NavigationController* nav = KQUtils::navigationControllerForView(view());
    // Ends editing in the whole stack's view where there is one, so that a field outside this
    // screen's own view also gives up the keyboard.
    platform::endEditing(nav ? nav->view() : view());
}

// ---- keyboard mode ----------------------------------------------------------------------------

void InquiryFormViewController::moveSegmentView(double dy) {
    if (!m_segmentView) return;
    const QRectF f = platform::View::frame(m_segmentView);
    platform::View::setFrame(m_segmentView, QRectF(f.x(), f.y() + dy, f.width(), f.height() - dy));
}

void InquiryFormViewController::keyboardWillShow(const platform::KeyboardInfo&) {
    // The notification can come again while the keyboard is already up. A second pass would insert
    // another section and move the segment view twice.
    if (m_textViewEditing) return;
    // Set before the insert, because the list asks numberOfSections() for the new count and has to
    // find the extra section included.
    m_textViewEditing = true;
    if (m_segmentView) m_segmentView->scrollView()->setScrollEnabled(false);
    if (m_table) m_table->insertSections({formSectionCount()});
    moveSegmentView(-44);
}

void InquiryFormViewController::keyboardDidShow(const platform::KeyboardInfo&) {
    // The extra section is checked first because the list may not have it, and scrolling to a
    // missing row has to be avoided.
    if (m_table && m_textViewEditing && m_table->numberOfSections() > formSectionCount())
        m_table->scrollToRow({formSectionCount(), 0}, platform::TableViewScrollPosition::Top, false);
    // Set after the scroll above, so that the list's own movement while the keyboard opens does
    // not close it again through scrollViewDidScroll().
    m_canResign = true;
    if (!m_form) return;
    // Looks for the input cell: the first section whose last row is a doctor's conclusion row. If
    // that row's cell is not an input cell, the cast gives null and scrolling will not end the
    // editing.
    for (const auto& section : m_form->sectionModelList) {
        if (section->cellModelList.empty()) continue;
        const SubsequentVisitCellModel& last = *section->cellModelList.back();
        if (last.cellType() == SubsequentVisitCellModel::DoctorConclution) {
            m_remarkCell = qobject_cast<SetSubsequentVisitRemarkCell*>(last.cell());
            break;
        }
    }
}

// Undoes keyboardWillShow() and is skipped if that did not run. The flag is cleared before the
// section is deleted, so that the list finds the lower count.
void InquiryFormViewController::keyboardWillHide(const platform::KeyboardInfo&) {
    if (!m_textViewEditing) return;
    m_textViewEditing = false;
    if (m_segmentView) {
        m_segmentView->scrollView()->setScrollEnabled(true);
        if (platform::ViewController* container = KQUtils::viewControllerForView(m_segmentView))
            container->setTitle(QStringLiteral("%1 咨询").arg(m_doctorName));
    }
    if (m_table) {
        m_table->deleteSections({formSectionCount()});
        m_table->setContentInset(platform::EdgeInsets());
    }
    moveSegmentView(44);
}

// From here on, scrolling no longer ends editing until the keyboard has fully opened again.
void InquiryFormViewController::keyboardDidHide(const platform::KeyboardInfo&) { m_canResign = false; }

void InquiryFormViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
    if (&scroll != m_table || !m_textViewEditing || !m_canResign || !m_remarkCell) return;
    // Closes the keyboard once the list is more than 50 above its lowest position. With content
    // 1200 high in a list of 600 the limit is 1200 - 600 - 50 = 550: an offset of 540 ends the
    // editing, 560 does not, so small movements near the end are tolerated.
    if (scroll.contentOffset().y() < scroll.contentSize().height() - scroll.height() - 50)
        platform::endEditing(m_remarkCell->textView());
}
