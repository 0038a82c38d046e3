// The follow-up form: the question table, the description reader and the shipped descriptions,
// and the edit model's send check and request parameters.
#include "support/AppFixture.h"

#include "core/session/KQUtilsUser.h"
#include "followup/SetSubsequentVisitCells.h"
#include "followup/SetSubsequentVisitFormAgent.h"
#include "platform/ui/views/Label.h"
#include "support/UiHelpers.h"
#include "ui/buttons/BlockButton.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/SingleSelectionActionView.h"

#include <QApplication>
#include <QDate>
#include "ui/forms/AssayImageView.h"
#include "followup/SetSubsequentVisitFormModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

using Agent = SetSubsequentVisitFormAgent;

// Checks the follow-up form from its question table to the request it sends.
// SetSubsequentVisitFormAgent turns a JSON description into section models holding row models,
// with the questions looked up by keyword. The edit model tests build such sections by hand,
// answer rows through shared pointers and compare what submitParamters and canSubmit make of them.
// The last group works the rows' cells and checks that a choice made on screen arrives in the row
// model, which is where the request takes it from.
TEST(FollowupQuestions, AnswersQuestionsAndLabelsExactly) {
    // Type 0 asks for the question and type 1 for the label; other types and unknown keywords give
    // no text. The match is case-sensitive, and the expected texts are compared to the character,
    // including the trailing blank of "持续时间 " and the mix of full-width and ASCII question marks.
    struct Case { const char* keyword; int type; std::optional<QString> text; };
    const Case cases[] = {
        {"cough", 0, QStringLiteral("当前咳嗽症状有无改善？")},
        {"cough", 1, QStringLiteral("咳嗽")},
        {"feverSym", 0, QStringLiteral("当前发热症状有无改善?")},
        {"mentalPhyState", 0, QStringLiteral("当前精力体力状态有无改善")},
        {"isThrombolysis", 1, QStringLiteral("是否安有溶栓")},
        {"reason", 0, QStringLiteral("诱因")},
        {"reason", 1, QStringLiteral("诱因")},
        {"c_DurationTime", 1, QStringLiteral("持续时间 ")},
        {"dayActivity", 0, QStringLiteral("在过去4周内，在工作、学习或家中，有多少时侯哮喘妨碍您进行日常活动?")},
        {"cough", 2, std::nullopt},
        {"cough", -1, std::nullopt},
        {"Cough", 0, std::nullopt},
        {"pointSum", 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Agent::getQuestionWithKeyword(QString::fromLatin1(c.keyword), c.type), c.text) << c.keyword << " " << c.type;
    // Adding or removing a table entry means changing this number too.
    EXPECT_EQ(Agent::questionCount(), 125);
}

// A description exercising every row kind, the dropped rows and the skipped section.
const char* const kFixture = R"({"form": {"inquiryType": "8", "diseaseName": "慢阻肺", "sections": [
  {"sectionName": "症状", "sectionType": 0, "keyword": "copdSYM", "cells": [
    {"cellType": 0, "cellName": "not shown", "keyword": "cough", "cellOptions": ["好", "差"]},
    {"cellName": "no type", "keyword": "dyspnea", "cellOptions": ["a"]},
    {"cellType": 1, "keyword": "unknownKey", "cellOptions": ["x", "y"]},
    {"cellType": 7}, {"cellType": -1},
    {"cellType": 6, "keyword": "c_FirstDiagnoseTime"}]},
  {"sectionName": "no cells", "sectionType": 0, "keyword": "skipped"},
  {"sectionName": "药", "sectionType": "2", "cells": [{"cellType": 3}, {"cellType": 4}]},
  {"sectionName": "片", "sectionType": 3, "cells": [{"cellType": 5, "cellName": "胸部CT", "cellPhotoType": "2"}]},
  {"sectionName": "目的", "sectionType": 4, "cells": [{"cellType": 2}]},
  {"sectionName": "空", "sectionType": 9, "cells": []}]}})";

