/*
 * Builds one disease's page as a scrolling column and fills it once the reply arrives. viewDidLoad
 * creates the views and sends the request; its success handler stores the entry, adds the doctor
 * row if there are doctors, and ends in showEntry, which writes the texts and asks for a new
 * layout. viewDidLayoutSubviews then stacks everything by the measured text height. The disease id
 * has to be set before the view loads, because the request goes out from viewDidLoad alone.
 */
#include "discover/DiseasesDetailViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "discover/DiscoverService.h"
#include "core/session/KQUtilsUser.h"
#include "discover/DiseaseRecommendDoctorView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QJsonArray>
#include <QJsonObject>

DiseasesDetailViewController::DiseasesDetailViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void DiseasesDetailViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), platform::Color::whiteColor());
    // A QPointer turns null when the controller is destroyed, so a tap handled after that does
    // nothing.
    QPointer<DiseasesDetailViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    if (!title().isEmpty()) navigationItem()->setTitle(title());

    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("diseaseScroll"));
    m_name = new platform::Label(m_scroll->contentView());
    m_name->setObjectName(QStringLiteral("diseaseName"));
    m_name->setFont(ThemeFont::ThemeFont18());
    m_name->setTextColor(kqtheme::darkText());
    m_text = new platform::Label(m_scroll->contentView());
    m_text->setObjectName(QStringLiteral("diseaseText"));
    m_text->setFont(ThemeFont::ThemeFont14());
    m_text->setTextColor(kqtheme::midText());
    m_text->setNumberOfLines(0);
    m_scroll->show();
    queryEntry();
}

void DiseasesDetailViewController::viewDidLayoutSubviews() {
    // The name and text labels are created together with the scroll view, so this one check also
    // covers a layout pass that runs before viewDidLoad.
    if (!m_scroll) return;
    const double W = view()->width();
    platform::View::setFrame(m_scroll, QRectF(0, 0, W, view()->height()));
    m_name->setFrame(QRectF(15, 15, W - 30, 30));
    // The huge height bound lets the text wrap to W - 30 and report its full height instead of
    // being cut.
    const QSizeF text = m_text->sizeThatFits(QSizeF(W - 30, 1e6));
    m_text->setFrame(QRectF(15, 55, W - 30, text.height()));
    // y is the bottom of what has been placed so far. With a text 200 high it is 275; a doctor row
    // puts its title at 275 and its cards at 305, and the content height becomes 449.
    double y = 55 + text.height() + 20;
    if (m_doctorRow) {
        m_doctorTitle->setFrame(QRectF(15, y, W - 30, 30));
        platform::View::setFrame(m_doctorRow, QRectF(0, y + 30, W, 134));
        y += 30 + 134 + 10;
    }
    m_scroll->setContentSize(QSizeF(W, y));
}

QList<RecommendDoctorModel> DiseasesDetailViewController::recommendedDoctors(const QJsonValue& data) {
    return discover::service::recommendedDoctors(data);
}

void DiseasesDetailViewController::queryEntry() {
    // Without an id nothing is requested and the labels stay blank.
    if (m_sickId.isEmpty()) return;
    QPointer<DiseasesDetailViewController> self(this);
    discover::service::diseaseSummary(m_sickId,
        [self](const std::optional<discover::service::DiseaseSummary>& summary) {
            if (!self) return;
            // A reply can arrive without a usable summary; it gets the same message as a failed
            // request and leaves the stored entry as it was.
            if (!summary) {
                KQUtils::showHudError(QStringLiteral("加载失败"));
                return;
            }
            self->m_entry = summary->entry;
            const QList<RecommendDoctorModel>& doctors = summary->doctors;
            // Title and row are created as a pair and only while no row exists, so layout needs to
            // test the row alone and a repeated reply adds no second one.
            if (!doctors.isEmpty() && !self->m_doctorRow) {
                self->m_doctorTitle = new platform::Label(self->m_scroll->contentView());
                self->m_doctorTitle->setObjectName(QStringLiteral("recommendDoctorTitle"));
                self->m_doctorTitle->setFont(ThemeFont::ThemeFont15());
                self->m_doctorTitle->setTextColor(kqtheme::darkText());
                self->m_doctorTitle->setText(QStringLiteral("推荐医生"));
                self->m_doctorTitle->show();
                self->m_doctorRow = new DiseaseRecommendDoctorCell(doctors, self->m_scroll->contentView());
                self->m_doctorRow->setObjectName(QStringLiteral("recommendDoctorRow"));
                self->m_doctorRow->show();
            }
            self->showEntry();
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("加载失败")); });
}

void DiseasesDetailViewController::showEntry() {
    // A title set by the opener wins; otherwise only the navigation item gets the entry's name.
    if (title().isEmpty()) navigationItem()->setTitle(m_entry.sick);
    m_name->setText(m_entry.sick);
    QString text = m_entry.summary;
    // The blank line is added only between two parts: "A" and "B" give "A", an empty line, then
    // "B", while an empty summary gives just "B".
    if (!m_entry.content.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + m_entry.content;
    m_text->setText(text);
    // The new text changes the measured height, and the doctor row may just have been added, so
    // the frames have to be worked out again.
    setNeedsLayout();
}
