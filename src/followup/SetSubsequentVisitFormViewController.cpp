/*
 * Shows the follow-up form as a table of folding sections and lets the user edit its medicine rows
 * and send it. The table asks this controller for counts, cells, heights and headers, and the
 * answers come from the section models inside m_formModel. A section's cellNumber is the shared
 * fold state: zero means folded, otherwise it is the number of rows shown. Folding, adding and
 * removing change the model first and then reload the whole table. Sending goes through canSubmit
 * and a confirmation before SetSubsequentVisitFormSender takes over.
 */
#include "followup/SetSubsequentVisitFormViewController.h"

#include "followup/SetSubsequentVisitCells.h"
#include "followup/SetSubsequentVisitFormSender.h"
#include "followup/TakeMedicineCell.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QApplication>
#include <QPointer>
#include <QTransform>

namespace {
constexpr double kFormHeaderHeight = 55;
constexpr int kHeaderButtonTag = 5, kHeaderArrowTag = 6;

// The image points down for a folded section and is turned by 180 degrees for an open one. A
// missing image is returned as it is, without the rotation.
QPixmap sectionArrow(bool open) {
    const QPixmap pm = kqtheme::imageNamed(QStringLiteral("downArrow"));
    return open && !pm.isNull() ? pm.transformed(QTransform().rotate(180)) : pm;
}
} // namespace

SetSubsequentVisitFormViewController::SetSubsequentVisitFormViewController(QObject* parent)
    : platform::ViewController(parent) {}

// The table is a child of the view and calls back through raw pointers to this object, so both are
// cleared before the members go away.
SetSubsequentVisitFormViewController::~SetSubsequentVisitFormViewController() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// The form model has to be set before the view loads: the title and the first reload read it here,
// and setFormModel refreshes neither.
void SetSubsequentVisitFormViewController::viewDidLoad() {
    navigationItem()->setTitle(m_formModel ? m_formModel->diseaseName() : QString());
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<SetSubsequentVisitFormViewController> self(this);
    // The bar button callbacks hold the controller through a QPointer, so a tap that arrives after
    // its destruction does nothing.
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem([self] { if (self) self->sendFormAction(); },
                                                                     QStringLiteral("发送"), this));
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("subsequentVisitFormTable"));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setBackgroundColor(m_tableView, QColor::fromRgbF(0.949, 0.957, 0.957));
    KQUtils::processTableView(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    m_tableView->reloadData();
}

void SetSubsequentVisitFormViewController::viewDidLayoutSubviews() {
    if (m_tableView) m_tableView->setFrame(QRectF(QPointF(0, 0), QSizeF(view()->size())));
}

// Returns null for a missing form or an index out of range, and the other methods rely on that as
// their bounds check. The pointer is borrowed from the form's list and should not be kept beyond
// the call.
SetSubsequentVisitSectionModel* SetSubsequentVisitFormViewController::sectionAt(int section) const {
    if (!m_formModel || section < 0 || section >= m_formModel->sectionModelList().size()) return nullptr;
    return m_formModel->sectionModelList().at(section).get();
}

int SetSubsequentVisitFormViewController::numberOfSections(platform::TableView&) {
    return m_formModel ? int(m_formModel->sectionModelList().size()) : 0;
}

int SetSubsequentVisitFormViewController::numberOfRowsInSection(platform::TableView&, int section) {
    const SetSubsequentVisitSectionModel* s = sectionAt(section);
    // The clamp keeps the table within the rows that exist: a cellNumber of 5 with 3 rows gives 3,
    // and a negative one gives 0.
    return s ? std::clamp(s->cellNumber(), 0, int(s->cellModelList().size())) : 0;
}

