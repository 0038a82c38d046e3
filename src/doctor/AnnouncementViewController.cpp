/*
 * Shows a doctor's notice on a card whose height is worked out from the text, and lets the
 * signed-in doctor edit and publish one. viewDidLoad builds the views and then asks the server for
 * the user's notice; the reply goes through setupNoticeView, which shows it or opens an empty
 * editor. The title of the right button is also the editing state, as rightButtonAction reads it
 * to choose between starting to edit and publishing. Typing passes through the two text view
 * callbacks, which keep the limit, the counter and the card size current.
 */
#include "doctor/AnnouncementViewController.h"

#include "core/model/Model.h"
#include "doctor/DoctorService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonDocument>
#include <cmath>

namespace {
const QString kPlaceholder = QStringLiteral("请填写公告内容...");
}

AnnouncementViewController::AnnouncementViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// The user id is part of the key, so accounts on the same device keep separate stored notices.
QString AnnouncementViewController::getNoticeKey() {
    return QStringLiteral("DoctorNoticeDictionary%1").arg(KQUtils::currentUserId());
}

void AnnouncementViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(0xE8, 0xEC, 0xEC));
    navigationItem()->setTitle(m_title.isEmpty() ? QStringLiteral("公告") : m_title);
    QPointer<AnnouncementViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    const double W = kqtheme::screenWidth();
    const double cardW = W - 30, cardH = cardW * 0.45;
    m_card = new QWidget(view());
    m_card->setObjectName(QStringLiteral("noticeCard"));
    platform::View::setBackgroundColor(m_card, QColor(0xFF, 0xFD, 0xDE));
    platform::View::setFrame(m_card, QRectF(15, 80, cardW, cardH));
    KQUtils::applyCornerAndBorderToView(m_card, QColor(0xDA, 0xDA, 0xDA), 10);
    m_card->show();
    m_textView = new platform::TextView(view());
    m_textView->setObjectName(QStringLiteral("noticeTextView"));
    m_textView->setFont(QFont(QStringLiteral("Lantinghei SC"), 14));
    m_textView->setTextColor(QColor(0x64, 0x63, 0x74));
    m_textView->setBackgroundColor(platform::Color::clear());
    m_textView->setEditable(false);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setFrame(QRectF(30, 80 + 15, cardW - 30, cardH - 55));
    // As the delegate, this screen is asked before each edit and told after it, which is where the
    // length limit is kept.
    m_textView->setDelegate(this);
    m_textView->show();
    m_dateLabel = new platform::Label(m_card);
    m_dateLabel->setObjectName(QStringLiteral("noticeTime"));
    m_dateLabel->setFont(platform::Font::system(13));
    m_dateLabel->setTextColor(QColor(0x99, 0x99, 0x99));
    m_dateLabel->show();
    m_lastLabel = new platform::Label(m_card);
    m_lastLabel->setObjectName(QStringLiteral("noticeCounter"));
    m_lastLabel->setFont(platform::Font::system(13));
    m_lastLabel->setTextColor(QColor(0x99, 0x99, 0x99));
    m_lastLabel->setTextAlignment(Qt::AlignRight);
    m_lastLabel->show();
    // Runs after both labels exist, because it checks just the text view and the card before
    // placing the labels as well.
    resizeNoticeView();
    // The right button is made only for editing, so m_right stays null on a read-only screen and
    // is tested before use elsewhere. It has to exist before the refresh below, which may change
    // its title.
    if (m_canEdit) {
        m_right = new KQTitleBarButtonItem([self] { if (self) self->rightButtonAction(); }, QStringLiteral("发布"), this);
        navigationItem()->setRightBarButtonItem(m_right);
    } else {
        m_textView->setText(m_text);
    }
    refreshNoticeView();
}

void AnnouncementViewController::refreshNoticeView() {
    QPointer<AnnouncementViewController> self(this);
    doctor::service::queryNotice(
        [self](const std::optional<DoctorNotice>& notice) {
            if (!self) return;
            if (!notice) {
                // No notice at all: an editor still gets its empty page.
                if (self->m_canEdit) self->openEditor();
                return;
            }
            // Stored as compact JSON text, the form that loadCachedData parses. This happens in
            // read-only mode too, although setupNoticeView then ignores the notice.
            platform::UserDefaults::standard().setValue(getNoticeKey(),
                                                         QString::fromUtf8(QJsonDocument(notice->fields).toJson(QJsonDocument::Compact)));
            self->setupNoticeView(*notice);
        },
        [self](const QJsonValue&) {
            // A failed request is treated like a missing notice: the editor opens, without an
            // error message.
            if (self && self->m_canEdit) self->openEditor();
        });
}

void AnnouncementViewController::loadCachedData() {
    const QString stored = platform::UserDefaults::standard().value(getNoticeKey()).toString();
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
    // Absent or malformed text parses to a document that is not an object, and the screen is left
    // unchanged.
    if (doc.isObject()) setupNoticeView(DoctorNotice::fromJson(doc.object()));
}

