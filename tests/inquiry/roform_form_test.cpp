// The read-only form built from an inquiry record: which sections, in which order, with which
// rows; lab photos grouped by name; the remark rows' layout.
#include "support/UiFixture.h"

#include "ui/forms/SubsequentVisitFormModel.h"
#include "ui/forms/SubsequentVisitReadOnlyCells.h"
#include "ui/forms/SubsequentVisitRemarkCells.h"
#include "ui/forms/InquiryDoctorDetailTableViewCell.h"
#include "platform/ui/views/Label.h"
#include "ui/categories/KQLabels.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Builds form models straight from JSON with no screen or server, so a failure here points at
// parsing, section building or cell layout.
class RoFormBuildTest : public UiAppTest {
protected:
    // The remark test sets a screen size for the whole process, so it is lifted here, where it
    // also runs after a failed ASSERT has left the test body early.
    void TearDown() override {
        kqtheme::setScreenSizeOverride(QSizeF());
        UiAppTest::TearDown();
    }
    // An unusable reply is reported by the non-fatal EXPECT and then replaced by a default record,
    // so an empty optional is not dereferenced and the caller's own checks still run.
    static std::unique_ptr<SubsequentVisitFormModel> build(const QJsonObject& json) {
        auto d = KQInquiryDetailModel::fromReply(json);
        EXPECT_TRUE(d.has_value());
        return SubsequentVisitFormModel::getFormModelInquiryDetailModel(d.value_or(KQInquiryDetailModel{}));
    }
    // An untitled section adds an empty string rather than being skipped, which keeps positions in
    // this list equal to indexes in sectionModelList.
    static QStringList names(const SubsequentVisitFormModel& f) {
        QStringList out;
        for (const auto& s : f.sectionModelList) out << s->sectionName();
        return out;
    }
    // A null name leaves the key out, while "" keeps the key with an empty value; the untitled row
    // test needs both forms. The URL stays on the loopback address, so loading a picture would not
    // reach a real host.
    static QJsonObject photo(const char* name, const char* id) {
        QJsonObject o{{"pictureId", id}, {"originalUrl", QStringLiteral("http://127.0.0.1:1/%1.jpg").arg(id)}};
        if (name) o.insert("name", name);
        return o;
    }
};