// Cells come from the row models rather than from a reuse queue, so what the user typed stays with
// its row across reloads. Medicine and add rows get their callbacks set again each time they are
// handed out.
platform::TableViewCell* SetSubsequentVisitFormViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    SetSubsequentVisitSectionModel* s = sectionAt(ip.section);
    if (!s || ip.row < 0 || ip.row >= s->cellModelList().size()) return nullptr;
    const SubsequentVisitCellModelPtr& row = s->cellModelList().at(ip.row);
    QPointer<SetSubsequentVisitFormViewController> self(this);
    const int sectionIndex = ip.section;
    if (auto* medicine = dynamic_cast<SetSubsequentVisitMedicineModel*>(row.get())) {
        TakeMedicineCell* cell = medicine->cell();
        // The model owns the cell that keeps this block: the block holds the row weakly.
        std::weak_ptr<SetSubsequentVisitSectionModel> weakSection = m_formModel->sectionModelList().at(ip.section);
        // The row is captured by identity and not by index, because adding or removing other rows
        // shifts the indexes while this block stays in the cell.
        std::weak_ptr<SetSubsequentVisitCellModel> weakRow = row;
        cell->setDeleteBlock([self, weakSection, weakRow](TakeMedicineCell*) {
            if (self) self->removeMedicineRow(weakSection, weakRow);
        });
        return cell;
    }
    if (auto* add = dynamic_cast<SetSubsequentVisitAddMedicineModel*>(row.get())) {
        SetSubsequentVisitAddMedicineCell* cell = add->cell();
        // An index is enough here, since this controller adds and removes rows but leaves the list
        // of sections alone.
        cell->setAddMedicineBlock([self, sectionIndex] { if (self) self->addMedicineInSection(sectionIndex); });
        return cell;
    }
    return row->tableCell();
}

// Called from the delete block of the very cell that is being removed. If the section or row is
// already gone, there is nothing to do.
void SetSubsequentVisitFormViewController::removeMedicineRow(const std::weak_ptr<SetSubsequentVisitSectionModel>& section,
                                                             const std::weak_ptr<SetSubsequentVisitCellModel>& row) {
    const auto s = section.lock();
    const auto r = row.lock();   // kept alive until the table has let go of its cell
    if (!s || !r) return;
    s->cellModelList().removeAll(r);
    // Keeps the shown count equal to the list. Removing the last row makes it 0, which is also the
    // folded state.
    s->setCellNumber(int(s->cellModelList().size()));
    if (m_tableView) m_tableView->reloadData();
}

// Adding also unfolds the section, because cellNumber is set to the full row count. The new row
// carries the form's record id and remark type.
void SetSubsequentVisitFormViewController::addMedicineInSection(int section) {
    SetSubsequentVisitSectionModel* s = sectionAt(section);
    if (!s) return;
    auto medicine = std::make_shared<SetSubsequentVisitMedicineModel>();
    medicine->setInquiryStreamFormId(m_formModel->inquiryStreamFormId());
    medicine->setRemarkType(m_formModel->remarkType());
    // Index 1 puts the newest medicine right under the first row. For an empty list the minimum
    // gives 0, since inserting at 1 would be out of range.
    s->cellModelList().insert(std::min<qsizetype>(1, s->cellModelList().size()), medicine);
    s->setCellNumber(int(s->cellModelList().size()));
    if (m_tableView) m_tableView->reloadData();
}

double SetSubsequentVisitFormViewController::heightForRow(platform::TableView& table, platform::IndexPath ip) {
    SetSubsequentVisitSectionModel* s = sectionAt(ip.section);
    if (!s || ip.row < 0 || ip.row >= s->cellModelList().size()) return 0;
    const SubsequentVisitCellModelPtr& row = s->cellModelList().at(ip.row);
    // Types outside 0 to 6 get height 0, so such a row takes no space in the table.
    if (row->cellType() < 0 || row->cellType() > 6) return 0;
    Q_UNUSED(table);
    // The height is read from the row's own cell, so a cell that changes its height needs a reload
    // before the table follows.
    platform::TableViewCell* cell = row->tableCell();
    return cell ? cell->height() : 0;
}

