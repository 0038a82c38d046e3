// The medicine entry row of the follow-up form (its entry, dates and photograph upload) and the
// medicine record read from and written to JSON.
#include "followup/form_fixture.h"

#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "followup/SetSubsequentVisitFormModel.h"
#include "core/model/SubsequentVisitMedicineModel.h"
#include "followup/TakeMedicineCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"

#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>

namespace {

// The JSON keys are crossed against the fields: medPicUrl alone fills the thumbnail address, while
// medPicThumbnail carries the full-size one. Once the full-size address is there, the thumbnail is
// derived from it and the value of medPicUrl no longer counts.
TEST(FollowupMedicineRecord, ReadsAndWritesItsKeysWithTheCrossedPictureAddresses) {
    auto m = SubsequentVisitMedicineModel::fromJson({{"medName", "沙美特罗"}, {"medPicUrl", "https://p/thumb.jpg"}});
    EXPECT_EQ(m.medicineName, "沙美特罗");
    EXPECT_EQ(m.medPicThumbnailAddress, "https://p/thumb.jpg");
    EXPECT_TRUE(m.medPicOriginalAddress.isNull());

    // Numbers and texts are converted to the field's own type: the text "2" becomes the number 2
    // and the number 41 becomes the text "41". The null and the array cannot be converted and
    // leave their fields null.
    m = SubsequentVisitMedicineModel::fromJson(
        {{"medPicUrl", "https://p/thumb.jpg"}, {"medPicThumbnail", "https://p/full.jpg"}, {"scence", "2"},
         {"medicineInfoId", 41}, {"medDose", QJsonValue::Null}, {"medFrequency", QJsonArray{1}}});
    EXPECT_EQ(m.medPicOriginalAddress, "https://p/full.jpg");
    EXPECT_EQ(m.medPicThumbnailAddress, KQOssHelper::getThumbnilUrl("https://p/full.jpg"))
        << "the full-size address decides the thumbnail";
    EXPECT_EQ(m.scence, 2);
    EXPECT_EQ(m.medicineInfoId, "41");
    EXPECT_TRUE(m.dose.isNull()) << "null leaves the field unset";
    EXPECT_TRUE(m.frequency.isNull()) << "a wrong type leaves the field unset";

    SubsequentVisitMedicineModel named;
    named.medicineName = "药";
    // Only fields that are set are written. The cell's own entry, tested below, differs: it writes
    // the dose and frequency even when they are empty.
    EXPECT_EQ(named.keyValues(), (QJsonObject{{"medName", "药"}}));
    // Writing has to cross the picture keys the same way as reading, or the two addresses would
    // change places on each round trip.
    EXPECT_EQ(SubsequentVisitMedicineModel::fromJson(m.keyValues()).keyValues(), m.keyValues());
    // Elements that are not objects are dropped without failing the list, so three elements give
    // one medicine.
    EXPECT_EQ(SubsequentVisitMedicineModel::listFromJson(QJsonArray{QJsonObject{{"medName", "a"}}, 3, "x"}).size(), 1);
}

// The name is trimmed before it is judged, so two spaces count as no name. Without a name or a
// photo there is no entry, even when the dose, frequency and both dates are filled in, as the
// first case shows.
TEST(FollowupMedicineCellEntry, EntryNeedsANameOrAPhotoAndCarriesWhatIsSet) {
    struct Case {
        const char* what;
        QString name, dose, frequency, photo;
        bool dates;
        std::optional<QJsonObject> expected;
    };
    const QString url = QStringLiteral("https://files/med.jpg");
    const Case cases[] = {
        {"blank name, no photo", "  ", "1片", "每日两次", {}, true, std::nullopt},
        {"nothing at all", {}, {}, {}, {}, false, std::nullopt},
        {"a name alone", " 沙美特罗 ", {}, {}, {}, false,
         QJsonObject{{"medName", "沙美特罗"}, {"medDose", ""}, {"medFrequency", ""}}},
        {"a photo without a name", {}, {}, {}, url, false,
         QJsonObject{{"medName", ""}, {"medDose", ""}, {"medFrequency", ""}, {"medPicUrl", url}}},
        {"everything", "药", " 2片\n", "每日一次", url, true,
         QJsonObject{{"medName", "药"}, {"medDose", "2片"}, {"medFrequency", "每日一次"}, {"medPicUrl", url},
                     {"medStartTime", "2026-03-07 09:15:00"}, {"medEndTime", "2026-03-01 09:15:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new cell for each case keeps the texts, photo and dates of one case out of the next.
        TakeMedicineCell cell;
        cell.medicineName()->setText(c.name);
        cell.dosageNumber()->setText(c.dose);
        cell.takeMedicineTimes()->setText(c.frequency);
        // The address is put straight into the model, as if an upload had finished. Where it is
        // not set, the medPicUrl key is expected to be missing, not empty.
        if (!c.photo.isEmpty()) cell.medicineModel().setMedPicOriginalAddress(c.photo);
        if (c.dates) {
            // An end before the start is taken as it is.
            cell.chooseDate(true, QDateTime(QDate(2026, 3, 7), QTime(9, 15), QTimeZone("Asia/Shanghai")));
            // The first argument picks the date: true sets the start, false the end. The time 9:15
            // is written with its seconds, giving "2026-03-01 09:15:00".
            cell.chooseDate(false, QDateTime(QDate(2026, 3, 1), QTime(9, 15), QTimeZone("Asia/Shanghai")));
        }
        // Whole objects are compared, so a key too many fails as surely as a missing one.
        EXPECT_EQ(cell.getMedicineParams(), c.expected);
    }
}

class MedicineCellTest : public FollowupScreenTest {};

TEST_F(MedicineCellTest, DatePickersCarryTheTimeOfDayAndTheButtonShowsTheChoice) {
    TakeMedicineCell cell;
    cell.setInquiryStreamFormId("form-2");
    EXPECT_EQ(cell.medicineModel().inquiryId, "form-2");
    EXPECT_EQ(cell.medicineModel().scence, 1);
    // The picker opens at the current time, so the clock is fixed to make the date it offers known
    // to the second.
    useFixedClock(QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30), QTimeZone("Asia/Shanghai")));
    cell.startTimeAction();
    ASSERT_TRUE(test::waitUntil([] { return ActionSheetDatePicker::current() != nullptr; }));
    EXPECT_FALSE(ActionSheetDatePicker::current()->datePicker()->maximumDate().isValid()) << "no upper limit";
    // The picker's date is handed to the cell directly, without pressing the picker's own button;
    // the seconds must survive into the text.
    cell.chooseDate(true, ActionSheetDatePicker::current()->datePicker()->date());
    EXPECT_EQ(cell.startTimeString(), "2026-05-04 10:20:30");
    // The button shows the whole text chosen, time of day included, and nothing of it is cut off.
    cell.layoutSubviews();
    EXPECT_EQ(cell.startTime()->title(), "2026-05-04 10:20:30");
    // The title is measured in the button's own font and must fit its width with 4 to spare, which
    // needs the layout pass above to have set that width.
    EXPECT_LE(QFontMetricsF(cell.startTime()->titleFont()).horizontalAdvance(cell.startTime()->title()),
              cell.startTime()->width() - 4);
    // Choosing the start leaves the end unset.
    EXPECT_TRUE(cell.endTimeString().isNull());
}

// The row's upload flag decides whether the form can be sent. It starts true, falls as soon as a
// photo is chosen and rises again only once an address is stored, so the form cannot go out with a
// photo that has no address yet.
TEST_F(MedicineCellTest, APhotoHoldsTheFormUntilItsUploadSucceeds) {
    KQOssHelper::setImageBaseUrl(QString());
    auto row = std::make_shared<SetSubsequentVisitMedicineModel>();
    auto purpose = std::make_shared<SetSubsequentVisitRemarkModel>();
    // The purpose is filled in so that the photograph is the only thing that can hold the form
    // back.
    purpose->setText("复查");
    auto medicines = std::make_shared<SetSubsequentVisitSectionModel>(QList<SubsequentVisitCellModelPtr>{row});
    medicines->setSectionType(2);
    auto purposeSection = std::make_shared<SetSubsequentVisitSectionModel>(QList<SubsequentVisitCellModelPtr>{purpose});
    purposeSection->setSectionType(4);
    SetSubsequentVisitFormModel form({medicines, purposeSection});
    TakeMedicineCell* cell = row->cell();
    // A row without any photo has nothing to wait for and counts as uploaded.
    ASSERT_TRUE(cell->uploadSuccess());

    // A picture that cannot be read back keeps the row waiting, as a failed upload does.
    cell->photoChosen("no-such-key");
    EXPECT_FALSE(cell->uploadSuccess());
    EXPECT_FALSE(form.canSubmit());
    // canSubmit does more than answer: it also shows the user why the form is held back.
    EXPECT_EQ(KQUtils::hudHistory().last(), "error:请等待图片上传完成！");

    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // photoChosen takes a cache key, not a picture, so the image has to be in the shared cache
    // before the row is told of it.
    KQImageCache::sharedImageCache().storeImage(picture, QByteArray(), "med-photo");
    cell->photoChosen("med-photo");
    // Checked before the event loop runs again: the flag must already be down when photoChosen
    // returns, or a quick send could slip through.
    EXPECT_FALSE(cell->uploadSuccess());
    ASSERT_TRUE(waitUntil([&] { return cell->uploadSuccess(); }, 10000));
    const QString address = cell->medicineModel().medPicOriginalAddress;
    EXPECT_TRUE(address.startsWith("http"));
    EXPECT_EQ(cell->medicineModel().medPicThumbnailAddress, KQOssHelper::getThumbnilUrl(address));
    EXPECT_TRUE(form.canSubmit());
    // The row has no name, yet it gives an entry, because the uploaded photo is enough.
    EXPECT_EQ(row->getMedicineParams().value("medPicUrl").toString(), address);

    // A failed upload leaves the row waiting until another photograph uploads.
    const QString token = QStringLiteral("GET /ks-api/aliyun_oss/osstoken");
    // The upload that succeeded may already have asked for a token, so the wait below looks for
    // one request more than this count, not for the first.
    const std::size_t asked = server().received(token).size();
    server().script(token, sandbox::Reply::fail(QStringLiteral("-500"), QString()));
    cell->photoChosen("med-photo");
    ASSERT_TRUE(waitUntil([&] { return server().received(token).size() > asked; }));
    EXPECT_FALSE(cell->uploadSuccess());
    EXPECT_FALSE(form.canSubmit());
}

} // namespace
