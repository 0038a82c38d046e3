/*
 * Lets the user pick several symptoms from a band of options and hands the chosen names to a
 * completion block. The constructor creates the page widget at once, so setSymptomArray can build
 * the band on it before the view exists; viewDidLoad later moves that page into the view and adds
 * the bottom button. The preselection in m_selected is read only while the band is built, so a
 * selection set afterwards shows up only after another setSymptomArray.
 */
#include "symptoms/SymptomConfirmViewController.h"

#include "ui/controls/SelectImageLabelView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/FormScaffold.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

SymptomConfirmViewController::SymptomConfirmViewController(QObject* parent) : platform::ViewController(parent) {
    // The band lives on a page of its own until the view is loaded.
    m_page = new QWidget;
}

SymptomConfirmViewController::~SymptomConfirmViewController() {
    // Until viewDidLoad gives the page a parent, this controller is its sole owner; afterwards the
    // view deletes it as a Qt child.
    if (m_page && !m_page->parent()) delete m_page;
}

void SymptomConfirmViewController::setSymptomArray(const QStringList& names) {
    m_symptoms = names;
    buildBand();
}

void SymptomConfirmViewController::buildBand() {
    const double W = kqtheme::screenWidth();
    // A repeated call replaces the old header and panel; deleteLater postpones their destruction
    // to the event loop, while m_band is repointed below.
    for (QWidget* child : m_page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->deleteLater();
    auto* header = new platform::Label(m_page);
    header->setText(QStringLiteral("症状(可多选)"));
    header->setTextColor(Qt::white);
    header->setTextAlignment(Qt::AlignHCenter);
    header->setFont(ThemeFont::ThemeFont15());
    header->setBackgroundColor(QColor(135, 185, 175));
    header->setFrame(QRectF(0, 0, W, 32));
    auto* panel = new QWidget(m_page);
    platform::View::setBackgroundColor(panel, Qt::white);
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    QList<QColor> colors;
    // Colours start over when there are more options than palette entries, so the palette must not
    // be empty.
    for (int i = 0; i < m_symptoms.size(); ++i) colors << palette.at(i % palette.size());
    m_band = SelectImageLabelView::initMultiSelectViewWithOriginY(10, m_symptoms, {}, colors, panel);
    m_band->setTextFont(ThemeFont::ThemeFont16());
    if (!m_selected.isEmpty()) m_band->setSelectedArray(QStringList(m_selected));
    platform::View::setFrame(panel, QRectF(0, 32, W, m_band->height() + 36));
    // 32 is the header and 36 the space around the band: a band 100 high gives a panel of 136 and
    // a page of 168. The layout pass later keeps this height.
    platform::View::setFrame(m_page, QRectF(0, 64, W, 32 + m_band->height() + 36));
}

void SymptomConfirmViewController::viewDidLoad() {
    formscaffold::setUpPage(this, QStringLiteral("症状确认"));
    QPointer<SymptomConfirmViewController> self(this);
    setExtendedLayoutIncludesOpaqueBars(false);
    m_page->setParent(view());
    m_page->show();
    m_bottom = new HealthBottomButtonView(QStringLiteral("完成"), [self] { if (self) self->symptomConfirmAction(); }, view());
    m_bottom->show();
}

void SymptomConfirmViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    // Laid out under the bar: the page starts at the top of the content area.
    platform::View::setFrame(m_page, QRectF(0, 0, W, m_page->height()));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void SymptomConfirmViewController::symptomConfirmAction() {
    const QStringList chosen = m_band ? m_band->selectedArray() : QStringList();
    // The choice and the block are copied to locals before the pop, so the callback needs nothing
    // from this controller afterwards.
    auto completion = m_completion;
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
    if (completion) completion(chosen);
}