// Six sections go in and five come out. "no cells" lacks the "cells" key and is skipped, while "空"
// has an empty list and is kept, so from the second kept section on the index is one lower than in
// the description.
TEST(FollowupDescriptions, ReaderBuildsRowsDropsUnknownOnesAndSkipsSectionsWithoutCells) {
    const auto form = Agent::formFromData(QByteArray(kFixture));
    ASSERT_TRUE(form);
    // The description gives this as the text "8"; the reader takes numbers written as text, as it
    // does for the section type "2" and the photo type "2" below.
    EXPECT_EQ(form->inquiryType(), 8);
    EXPECT_EQ(form->diseaseName(), "慢阻肺");
    const auto& sections = form->sectionModelList();
    ASSERT_EQ(sections.size(), 5);
    EXPECT_EQ(sections[0]->keyword(), "copdSYM");
    EXPECT_EQ(sections[0]->cellNumber(), 0) << "sections start folded";
    const auto& rows = sections[0]->cellModelList();
    ASSERT_EQ(rows.size(), 4) << "types 7 and -1 are dropped";
    QList<int> types;
    for (const auto& r : rows) types << r->cellType();
    // The second 0 belongs to the row without a "cellType": a missing type reads as 0, a single
    // choice, whereas a type outside the known ones loses its row.
    EXPECT_EQ(types, (QList<int>{0, 0, 1, 6}));
    auto* cough = dynamic_cast<SetSubsequentVisitSingleSelectCellModel*>(rows[0].get());
    ASSERT_TRUE(cough);
    EXPECT_EQ(cough->cellName(), "当前咳嗽症状有无改善？") << "the keyword's question replaces the name";
    EXPECT_EQ(cough->cellOptions(), (QStringList{"好", "差"}));
    // "unknownKey" has no question in the table and the description gives no name either, so the
    // row is kept with an empty name.
    EXPECT_TRUE(dynamic_cast<SetSubsequentVisitSingleSelectCellModel*>(rows[2].get())->cellName().isEmpty());
    EXPECT_EQ(sections[1]->sectionType(), 2);
    EXPECT_TRUE(dynamic_cast<SetSubsequentVisitAddMedicineModel*>(sections[1]->cellModelList()[0].get()));
    EXPECT_TRUE(dynamic_cast<SetSubsequentVisitMedicineModel*>(sections[1]->cellModelList()[1].get()));
    auto* photo = dynamic_cast<SetSubsequentVisitInputPhotoModel*>(sections[2]->cellModelList()[0].get());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->titleName(), "胸部CT");
    EXPECT_EQ(photo->formPhotoType(), 2);
    EXPECT_TRUE(dynamic_cast<SetSubsequentVisitRemarkModel*>(sections[3]->cellModelList()[0].get()));
    EXPECT_TRUE(sections[4]->cellModelList().isEmpty());

    // The id set on the form must be handed on to its rows, whatever their kind, since they were
    // built before it was known.
    form->setInquiryStreamFormId("form-1");
    for (const auto& s : sections)
        for (const auto& r : s->cellModelList()) EXPECT_EQ(r->inquiryStreamFormId(), "form-1");
}

