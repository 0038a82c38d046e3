/*
 * Shows a member's multi-entry health history as bordered tags that wrap over lines in a scroll
 * view. Each appearance queries the record for the current scene and member; the reply refills the
 * shared entry list, and reloadScrollView builds new tags from it. A layout pass also rebuilds the
 * tags, but from the list as it stands, without a query. The title bar button opens an editor that
 * is handed the same list pointer together with the record id, scene and member.
 */
#include "profile/UserHealthMultiHistoryViewController.h"

#include "core/util/KQValidation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileRules.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/UserHealthMultiHistoryAddViewController.h"
#include "profile/UserHealthHistoryStyle.h"
#include "ui/util/KQViewHelpers.h"

namespace {

using healthhistory::kHistoryBackground;

} // namespace

UserHealthMultiHistoryViewController::UserHealthMultiHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

void UserHealthMultiHistoryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kHistoryBackground);
    KQBackBarButton::addBackButton(this);
    const QString title = profile::sceneTitle(int(m_scence));
    if (!title.isEmpty()) navigationItem()->setTitle(title);
    QPointer<UserHealthMultiHistoryViewController> self(this);
    auto* edit = new KQTitleBarButtonItem([self] { if (self) self->addDiseaseButtonAction(); }, QStringLiteral("编辑"), Qt::white, this);
    edit->setObjectName(QStringLiteral("editItem"));
    navigationItem()->setRightBarButtonItem(edit);
    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("tagScroll"));
    platform::View::setBackgroundColor(m_scroll, Qt::white);
    m_scroll->show();
}

void UserHealthMultiHistoryViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    refreshHeader();
}

void UserHealthMultiHistoryViewController::viewDidLayoutSubviews() {
    platform::View::setFrame(m_scroll, QRectF(0, 0, view()->width(), view()->height()));
    // Tag widths and line breaks depend on the view's width, so a new size needs a full rebuild.
    reloadScrollView();
}

void UserHealthMultiHistoryViewController::refreshHeader() {
    QPointer<UserHealthMultiHistoryViewController> self(this);
    const int scene = int(m_scence);
    profile::service::queryUserHealth(scene, m_memberId, [self](const UserHealthRecord& r) {
        // The reply may come after the screen is gone; the QPointer is null by then.
        if (!self) return;
        // A reply without an id clears the one kept from an earlier reply.
        self->m_modifyId = r.id.value_or(QString());
        // The list object stays and only its contents change, because the same shared pointer goes
        // to the editor.
        self->m_entries->clear();
        if (!r.value.isEmpty()) self->m_entries->append(profile::splitHistory(r.value));
        self->m_loaded = true;
        self->reloadScrollView();
    }, {});
}

QList<platform::Button*> UserHealthMultiHistoryViewController::tagButtons() const {
    QList<platform::Button*> out;
    for (const auto& b : m_tags) if (b) out << b.data();
    return out;
}

// Does nothing until viewDidLoad has made the scroll view. New tags all start with the grey
// border, so a rebuild drops the highlight.
void UserHealthMultiHistoryViewController::reloadScrollView() {
    if (!m_scroll) return;
    // Deletion waits for the event loop, so a button is not destroyed in the middle of its own
    // event.
    for (const auto& b : m_tags) if (b) b->deleteLater();
    m_tags.clear();
    const double W = view()->width() > 0 ? view()->width() : kqtheme::screenWidth();
    const double maxW = W - 30;
    double x = 15, y = 15, lineH = 0;
    QPointer<UserHealthMultiHistoryViewController> self(this);
    for (const QString& entry : *m_entries) {
        auto* b = new platform::Button(m_scroll->contentView());
        b->setObjectName(QStringLiteral("tag:") + entry);
        b->setBackgroundColor(Qt::white);
        b->setBorderWidth(1);
        b->setBorderColor(QColor(204, 204, 204));
        b->setCornerRadius(4);
        // The title runs over as many lines as it needs inside the tag (a long word breaks anywhere),
        // never past its edges.
        auto* title = new platform::Label(b);
        title->setObjectName(QStringLiteral("tagTitle"));
        title->setText(entry);
        title->setFont(ThemeFont::fontWithSize(17));
        title->setTextColor(QColor(102, 102, 102));
        title->setTextAlignment(Qt::AlignHCenter);
        title->setNumberOfLines(0);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QSizeF s = title->sizeThatFits(QSizeF(maxW - 20, 1e6));
        const double w = qMin(maxW, s.width() + 20), h = s.height() + 12;
        // With W = 375, maxW is 345 and the right limit 360: a tag 100 wide at x = 270 would end
        // at 370 and moves down. A tag of full width at x = 15 ends exactly at 360, so it never
        // leaves an empty line above itself.
        if (x + w > 15 + maxW) {
            x = 15;
            y += lineH + 10;
            lineH = 0;
        }
        b->setFrame(QRectF(x, y, w, h));
        title->setFrame(QRectF(10, 6, w - 20, h - 12));
        title->show();
        x += w + 10;
        // The tallest tag sets the line's height, so the next line clears a title that wrapped.
        lineH = qMax(lineH, h);
        b->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* tapped) {
            if (!self || self->m_selectedTag == tapped) return;
            if (self->m_selectedTag) self->m_selectedTag->setBorderColor(QColor(204, 204, 204));
            tapped->setBorderColor(QColor(40, 164, 224));
            self->m_selectedTag = tapped;
        });
        b->show();
        m_tags << b;
    }
    const double H = view()->height() > 0 ? view()->height() : 667;
    const double fitted = y + lineH + 15;
    // Short content is stretched: with H = 667, a fitted height of 200 is below 603 and becomes
    // 604, while 700 stays 700.
    m_scroll->setContentSize(QSizeF(W, fitted < H - 64 ? H - 63 : fitted));
}

void UserHealthMultiHistoryViewController::addDiseaseButtonAction() {
    auto* editor = new UserHealthMultiHistoryAddViewController;
    editor->setModifyId(m_modifyId);
    editor->setDataArray(m_entries);
    editor->setScence(m_scence);
    // The editor saves for the same person the list was read for.
    editor->setMemberId(m_memberId);
    route::push(this, editor);
}
