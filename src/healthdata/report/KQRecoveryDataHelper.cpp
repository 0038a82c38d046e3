/*
 * Loads one week of recovery data and turns the reply into rows for a three-section table: charts,
 * symptoms and feedback. The step buttons record a move to another week or plan period and call
 * the refresh block; the next query turns that record into parameters, and the reply replaces
 * model, dates and rows. Cells are built from the rows only when asked for, so rows_ and cells_
 * must keep equal lengths. setUpViews creates the widgets, and reloadHealthDataHead brings the
 * header and step buttons into line with the latest model.
 */
#include "healthdata/report/KQRecoveryDataHelper.h"

#include "core/model/Model.h"
#include "core/util/KQDateHelper.h"
#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "healthdata/HealthdataService.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/controls/ProgressViews.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <utility>

using platform::View::setFrame;

namespace {

// Pairs a chart's name in the reply with the title shown on its row.
struct ChartKey {
    const char* key;
    const char* title;
};
// The charts are read in this order and not in the order of the reply, so this table fixes the
// order of the rows in the first section.
const ChartKey kChartKeys[] = {
    {"healthIndex", "康复得分"},       {"pefIndex", "PEF值"},        {"incentiveInfoWeekReport", "刺激性因素接触"},
    {"tokenMedicineWeekReport", "用药情况"}, {"cold", "感冒情况"}, {"muchExercise", "过度运动"},
};
// Fixes the order of the symptom rows in the same way; a key missing from the reply simply gives
// no row.
const char* const kSymptomKeys[] = {"emergency", "symptom", "activityLimit", "emergencyTokenMedicine", "emergencyTreatment"};

QString weekDayText(const QDateTime& d) { return d.isValid() ? KQDateHelper::stringWithDate(d, QStringLiteral("yyyy-MM-dd")) : QString(); }
// A text shorter than ten characters gives an invalid date, and anything after the day is ignored.
QDateTime weekReadDay(const QString& s) {
    return s.size() >= 10 ? KQDateHelper::dateWithString(s.left(10), QStringLiteral("yyyy-MM-dd")) : QDateTime();
}

// A member that is present but null counts as absent, so callers treat both forms of a missing
// value alike.
bool hasMember(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

// The text starts empty, so a missing member can be asked for without a check beforehand.
QString weekTextOf(const QJsonObject& o, const char* key) {
    QString s;
    model::stringFromJson(o.value(QLatin1String(key)), s);
    return s;
}

// Makes one chart point. A missing value or maximum becomes "0". The daily variation rate is
// filled only for the PEF chart: with a value present the rate is always written as a number, even
// 0, but without one a rate of 0 becomes "-", so a day with no measurement does not look like a
// day with no variation.
GraphDisplayModel graphModel(const QJsonObject& item, bool pef) {
    GraphDisplayModel m;
    const bool hasValue = hasMember(item, "value");
    m.graph = hasValue ? weekTextOf(item, "value") : QStringLiteral("0");
    m.maxValue = hasMember(item, "maxValue") ? weekTextOf(item, "maxValue") : QStringLiteral("0");
    m.date = weekTextOf(item, "date");
    if (pef) {
        double rate = 0;
        model::doubleFromJson(item.value(QStringLiteral("pefDailyVariationRate")), rate);
        if (hasValue) m.pefDailyVariationRate = model::describeNumber(rate);
        else m.pefDailyVariationRate = rate != 0 ? model::describeNumber(rate) : QStringLiteral("-");
    }
    return m;
}

} // namespace

RecororyDataWeekDisplayModel RecororyDataWeekDisplayModel::fromReply(const QJsonObject& data) {
    RecororyDataWeekDisplayModel m;
    m.nextRecoveryPlanStreamFormId = weekTextOf(data, "nextRecoveryPlanStreamFormId");
    m.preRecoveryPlanStreamFormId = weekTextOf(data, "preRecoveryPlanStreamFormId");
    model::boolFromJson(data.value(QStringLiteral("firstRecoveryPlanStreamForm")), m.firstRecoveryPlanStreamForm);
    model::boolFromJson(data.value(QStringLiteral("lastRecoveryPlanStreamForm")), m.lastRecoveryPlanStreamForm);
    // The level stays unset unless the reply carries a readable number. This keeps "no
    // assessment", which hides the header, apart from level 0, which is the best result.
    double level = 0;
    if (hasMember(data, "controlLevel") && model::doubleFromJson(data.value(QStringLiteral("controlLevel")), level))
        m.controlLevel = level;
    return m;
}

KQRecoveryDataHelper::KQRecoveryDataHelper(QObject* parent) : QObject(parent) {}

KQRecoveryDataHelper::~KQRecoveryDataHelper() = default;

// Empties rows and cells together, since the other methods index both lists with the same row
// number.
void KQRecoveryDataHelper::clearCells() {
    for (int section = 0; section < 3; ++section) {
        // The page reloads its table before the next turn of the loop; the old rows go then.
        for (platform::TableViewCell* c : cells_[section])
            if (c) c->deleteLater();
        cells_[section].clear();
        rows_[section].clear();
    }
}

int KQRecoveryDataHelper::rowCount(int section) const {
    return section >= 0 && section < 3 ? int(rows_[section].size()) : 0;
}

// Builds a cell on its first request and returns the same one afterwards. It relies on cells_
// having one slot for every row, which AnalyticalDataWithParams provides after filling rows_.
platform::TableViewCell* KQRecoveryDataHelper::cellAt(int section, int row) const {
    if (section < 0 || section >= 3 || row < 0 || row >= rows_[section].size()) return nullptr;
    // A reference to the slot, so the new cell is stored in the list and not just in a local
    // pointer.
    platform::TableViewCell*& cell = cells_[section][row];
    if (!cell) {
        cell = buildCell(rows_[section][row]);
        // The cell starts hidden and, if the table exists, becomes a child of its content view;
        // nothing here gives it a position.
        cell->hide();
        if (tableView_) cell->setParent(tableView_->contentView());
    }
    return cell;
}

// Answers for most rows without building the cell, so measuring a long table stays cheap. Once a
// cell exists its frame decides, so the fixed heights here must agree with the frames the cell
// classes set, or a row changes height after it is built.
double KQRecoveryDataHelper::rowHeight(int section, int row) const {
    if (section < 0 || section >= 3 || row < 0 || row >= rows_[section].size()) return 0;
    if (platform::TableViewCell* built = cells_[section][row]) return platform::View::frame(built).height();
    const Row& r = rows_[section][row];
    switch (r.kind) {
    case Row::Line:
    case Row::Bar: return 171;
    case Row::DayRow: return 102;
    case Row::Symptom: return 56;
    case Row::Feedback: break;
    }
    // The height of a feedback row is not fixed here, so its cell has to be built to be measured.
    return cellAt(section, row) ? platform::View::frame(cells_[section][row]).height() : 0;
}

// Builds whatever is still missing in the section and then returns the whole list without empty
// slots. The section must be 0, 1 or 2; unlike cellAt this method does not check it.
const QList<platform::TableViewCell*>& KQRecoveryDataHelper::builtCells(int section) const {
    for (int row = 0; row < rows_[section].size(); ++row) cellAt(section, row);
    return cells_[section];
}

platform::TableViewCell* KQRecoveryDataHelper::buildCell(const Row& r) const {
    QPointer<const KQRecoveryDataHelper> self(this);
    // The action block is looked up at the moment of the tap, so one set after the cell was built
    // is still used, and a tap after the helper is gone does nothing.
    auto tapped = [self](const QString& date) { if (self && self->actionBlock_) self->actionBlock_(date); };
    switch (r.kind) {
    case Row::Line: {
        auto* cell = new HealthDataGraphTableViewCell;
        cell->setRecoveryPlanStreamFormId(r.formId);
        cell->setActionBlock(tapped);
        cell->setTitle(r.title, r.models, 100);
        return cell;
    }
    case Row::Bar: {
        auto* cell = new HealthDataPEFTableViewCell;
        cell->setRecoveryPlanStreamFormId(r.formId);
        cell->setActionBlock(tapped);
        cell->setEstimatePEF(r.estimatePEF, r.models);
        return cell;
    }
    case Row::DayRow: {
        auto* cell = new HealthDataTextGraphTableViewCell;
        cell->setTitle(r.title, r.models);
        return cell;
    }
    case Row::Symptom: {
        auto* cell = new HealthWeekSymTableViewCell;
        cell->setSymptomDataModel(r.symptom);
        return cell;
    }
    case Row::Feedback: break;
    }
    // Feedback leaves the switch and is built here, so the function returns a cell on every path.
    auto* cell = new HealthWeekFeedBackTableViewCell;
    cell->setFeedbackDataModel(r.feedback);
    return cell;
}

// Turns the recorded step into parameters and clears the step flag, so calling it twice for one
// tap loses the step. A period step comes before a week date: the neighbouring record's id
// replaces the current one under the same key, and no firstDayOfWeek is sent. Otherwise a valid
// week start is sent as a day, such as "2016-05-02". With no step and no date only the current id
// goes out, if there is one.
QJsonObject KQRecoveryDataHelper::nextRequestParams() {
    QJsonObject p;
    if (!formId_.isEmpty()) p.insert(QStringLiteral("recoveryPlanStreamFormId"), formId_);
    if (prePeriod_) {
        prePeriod_ = false;
        if (model_ && !model_->preRecoveryPlanStreamFormId.isEmpty())
            p.insert(QStringLiteral("recoveryPlanStreamFormId"), model_->preRecoveryPlanStreamFormId);
    } else if (nextPeriod_) {
        nextPeriod_ = false;
        if (model_ && !model_->nextRecoveryPlanStreamFormId.isEmpty()) {
            p.insert(QStringLiteral("recoveryPlanStreamFormId"), model_->nextRecoveryPlanStreamFormId);
            // A move to the next period asks for its week 1; a move to the previous period sends
            // no week number.
            p.insert(QStringLiteral("week"), 1);
        }
    } else if (weekStartDate_.isValid()) {
        p.insert(QStringLiteral("firstDayOfWeek"), weekDayText(weekStartDate_));
    }
    return p;
}

// Starts a request and reports through one of the two callbacks. A reply can hold a week, hold
// none, or be a failure; the first two both call success. In each case finish re-enables the step
// buttons, but on a reply success runs before finish, so the buttons are still disabled and the
// step flags still set while success runs.
void KQRecoveryDataHelper::queryDataWithSuccessBlock(std::function<void()> success, std::function<void()> failure) {
    platform::ProgressHUD::show(QStringLiteral("加载中"));
    const QJsonObject params = nextRequestParams();
    // Where a failed step returns to: the week shown before it.
    const auto stepFrom = std::exchange(stepFrom_, std::nullopt);
    // Numbers the requests, so a late failure can tell whether a newer request has been started
    // since.
    const quint64 generation = ++generation_;
    QPointer<KQRecoveryDataHelper> self(this);
    // Clears the week step flags, so it must come after the branch below that reads them to learn
    // which way the user went.
    auto finish = [self] {
        if (!self) return;
        self->preWeek_ = self->nextWeek_ = false;
        if (self->previousButton_) self->previousButton_->setEnabled(true);
        if (self->nextButton_) self->nextButton_->setEnabled(true);
        platform::ProgressHUD::dismiss();
    };
    healthdata::service::queryWeek(params,
        [self, success, finish](const std::optional<QJsonObject>& week) {
            if (!self) return;
            // A week in the reply lifts both end marks, so a button hidden after an empty week can
            // appear again.
            if (week) {
                self->params_ = *week;
                self->preWeekNil_ = self->nextWeekNil_ = false;
                self->AnalyticalDataWithParams(*week, success);
            } else {
                if (self->model_) {
                    // With no week there is no assessment, so the level is removed and the header
                    // goes away at the next reload.
                    self->model_->controlLevel.reset();
                    // Stepping back into an empty week marks that end, which hides the previous
                    // button, and clears the last-week flag so that the next button is offered and
                    // the user can return. The branch below does the same in the other direction.
                    if (self->preWeek_) {
                        self->preWeekNil_ = true;
                        self->model_->lastRecoveryPlanStreamForm = false;
                    }
                    if (self->nextWeek_) {
                        self->nextWeekNil_ = true;
                        self->model_->firstRecoveryPlanStreamForm = false;
                    }
                }
                self->clearCells();
                if (success) success();
            }
            finish();
        },
        [self, failure, finish, stepFrom, generation](const QJsonValue&) {
            if (!self) return;
            // Only the latest request may put the dates back. If the user steps from the week of
            // May 8 to that of May 1 and the request fails, the dates return to May 8, so another
            // tap asks for May 1 again and does not skip to April 24.
            if (stepFrom && generation == self->generation_) {
                self->weekStartDate_ = stepFrom->first;
                self->weekEndDate_ = stepFrom->second;
            }
            finish();
            if (failure) failure();
        });
}

// Replaces the model, dates and rows with the contents of one reply and then calls success. Parts
// missing from the reply give no rows, and the current record id is kept when the reply names
// none.
void KQRecoveryDataHelper::AnalyticalDataWithParams(const QJsonObject& data, const std::function<void()>& success) {
    model_ = RecororyDataWeekDisplayModel::fromReply(data);
    const QString formId = weekTextOf(data, "recoveryPlanStreamFormId");
    // After a period step this makes the neighbouring record the current one, so following week
    // steps stay within it.
    if (!formId.isEmpty()) formId_ = formId;
    qint64 first = 0;
    // The first day comes in milliseconds and the week ends six days later. The flag then keeps
    // the charts below from overwriting these dates.
    if (hasMember(data, "firstDayOfWeek") && model::int64FromJson(data.value(QStringLiteral("firstDayOfWeek")), first)) {
        weekStartDate_ = KQDateHelper::getDateTimeFromMilliSeconds(first);
        weekEndDate_ = KQDateHelper::dateByAddingDays(weekStartDate_, 6);
        hasWeekDate_ = true;
    }
    clearCells();
    const QJsonObject charts = data.value(QStringLiteral("chartList")).toObject();
    for (const ChartKey& ck : kChartKeys) {
        const QString key = QString::fromLatin1(ck.key);
        if (!charts.value(key).isObject()) continue;
        const QJsonObject entry = charts.value(key).toObject();
        const bool pef = key == QLatin1String("pefIndex");
        QList<GraphDisplayModel> models;
        for (const QJsonValue& v : entry.value(QStringLiteral("dataList")).toArray())
            models.append(graphModel(v.toObject(), pef));
        // A chart without points is dropped entirely, which also makes first() and last() valid
        // below.
        if (models.isEmpty()) continue;
        const QDateTime last = weekReadDay(models.last().date);
        // Fills a chart up to seven days, dating the added points on from its last one. Five
        // points ending on May 6 get two more: k = 1 adds May 7 and k = 2 adds May 8; at k = 3 the
        // test 5 + 3 - 1 < 7 fails. The count n is taken once, so appending does not disturb it.
        // If the last date is unreadable the added points have no date.
        for (qsizetype k = 1, n = models.size(); n + k - 1 < 7; ++k) {
            GraphDisplayModel pad;
            pad.date = last.isValid() ? weekDayText(KQDateHelper::dateByAddingDays(last, k)) : QString();
            models.append(pad);
        }
        // Used only when the reply gave no first day. It runs after the filling, so last() is the
        // end of the filled week, and when several charts are present the last one decides.
        if (!hasWeekDate_) {
            weekStartDate_ = weekReadDay(models.first().date);
            weekEndDate_ = weekReadDay(models.last().date);
        }
        Row row;
        row.title = QString::fromUtf8(ck.title);
        row.models = models;
        row.formId = formId_;
        if (key == QLatin1String("healthIndex")) {
            row.kind = Row::Line;
            rows_[0].append(row);
        } else if (pef) {
            row.kind = Row::Bar;
            const QJsonValue estimate = entry.value(QStringLiteral("estimatePEF"));
            // Stands as the text for the estimate unless a value is read over it.
            row.estimatePEF = QStringLiteral("(null)");
            model::stringFromJson(estimate, row.estimatePEF);
            rows_[0].append(row);
            // The PEF chart gives two rows from the same points: the bars, and directly below them
            // the daily variation rates.
            Row rates;
            rates.kind = Row::DayRow;
            rates.title = QStringLiteral("PEF日变异率");
            rates.models = models;
            rows_[0].append(rates);
        } else {
            row.kind = Row::DayRow;
            rows_[0].append(row);
        }
    }
    const QJsonObject symptoms = data.value(QStringLiteral("symptomList")).toObject();
    for (const char* k : kSymptomKeys) {
        const QString key = QString::fromLatin1(k);
        if (!symptoms.value(key).isObject()) continue;
        Row row;
        row.kind = Row::Symptom;
        // The key goes along with the values, since the object itself does not say which symptom
        // it describes.
        row.symptom = SymptomDataModel::setValuesForKeys(symptoms.value(key).toObject(), key);
        rows_[1].append(row);
    }
    // Cleared for the next reply, which may come without a first day and must then take its dates
    // from the charts.
    hasWeekDate_ = false;
    if (data.value(QStringLiteral("feedBack")).isObject()) {
        const QJsonObject fb = data.value(QStringLiteral("feedBack")).toObject();
        Row row;
        row.kind = Row::Feedback;
        row.feedback = FeedbackDataModel{weekTextOf(fb, "date"), weekTextOf(fb, "content")};
        rows_[2].append(row);
    }
    // Gives each row an empty slot for cellAt to fill. This has to follow the last append and
    // precede success, because a table reloaded there asks for rows at once.
    for (int section = 0; section < 3; ++section) cells_[section] = QList<platform::TableViewCell*>(rows_[section].size(), nullptr);
    if (success) success();
}

// Creates the widgets without parents; whoever shows them has to put them into a view. Widths
// marked with s are scaled from a screen 320 wide: at 375 s is about 1.17, so a button of 70
// becomes about 82 wide.
void KQRecoveryDataHelper::setUpViews() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight(), s = W / 320;
    dateView_ = new QWidget;
    dateView_->setObjectName(QStringLiteral("weekDateView"));
    platform::View::setBackgroundColor(dateView_, Qt::white);
    setFrame(dateView_, QRectF(0, 6, W, 30));
    backView_ = new QWidget;
    platform::View::setBackgroundColor(backView_, Qt::white);
    setFrame(backView_, QRectF(0, 36, W, 0));
    QPointer<KQRecoveryDataHelper> self(this);
    previousButton_ = new ImageTitleButton(ImageTitleButton::ImageLeftOfTitle, ThemeFont::ThemeFont13(), QStringLiteral("上一周"),
                                           kqtheme::imageNamed(QStringLiteral("healthdata_dateprevious")), QRectF(0, 0, 70 * s, 30));
    previousButton_->setObjectName(QStringLiteral("weekPreviousButton"));
    previousButton_->setTitleColor(kqtheme::appGreen());
    previousButton_->setActionBlock([self](QWidget*) { if (self) self->previousAction(); });
    nextButton_ = new ImageTitleButton(ImageTitleButton::TitleLeftOfImage, ThemeFont::ThemeFont13(), QStringLiteral("下一周"),
                                       kqtheme::imageNamed(QStringLiteral("healthdata_datenext")), QRectF(W - 70 * s, 0, 80 * s, 30));
    nextButton_->setObjectName(QStringLiteral("weekNextButton"));
    nextButton_->setTitleColor(kqtheme::appGreen());
    nextButton_->setActionBlock([self](QWidget*) { if (self) self->nextAction(); });
    dateLabel_ = new platform::Label;
    dateLabel_->setObjectName(QStringLiteral("weekDateLabel"));
    dateLabel_->setFont(ThemeFont::ThemeFont20());
    dateLabel_->setTextColor(kqtheme::appGreen());
    dateLabel_->setTextAlignment(Qt::AlignHCenter);
    dateLabel_->setFrame(QRectF(W / 2 - 70 * s, 0, 140 * s, 30 * s));
    tableView_ = new platform::TableView(platform::TableViewStyle::Plain);
    tableView_->setObjectName(QStringLiteral("weekReportTable"));
    tableView_->setFrame(QRectF(0, 36, W, H - 64 - 44 - 36));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(platform::Color::clear());
    tableView_->setAlwaysBounceVertical(true);
    tableHeaderView_ = new QWidget;
    platform::View::setBackgroundColor(tableHeaderView_, Qt::white);
    setFrame(tableHeaderView_, QRectF(0, 0, W, 233));
    circularProgressView_ = new CircularProgressView(QRectF(0, 10, W, 160));
    circularProgressView_->setProgress(0);
    circularProgressView_->setShowText(0);
    circularProgressView_->setShowShadow(1);
    circularProgressView_->setRoundedHead(1);
    circularProgressView_->setThicknessRatio(13.0 / 90.0);
    circularProgressView_->setProgressTopGradientColor(kqtheme::appGreen());
    circularProgressView_->setProgressBottomGradientColor(kqtheme::rgb(117, 220, 204));
    scoreLabel_ = new platform::Label;
    scoreLabel_->setObjectName(QStringLiteral("scoreLabel"));
    scoreLabel_->setFont(ThemeFont::fontWithSize(40));
    scoreLabel_->setTextColor(kqtheme::appGreen());
    scoreLabel_->setTextAlignment(Qt::AlignHCenter);
    scoreLabel_->setFrame(QRectF(W / 2 - 65, 40, 130, 100));
    promptLabel_ = new platform::Label;
    promptLabel_->setFont(ThemeFont::ThemeFont15());
    promptLabel_->setTextColor(kqtheme::appGreen());
    promptLabel_->setNumberOfLines(0);
    promptLabel_->setText(QStringLiteral("该评估根据您记录的数据得出，若记录数据与真实数据不符，则不可被参考。"));
    // The label starts 15 below the ring, which ends at 170. Its width must be set before
    // sizeToFit, and headerHeight later reads the resulting bottom edge.
    promptLabel_->setFrame(QRectF(15 * s, 10 + 160 + 15, W - 30 * s, 40));
    promptLabel_->sizeToFit();   // as many lines as the text needs at that width
}

