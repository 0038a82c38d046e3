/*
 * Edits one day's answers on a private copy of the rows and sends them in one save. viewDidLoad()
 * builds a kept cell for each editable model, and rowModels_ maps a table row to its index in
 * models_. A tap goes through selectRow() to an option sheet, a picker or a record screen; a
 * chosen answer is written into models_ and redrawRow() passes it to the cell. Returning from a
 * record screen starts refreshRecordRows(). The models must be set before the view loads, because
 * the cells and the mapping are built only there.
 */
#include "healthdata/report/EditHealthDatasViewController.h"

#include "core/util/KQDateHelper.h"
#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "healthdata/report/HealthDataEditTableViewCell.h"
#include "healthdata/HealthdataService.h"
#include "core/route/MedicineRoutes.h"
#include "core/route/PefRoutes.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "core/route/SymptomsRoutes.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/ActionSheetPickers.h"
#include "ui/pickers/OptionPopups.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

namespace {
QString clockText(const QDateTime& t) { return KQDateHelper::stringWithDate(t, QStringLiteral("HH:mm")); }
}

EditHealthDatasViewController::EditHealthDatasViewController(QObject* parent) : platform::ViewController(parent) {}

void EditHealthDatasViewController::viewDidLoad() {
    setExtendedLayoutIncludesOpaqueBars(false);
    setEdgesForExtendedLayout(RectEdgeNone);
    navigationItem()->setTitle(QStringLiteral("健康管理数据编辑"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // The button and cell callbacks may run after this screen is deleted; the QPointer then reads
    // as null and they do nothing.
    QPointer<EditHealthDatasViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem([self] { if (self) self->save(); },
                                                                     QStringLiteral("保存"), this));
    table_ = new platform::TableView(platform::TableViewStyle::Plain, view());
    table_->setObjectName(QStringLiteral("editTable"));
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(platform::Color::clear());
    QList<HealthDataEditTableViewCell*> cells;
    // Models that isEditable() refuses get no cell, so row and model numbers can differ. With
    // models 0, 1 and 2 and only 1 refused, rowModels_ becomes {0, 2}: table row 1 stands for
    // model 2.
    for (int i = 0; i < models_.size(); ++i) {
        if (!dayreport::isEditable(models_[i])) continue;
        auto* cell = new HealthDataEditTableViewCell;
        cell->hide();
        cell->setDelegate(this);
        cell->setModelChangedBlock([self, i](const RecoryDataDisplayModel& m) {
            // The index was fixed when the cell was built. The key test drops a change whose model
            // no longer sits there, so one item's answer cannot overwrite another's.
            if (self && i < self->models_.size() && self->models_[i].key == m.key) self->models_[i] = m;
        });
        cell->setEditModel(models_[i]);
        cells.append(cell);
        rowModels_.append(i);
    }
    table_->setDataSource(this);
    table_->setDelegate(this);
    reportui::replaceKeptCells(table_, cells_, cells);
}

void EditHealthDatasViewController::viewDidLayoutSubviews() { table_->setFrame(QRectF(QPointF(0, 0), QSizeF(view()->size()))); }

void EditHealthDatasViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // This also runs on the first appearance, so the flag limits the new read to a return from a
    // record screen. It is cleared first so that later appearances do not read again.
    if (awaitingRecordScreen_) {
        awaitingRecordScreen_ = false;
        refreshRecordRows();
    }
}

// Reads the day again and replaces rows of models_ by key. If the request fails, the handler does
// nothing and the rows keep their present content.
void EditHealthDatasViewController::refreshRecordRows() {
    QPointer<EditHealthDatasViewController> self(this);
    const QString date = selectDate_.isValid() ? KQDateHelper::stringWithDate(selectDate_, QStringLiteral("yyyy-MM-dd")) : QString();
    refreshRequest_ = healthdata::service::queryDay(formId_, date,
        [self](const DayReportReply& reply) {
            if (!self) return;
            const QString day = reply.date;
            const QString formId = reply.recoveryPlanStreamFormId;
            // Only the rows the record screens keep: the answers changed here stay as they are.
            for (int i = 0; i < self->models_.size(); ++i) {
                RecoryDataDisplayModel& m = self->models_[i];
                if (!dayreport::isRecordScreenKey(m.key)) continue;
                // A missing item normally leaves the row as it is. For "pef" and
                // "dailyAsthmaSymptomList" it means that no records are left: reply.item() then
                // gives an empty row, which clears the old lines.
                if (!reply.hasItem(m.key) && m.key != QLatin1String("pef") && m.key != QLatin1String("dailyAsthmaSymptomList"))
                    continue;
                RecoryDataDisplayModel fresh = reply.item(m.key);
                fresh.date = day.isEmpty() ? m.date : day;
                fresh.recoveryPlanStreamFormId = formId.isEmpty() ? m.recoveryPlanStreamFormId : formId;
                if (m.key == QLatin1String("accidentSummary") && !reply.hasItem(m.key)) fresh.value = m.value;
                m = fresh;
                self->redrawRow(i);
            }
            // heightForRow() takes the height from the cell itself, so the table has to ask again
            // after cells were given other content.
            self->table_->reloadData();
        },
        [](const QJsonValue&) {});
}