// Fever stands before cough in the literal and after it in the form. QJsonObject sorts its keys
// anyway, so the display order has to come from the form builder and not from the record.
TEST_F(RoFormBuildTest, SectionsFollowTheRecordInDisplayOrder) {
    const QJsonObject json{
        {"inquiryStreamFormId", "inq-1"},
        {"inquiryType", 12},
        {"doctorDTO", QJsonObject{{"id", "d1"}, {"name", "王医生"}}},
        {"additionalInfo", QJsonObject{{"word", "咳嗽两周"}, {"audio", ""}, {"picture", QJsonArray{}}}},
        {"pastSurgical", "阑尾切除"},
        {"fever", QJsonObject{{"hot", "38"}}},
        {"cough", QJsonObject{{"cough", "有"}, {"sputum", QJsonArray{"白痰", "黄痰"}}, {"extra", QJsonObject{{"a", 1}}}}},
        {"copdPT", QJsonObject{{"x", 1}}},
        {"copdSYM", QJsonObject{{"y", 2}}},
        {"asthmaAct", QJsonObject{{"pointSum", 19}, {"breathTrouble", "每天1次"}}},
        {"medicineInfos", QJsonArray{QJsonObject{{"medName", "布地奈德"}, {"medFrequency", "每日2次"}, {"medDose", "1吸"}}}},
        {"laboratorySheets", QJsonArray{photo("血常规", "p1"), photo("胸片", "p2"), photo("血常规", "p3")}},
        {"conclusion", QJsonObject{{"word", ""}, {"picture", QJsonArray{}}}},
    };
    auto form = build(json);
    EXPECT_EQ(form->inquiryStreamFormId, "inq-1");
    EXPECT_EQ(form->diseaseName, std::optional<QString>(QStringLiteral("哮喘")));
    // The indexes used below rest on this list: 0 is the doctor, 2 the past history, 3 cough, 7
    // the ACT score and 9 the lab photos.
    EXPECT_EQ(names(*form), (QStringList{"", "问诊目的", "过去病史", "咳嗽症状", "发热症状", "症状概述", "目前治疗措施",
                                         "ACT测评", "服药情况", "化验检查"}))
        << "a conclusion without text, voice or pictures has no section";

    const auto& doctor = *form->sectionModelList[0];
    // The doctor section, whose name is empty, has no header view at all, while a titled section
    // gets one 40 high.
    EXPECT_EQ(doctor.sectionHeaderView(), nullptr);
    ASSERT_EQ(doctor.cellModelList.size(), 1u);
    EXPECT_EQ(doctor.cellModelList[0]->cellType(), SubsequentVisitCellModel::DoctorInfo);
    // qobject_cast gives null for a cell of another class, and the ASSERT then stops the test
    // before the card is used.
    auto* card = qobject_cast<InquiryDoctorDetailTableViewCell*>(doctor.cellModelList[0]->cell());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->nameLabel()->text(), "王医生");
    EXPECT_EQ(form->sectionModelList[1]->sectionHeaderView()->height(), 40);

    const auto& past = *form->sectionModelList[2];
    ASSERT_EQ(past.cellModelList.size(), 1u) << "only the history the record has";
    // This static_cast is not checked at run time; it relies on history rows being symptom cell
    // models, so a new row type there needs a change here too.
    EXPECT_EQ(static_cast<SubsequentVisitSymptomCellModel&>(*past.cellModelList[0]).cellTitle(), "过去手术史");

    // Answers that are lists or objects read as text.
    QStringList answers;
    // Answers are collected first and looked up with contains, so the order and number of the
    // cough rows are left open.
    for (const auto& row : form->sectionModelList[3]->cellModelList)
        answers << static_cast<SubsequentVisitSymptomCellModel&>(*row).cellContent();
    // Lists and objects are expected as compact JSON, with no space after a comma or colon.
    EXPECT_TRUE(answers.contains("[\"白痰\",\"黄痰\"]")) << answers.join('|').toStdString();
    EXPECT_TRUE(answers.contains("{\"a\":1}"));
    EXPECT_TRUE(answers.contains("有"));

    auto* act = qobject_cast<SubsequentVisitACTEvaluationCell*>(form->sectionModelList[7]->cellModelList[0]->cell());
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->cellTitle(), "总得分");
    // The content joins the score and its verdict: pointSum 19 gives "19分", a slash, then the text
    // for that result.
    EXPECT_EQ(act->cellContent(), "19分/哮喘未得到控制，提示需要升级治疗以达到理想控制");
    // The cell keeps the answers behind the score as well, not just the total it shows.
    EXPECT_EQ(act->actDictionary().value("breathTrouble").toString(), "每天1次");

    const auto& lab = *form->sectionModelList[9];
    // Three photos under two names make two rows, in the order in which the names first appear: p1
    // and p3 share the first row and p2 has the second.
    ASSERT_EQ(lab.cellModelList.size(), 2u);
    auto& blood = static_cast<SubsequentVisitAssayPhotoCellModel&>(*lab.cellModelList[0]);
    EXPECT_EQ(blood.cellName(), "血常规");
    ASSERT_EQ(blood.photoCell()->assayImageModelList().size(), 2);
    // The group keeps record order, so p3 follows p1 even though p2 stood between them. The size
    // check above guards this index.
    EXPECT_EQ(blood.photoCell()->assayImageModelList()[1].pictureId, "p3");
    EXPECT_EQ(blood.photoCell()->titleLabel()->text(), "血常规");
    EXPECT_EQ(static_cast<SubsequentVisitAssayPhotoCellModel&>(*lab.cellModelList[1]).cellName(), "胸片");

    // Every row's height is its own cell's.
    for (const auto& s : form->sectionModelList)
        for (const auto& row : s->cellModelList) {
            // A row without a cell ends the test here, before the next line would dereference
            // null.
            ASSERT_NE(row->cell(), nullptr);
            EXPECT_GT(row->cell()->height(), 0);
        }
}

TEST_F(RoFormBuildTest, EmptyRecordHasNoSectionsAndPhotosWithoutNameShareOneUntitledRow) {
    // Type 14 has no disease name, and with no doctor in the record even the untitled doctor
    // section is left out.
    auto empty = build(QJsonObject{{"inquiryStreamFormId", "inq-2"}, {"inquiryType", 14}});
    EXPECT_TRUE(empty->sectionModelList.empty());
    EXPECT_FALSE(empty->diseaseName.has_value());

    // Photos a and d have no name key and b has an empty one, so the three fall into one group.
    // The number 7 is not an object and is dropped, leaving two rows from five entries.
    auto lab = build(QJsonObject{{"laboratorySheets", QJsonArray{photo(nullptr, "a"), photo("", "b"), photo("尿常规", "c"),
                                                                 photo(nullptr, "d"), QJsonValue(7)}}});
    ASSERT_EQ(lab->sectionModelList.size(), 1u);
    const auto& rows = lab->sectionModelList[0]->cellModelList;
    ASSERT_EQ(rows.size(), 2u);
    // The untitled group comes first because photo a opens the list, not because its name is
    // empty.
    auto& untitled = static_cast<SubsequentVisitAssayPhotoCellModel&>(*rows[0]);
    EXPECT_TRUE(untitled.cellName().isEmpty());
    EXPECT_EQ(untitled.photoCell()->photoViewList().size(), 3);
    EXPECT_DOUBLE_EQ(untitled.cell()->height(), 135);
}