TEST(FollowupDescriptions, MalformedDescriptionsGiveNoForm) {
    // In turn: no bytes, no JSON, an array at the top, no "form", a "form" that is not an object,
    // and "sections" that is not a list. An empty list of sections is still a form.
    for (const char* bad : {"", "not json", "[1]", R"({"x": 1})", R"({"form": []})", R"({"form": {"sections": {}}})"})
        EXPECT_FALSE(Agent::formFromData(QByteArray(bad))) << bad;
    const auto empty = Agent::formFromData(R"({"form": {"sections": []}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->sectionModelList().isEmpty());
    EXPECT_FALSE(Agent::getFormData("../forms/cold"));
    EXPECT_FALSE(Agent::getFormData("noSuchDisease"));
}

TEST(FollowupDescriptions, AgeChoosesTheListAndTheFile) {
    // The children's list covers ages 1 to 14 inclusive. Zero and negative ages fall to the adult
    // list along with 15 and above, so both edges of the range are tried.
    for (qint64 age : {-1, 0, 15, 60}) {
        EXPECT_FALSE(Agent::usesChildrenList(age)) << age;
        EXPECT_EQ(Agent::diseaseNames(age).size(), 11);
    }
    for (qint64 age : {1, 14}) {
        EXPECT_TRUE(Agent::usesChildrenList(age)) << age;
        EXPECT_EQ(Agent::diseaseNames(age).size(), 6);
    }
    // One disease name can stand in both lists with a different file in each, so the caller has to
    // pick the list before it looks up the name.
    EXPECT_EQ(Agent::adultFileName("肺炎"), "pulmonaryInfection");
    EXPECT_EQ(Agent::childrenFileName("肺炎"), "childrenPulmonaryInfection");
    EXPECT_EQ(Agent::getInquiryTypeWithDisease("肺炎"), 11);
    // For a name without a description the type is 0 and there is no form, so callers must test
    // the result before using it.
    EXPECT_EQ(Agent::getInquiryTypeWithDisease("鼻炎"), 0);
    EXPECT_FALSE(Agent::getSetSubsequentVisitFormModelWithDisease("鼻炎"));
    const auto adult = Agent::getSetSubsequentVisitFormModelWithDisease("肺炎");
    const auto child = Agent::getChildrenSubsequentVisitFormModelWithDisease("肺炎");
    ASSERT_TRUE(adult && child);
    EXPECT_EQ(adult->inquiryType(), 11);
}

// Every shipped description reads, names known questions, and places an answer section after its
// medicines and photographs: their lists reach the server only inside that section's answers.
TEST(FollowupDescriptions, ShippedDescriptionsAreCompleteAndOrderedForSending) {
    const QStringList files = Agent::allFileNames();
    ASSERT_EQ(files.size(), 17);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto form = Agent::getFormData(file);
        ASSERT_TRUE(form);
        // The file list starts with the eleven adult files in the order of the adult names, so one
        // index serves both. For the six children's files it runs past the names, and value() then
        // returns an empty string instead of failing.
        const QString adultName = Agent::diseaseNames(30).value(files.indexOf(file));
        if (files.indexOf(file) < 11) {
            EXPECT_EQ(form->inquiryType(), Agent::getInquiryTypeWithDisease(adultName));
        }
        EXPECT_TRUE(form->inquiryType() >= 2 && form->inquiryType() <= 12);
        // Starting at -1 lets a description without medicines or photographs pass, as 0 > -1,
        // while one without an answer section fails, as -1 is not greater than -1.
        int lastAnswers = -1, lastListSection = -1, purposes = 0;
        const auto& sections = form->sectionModelList();
        for (int i = 0; i < sections.size(); ++i) {
            const int type = sections[i]->sectionType();
            EXPECT_FALSE(sections[i]->sectionName().isEmpty());
            if (type == 0 || type == 1) {
                lastAnswers = i;
                EXPECT_FALSE(sections[i]->keyword().isEmpty());
                for (const auto& row : sections[i]->cellModelList()) {
                    auto* choice = dynamic_cast<SetSubsequentVisitSingleSelectCellModel*>(row.get());
                    ASSERT_TRUE(choice);
                    EXPECT_TRUE(Agent::getQuestionWithKeyword(choice->keyword(), 0).has_value()) << choice->keyword().toStdString();
                    // A row of type 6 is answered with a date, so it is the one kind here that may
                    // come without options.
                    EXPECT_TRUE(row->cellType() == 6 || !choice->cellOptions().isEmpty());
                }
            }
            if (type == 2 || type == 3) lastListSection = i;
            if (type == 4) ++purposes;
        }
        EXPECT_EQ(purposes, 1);
        // With section types 2, 3, 0, 4 the last list stands at 1 and the last answers at 2, which
        // passes; 0, 2, 3, 4 gives 0 against 2 and fails.
        EXPECT_GT(lastAnswers, lastListSection);
    }
}

// ---- the edit model ----