// Gives -1 for a row outside the list, including the -1 that indexOf() returns for an unknown
// cell; callers stop on a negative result.
int EditHealthDatasViewController::modelIndexOfRow(int row) const { return rowModels_.value(row, -1); }

// Goes from model to row, the reverse of modelIndexOfRow(). A model without a row is not found in
// rowModels_ and is skipped, so callers need not check that first.
void EditHealthDatasViewController::redrawRow(int modelIndex) {
    const int row = int(rowModels_.indexOf(modelIndex));
    if (row < 0 || row >= cells_.size()) return;
    cells_[row]->setEditModel(models_[modelIndex]);
}

platform::TableViewCell* EditHealthDatasViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    return cells_.value(ip.row);
}

double EditHealthDatasViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    auto* cell = cells_.value(ip.row);
    return cell ? platform::View::frame(cell).height() : 0;
}

QWidget* EditHealthDatasViewController::viewForHeader(platform::TableView&, int) {
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget;
    platform::View::setBackgroundColor(header, QColor(232, 236, 236));
    platform::View::setFrame(header, QRectF(0, 0, W, 35));
    auto* label = new platform::Label(header);
    label->setObjectName(QStringLiteral("dayHeaderLabel"));
    label->setFont(ThemeFont::ThemeFont12());
    label->setTextColor(kqtheme::appGreen());
    label->setText(selectDate_.isValid() ? KQDateHelper::stringWithDate(selectDate_, QStringLiteral("MM月dd日的状况")) : QString());
    label->setFrame(QRectF(15, 5, W - 30, 35));
    return header;
}

void EditHealthDatasViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    selectRow(ip.row);
    table.deselectRow(ip, true);
}

// Sorts a tap by editType: 0 ignores it, 2 opens the record screen for the row's key, and other
// values open a chooser.
void EditHealthDatasViewController::selectRow(int row) {
    const int i = modelIndexOfRow(row);
    if (i < 0) return;
    const qint64 editType = models_[i].editType;
    if (editType == 0) return;
    if (editType == 2) openRecordScreen(i);
    else openChooser(i);
}

// Chooses the screen by data key. Three routes get the form id, daily id and selected date; the
// attack route gets a callback instead of the date, so its count can reach the row without waiting
// for the refresh.
void EditHealthDatasViewController::openRecordScreen(int i) {
    const QString key = models_[i].key;
    platform::ViewController* screen = nullptr;
    if (key == QLatin1String("pef")) {
        screen = route::make(PEFRoute{formId_, dailyId_, selectDate_});
    } else if (key == QLatin1String("accidentSummary")) {
        // The attack screen reports the day's count when the user leaves it.
        QPointer<EditHealthDatasViewController> self(this);
        screen = route::make(AcuteAttackRecordRoute{.recoveryPlanStreamFormId = formId_,
                                                    .asthmaPlanDailyDataId = dailyId_,
                                                    .dayCountReturned = [self](qint64 count) {
                                                        if (self) self->attackCountReturned(count);
                                                    }});
        if (!screen) return;   // that screen is not part of this build

    } else if (key == QLatin1String("medTakestate")) {
        screen = route::make(MedicineRecordRoute{formId_, dailyId_, selectDate_});
    } else if (key == QLatin1String("dailyAsthmaSymptomList")) {
        screen = route::make(SymptomRecordRoute{formId_, dailyId_, selectDate_});
    }
    if (!screen) return;   // no such record screen, or not part of this build
    awaitingRecordScreen_ = true;
    // Without a navigation controller nothing would take the new screen, so it is deleted at once.
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
    else delete screen;
}