TEST_F(RoFormBuildTest, AnEmptyAnswerDictionaryHasATitledSectionWithoutRowsAnAbsentOneNone) {
    // An empty object counts as present and a JSON null as absent: coldSYM and fever give titles
    // without rows, and copdPT gives nothing.
    auto form = build(QJsonObject{{"inquiryStreamFormId", "inq-3"}, {"inquiryType", 10}, {"coldSYM", QJsonObject{}},
                                  {"fever", QJsonObject{}}, {"copdPT", QJsonValue()}, {"cough", QJsonObject{{"coughTime", "一周"}}}});
    EXPECT_EQ(names(*form), (QStringList{"咳嗽症状", "发热症状", "症状概述"}));
    ASSERT_EQ(form->sectionModelList.size(), 3u);
    EXPECT_EQ(form->sectionModelList[0]->cellModelList.size(), 1u);
    // Sections 1 and 2 are the two built from empty objects; they still need a header, or the
    // title would not be seen.
    for (size_t i : {size_t(1), size_t(2)}) {
        EXPECT_TRUE(form->sectionModelList[i]->cellModelList.empty()) << i;
        ASSERT_NE(form->sectionModelList[i]->sectionHeaderView(), nullptr) << i;
        EXPECT_EQ(form->sectionModelList[i]->sectionHeaderView()->height(), 40);
    }
}

TEST_F(RoFormBuildTest, DiseaseNamesByInquiryType) {
    // A null name means that the lookup must return an empty optional, not an empty string. Types
    // 0 and 1 share one name, and -1 covers a value below the range.
    const std::pair<qint64, const char*> cases[] = {
        {0, "症状详情"}, {1, "症状详情"}, {2, "间质性肺炎"}, {8, "慢性阻塞性肺疾病"}, {12, "哮喘"},
        {13, nullptr}, {14, nullptr}, {-1, nullptr},
    };
    for (const auto& [type, name] : cases) {
        const auto got = SubsequentVisitFormModel::getDiseaseNameForInquiryType(type);
        if (name) EXPECT_EQ(got, std::optional<QString>(QString::fromUtf8(name))) << type;
        else EXPECT_FALSE(got.has_value()) << type;
    }
}

TEST_F(RoFormBuildTest, RemarkRowLaysOutTextVoiceAndPhotoRows) {
    // The x positions below hold for a width of 320, so the size is fixed before the first cell is
    // built.
    kqtheme::setScreenSizeOverride(QSizeF(320, 568));
    QJsonArray five;
    // The temporary QByteArray lives until the end of this statement, by which time photo has
    // copied the id into its JSON object.
    for (int i = 0; i < 5; ++i) five.append(photo(nullptr, QByteArray::number(i).constData()));
    SubsequentVisitUserRemarkCell photos(SubsequentVisitRemarkModel::fromJson(QJsonObject{{"picture", five}}));
    // Five photos take two rows of 65 with a gap of 15 above, between and below: 15 + 65 + 15 + 65
    // + 15 = 175.
    EXPECT_DOUBLE_EQ(photos.height(), 175);
    EXPECT_EQ(photos.photoView()->y(), 0);
    ASSERT_EQ(photos.assayImageList().size(), 5);
    QList<int> xs;
    for (int i = 0; i < 4; ++i) xs << photos.assayImageList()[i]->x();
    // The step is 77, that is 65 plus a gap of 12; four steps after the first 12 end exactly at
    // 320.
    EXPECT_EQ(xs, (QList<int>{12, 89, 166, 243}));
    EXPECT_EQ(photos.assayImageList()[4]->x(), 12) << "the fifth photo starts the second row";
    EXPECT_EQ(photos.assayImageList()[4]->y(), 65 + 2 * 15);

    SubsequentVisitUserRemarkCell nothing(SubsequentVisitRemarkModel::fromJson(QJsonObject{}));
    // With no text, voice or photos, a single margin of 15 is left.
    EXPECT_DOUBLE_EQ(nothing.height(), 15);

    SubsequentVisitUserRemarkCell voice(SubsequentVisitRemarkModel::fromJson(QJsonObject{{"audio", ""}, {"audioLen", 3}}));
    EXPECT_NE(voice.voiceButton(), nullptr) << "an empty voice address still shows its button";
    EXPECT_DOUBLE_EQ(voice.height(), 15 + 39 + 15);

    SubsequentVisitUserRemarkCell text(SubsequentVisitRemarkModel::fromJson(QJsonObject{{"word", "按时吸药"}, {"picture", five}}));
    // The text has a margin of 15 above and below. The photo view starts right after it and keeps
    // the 175 it had alone, since its own top gap is inside that height.
    const double wordBottom = 15 + text.wordLabel()->height() + 15;
    EXPECT_EQ(text.photoView()->y(), wordBottom);
    EXPECT_DOUBLE_EQ(text.height(), wordBottom + 175);
}

} // namespace