class FollowupFormModelTest : public AppTest {
protected:
    static SubsequentVisitCellModelPtr choice(const char* keyword, QStringList options = {"1", "2", "3", "4", "5"}) {
        auto m = std::make_shared<SetSubsequentVisitSingleSelectCellModel>(options, 0);
        m->setKeyword(QString::fromLatin1(keyword));
        return m;
    }
    static SubsequentVisitSectionModelPtr section(int type, const QString& keyword, QList<SubsequentVisitCellModelPtr> rows) {
        auto s = std::make_shared<SetSubsequentVisitSectionModel>(rows);
        s->setSectionType(type);
        s->setKeyword(keyword);
        return s;
    }
    // The cast is unchecked, so the row must be a choice row. A failed assertion leaves only this
    // helper, and the calling test goes on.
    static void answer(const SubsequentVisitCellModelPtr& row, int index) {
        ASSERT_TRUE(static_cast<SetSubsequentVisitSingleSelectCellModel*>(row.get())->selectOptionsAt({index}));
    }
    // A tile that uploads nothing by itself, in the given upload state.
    AssayImageView* tile(int imageType, bool uploaded, const QString& url = {}) {
        // Image type 0 is a picture and 1 the add tile. The upload state is set by hand, so a test
        // can hold a tile at "not uploaded" for as long as it needs.
        AssayImageModel m;
        m.imageType = imageType;
        m.image = url;
        m.name = QStringLiteral("胸部CT");
        m.formPhotoType = 2;
        auto* t = new AssayImageView(m, false, &tiles);
        t->setUploadSuccess(uploaded);
        return t;
    }
    // Parent of the tiles, which it deletes with the fixture. The row models that list them are
    // locals of the test bodies and are gone by then.
    QWidget tiles;
    static std::shared_ptr<SetSubsequentVisitMedicineModel> medicine(const QString& name) {
        auto m = std::make_shared<SetSubsequentVisitMedicineModel>();
        SubsequentVisitMedicineModel med;
        med.medicineName = name;
        m->medicine() = med;
        return m;
    }
    // With an empty history the index is -1 and value() returns an empty string, so the answer is
    // false rather than a crash.
    bool lastError(const QString& text) { return KQUtils::hudHistory().value(KQUtils::hudHistory().size() - 1) == "error:" + text; }
};

TEST_F(FollowupFormModelTest, OneAnswersObjectGoesUnderEveryAnswerSectionThatHoldsSomething) {
    auto cough = choice("cough"), dyspnea = choice("dyspnea"), operation = choice("isOperation", {"有", "无"});
    auto purposeRow = std::make_shared<SetSubsequentVisitRemarkModel>();
    purposeRow->setText("复查");
    // Only the first tile may be sent: the second is a picture that has not been uploaded, so its
    // "local" path must stay out, and the third is the add tile.
    purposeRow->remarkImageViewList() << tile(0, true, "https://files/a.jpg") << tile(0, false, "local") << tile(1, false);
    SetSubsequentVisitFormModel form({section(0, "copdSYM", {cough, dyspnea}), section(1, "copdPT", {operation}),
                                      section(4, "purpose", {purposeRow}),
                                      section(2, "medicineInfoList", {std::make_shared<SetSubsequentVisitAddMedicineModel>(),
                                                                      medicine("沙美特罗")})});
    form.setInquiryType(8);
    form.setInquiryStreamFormId("form-9");
    answer(cough, 1);
    answer(operation, 0);
    // Answers from both sections and the medicine list are gathered into one object before it is
    // placed, so the medicines are included although their section stands last.
    const QJsonObject p = form.submitParamters();
    EXPECT_EQ(p.value("inquiryStreamFormId").toString(), "form-9");
    EXPECT_EQ(p.value("inquiryType").toInt(), 8);
    EXPECT_EQ(p.value("purpose").toObject(),
              (QJsonObject{{"backup", "复查"}, {"images", QJsonArray{"https://files/a.jpg"}}}));
    const QJsonObject answers = p.value("copdSYM").toObject();
    // The unanswered "dyspnea" is left out, not sent empty. QJsonObject sorts its keys, so this
    // order says nothing about the order of the sections.
    EXPECT_EQ(answers.keys(), (QStringList{"cough", "isOperation", "medicineInfoList"}));
    // Position 1 of the options "1" to "5" is the text "2": the answer sent is the option's text,
    // not its position.
    EXPECT_EQ(answers.value("cough").toString(), "2");
    EXPECT_EQ(answers.value("medicineInfoList").toArray().first().toObject().value("medName").toString(), "沙美特罗");
    EXPECT_EQ(p.value("copdPT").toObject(), answers);
    EXPECT_FALSE(p.contains("pointSum"));
}