// The header is 233 high; only an explanation that wraps past it (a narrow screen) makes it taller,
// so that the line is never cut.
double KQRecoveryDataHelper::headerHeight() const {
    // QRect::bottom() is one less than top plus height, hence the added 1. A label at 185 with
    // height 40 ends at 225 and the header stays 233; with height 60 it ends at 245 and the header
    // becomes 245.
    const double promptBottom = promptLabel_ ? promptLabel_->geometry().bottom() + 1 : 0;
    return std::max(233.0, std::ceil(promptBottom));
}

// Shows the state left by the last query, so it belongs after the query's callback. The header
// depends only on whether a level is set; the step buttons depend on the neighbouring period ids,
// then the first and last flags, and finally the end marks.
void KQRecoveryDataHelper::reloadHealthDataHead() {
    const double W = kqtheme::screenWidth();
    if (circularProgressView_) circularProgressView_->setProgress(1);
    if (tableHeaderView_ && scoreLabel_) {
        if (model_ && model_->controlLevel) {
            setFrame(tableHeaderView_, QRectF(0, 0, W, headerHeight()));
            tableHeaderView_->show();
            const double level = *model_->controlLevel;
            if (level == 0) {
                scoreLabel_->setText(QStringLiteral("控制"));
                scoreLabel_->setFont(ThemeFont::fontWithSize(30));
            } else if (level == 1 || level == 2) {
                scoreLabel_->setText(level == 1 ? QStringLiteral("部分控制") : QStringLiteral("未控制"));
                scoreLabel_->setFont(ThemeFont::fontWithSize(40));
            } else {
                // A level outside 0, 1 and 2 keeps the header and its ring but shows no text.
                scoreLabel_->setText(QString());
            }
        } else {
            scoreLabel_->setText(QString());
            // An empty frame as well as hiding, so that the table reserves no room for the header.
            setFrame(tableHeaderView_, QRectF());
            tableHeaderView_->hide();
        }
        // The header is handed over again after each change, because its height may differ from
        // the one the table was given before.
        if (tableView_) tableView_->setTableHeaderView(tableHeaderView_);
    }
    if (!previousButton_ || !nextButton_) return;
    if (!model_) {
        previousButton_->hide();
        nextButton_->hide();
        return;
    }
    // A neighbouring period takes precedence over the first-week flag: the button is shown and
    // named for the period, matching the test in previousAction.
    if (!model_->preRecoveryPlanStreamFormId.isEmpty()) {
        previousButton_->show();
        previousButton_->setTitle(QStringLiteral("上一周期"));
    } else if (model_->firstRecoveryPlanStreamForm) {
        previousButton_->hide();
    } else {
        previousButton_->show();
        previousButton_->setTitle(QStringLiteral("上一周"));
    }
    if (!model_->nextRecoveryPlanStreamFormId.isEmpty()) {
        nextButton_->show();
        nextButton_->setTitle(QStringLiteral("下一周期"));
    } else if (model_->lastRecoveryPlanStreamForm) {
        nextButton_->hide();
    } else {
        nextButton_->show();
        nextButton_->setTitle(QStringLiteral("下一周"));
    }
    // These come last on purpose: an end found by an empty reply hides its button whatever the
    // model says.
    if (nextWeekNil_) nextButton_->hide();
    if (preWeekNil_) previousButton_->hide();
}

