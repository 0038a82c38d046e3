/*
 * Lets the user pick one value for a health field from a picker and saves it. viewDidLoad fills
 * the picker with the scene's options, presets the first one and then queries the stored value,
 * which applyQueryReply puts in its place. m_select is what save sends, while m_shown is what the
 * row displays; the two can differ after an empty reply. Turning the picker sets both and enables
 * the done button.
 */
#include "profile/UserHealthSinleHistoryAddViewController.h"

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
#include "profile/UserHealthHistoryStyle.h"
#include "ui/util/KQViewHelpers.h"

namespace {

using healthhistory::kHistoryBackground;

} // namespace

UserHealthSinleHistoryAddViewController::UserHealthSinleHistoryAddViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

void UserHealthSinleHistoryAddViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kHistoryBackground);
    KQBackBarButton::addBackButton(this);
    const int scene = int(m_scence);
    const QString title = profile::singleChoiceTitle(scene);
    if (!title.isEmpty()) navigationItem()->setTitle(title);
    m_strings = profile::singleChoiceOptions(scene);
    QPointer<UserHealthSinleHistoryAddViewController> self(this);
    m_right = new KQTitleBarButtonItem([self] { if (self) self->save(); }, QStringLiteral("完成"), Qt::white, this);
    m_right->setObjectName(QStringLiteral("doneItem"));
    // Stays disabled until pickerDidSelectRow accepts a row, so opening the screen alone offers
    // nothing to save.
    m_right->setBarButtonNotEnabled();
    navigationItem()->setRightBarButtonItem(m_right);

    m_row = new platform::Label(view());
    m_row->setObjectName(QStringLiteral("selectionRow"));
    m_row->setBackgroundColor(Qt::white);
    m_row->setFont(ThemeFont::fontWithSize(15));
    m_row->setTextColor(QColor(51, 51, 51));
    m_row->show();
    m_caption = new platform::Label(view());
    m_caption->setFont(ThemeFont::fontWithSize(14));
    m_caption->setTextColor(QColor(153, 153, 153));
    m_caption->setText(QStringLiteral("请选择您的%1").arg(title));
    m_caption->show();
    m_picker = new platform::PickerView(view());
    m_picker->setObjectName(QStringLiteral("historyPicker"));
    platform::View::setBackgroundColor(m_picker, Qt::white);
    m_picker->setRowHeight(40);
    m_picker->setComponents({m_strings});
    m_picker->setDidSelectHandler([self](int row, int) { if (self) self->pickerDidSelectRow(row); });
    m_picker->show();

    // A preset value goes before the first option, and the row shows it until the reply comes.
    if (m_select.isEmpty() && !m_strings.isEmpty()) m_select = m_strings.first();
    m_shown = m_select;
    m_row->setText(QStringLiteral("   ") + m_shown);
    if (!m_strings.isEmpty()) m_picker->selectRow(0, 0);

    // Queried last, because the reply handler writes to the row and the picker made above.
    profile::service::queryUserHealth(scene, m_memberId, [self](const UserHealthRecord& r) { if (self) self->applyQueryReply(r); }, {});
}

// Scenes below 3 read the reply's text and take no id. Scenes 3 to 5 take the id and the value; a
// scene above 5 takes only the id and keeps the current choice.
void UserHealthSinleHistoryAddViewController::applyQueryReply(const UserHealthRecord& r) {
    m_loaded = true;
    const int scene = int(m_scence);
    if (scene < 3) {
        m_select = r.text.value_or(QString());
    } else {
        // A reply without an id leaves the known one in place.
        if (r.id) m_modifyId = *r.id;
        if (scene <= 5) m_select = r.value;
    }
    m_shown = m_select;
    m_row->setText(QStringLiteral("   ") + m_shown);
    if (!m_select.isEmpty()) {
        const qsizetype i = m_strings.indexOf(m_select);
        // A stored value that is not among the options is still shown and kept in m_select; only
        // the picker stays where it was.
        if (i >= 0) m_picker->selectRow(int(i), 0, true);
    } else if (!m_strings.isEmpty()) {
        // With an empty reply the row stays blank, yet m_select falls back to the first option,
        // the one the picker was set to at load.
        m_select = m_strings.first();
    }
}

void UserHealthSinleHistoryAddViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    m_row->setFrame(QRectF(0, 20, W, 50));
    // The picker sits on the bottom edge with the caption right above it: for H = 600 the picker
    // spans 384 to 600 and the caption 344 to 384.
    platform::View::setFrame(m_picker, QRectF(0, H - 216, W, 216));
    m_caption->setFrame(QRectF(15, H - 216 - 40, W - 30, 40));
}

void UserHealthSinleHistoryAddViewController::pickerDidSelectRow(int row) {
    // A row outside the options changes nothing and does not enable the done button.
    if (row < 0 || row >= m_strings.size()) return;
    m_right->setBarButtonEnabled();
    m_select = m_strings.at(row);
    m_shown = m_select;
    m_row->setText(QStringLiteral("   ") + m_shown);
}

void UserHealthSinleHistoryAddViewController::save() {
    if (m_select.isEmpty()) return;
    const int scene = int(m_scence);
    // Scenes 1 and 2 have no record id.
    const QString recordId = scene >= 3 ? m_modifyId : QString();
    // The screen may be closed before the save is answered; then there is nothing left to pop.
    QPointer<UserHealthSinleHistoryAddViewController> self(this);
    profile::service::modifyUserHealth(scene, m_memberId, recordId, m_select,
                              [self] { if (self) profile::popScreen(self); }, {}, m_entry);
}