TEST_F(FollowupFormModelTest, SectionsOnlyCarryAnswersOnceThereAreSome) {
    // An empty first section is left out; a later one with nothing of its own carries the lists before it.
    auto a = choice("cough"), b = choice("fever");
    auto photos = std::make_shared<SetSubsequentVisitInputPhotoModel>("胸部CT", 2);
    photos->photoViewList() << tile(1, false) << tile(0, true, "https://files/ct.jpg");
    SetSubsequentVisitFormModel form({section(0, "first", {a}), section(3, "pictureList", {photos}),
                                      section(0, "second", {b})});
    // Nothing has been gathered when "first" is reached, so it is left out. The photographs come
    // next, and "second" carries them though its own question is unanswered.
    QJsonObject p = form.submitParamters();
    EXPECT_FALSE(p.contains("first"));
    EXPECT_FALSE(p.contains("inquiryStreamFormId"));
    EXPECT_EQ(p.value("second").toObject(),
              (QJsonObject{{"pictureList", QJsonArray{QJsonObject{{"name", "胸部CT"}, {"originalUrl", "https://files/ct.jpg"}, {"type", 2}}}}}));

}

TEST_F(FollowupFormModelTest, MedicinesAndPhotosAreSentWhereverTheirSectionsStand) {
    const QJsonArray medicines{QJsonObject{{"medName", "药"}}};
    const QJsonArray pictures{QJsonObject{{"name", "胸部CT"}, {"originalUrl", "https://files/ct.jpg"}, {"type", 2}}};
    // Builds a new row at each call, so no two cases share a photo list.
    auto photoRow = [this] {
        auto photos = std::make_shared<SetSubsequentVisitInputPhotoModel>("胸部CT", 2);
        photos->photoViewList() << tile(0, true, "https://files/ct.jpg");
        return photos;
    };
    struct Case {
        const char* what;
        QList<SubsequentVisitSectionModelPtr> sections;
        QJsonObject expected;   // what besides "inquiryType" is sent
    };
    const QJsonObject both{{"medicineInfoList", medicines}, {"pictureList", pictures}};
    // When no answer section follows the lists, those before them carry the lists even if
    // unanswered; with no answer section at all the lists go to the top level. The keywords "m"
    // and "p" never show up, as the lists have fixed keys of their own.
    const Case cases[] = {
        {"lists after the only (unanswered) answer section",
         {section(0, "only", {choice("cough")}), section(2, "m", {medicine("药")}), section(3, "p", {photoRow()})},
         {{"only", both}}},
        {"lists after two unanswered answer sections",
         {section(0, "a", {choice("cough")}), section(1, "b", {choice("fever")}), section(2, "m", {medicine("药")}),
          section(3, "p", {photoRow()})},
         {{"a", both}, {"b", both}}},
        {"lists first", {section(2, "m", {medicine("药")}), section(3, "p", {photoRow()}), section(0, "only", {choice("cough")})},
         {{"only", both}}},
        {"no answer section at all", {section(2, "m", {medicine("药")}), section(3, "p", {photoRow()})}, both},
    };
    for (const Case& c : cases) {
        SetSubsequentVisitFormModel form(c.sections);
        QJsonObject sent = form.submitParamters();
        // The type is sent even when none was set, and it would spoil the comparison of whole
        // objects.
        sent.remove("inquiryType");
        EXPECT_EQ(sent, c.expected) << c.what;
    }
}

