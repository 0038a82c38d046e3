/*
 * Checks the rows of a day's recovery report from server JSON to screen and back. Hand-built reply
 * items go through setValuesForKeys or rowsFromReply to become row models. Those models are then
 * compared field by field, turned into a save body, written to the per-user cache, or handed to
 * the display and edit cells. The row's key decides how the same JSON is read, so most tests are
 * tables of keys with expected results. The option test alone logs in and waits for an answer from
 * the sandbox server; the others call the model, cache and cell code directly.
 */
#include "report_fixture.h"

#include "core/model/Store.h"
#include "healthdata/report/DayReportModels.h"
#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "healthdata/report/HealthDataEditTableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "healthdata/HealthdataService.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Writes "select" even when false, so a test that needs an option without that member has to
// remove it afterwards.
QJsonObject option(const QString& code, const QString& name, bool select = false) {
    return {{QStringLiteral("category"), QStringLiteral("c")}, {QStringLiteral("code"), code},
            {QStringLiteral("name"), name}, {QStringLiteral("select"), select}};
}

// Gives each item the title "server title", so a row that shows another name must have taken it
// from its key.
QJsonObject item(const QJsonValue& value, const QJsonArray& options = {}, const QString& icon = {}) {
    QJsonObject o{{QStringLiteral("name"), QStringLiteral("server title")}, {QStringLiteral("iconUrl"), icon},
                  {QStringLiteral("optionList"), options}};
    // A default-constructed QJsonValue is null, not undefined, so item(QJsonValue()) still inserts
    // "value" as JSON null. Passing QJsonValue::Undefined is what leaves the member out.
    if (!value.isUndefined()) o.insert(QStringLiteral("value"), value);
    return o;
}

} // namespace

// Inherits the Asia/Shanghai clock and the signed-out start; a test that needs a user has to call
// logIn() itself.
class ReportRows : public ReportTest {};