double SetSubsequentVisitFormViewController::heightForHeader(platform::TableView&, int) { return kFormHeaderHeight; }

// Builds a new header on each call, with title, arrow and fold button taken from the section's
// current state. The returned widget has no parent yet.
QWidget* SetSubsequentVisitFormViewController::viewForHeader(platform::TableView&, int section) {
    SetSubsequentVisitSectionModel* s = sectionAt(section);
    if (!s) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("formSectionHeader%1").arg(section));
    platform::View::setFrame(header, QRectF(0, 0, W, kFormHeaderHeight));
    platform::View::setBackgroundColor(header, Qt::white);
    auto* title = new platform::Label(header);
    title->setText(s->sectionName());
    title->setFont(ThemeFont::ThemeFont16());
    title->setTextColor(kqtheme::rgb(51, 51, 51));
    // With a width of 375 the title ends at 330 and the arrow starts at 346, so long names stay
    // clear of it.
    platform::View::setFrame(title, QRectF(15, 0, W - 60, kFormHeaderHeight));
    const bool open = s->cellNumber() != 0;
    auto* arrow = new platform::ImageView(sectionArrow(open), header);
    arrow->setObjectName(QStringLiteral("sectionArrow"));
    arrow->setProperty("tag", kHeaderArrowTag);
    arrow->setProperty("open", open);
    platform::View::setFrame(arrow, QRectF(W - 15 - 14, (kFormHeaderHeight - 14) / 2, 14, 14));
    // The button is created after the title and arrow and covers the full header, so a tap
    // anywhere on it folds or opens the section.
    auto* button = new platform::Button(header);
    button->setObjectName(QStringLiteral("sectionFoldButton"));
    button->setTag(kHeaderButtonTag);
    button->setFrame(QRectF(0, 0, W, kFormHeaderHeight));
    QPointer<SetSubsequentVisitFormViewController> self(this);
    button->addTarget(platform::ControlEvent::TouchUpInside, [self, section](platform::Button*) {
        if (self) self->toggleSection(section);
    });
    KQUtils::addBottomLineForView(header);
    for (QWidget* w : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
    return header;
}

// A section with 3 rows goes from 3 to 0 and back to 3. The rows stay in the list while folded, so
// their input is kept. A section without rows stays at 0.
void SetSubsequentVisitFormViewController::toggleSection(int section) {
    SetSubsequentVisitSectionModel* s = sectionAt(section);
    if (!s) return;
    s->setCellNumber(s->cellNumber() != 0 ? 0 : int(s->cellModelList().size()));
    // The reload hands out a new header whose arrow shows the new state.
    if (m_tableView) m_tableView->reloadData();
}

void SetSubsequentVisitFormViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // The choice row has opened its chooser by now.
    table.deselectRow(ip, true);
}

void SetSubsequentVisitFormViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    // Dragging ends text input, but only when the focused widget lies inside this screen's view;
    // focus elsewhere in the application is left alone.
    if (QWidget* focus = QApplication::focusWidget(); focus && view()->isAncestorOf(focus)) focus->clearFocus();
}

// Stops before the question is asked when there is no form or canSubmit refuses it.
void SetSubsequentVisitFormViewController::sendFormAction() {
    if (!m_formModel || !m_formModel->canSubmit()) return;
    QPointer<SetSubsequentVisitFormViewController> self(this);
    platform::AlertController::showAlert(QString(), QStringLiteral("请确认是否发送"), QStringLiteral("不发送"),
                                         {QStringLiteral("发送")}, [self](int index) {
                                             // Index 1 is the "发送" button; any other answer leaves
                                             // the form unsent. Form and doctor name are read when
                                             // the user answers, not when the alert opens, and
                                             // send itself returns early on a null form.
                                             if (!self || index != 1) return;
                                             SetSubsequentVisitFormSender::send(self->m_formModel, self->m_doctorName,
                                                                                self->navigationController());
                                         });
}
