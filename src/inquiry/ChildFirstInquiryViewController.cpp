/*
 * Keeps two parallel lists, m_sections with the row models and their answers and m_cells with the
 * display cells, both addressed by section and row. loadData() fills them together, and the
 * table's data source methods only read them. A tap runs through didSelectRow() to a sheet or
 * picker whose callback ends in storeAnswer(), while a colour circle reports to
 * selectImageString(). getParams() reads the answers from the models, not from the cells. The form
 * key has to be set before viewDidLoad(), which loads the form.
 */
#include "inquiry/ChildFirstInquiryViewController.h"

#include "core/util/KQDateHelper.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/FirstVisitAnswer.h"
#include "inquiry/FirstVisitPurposeRow.h"
#include "inquiry/TemperatureActionSheetPicker.h"
#include "inquiry/TitileDetailCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/OptionPopups.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {
// Used both to write a date answer and to read it back, so a stored date reopens the picker on the
// same day.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}   // namespace

ChildFirstInquiryViewController::ChildFirstInquiryViewController(QObject* parent) : platform::ViewController(parent) {}

// The QPointers turn null when a cell is destroyed elsewhere, so cells that already went with the
// table are skipped, and a cell that still has a parent is left to it.
ChildFirstInquiryViewController::~ChildFirstInquiryViewController() {
    // Question and colour rows the table never took are still ours (the purpose row is the table's).
    for (const auto& section : m_cells)
        for (const QPointer<platform::TableViewCell>& cell : section)
            if (cell && !cell->parentWidget()) delete cell.data();
}

QStringList ChildFirstInquiryViewController::sectionHeaders() const {
    QStringList out;
    for (const ChildrenInquirySection& s : m_sections) out << s.header;
    return out;
}

// parseForm() leaves out sections with a repeated header, so the first match is the only one. The
// rows are returned as a copy; changing them does not change the page.
QList<ChildrenInquiryModel> ChildFirstInquiryViewController::sectionModels(const QString& header) const {
    for (const ChildrenInquirySection& s : m_sections)
        if (s.header == header) return s.rows;
    return {};
}

// Gives nullptr for a path outside the form and also for a cell that has been destroyed meanwhile,
// so callers must check.
platform::TableViewCell* ChildFirstInquiryViewController::cellAt(platform::IndexPath ip) const {
    if (ip.section < 0 || ip.section >= m_cells.size()) return nullptr;
    const auto& cells = m_cells.at(ip.section);
    return ip.row >= 0 && ip.row < cells.size() ? cells.at(ip.row).data() : nullptr;
}

// The pointer leads into m_sections and is good only until loadData() replaces that list.
// Callbacks that run later therefore keep the index path and look the row up again.
ChildrenInquiryModel* ChildFirstInquiryViewController::modelAt(platform::IndexPath ip) {
    if (ip.section < 0 || ip.section >= m_sections.size()) return nullptr;
    auto& rows = m_sections[ip.section].rows;
    return ip.row >= 0 && ip.row < rows.size() ? &rows[ip.row] : nullptr;
}

void ChildFirstInquiryViewController::viewDidLoad() {
    const double W = kqtheme::screenWidth();
    const double H = kqtheme::screenHeight();
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("childInquiryTable"));
    // Under tabs the table starts at the top of the page and is 108 shorter than the screen; alone
    // it starts at 64 and reaches the bottom. On a screen 667 high that makes 559 or 603.
    m_tableView->setFrame(m_hasMore ? QRectF(0, 0, W, H - 108) : QRectF(0, 64, W, H - 64));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setBackgroundColor(m_tableView, platform::Color::clear());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Comes last because it creates the remark holder inside the table and ends with a reload,
    // which needs the data source and delegate in place.
    loadData();
}