// Known keys override the server's title and fix the unit and the view, edit and pop-up kinds. The
// unknown key "somethingNew" shows the fallback: the server's title stays, the unit is empty and
// every kind is 0.
TEST_F(ReportRows, EachKeyGetsItsTitleUnitKindsAndShippedIcon) {
    struct Case { const char* key; const char* name; const char* unit; qint64 view, edit, popUp; };
    const Case cases[] = {
        {"feeling", "自我感觉", "", 0, 1, 0},        {"dailyAsthmaSymptomList", "症状和发作", "", 0, 2, 0},
        {"pef", "峰值仪", "L/min", 2, 2, 0},         {"medTakestate", "用药", "", 3, 2, 0},
        {"incentives", "刺激性因素接触", "", 0, 1, 3}, {"step", "走路", "步", 0, 0, 0},
        {"breathExercise", "呼吸锻炼", "次", 3, 0, 0}, {"symptomsNight", "夜间哮喘症状", "", 0, 1, 3},
        {"accidentSummary", "急性发作", "次", 0, 2, 0}, {"somethingNew", "server title", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto row = RecoryDataDisplayModel::setValuesForKeys(item(QStringLiteral("x")), QString::fromLatin1(c.key));
        EXPECT_EQ(row.name, QString::fromUtf8(c.name));
        EXPECT_EQ(row.unit, QString::fromUtf8(c.unit));
        // Needed besides the comparison above, because QString treats a null and an empty string
        // as equal. A row without a unit must hold an empty string, not a null one.
        EXPECT_FALSE(row.unit.isNull());
        EXPECT_EQ(row.viewType, c.view);
        EXPECT_EQ(row.editType, c.edit);
        EXPECT_EQ(row.popUpViewType, c.popUp);
        // A freshly parsed row has cell type 0 whatever its key; a test that wants inline editing
        // sets the type on the row afterwards.
        EXPECT_EQ(row.cellType, 0);
    }
    // Icons: the key's own unless the server names one; the symptom list always has its own.
    for (const QString& key : dayreport::dayKeys()) {
        // The item's icon is empty here, so each day key has to supply a shipped icon itself.
        const auto row = RecoryDataDisplayModel::setValuesForKeys(item(QJsonValue(), {}, QString()), key);
        EXPECT_TRUE(reportui::isShippedIcon(row.iconUrl)) << row.iconUrl.toStdString();
    }
    EXPECT_EQ(RecoryDataDisplayModel::setValuesForKeys(item(QJsonValue(), {}, QStringLiteral("http://x/i.png")),
                                                       QStringLiteral("dailyAsthmaSymptomList")).iconUrl,
              QStringLiteral("healthData_symptomsDay"));
}

// Day and week rows tell a server icon from a shipped one by its scheme: http and https alike.
TEST_F(ReportRows, ServerIconsAreFetchedWhateverTheirScheme) {
    struct Case { const char* icon; bool fetched; };
    // "httpsIcon" starts with the letters of a scheme but is a plain name, so a test on the prefix
    // "http" alone would wrongly fetch it. The upper-case entry requires the scheme check to
    // ignore case.
    const Case cases[] = {{"http://127.0.0.1/i.png", true}, {"https://127.0.0.1/i.png", true},
                          {"HTTPS://127.0.0.1/i.png", true}, {"healthData_pef", false},
                          {"httpsIcon", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        const QString icon = QString::fromLatin1(c.icon);
        EXPECT_EQ(reportui::isServerIcon(icon), c.fetched);
        platform::ImageView view;
        reportui::setIcon(&view, icon);
        // QUrl lower-cases the scheme when it parses, so the HTTPS entry compares equal here too.
        // A shipped or empty name must leave the view's URL empty.
        EXPECT_EQ(view.imageURL(), c.fetched ? QUrl(icon) : QUrl());
    }
}

// How a row gets its selectCode depends on its key. "incentives" joins the codes of the ticked
// options with ";", so b and c give "b;c". "sleep" looks its value up among the option names
// instead and takes that option's code. "step" gets no code even when options are supplied.
TEST_F(ReportRows, OptionCodesFollowTheKeysRule) {
    const QJsonArray three = {option("a", "花粉"), option("b", "尘螨", true), option("c", "冷空气", true)};
    // Two options share a name on purpose: the value "22点前" matches both s1 and s2, and the first
    // in list order must win.
    const QJsonArray twins = {option("s1", "22点前"), option("s2", "22点前"), option("s3", "24点后")};
    struct Case { const char* key; QJsonValue value; QJsonArray options; QString code; bool noCode; };
    const Case cases[] = {
        {"incentives", QJsonValue(), three, QStringLiteral("b;c"), false},
        {"incentives", QJsonValue(), {option("a", "花粉")}, QStringLiteral(""), false},
        {"sleep", QStringLiteral("22点前"), twins, QStringLiteral("s1"), false},
        {"sleep", QStringLiteral("没有这项"), twins, QString(), true},
        {"feeling", QJsonValue(), twins, QString(), true},
        {"step", QStringLiteral("3000"), twins, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.toString().toStdString());
        const auto row = RecoryDataDisplayModel::setValuesForKeys(item(c.value, c.options), QString::fromLatin1(c.key));
        // Null and empty mean different things. An empty code says that nothing is ticked and is
        // still saved as "", while a null code says there is none and keeps the row out of the
        // save body. Comparing strings alone would not notice a mix-up, since QString finds the
        // two equal.
        EXPECT_EQ(row.selectCode.isNull(), c.noCode);
        if (!c.noCode) {
            EXPECT_EQ(row.selectCode, c.code);
        }
    }
}

TEST_F(ReportRows, ValuesOfTheWrongKindGiveEmptyListsAndOptionsRoundTrip) {
    // A value of the wrong JSON type must give an empty list rather than a broken row: here a
    // string where readings belong, and below an array of numbers where objects belong.
    const auto pef = RecoryDataDisplayModel::setValuesForKeys(item(QStringLiteral("not a list")), QStringLiteral("pef"));
    EXPECT_TRUE(pef.PEFs.isEmpty());
    const auto med = RecoryDataDisplayModel::setValuesForKeys(item(QJsonArray{1, 2}), QStringLiteral("medTakestate"));
    EXPECT_TRUE(med.subNameAndValues.isEmpty());
    // The unknown member "extra" must not stop the reading from being parsed.
    const auto readings = RecoryDataDisplayModel::setValuesForKeys(
        item(QJsonArray{QJsonObject{{QStringLiteral("date"), QStringLiteral("08:30")}, {QStringLiteral("estimatePEF"), 420},
                                    {QStringLiteral("pefId"), QStringLiteral("p1")}, {QStringLiteral("extra"), 1}}}),
        QStringLiteral("pef"));
    ASSERT_EQ(readings.PEFs.size(), 1);
    EXPECT_EQ(readings.PEFs[0].estimatePEF, 420);

    const QList<OptionModel> options = OptionModel::fromArray(QJsonArray{option("a", "A", true), option("b", "B")});
    EXPECT_EQ(OptionModel::fromArray(OptionModel::toArray(options)), options);
    QJsonObject noSelect = option("a", "A");
    noSelect.remove(QStringLiteral("select"));
    EXPECT_FALSE(OptionModel::fromArray(QJsonArray{noSelect}).first().select);
}

// A reply naming just "feeling" still yields three rows, because the symptom list and the
// peak-flow row are built even when the server sends nothing for them. Their place follows the key
// order, so an empty reply gives the symptom list at index 0 and the peak-flow row at index 1. The
// date comes from the argument, not from the reply.
TEST_F(ReportRows, DayRowsComeInKeyOrderWithTheTwoAlwaysBuilt) {
    const QJsonObject onlyFeeling{{QStringLiteral("dailyDatas"), QJsonObject{{QStringLiteral("feeling"), item(QStringLiteral("很好"))}}}};
    QStringList names;
    for (const auto& r : dayreport::rowsFromReply(onlyFeeling, QStringLiteral("2026-12-01"), QStringLiteral("f")))
        names << r.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("自我感觉"), QStringLiteral("症状和发作"), QStringLiteral("峰值仪")}));
    const auto bare = dayreport::rowsFromReply(QJsonObject(), QStringLiteral("2026-12-01"), QStringLiteral("f"));
    ASSERT_EQ(bare.size(), 2);
    EXPECT_EQ(bare[0].key, QStringLiteral("dailyAsthmaSymptomList"));
    EXPECT_EQ(bare[1].date, QStringLiteral("2026-12-01"));
}