// With a previous period it only sets a flag, and the dates stay as they are because the request
// will not use them. Otherwise it remembers the current week for a failed request and moves seven
// days back: May 8 to 14 becomes May 1 to 7. The button is disabled until a query finishes, so
// quick taps cannot pile up steps, and the refresh block has to lead to such a query.
void KQRecoveryDataHelper::previousAction() {
    if (model_ && !model_->preRecoveryPlanStreamFormId.isEmpty()) {
        prePeriod_ = true;
    } else {
        preWeek_ = true;
        stepFrom_ = std::make_pair(weekStartDate_, weekEndDate_);
        weekStartDate_ = KQDateHelper::dateByAddingDays(weekStartDate_, -7);
        weekEndDate_ = KQDateHelper::dateByAddingDays(weekStartDate_, 6);
    }
    if (previousButton_) previousButton_->setEnabled(false);
    if (refreshDataBlock_) refreshDataBlock_();
}

// Mirrors previousAction seven days forward, with the next period taking precedence. The new end
// is computed from the start already moved, so the order of these two assignments matters.
void KQRecoveryDataHelper::nextAction() {
    if (model_ && !model_->nextRecoveryPlanStreamFormId.isEmpty()) {
        nextPeriod_ = true;
    } else {
        nextWeek_ = true;
        stepFrom_ = std::make_pair(weekStartDate_, weekEndDate_);
        weekStartDate_ = KQDateHelper::dateByAddingDays(weekStartDate_, 7);
        weekEndDate_ = KQDateHelper::dateByAddingDays(weekStartDate_, 6);
    }
    if (nextButton_) nextButton_->setEnabled(false);
    if (refreshDataBlock_) refreshDataBlock_();
}