TEST_F(FollowupFormModelTest, AsthmaControlSectionSumsTheChosenPositions) {
    QList<SubsequentVisitCellModelPtr> rows;
    for (const char* k : {"dayActivity", "breathTrouble", "nightSleepness", "drugInfo", "asthmaCtrl"}) rows << choice(k);
    SetSubsequentVisitFormModel form({section(0, "asthmaAct", rows)});
    // A score is the chosen position plus one, so these give 3 + 4 + 5 + 2 + 1 = 15.
    const int positions[] = {2, 3, 4, 1, 0};   // scores 3, 4, 5, 2, 1
    for (int i = 0; i < 5; ++i) answer(rows[i], positions[i]);
    EXPECT_EQ(form.submitParamters().value("asthmaAct").toObject().value("pointSum").toInt(), 15);
    // A cleared row counts as 0, and the sum is still sent with a question open: 15 - 1 = 14.
    static_cast<SetSubsequentVisitSingleSelectCellModel*>(rows[4].get())->clearSelection();
    EXPECT_EQ(form.submitParamters().value("asthmaAct").toObject().value("pointSum").toInt(), 14);
}

TEST_F(FollowupFormModelTest, MultipleChoiceJoinsAnswersAndRefusesUnknownPositions) {
    SetSubsequentVisitSingleSelectCellModel m({"a", "b", "c"}, 1);
    EXPECT_TRUE(m.selectOptionsAt({0, 2}));
    EXPECT_EQ(m.selectOption(), "a,c");
    // Position 3 is one past the last option. The refusal leaves the earlier choice as it was
    // instead of clearing it.
    EXPECT_FALSE(m.selectOptionsAt({3}));
    EXPECT_EQ(m.selectOption(), "a,c");
}

TEST_F(FollowupFormModelTest, SendingWaitsForAPurposeAndForEveryUpload) {
    auto purposeRow = std::make_shared<SetSubsequentVisitRemarkModel>();
    auto photos = std::make_shared<SetSubsequentVisitInputPhotoModel>("胸部CT", 2);
    auto med = medicine("药");
    // The form shares these row objects, so the changes made below through purposeRow, photos and
    // med reach it without building it again.
    SetSubsequentVisitFormModel form({section(2, "m", {med}), section(3, "p", {photos}), section(4, "purpose", {purposeRow})});

    EXPECT_FALSE(form.canSubmit());
    EXPECT_TRUE(lastError("请填写问诊目的！"));
    EXPECT_FALSE(form.submitParamters().contains("purpose")) << "an empty remark sends nothing";
    // The purpose is checked for being empty without trimming, so a single blank is enough.
    purposeRow->setText(" ");
    EXPECT_TRUE(form.canSubmit()) << "one blank fills the purpose";

    photos->photoViewList() << tile(1, false);
    EXPECT_TRUE(form.canSubmit()) << "the add tile never blocks";
    struct Case { const char* what; std::function<void()> spoil; };
    const Case cases[] = {
        {"a photograph whose upload failed", [&] { photos->photoViewList() << tile(0, false); }},
        {"a medicine photograph uploading", [&] { med->setUploadSuccess(false); }},
        {"a purpose photograph uploading", [&] { purposeRow->remarkImageViewList() << tile(0, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Putting the three rows back to a sendable state first leaves the case's own change as
        // the only thing that can block. The purpose text stays filled, otherwise its error would
        // come up instead of the upload one.
        photos->photoViewList() = {tile(1, false)};
        med->setUploadSuccess(true);
        purposeRow->remarkImageViewList().clear();
        c.spoil();
        EXPECT_FALSE(form.canSubmit());
        EXPECT_TRUE(lastError("请等待图片上传完成！"));
    }
}

// ---- the choice and add-medicine rows ----

class FollowupCellsTest : public AppTest {
protected:
    // The application fixture has to be up before any window is shown. Resetting the UI first
    // keeps a sheet left open elsewhere from being found by the searches in these tests.
    void SetUp() override {
        AppTest::SetUp();
        test::resetUi();
        test::showPhoneWindow();
    }
    // Reverse order of SetUp: open sheets and pickers are cleared while the application fixture
    // still stands.
    void TearDown() override {
        test::resetUi();
        AppTest::TearDown();
    }
};

TEST_F(FollowupCellsTest, SingleChoiceFromItsSheetScoresThePositionAndReachesTheModel) {
    SetSubsequentVisitSingleSelectCellModel row({"1", "2", "3", "4", "5"}, 0);
    row.setKeyword("dayActivity");
    SetSubsequentVisitSingleSelectCell* cell = row.cell();
    EXPECT_EQ(cell->cellTitleLabel()->text(), Agent::getQuestionWithKeyword("dayActivity", 0).value());
    // Selecting the cell opens its sheet, which may take some turns of the event loop to appear,
    // hence the wait below.
    cell->setSelected(true);
    SingleSelectionActionView* sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // The sheet is looked for inside each top-level window, and the assignment in the
        // condition keeps the pointer for use after the wait.
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((sheet = w->findChild<SingleSelectionActionView*>())) return true;
        return false;
    }));
    sheet->chooseOption(4);
    KS_TRY_VERIFY(row.selectOption() == "5");
    EXPECT_EQ(row.selectScore(), 5);
    EXPECT_EQ(cell->selectOptionLabel()->text(), "5");
    // Calls the sheet's callback directly with text and position: position 1 scores 2, replacing
    // the 5 from before.
    cell->selectSingleSelectionData("2", 1, nullptr, nullptr);
    EXPECT_EQ(row.selectScore(), 2);
    cell->selectSingleSelectionData("", 3, nullptr, nullptr);
    EXPECT_EQ(row.selectOption(), "2") << "an empty choice changes nothing";
}