TEST_F(ReportRows, SaveBodyCarriesCodedRowsAndTheReadings) {
    auto row = [](const char* key, const QJsonValue& value, const QJsonArray& options = {}) {
        return RecoryDataDisplayModel::setValuesForKeys(item(value, options), QString::fromLatin1(key));
    };
    auto pefRow = row("pef", QJsonArray{QJsonObject{{QStringLiteral("date"), QStringLiteral("08:30")},
                                                    {QStringLiteral("estimatePEF"), 420}, {QStringLiteral("pefId"), QStringLiteral("p1")}}});
    // A reading added on the device has no id yet. Its null pefId must be left out of the body, as
    // the second object in pefExpected shows, and not sent as an empty string.
    pefRow.PEFs.append(HealthDataPEFModel{QStringLiteral("20:00"), 380, QString()});
    const QJsonObject pefExpected{{QStringLiteral("value"), QJsonArray{
        QJsonObject{{QStringLiteral("date"), QStringLiteral("08:30")}, {QStringLiteral("estimatePEF"), 420}, {QStringLiteral("pefId"), QStringLiteral("p1")}},
        QJsonObject{{QStringLiteral("date"), QStringLiteral("20:00")}, {QStringLiteral("estimatePEF"), 380}}}}};
    struct Case {
        const char* what;
        QList<RecoryDataDisplayModel> rows;
        QString dailyId;
        QJsonObject expected;
    };
    const Case cases[] = {
        {"readings with and without an id, a one-option and a several-option row",
         {pefRow, row("feeling", QStringLiteral("很好"), {option("1", "很好")}),
          row("symptomsDay", QJsonValue(), {option("1", "咳嗽", true), option("2", "喘息"), option("3", "胸闷", true)})},
         QStringLiteral("d1"),
         {{QStringLiteral("asthmaPlanDailyDataId"), QStringLiteral("d1")},
          {QStringLiteral("dailyData"), QJsonObject{{QStringLiteral("pef"), pefExpected},
                                                    {QStringLiteral("feeling"), QJsonObject{{QStringLiteral("value"), QStringLiteral("1")}}},
                                                    {QStringLiteral("symptomsDay"), QJsonObject{{QStringLiteral("value"), QStringLiteral("1;3")}}}}}}},
        {"no reading, nothing ticked, no code, not editable, no day id",
         {row("pef", QJsonValue()), row("incentives", QJsonValue(), {option("1", "花粉")}),
          row("smoke", QStringLiteral("??"), {option("0", "无")}), row("step", QStringLiteral("300"))},
         QString(),
         {{QStringLiteral("dailyData"), QJsonObject{{QStringLiteral("pef"), QJsonObject{{QStringLiteral("value"), QJsonArray()}}},
                                                    {QStringLiteral("incentives"), QJsonObject{{QStringLiteral("value"), QStringLiteral("")}}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dayreport::saveBody(c.dailyId, c.rows), c.expected)
            << QJsonDocument(dayreport::saveBody(c.dailyId, c.rows)).toJson().toStdString();
    }
}

TEST_F(ReportRows, CachedDaysBelongToTheirUser) {
    RecoryDayDataModel older, newer;
    older.date = QStringLiteral("2026-12-01");
    newer.date = QStringLiteral("2026-12-03");
    older.recoveryPlanStreamFormId = newer.recoveryPlanStreamFormId = QStringLiteral("f");
    older.day = 1;
    // The newer day is stored first, so latestCached has to choose by date; taking the row written
    // last would return the older day.
    RecoryDayDataModel::replaceCached(QStringLiteral("u1"), newer);
    RecoryDayDataModel::replaceCached(QStringLiteral("u1"), older);
    older.day = 2;
    RecoryDayDataModel::replaceCached(QStringLiteral("u1"), older);   // the same day again: one row
    // Counts the rows of the whole table, whoever owns them, so this relies on no cached days
    // being there when the test starts.
    EXPECT_EQ(model::Store::rowCount<RecoryDayDataModel>(), 2);
    EXPECT_EQ(RecoryDayDataModel::latestCached(QStringLiteral("u1"), QStringLiteral("f"))->date, newer.date);
    EXPECT_FALSE(RecoryDayDataModel::latestCached(QStringLiteral("u2"), QStringLiteral("f")).has_value());
    // A null user id finds nothing, so a signed-out caller does not get another user's day.
    EXPECT_FALSE(RecoryDayDataModel::latestCached(QString(), QStringLiteral("f")).has_value());

    const auto rows = dayreport::rowsFromReply(QJsonObject(), older.date, QStringLiteral("f"));
    // Stored twice on purpose: the second call must replace the first set, giving 2 rows back and
    // not 4.
    RecoryDataDisplayModel::replaceCachedRows(QStringLiteral("u1"), QStringLiteral("f"), older.date, rows);
    RecoryDataDisplayModel::replaceCachedRows(QStringLiteral("u1"), QStringLiteral("f"), older.date, rows);
    const auto back = RecoryDataDisplayModel::cachedRows(QStringLiteral("u1"), QStringLiteral("f"), older.date);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[1].name, QStringLiteral("峰值仪"));
    EXPECT_EQ(back[1].viewType, 2);
    EXPECT_TRUE(RecoryDataDisplayModel::cachedRows(QStringLiteral("u2"), QStringLiteral("f"), older.date).isEmpty());
}

TEST_F(ReportRows, OptionsAreAskedForByCategoryAndNeverWithoutOne) {
    logIn();
    // Options at hand: handed over at once, nothing asked.
    auto withOptions = RecoryDataDisplayModel::setValuesForKeys(item(QJsonValue(), {option("1", "很好")}), QStringLiteral("feeling"));
    QList<OptionModel> got;
    withOptions.getAllOptions([&](const QList<OptionModel>& l) { got = l; });
    EXPECT_EQ(got.size(), 1);

    // Without options: fetched under the row's category.
    auto fetch = RecoryDataDisplayModel::setValuesForKeys(item(QJsonValue()), QStringLiteral("smoke"));
    got.clear();
    bool done = false;
    fetch.getAllOptions([&](const QList<OptionModel>& l) { got = l; done = true; });
    // The answer must come later through the event loop, not inside the call. The lambda captures
    // locals by reference, so the wait below also keeps them alive until it has run.
    EXPECT_FALSE(done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(got.size(), 3);
    EXPECT_EQ(count(QStringLiteral("GET /ks-api/code_entry/smoke")), 1u);

    // Without a category: a clear failure and no request at all.
    server().clearReceived();
    auto none = fetch;
    none.categoryName.clear();
    QString failure;
    none.getAllOptions([&](const QList<OptionModel>&) { ADD_FAILURE() << "no options expected"; },
                       [&](const QString& m) { failure = m; });
    // The failure is reported inside the call itself, before the event loop runs.
    EXPECT_FALSE(failure.isEmpty());
    // Lets a wrongly sent request reach the server; checked at once, the empty list would prove
    // nothing.
    runEventLoop(20);
    EXPECT_TRUE(server().received().empty());
    // A category of blanks counts as none. In the next line slashes are encoded as %2F, so a
    // category stays a single path segment and cannot change which address is asked.
    EXPECT_TRUE(healthdata::service::optionListUrl(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(healthdata::service::optionListUrl(QStringLiteral("../x/y")).endsWith(QStringLiteral("/ks-api/code_entry/..%2Fx%2Fy")));
}

namespace {
// Counts the notices from the cell and changes no model, so any change to the readings seen in the
// test was made by the cell.
struct ReadingsDelegate : HealthDataEditTableViewCellDelegate {
    int added = 0, deleted = 0;
    void addPEF(HealthDataEditTableViewCell*) override { ++added; }
    void deletePEF(HealthDataEditTableViewCell*) override { ++deleted; }
};
} // namespace

// Follows one reading through the cell: shown, typed over, cleared and deleted. Each edit comes
// back through the model-changed block as a whole row, which the test keeps in "latest".
TEST_F(ReportRows, InlineReadingsEditInPlace) {
    auto row = RecoryDataDisplayModel::setValuesForKeys(
        item(QJsonArray{QJsonObject{{QStringLiteral("date"), QStringLiteral("08:30")}, {QStringLiteral("estimatePEF"), 0}}}),
        QStringLiteral("pef"));
    row.cellType = 2;
    HealthDataEditTableViewCell cell;
    ReadingsDelegate delegate;
    RecoryDataDisplayModel latest;
    cell.setDelegate(&delegate);
    cell.setModelChangedBlock([&](const RecoryDataDisplayModel& m) { latest = m; });
    cell.setEditModel(row);
    // One reading gives 110 and none gives 66 at the end of the test, so a reading adds 44.
    EXPECT_DOUBLE_EQ(platform::View::frame(&cell).height(), 110);
    // isVisibleTo asks whether the view would show if the cell did. The cell is never shown here,
    // so isVisible would be false in any case and prove nothing.
    EXPECT_FALSE(cell.rightImageView()->isVisibleTo(&cell));
    auto* field = cell.PEFView()->findChild<platform::TextField*>(QStringLiteral("pefValue0"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->text().isEmpty());   // a 0 reading shows an empty field
    // Three digits are accepted and four refused. The call just asks for permission and the
    // field's text is set separately below.
    EXPECT_TRUE(cell.shouldChangeCharactersInRange(*field, 0, 0, QStringLiteral("420")));
    EXPECT_FALSE(cell.shouldChangeCharactersInRange(*field, 0, 0, QStringLiteral("4200")));
    field->setText(QStringLiteral("415"));
    // The end of editing is what moves the text into the model. An emptied field is stored as 0,
    // which matches how a 0 reading is shown.
    cell.textFieldDidEndEditing(*field);
    EXPECT_EQ(latest.PEFs.first().estimatePEF, 415);
    field->setText(QString());
    cell.textFieldDidEndEditing(*field);
    EXPECT_EQ(latest.PEFs.first().estimatePEF, 0);
    // Adding is left to the delegate: the cell puts in no reading of its own, which is why a
    // single deletion afterwards empties the list. Deleting does both, removing the reading from
    // the model and telling the delegate.
    cell.AddPEF();
    EXPECT_EQ(delegate.added, 1);
    cell.deletePEF(0);
    EXPECT_EQ(delegate.deleted, 1);
    EXPECT_TRUE(latest.PEFs.isEmpty());
    cell.setEditModel(latest);
    EXPECT_DOUBLE_EQ(platform::View::frame(&cell).height(), 66);
}

TEST_F(ReportRows, DisplayRowsTakeTheHeightOfWhatTheyShow) {
    auto reading = [](const char* t) { return QJsonObject{{QStringLiteral("date"), QString::fromLatin1(t)}, {QStringLiteral("estimatePEF"), 400}}; };
    QJsonObject emptyRecord{{QStringLiteral("time"), QStringLiteral("08:00")}};
    struct Case { const char* what; RecoryDataDisplayModel row; double height; };
    // A row without a value or reading keeps the height of a single value, 66. Three values give
    // 156, which is 45 for each one after the first. Two readings give 154, which is 44 for each
    // from the first on. The symptom list reads its records from "dailyAsthmaSymptom" instead of
    // "value", and a record with nothing but a time still takes room.
    const Case cases[] = {
        {"one value", RecoryDataDisplayModel::setValuesForKeys(item(QStringLiteral("很好")), QStringLiteral("feeling")), 66},
        {"no value", RecoryDataDisplayModel::setValuesForKeys(item(QJsonValue()), QStringLiteral("feeling")), 66},
        {"three values", RecoryDataDisplayModel::setValuesForKeys(item(QStringLiteral("a;b;c")), QStringLiteral("incentives")), 156},
        {"no readings", RecoryDataDisplayModel::setValuesForKeys(item(QJsonValue()), QStringLiteral("pef")), 66},
        {"two readings", RecoryDataDisplayModel::setValuesForKeys(item(QJsonArray{reading("08:00"), reading("20:00")}), QStringLiteral("pef")), 154},
        {"an empty record", RecoryDataDisplayModel::setValuesForKeys(
             QJsonObject{{QStringLiteral("dailyAsthmaSymptom"), QJsonArray{emptyRecord}}}, QStringLiteral("dailyAsthmaSymptomList")), 110},
    };
    for (const Case& c : cases) {
        HealthDataDisplayTableViewCell cell;
        cell.setRecoryDataDisplayModel(c.row);
        EXPECT_DOUBLE_EQ(platform::View::frame(&cell).height(), c.height) << c.what;
    }
    HealthDataDisplayTableViewCell one;
    one.setRecoryDataDisplayModel(cases[0].row);
    EXPECT_EQ(one.answerLabel()->text(), QStringLiteral("很好"));
}

// A symptom's reason and disposal are typed by the user: a word too long for the line (a long
// number, an address) breaks inside, and the row is as tall as every line it takes.
TEST_F(ReportRows, LongUnbrokenSymptomTextsWrapInsideTheRow) {
    // Ninety digits without a space offer no word boundary, so plain word wrapping would let the
    // text run past the edge.
    const QString reason = QStringLiteral("1234567890").repeated(9);
    const QString dispose = QStringLiteral("吸入沙丁胺醇https://example.org/asthma/diary?entry=2016-03-05&dose=two");
    const QJsonObject record{{QStringLiteral("time"), QStringLiteral("08:00")}, {QStringLiteral("reason"), reason},
                             {QStringLiteral("dispose"), dispose}};
    HealthDataDisplayTableViewCell cell;
    cell.setRecoryDataDisplayModel(RecoryDataDisplayModel::setValuesForKeys(
        QJsonObject{{QStringLiteral("dailyAsthmaSymptom"), QJsonArray{record}}}, QStringLiteral("dailyAsthmaSymptomList")));
    const double W = kqtheme::screenWidth();
    // Guards the loop against passing without checking anything: both texts must turn up, each in
    // exactly one label.
    int found = 0;
    for (platform::Label* l : cell.findChildren<platform::Label*>()) {
        if (l->text() != reason && l->text() != dispose) continue;
        ++found;
        SCOPED_TRACE(l->text().toStdString());
        // Labels may sit inside nested views, so the position is mapped to the cell before it is
        // compared with the screen width and the cell's height.
        const QRect inCell(l->mapTo(&cell, QPoint(0, 0)), l->size());
        EXPECT_LE(inCell.right(), W);
        // Widget heights are whole pixels while the fitted height is a fraction; the half pixel
        // absorbs the rounding.
        EXPECT_GE(l->height() + 0.5, l->sizeThatFits(QSizeF(l->width(), 0)).height()) << "every line is shown";
        EXPECT_GT(l->height(), 23 + QFontMetricsF(l->font()).height()) << "more than one line";
        // The cell's own height must have grown with the text, or the last lines would fall
        // outside the row.
        EXPECT_LE(inCell.bottom(), platform::View::frame(&cell).height());
    }
    EXPECT_EQ(found, 2);
}