void ChildFirstInquiryViewController::loadData() {
    const double W = kqtheme::screenWidth();
    m_sections = children_form::loadForm(m_formKey, m_formPath).sections;
    m_cells.clear();
    for (int s = 0; s < m_sections.size(); ++s) {
        QList<QPointer<platform::TableViewCell>> cells;
        const QList<ChildrenInquiryModel>& rows = m_sections.at(s).rows;
        for (int r = 0; r < rows.size(); ++r) {
            const ChildrenInquiryModel& row = rows.at(r);
            // A row that failed parsing falls through to the plain question branch below, even
            // when its kind says colour.
            const bool usable = row.failure.isEmpty();
            if (usable && row.cellType == ChildrenInquiryModel::Remark) {
                // Every remark row shows the page's one remark cell.
                if (!m_remarkHolder && m_tableView) {
                    // Made once and kept across later loads. Before the table exists no holder is
                    // made and a null entry is added instead, which keeps the row numbers of
                    // m_cells and m_sections in step.
                    m_remarkHolder = new FirstVisitPurposeRow(m_tableView);
                    m_textView = m_remarkHolder->remarkCell();
                    m_textView->setUploadScence(3);
                    m_textView->setRemarkType(SetSubsequentVisitRemarkCell::PatientRemark);
                    m_textView->setInquiryStreamFormId(m_inquiryStreamFormId);
                }
                cells << QPointer<platform::TableViewCell>(m_remarkHolder.data());
            } else if (usable && row.cellType == ChildrenInquiryModel::Color) {
                auto* cell = new FirstVisitVomitTableViewCell(row.options, row.colors, row.name);
                cell->setDelegate(this);
                // The cell hands this path back with each tap, and selectImageString() finds the
                // model by it, so it must match the row's place in m_sections.
                cell->setIndexPath(platform::IndexPath::forRow(r, s));
                cells << QPointer<platform::TableViewCell>(cell);
            } else {
                // The identifier is different for each row: the third row of the first section
                // gets "ChildInquiryCell0_2".
                auto* cell = new TitileDetailCell(platform::TableViewCellStyle::Value1,
                                                  QStringLiteral("ChildInquiryCell%1_%2").arg(s).arg(r));
                cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
                cell->titleLabel()->setText(row.name);
                cell->setDetailText(QString());
                platform::View::setFrame(cell, QRectF(0, 0, W, platform::View::frame(cell).height()));
                cells << QPointer<platform::TableViewCell>(cell);
            }
        }
        m_cells << cells;
    }
    if (m_tableView) m_tableView->reloadData();
}

// Walks all sections, including the last one that hasMore hides from the table.
QJsonObject ChildFirstInquiryViewController::getParams() const {
    QJsonObject params;
    for (const ChildrenInquirySection& s : m_sections)
        for (const ChildrenInquiryModel& row : s.rows) {
            // The test is on the key, not on cellType: a remark row under another key would not be
            // skipped here.
            if (row.key == QString::fromUtf16(children_form::kRemarkKey)) continue;
            firstvisit::putAnswer(params, row.key, row.value);
        }
    return params;
}

int ChildFirstInquiryViewController::numberOfSections(platform::TableView&) {
    const int n = int(m_sections.size());
    // With tabs, four sections show as three; max() keeps an empty form at 0 instead of -1.
    return m_hasMore ? std::max(0, n - 1) : n;
}

int ChildFirstInquiryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).rows.size()) : 0;
}

platform::TableViewCell* ChildFirstInquiryViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // Done before the cell is handed out, so the arrow matches the answer text after every reload.
    // The cell is the one kept in m_cells, not a recycled one.
    refreshIndicator(ip);
    return cellAt(ip);
}

void ChildFirstInquiryViewController::refreshIndicator(platform::IndexPath ip) {
    // A question row shows its arrow only while it has no answer text.
    if (auto* row = qobject_cast<TitileDetailCell*>(cellAt(ip)))
        row->indicateImageView()->setVisible(row->detailText().isEmpty());
}

double ChildFirstInquiryViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    platform::TableViewCell* cell = cellAt(ip);
    // The remark row takes its height from the remark cell inside the holder, so a reload picks up
    // a changed height.
    if (cell && cell == m_remarkHolder) return m_textView ? m_textView->height() : 0;
    return cell ? platform::View::frame(cell).height() : 0;
}

double ChildFirstInquiryViewController::heightForHeader(platform::TableView&, int section) {
    // A section without rows gets no header. viewForHeader() tests the same condition, and the two
    // must stay in agreement.
    return section >= 0 && section < m_sections.size() && !m_sections.at(section).rows.isEmpty() ? 50 : 0;
}

QWidget* ChildFirstInquiryViewController::viewForHeader(platform::TableView&, int section) {
    if (section < 0 || section >= m_sections.size() || m_sections.at(section).rows.isEmpty()) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, W, 50));
    auto* band = new QWidget(header);
    platform::View::setFrame(band, QRectF(0, 0, W, 48));
    platform::View::setBackgroundColor(band, QColor(247, 247, 247));
    auto* label = new platform::Label(m_sections.at(section).header, band);
    label->setObjectName(QStringLiteral("sectionHeaderLabel"));
    label->setFrame(QRectF(15, 20, W - 30, 30));
    label->setTextColor(QColor(153, 153, 153));
    label->setFont(ThemeFont::ThemeFont14());
    return header;
}

void ChildFirstInquiryViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    ChildrenInquiryModel* row = modelAt(ip);
    // Rows that failed parsing are shown but cannot be answered.
    if (!row || !row->failure.isEmpty()) return;
    // The answer callbacks can run after the page is gone, so they hold this guarded pointer and
    // the index path instead of `row`.
    QPointer<ChildFirstInquiryViewController> self(this);
    const QString current = row->value.value_or(QString());
    switch (row->cellType) {
    case ChildrenInquiryModel::Single: {
        auto* sheet = new HealthDataSingleSelectView(row->name, makeOptionRefs(row->options));
        sheet->setSelectString(current);
        sheet->setActionModelBlock([self, ip](const OptionModel& option) {
            if (self) self->storeAnswer(ip, option.name);
        });
        presentOptionSheet(sheet);
        break;
    }
    case ChildrenInquiryModel::Multiple: {
        auto* sheet = new HealthDataMultiSelectOneColumnsView(row->name, makeOptionRefs(row->options));
        sheet->setActionModelBlock([self, ip](const QList<OptionModel>& options) {
            if (!self) return;
            ChildrenInquiryModel* m = self->modelAt(ip);
            if (!m) return;
            // The options go back with their select flags because the next sheet is built from
            // row->options, not from the joined answer text.
            m->options = options;
            QStringList ticked;
            for (const OptionModel& o : options)
                if (o.select) ticked << o.name;
            // Ticking A and C stores "A,C". With nothing ticked the answer becomes an empty text,
            // and the row's arrow shows again.
            self->storeAnswer(ip, ticked.join(u','));
        });
        presentOptionSheet(sheet);
        break;
    }
    case ChildrenInquiryModel::Date: {
        QDateTime start = current.isEmpty() ? QDateTime() : KQDateHelper::dateWithString(current, kDateFormat);
        // An unanswered row, or a stored text that does not parse as a date, opens the picker at
        // the current time.
        if (!start.isValid()) start = QDateTime::currentDateTime();
        ActionSheetDatePicker::showPickerWithTitle(
            row->name, platform::DatePicker::Mode::Date, start, QDateTime(), QDateTime(),
            [self, ip](ActionSheetDatePicker*, const QDateTime& date) {
                if (self) self->storeAnswer(ip, KQDateHelper::stringWithDate(date, kDateFormat));
            },
            {}, cellAt(ip));
        break;
    }
    case ChildrenInquiryModel::Temperature: {
        // Starts at the stored reading split at its point, else at 38.0.
        qint64 whole = 38, tenths = 0;
        // "39.5" gives 39 and 5. For "39" or an empty answer, value(1) yields an empty string
        // instead of reading past the end, the conversion fails and the defaults stand. Both
        // halves must parse, so the two wheels never mix a stored part with a default one.
        const QStringList parts = current.split(u'.');
        bool okWhole = false, okTenths = false;
        const qint64 w = parts.value(0).toLongLong(&okWhole);
        const qint64 t = parts.value(1).toLongLong(&okTenths);
        if (parts.size() == 2 && okWhole && okTenths) {
            whole = w;
            tenths = t;
        }
        TemperatureActionSheetPicker::showPickerWithTitle(
            row->name, 37, 41, whole, 0, 9, tenths, this, [](const QVariant&, QWidget*) {}, cellAt(ip),
            [self, ip](const QString& value) {
                if (self) self->storeAnswer(ip, value);
            });
        break;
    }
    // Colour and remark rows are answered inside their own cells, so a tap on the row itself does
    // nothing; the same holds for kinds the enum does not list.
    default:
        break;
    }
}

// The order matters: refreshIndicator() reads the cell's detail text, so that is set first, and
// the reload comes last to show the result. The model is written even when the row has no question
// cell.
void ChildFirstInquiryViewController::storeAnswer(platform::IndexPath ip, const QString& value) {
    ChildrenInquiryModel* row = modelAt(ip);
    if (!row) return;
    row->value = value;
    if (auto* cell = qobject_cast<TitileDetailCell*>(cellAt(ip))) cell->setDetailText(value);
    refreshIndicator(ip);
    if (m_tableView) m_tableView->reloadData();
}

// Only the model is written, which is enough for getParams(). A path outside the form is ignored.
void ChildFirstInquiryViewController::selectImageString(const QString& name, platform::IndexPath indexPath) {
    // The circles show the choice themselves: the table is not reloaded.
    if (ChildrenInquiryModel* row = modelAt(indexPath)) row->value = name;
}