TEST_F(FollowupCellsTest, MultipleChoiceAndDateAnswers) {
    SetSubsequentVisitSingleSelectCellModel multi({"a", "b", "c"}, 1);
    // The texts are passed as "c", "a" but stored in the order of the options, so the order of
    // tapping does not change what is sent.
    multi.cell()->selectMultipleOptions({"c", "a"});
    EXPECT_EQ(multi.selectOption(), "a,c");
    EXPECT_EQ(multi.cell()->selectedArray(), (QStringList{"a", "c"}));
    // An empty list clears a multiple choice and its score, unlike the single choice, where an
    // empty text is ignored.
    multi.cell()->selectMultipleOptions({});
    EXPECT_TRUE(multi.selectOption().isEmpty());
    EXPECT_EQ(multi.selectScore(), 0);

    // Type 6 takes no options, and selecting its cell opens the date picker instead of a sheet.
    SetSubsequentVisitSingleSelectCellModel date({}, 6);
    date.cell()->setSelected(true);
    ASSERT_TRUE(test::waitUntil([] { return ActionSheetDatePicker::current() != nullptr; }));
    EXPECT_EQ(ActionSheetDatePicker::current()->datePicker()->maximumDate().date(), QDate::currentDate())
        << "no day after today";
    date.cell()->selectDate(QDate(2026, 3, 7));
    // Month and day are padded to two digits.
    EXPECT_EQ(date.selectOption(), "2026-03-07");
}

TEST_F(FollowupCellsTest, RowHeightFollowsTheQuestionAndAddMedicineNeedsItsBlock) {
    SetSubsequentVisitSingleSelectCell cell;
    cell.setCellTitle("短");
    const int oneLine = cell.height();
    // Sixty wide characters are more than one line holds, so the label wraps and the row has to
    // grow. The height is the label's plus a fixed 30.
    cell.setCellTitle(QString(60, QChar(0x75c7)));
    EXPECT_GT(cell.height(), oneLine);
    EXPECT_EQ(cell.height(), cell.cellTitleLabel()->height() + 30);

    SetSubsequentVisitAddMedicineModel add;
    add.cell()->selectButton()->buttonAction(add.cell()->selectButton());   // no block: nothing
    int taps = 0;
    // cell() must return the same cell at each call, otherwise the block set here would not be the
    // one the next press runs.
    add.cell()->setAddMedicineBlock([&] { ++taps; });
    add.cell()->selectButton()->buttonAction(add.cell()->selectButton());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(add.cell()->height(), 44);
}

} // namespace