void AnnouncementViewController::setupNoticeView(const DoctorNotice& params) {
    // The user's own notice belongs to the editor: read-only, the screen keeps the doctor's notice
    // it was given.
    if (!m_canEdit || !m_textView) return;
    const QString notice = params.notice;
    // A record with an empty text counts as no notice, so the doctor starts in the editor.
    if (notice.isEmpty()) {
        openEditor();
        return;
    }
    m_textView->setText(notice);
    m_textView->setEditable(false);
    m_dateLabel->setText(params.noticeTime);
    // Must follow setText, since the height is measured from the text now in the view.
    resizeNoticeView();
    if (m_right) m_right->setButtonTitle(QStringLiteral("编辑"));
}

void AnnouncementViewController::openEditor() {
    m_textView->setEditable(true);
    m_textView->setPlaceholder(kPlaceholder);
    if (m_right) m_right->setButtonTitle(QStringLiteral("发布"));
    // The full limit is shown because this path is meant for a page with no text yet;
    // updateCounter takes over with the first change.
    m_lastLabel->setText(QStringLiteral("还能输入%1字").arg(kLimit));
}

void AnnouncementViewController::updateCounter() {
    // With 150 characters entered, 50 are left; the lower bound of 0 prevents a negative number.
    // The size counts UTF-16 units, so an emoji outside the basic plane uses up two.
    const qsizetype left = std::max<qsizetype>(0, kLimit - m_textView->text().size());
    m_lastLabel->setText(QStringLiteral("还能输入%1字").arg(left));
}

void AnnouncementViewController::resizeNoticeView() {
    if (!m_textView || !m_card) return;
    const double W = kqtheme::screenWidth();
    const double cardW = W - 30;
    const double minimum = cardW * 0.45 - 60;
    const double fitted = std::ceil(KQUtils::heightForText(m_textView->text(), cardW - 30, m_textView->font())) + 16;
    // A short text keeps the minimum height. At a screen width of 375 the card is 345 wide and the
    // minimum is 345 * 0.45 - 60 = 95.25, so the card becomes 150.25 high and the labels sit at
    // 121.25, inside the 55 added below the text.
    const double h = std::max(fitted, minimum);
    m_textView->setFrame(QRectF(30, 80 + 15, cardW - 30, h));
    platform::View::setFrame(m_card, QRectF(15, 80, cardW, h + 55));
    m_dateLabel->setFrame(QRectF(15, h + 55 - 15 - 14, 150, 14));
    m_lastLabel->setFrame(QRectF(50, h + 55 - 15 - 14, cardW - 50 - 15, 14));
}

// Looks at the length before the edit, so a paste may overshoot for a moment: 198 characters plus
// 10 are accepted as 208 and then cut to 200 in textViewDidChange. Deletions have an empty
// replacement and are accepted at any length.
bool AnnouncementViewController::shouldChangeTextInRange(platform::TextView& tv, int, int, const QString& replacement) {
    return tv.text().size() <= kLimit || replacement.isEmpty();
}

void AnnouncementViewController::textViewDidChange(platform::TextView& tv) {
    // The text is set again only when it is too long, so a change callback caused by this call
    // would find 200 characters and stop there.
    if (tv.text().size() > kLimit) tv.setText(tv.text().left(kLimit));
    updateCounter();
    resizeNoticeView();
}

void AnnouncementViewController::rightButtonAction() {
    if (!m_right) return;
    // "编辑" means a published notice is on show: the first tap unlocks it and renames the button,
    // and the next tap publishes.
    if (m_right->buttonTitle() == QStringLiteral("编辑")) {
        m_right->setButtonTitle(QStringLiteral("发布"));
        m_textView->setEditable(true);
        m_textView->becomeFirstResponder();
        updateCounter();
        return;
    }
    publish();
}

void AnnouncementViewController::publish() {
    platform::ProgressHUD::show(QStringLiteral("正在发布公告..."));
    // Disabled while the request runs so that a second tap cannot send the notice twice; both
    // callbacks enable it again.
    m_right->setBarButtonNotEnabled();
    QPointer<AnnouncementViewController> self(this);
    doctor::service::createNotice(
        KQUtils::trimString(m_textView->text()),
        [self] {
            if (!self) return;
            if (self->m_right) self->m_right->setBarButtonEnabled();
            KQUtils::showHudSuccess(QStringLiteral("公告发送成功"));
            // The screen closes after a delay, and the pointer is checked once more inside because
            // the user may have left in the meantime.
            KQUtils::executeMainQueue([self] {
                if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
            }, 1.0);
        },
        [self](const QJsonValue&) {
            if (!self) return;
            if (self->m_right) self->m_right->setBarButtonEnabled();
            KQUtils::showHudError(QStringLiteral("公告发送失败"));
        });
}