// Opens the chooser for popUpViewType: 0 is a single choice, 1 to 3 are multiple choices in free,
// one or two columns, 4 is a number and 7 a time; another type opens nothing. The callbacks may
// run after the row has been replaced, so they hold copies of key, title and value instead of m
// and look the row up again through modelIndex().
void EditHealthDatasViewController::openChooser(int i) {
    RecoryDataDisplayModel& m = models_[i];
    const qint64 type = m.popUpViewType;
    QPointer<EditHealthDatasViewController> self(this);
    const QString key = m.key;
    auto modelIndex = [self, key, i]() -> int {
        // The rows may have been refreshed meanwhile: find the row by its key again.
        if (!self) return -1;
        if (i < self->models_.size() && self->models_[i].key == key) return i;
        for (int j = 0; j < self->models_.size(); ++j)
            if (self->models_[j].key == key) return j;
        return -1;
    };
    if (type >= 0 && type <= 3) {
        const QString title = m.name;
        const QString value = m.value;
        m.getAllOptions(
            [self, type, title, value, modelIndex](const QList<OptionModel>& options) {
                if (!self) return;
                const QList<OptionRef> refs = makeOptionRefs(options);
                if (type == 0) {
                    auto* sheet = new HealthDataSingleSelectView(title, refs);
                    if (!value.isNull()) sheet->setSelectString(value);
                    sheet->setActionModelBlock([self, modelIndex](const OptionModel& chosen) {
                        // A result of -1 also covers a deleted screen, which is why self is used
                        // below without a test of its own.
                        const int j = modelIndex();
                        if (j < 0) return;
                        RecoryDataDisplayModel& row = self->models_[j];
                        row.value = chosen.name;
                        row.manageSelectCode();
                        self->redrawRow(j);
                    });
                    presentOptionSheet(sheet);
                    return;
                }
                HealthDataMultiSelectView* sheet = nullptr;
                if (type == 1) sheet = new HealthDataMultiSelectFreeColumnsView(title, refs);
                else if (type == 2) sheet = new HealthDataMultiSelectOneColumnsView(title, refs);
                else sheet = new HealthDataMultiSelectTwoColumnsView(title, refs);
                sheet->setActionModelBlock([self, modelIndex](const QList<OptionModel>& list) {
                    const int j = modelIndex();
                    if (j < 0) return;
                    RecoryDataDisplayModel& row = self->models_[j];
                    QStringList names;
                    for (const OptionModel& o : list)
                        if (o.select) names << o.name;
                    // optionList is built from the whole list the sheet returns, while value gets
                    // only the ticked names: A and C ticked out of A, B and C give "A;C". Both are
                    // set before manageSelectCode() runs, so it meets the new answer.
                    row.optionList = OptionModel::toArray(list);
                    row.value = names.join(QLatin1Char(';'));
                    row.manageSelectCode();
                    self->redrawRow(j);
                    self->table_->reloadData();
                });
                presentOptionSheet(sheet);
            },
            [](const QString& message) { platform::ProgressHUD::showError(message); });
        return;
    }
    QWidget* origin = nullptr;
    const int row = int(rowModels_.indexOf(i));
    if (row >= 0) origin = cells_.value(row);
    if (type == 4) {
        NumberActionSheetPickerView::showPickerWithTitle(m.name, 3, m.value, this,
            [self, modelIndex](const QVariant& chosen, QWidget*) {
                const int j = modelIndex();
                if (j < 0) return;
                self->models_[j].value = chosen.toString();
                self->redrawRow(j);
            }, origin);
    } else if (type == 7) {
        // The picker is given the current time, not the row's stored value.
        ActionSheetDatePicker::showPickerWithTitle(m.name, platform::DatePicker::Mode::Time, platform::Clock::now(), QDateTime(),
            QDateTime(),
            [self, modelIndex](ActionSheetDatePicker*, const QDateTime& t) {
                const int j = modelIndex();
                if (j < 0) return;
                self->models_[j].value = clockText(t);
                self->redrawRow(j);
            },
            {}, origin);
    }
}

// Puts the count into the attack row as text. The call may come before the view has loaded:
// redrawRow() then finds no row, and table_ is tested because it is still null.
void EditHealthDatasViewController::attackCountReturned(qint64 count) {
    for (int i = 0; i < models_.size(); ++i) {
        if (models_[i].key != QLatin1String("accidentSummary")) continue;
        models_[i].value = QString::number(count);
        redrawRow(i);
    }
    if (table_) table_->reloadData();
}

void EditHealthDatasViewController::addPEF(HealthDataEditTableViewCell* cell) {
    const int row = int(cells_.indexOf(cell));
    const int i = modelIndexOfRow(row);
    if (i < 0) return;
    // The new reading starts at the current time with the value 0 and no id. It is added to
    // models_ only; nothing is sent here.
    models_[i].PEFs.append(HealthDataPEFModel{clockText(platform::Clock::now()), 0, QString()});
    redrawRow(i);
    table_->reloadData();
}

void EditHealthDatasViewController::deletePEF(HealthDataEditTableViewCell* cell) {
    const int i = modelIndexOfRow(int(cells_.indexOf(cell)));
    if (i < 0) return;
    redrawRow(i);
    table_->reloadData();
}

// Only models that have a row go into the body. Until viewDidLoad() has filled rowModels_, the
// list passed on is empty.
QJsonObject EditHealthDatasViewController::saveBody() const {
    QList<RecoryDataDisplayModel> shown;
    for (int i : rowModels_) shown.append(models_[i]);
    return dayreport::saveBody(dailyId_, shown);
}

// On success the reply goes to paramsBlock_ before the screen is popped, so the receiver has the
// saved day before this screen leaves. On failure only a message appears: the screen and its
// changes stay, and the user can save again.
void EditHealthDatasViewController::save() {
    platform::ProgressHUD::show(QStringLiteral("保存中"));
    QPointer<EditHealthDatasViewController> self(this);
    healthdata::service::saveDay(saveBody(),
        [self](const DayReportReply& reply) {
            if (!self) return;
            if (self->paramsBlock_) self->paramsBlock_(reply);
            if (auto* nav = self->navigationController()) nav->popViewControllerAnimated(true);
            platform::ProgressHUD::show(QStringLiteral("加载中"));
        },
        [](const QJsonValue&) { platform::ProgressHUD::showError(QStringLiteral("保存失败")); });
}
