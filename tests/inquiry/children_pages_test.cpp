// The children's questionnaire: a form page (sections alone and as a tab, answers from every
// kind of row, the colour row, getParams) and the container (tabs, the request body, sending
// with the purpose check, a failed send keeping the answers).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/session/KQUtilsUser.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/ChildFirstInquiryViewController.h"
#include "inquiry/ChildrenMutipleViewController.h"
#include "inquiry/TemperatureActionSheetPicker.h"
#include "inquiry/TitileDetailCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "support/SessionFixture.h"
#include "support/UiFixture.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/OptionPopups.h"
#include "ui/theme/KQTheme.h"

namespace {

// Every kind of row, a failing colour row, an empty section and the remark section last.
const char* const kForm = R"({"fever_child": {"sections": [
  {"sectionHeader": "基本", "cells": [
    {"name": "单选", "key": "c_FeverCharacter", "cellType": 1, "options": [{"name": "持续高热"}, {"name": "时高时低"}]},
    {"name": "多选", "key": "c_CompanySym", "cellType": "2", "options": [{"name": "咳嗽"}, {"name": "流涕"}, {"name": "呕吐"}]},
    {"name": "日期", "key": "c_FirstFeverTime", "cellType": 3},
    {"name": "体温", "key": "c_NowTemperature", "cellType": 6},
    {"name": "未知", "key": "c_Unknown", "cellType": 9}]},
  {"sectionHeader": "空", "cells": []},
  {"sectionHeader": "颜色", "cells": [
    {"name": "颜色题", "key": "c_VomitColor", "cellType": 4, "options": [{"name": "黄"}, {"name": "绿"}], "colors": ["FC0", "#00FF0080"]},
    {"name": "坏颜色", "key": "c_NoseColor", "cellType": 4, "options": [{"name": "黄"}, {"name": "绿"}], "colors": ["FC0"]}]},
  {"sectionHeader": "补充", "cells": [{"name": "咨询目的", "key": "backupDescription", "cellType": 5}]}]}})";

// Fixture for one children's form page. SetUp writes kForm to a file, openPage shows a page that
// reads it, and the tests tap rows through the table callback, answer in the popup that opens and
// check the row's text and getParams. Popups close with a delay, so a test waits for one to go
// before it opens the next of the same kind.
class ChildrenPagesTest : public UiAppTest {
protected:
    void SetUp() override {
        // The base set-up runs first because home() is used right after it.
        UiAppTest::SetUp();
        formPath = home() + "/children_form.json";
        QFile f(formPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file closes when f goes out of scope at the end of SetUp, so the text is on disk
        // before a test opens a page.
        f.write(kForm);
    }
    ChildFirstInquiryViewController* openPage(bool hasMore) {
        auto* page = new ChildFirstInquiryViewController;
        page->setHasMore(hasMore);
        // The fever flag selects the fever_child form, the one form kForm holds. It is set before
        // the page opens, as are the path and the tab flag, since the page builds its sections
        // from them.
        page->setIsFever(true);
        page->setFormPath(formPath);
        page->setInquiryStreamFormId("F1");
        test::openInNavigation(page);
        return page;
    }
    template <class T>
    static T* shown() {
        // Searches the key window at any depth. The visibility check passes over a popup that is
        // closed but not yet deleted; null means none is on display.
        for (T* w : kqtheme::keyWindow()->findChildren<T*>())
            if (w->isVisible()) return w;
        return nullptr;
    }
    static TitileDetailCell* row(ChildFirstInquiryViewController* page, int section, int r) {
        // Gives null when the cell is of another class, such as a colour row with its circles.
        // forRow takes the row first, while this helper takes the section first.
        return qobject_cast<TitileDetailCell*>(page->cellAt(platform::IndexPath::forRow(r, section)));
    }
    static void tapRow(ChildFirstInquiryViewController* page, int section, int r) {
        // Calls the table callback directly, so no mouse event or scrolling is involved.
        page->didSelectRow(*page->tableView(), platform::IndexPath::forRow(r, section));
    }
    QString formPath;
};

TEST_F(ChildrenPagesTest, SectionsAloneAndAsATab) {
    auto* alone = openPage(false);
    EXPECT_EQ(alone->sectionHeaders(), QStringList({"基本", "空", "颜色", "补充"}));
    EXPECT_EQ(alone->tableView()->numberOfSections(), 4);
    EXPECT_EQ(platform::View::frame(alone->tableView()), QRectF(0, 64, 375, 667 - 64));
    EXPECT_EQ(alone->heightForHeader(*alone->tableView(), 0), 50);
    EXPECT_EQ(alone->heightForHeader(*alone->tableView(), 1), 0);   // no rows, no header
    ASSERT_TRUE(alone->textView());
    // The remark cell is wrapped in a holder row, so the table's cell and textView() are different
    // objects and the holder has to lead to the same remark cell.
    auto* holder = qobject_cast<FirstVisitPurposeRow*>(alone->cellAt(platform::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->remarkCell(), alone->textView());
    EXPECT_EQ(alone->textView()->uploadScence(), 3);
    EXPECT_EQ(alone->textView()->inquiryStreamFormId(), "F1");
    // A colour row with readable colours gets its circles; one with too few stays a question row.
    EXPECT_TRUE(qobject_cast<FirstVisitVomitTableViewCell*>(alone->cellAt(platform::IndexPath::forRow(0, 2))));
    // This row has two options but one colour, so it fails to parse and is shown as a plain
    // question row.
    EXPECT_TRUE(row(alone, 2, 1));

    test::resetUi();
    auto* tab = openPage(true);
    // The remark section is last and is left out in a tab, so 4 sections become 3.
    EXPECT_EQ(tab->tableView()->numberOfSections(), 3);
    EXPECT_EQ(platform::View::frame(tab->tableView()), QRectF(0, 0, 375, 667 - 108));

    // An unreadable file gives a page without sections that sends nothing.
    auto* broken = new ChildFirstInquiryViewController;
    broken->setIsVomit(true);
    broken->setFormPath(home() + "/missing.json");
    // Asking for the view builds the page without putting it on a screen. No navigation controller
    // owns it, so the test deletes it itself.
    broken->view();
    EXPECT_EQ(broken->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(broken->getParams().isEmpty());
    delete broken;
}

TEST_F(ChildrenPagesTest, EveryKindOfRowAnswersAndGetParamsSendsTheAnsweredOnes) {
    auto* page = openPage(false);
    EXPECT_TRUE(page->getParams().isEmpty());

    // Single choice: nothing preselected at first, the choice afterwards.
    tapRow(page, 0, 0);
    auto* single = shown<HealthDataSingleSelectView>();
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->selectIndex().has_value());
    single->didSelectRow(*single->tableView(), platform::IndexPath{1, 0});
    EXPECT_EQ(row(page, 0, 0)->detailText(), "时高时低");
    // The indicator shows while a row has no text and goes away once it has some.
    EXPECT_FALSE(row(page, 0, 0)->indicateImageView()->isVisibleTo(row(page, 0, 0)));
    // Without this wait the next shown() could return the popup that is still closing.
    ASSERT_TRUE(test::waitUntil([] { return !shown<HealthDataSingleSelectView>(); }));
    tapRow(page, 0, 0);
    single = shown<HealthDataSingleSelectView>();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->selectIndex(), 1);
    single->dismiss();
    ASSERT_TRUE(test::waitUntil([] { return !shown<HealthDataSingleSelectView>(); }));

    // Multiple choice joins in option order; confirmed with nothing ticked it sends "".
    tapRow(page, 0, 1);
    auto* multi = shown<HealthDataMultiSelectOneColumnsView>();
    ASSERT_TRUE(multi);
    // Ticked in the order 2, 0 on purpose: the text still comes out as 咳嗽,呕吐, following the
    // options and not the ticking.
    multi->toggle(2);
    multi->toggle(0);
    multi->selectComplete();
    EXPECT_EQ(row(page, 0, 1)->detailText(), "咳嗽,呕吐");
    ASSERT_TRUE(test::waitUntil([] { return !shown<HealthDataMultiSelectOneColumnsView>(); }));
    tapRow(page, 0, 1);
    multi = shown<HealthDataMultiSelectOneColumnsView>();
    ASSERT_TRUE(multi);
    EXPECT_TRUE(multi->modelArray().at(2)->select);   // the ticks persist
    // The ticks were kept, so the same two calls now clear them.
    multi->toggle(0);
    multi->toggle(2);
    multi->selectComplete();
    EXPECT_EQ(row(page, 0, 1)->detailText(), "");
    // Empty text brings the indicator back, yet the row counts as answered: getParams below sends
    // c_CompanySym as "".
    EXPECT_TRUE(row(page, 0, 1)->indicateImageView()->isVisibleTo(row(page, 0, 1)));

    // Temperature: unanswered opens at 38.0, answered reopens at its reading.
    tapRow(page, 0, 3);
    auto* temperature = shown<TemperatureActionSheetPicker>();
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->numberSelect(), 38);
    EXPECT_EQ(temperature->decimalsSelect(), 0);
    // Column 0 holds the whole degrees and column 1 the tenths. Row 2 is 39 and row 5 is 5, which
    // gives "39.5".
    temperature->picker()->selectRow(2, 0);
    temperature->picker()->selectRow(5, 1);
    temperature->doneAction();
    EXPECT_EQ(row(page, 0, 3)->detailText(), "39.5");
    ASSERT_TRUE(test::waitUntil([] { return !shown<TemperatureActionSheetPicker>(); }));
    tapRow(page, 0, 3);
    temperature = shown<TemperatureActionSheetPicker>();
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->numberSelect(), 39);
    EXPECT_EQ(temperature->decimalsSelect(), 5);
    // Cancelling leaves the stored reading alone; it is still 39.5 in the final getParams.
    temperature->cancelAction();
    ASSERT_TRUE(test::waitUntil([] { return !shown<TemperatureActionSheetPicker>(); }));

    // Date: written as yyyy-MM-dd.
    tapRow(page, 0, 2);
    auto* date = ActionSheetDatePicker::current();
    ASSERT_TRUE(date);
    // The time of day is dropped from the answer.
    date->datePicker()->setDate(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    date->doneAction();
    EXPECT_EQ(row(page, 0, 2)->detailText(), "2026-03-04");

    // An unknown kind and a failing colour row open nothing and stay unanswered.
    tapRow(page, 0, 4);
    tapRow(page, 2, 1);
    EXPECT_FALSE(shown<HealthDataSingleSelectView>());
    EXPECT_FALSE(shown<HealthDataMultiSelectOneColumnsView>());

    // The colour row answers by its circles.
    auto* colours = qobject_cast<FirstVisitVomitTableViewCell*>(page->cellAt(platform::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(colours);
    // Option 1 is 绿, and the circle stores the option's name, not its colour value.
    colours->selectImageLabelView()->tapOption(1);

    // Text in the remark cell is never an answer.
    page->textView()->textView()->setText("请看看");
    // The comparison is exact, so it also shows what is left out: the unknown kind, the failing
    // colour row and the remark. The multiple choice confirmed with no ticks stays in as "".
    EXPECT_EQ(page->getParams(), QJsonObject({{"c_FeverCharacter", "时高时低"},
                                              {"c_CompanySym", ""},
                                              {"c_NowTemperature", "39.5"},
                                              {"c_FirstFeverTime", "2026-03-04"},
                                              {"c_VomitColor", "绿"}}));
}

// Fixture for the container that holds one page per chosen symptom. It adds a logged-in session
// against the sandbox server, so a send can be followed from the button to the stored record.
// openContainer reads the shipped forms, not kForm, so the keys in these tests are those of the
// shipped file.
class ChildrenContainerTest : public ChildrenPagesTest {
protected:
    void SetUp() override {
        ChildrenPagesTest::SetUp();
        // The session is pointed at the sandbox before the demo user is logged in on it.
        testsupport::useSandboxSession(server().baseUrl());
        testsupport::logInOnSession(demoUser());
    }
    ChildrenMutipleViewController* openContainer(const QStringList& titles, const QString& inquiryId = "F9") {
        auto* screen = new ChildrenMutipleViewController;
        screen->setSelectArray(titles);
        screen->setInquiryStreamFormId(inquiryId);
        screen->setDoctorName("王医生");
        test::openInNavigation(screen);
        return screen;
    }
    // An open inquiry with a doctor who charges nothing.
    QString openInquiry() {
        QString freeDoctor;
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value("price").toDouble() <= 0) freeDoctor = d.value("doctorId").toString();
        // Saves the inquiry under the demo user and hands back its id, which the container then
        // uses as its form id.
        return server().db().saveRecord(demoUser().userId, sandbox::kind::inquiry, QJsonObject{{"doctorId", freeDoctor}, {"state", "open"}},
                                        "inquiryId");
    }
    static platform::Button* nextButton(ChildrenMutipleViewController* screen) {
        // The button is the custom view of the navigation bar's right item. The same button reads
        // 下一步 with several symptoms and 发送 with one.
        return qobject_cast<platform::Button*>(screen->navigationItem()->rightBarButtonItem()->customView());
    }
};

TEST_F(ChildrenContainerTest, SeveralSymptomsAreTabsAndTheBodyListsThemInChoosingOrder) {
    auto* screen = openContainer({"发热", "呕吐"});
    ASSERT_TRUE(screen->segmentedControl());
    EXPECT_EQ(screen->segmentedControl()->titleArray(), QStringList({"发热", "呕吐"}));
    EXPECT_EQ(nextButton(screen)->currentTitle(), "下一步");
    ChildFirstInquiryViewController* fever = screen->pageForTitle("发热");
    ChildFirstInquiryViewController* vomit = screen->pageForTitle("呕吐");
    ASSERT_TRUE(fever && vomit);
    EXPECT_TRUE(fever->hasMore());
    EXPECT_EQ(fever->formKey(), "fever_child");
    // The pages lie side by side, one screen width of 375 apart, so the second starts at 375.
    EXPECT_EQ(platform::View::frame(vomit->view()).x(), 375);
    // The tab pages hide the last section (the remark).
    EXPECT_EQ(fever->tableView()->numberOfSections(), fever->sectionHeaders().size() - 1);

    // Stores an answer by position, without a popup. Row 1 of section 0 is c_DurationTime in the
    // shipped vomiting form, so reordering that file would break this.
    vomit->storeAnswer(platform::IndexPath::forRow(1, 0), "1-3天");
    const QJsonObject body = screen->generateParams();
    EXPECT_EQ(body.value("symptomName").toArray(), QJsonArray({"childrenFever", "childrenVomit"}));
    EXPECT_EQ(body.value("childrenFever").toObject(), QJsonObject());   // sent even without answers
    EXPECT_EQ(body.value("childrenVomit").toObject(), QJsonObject({{"c_DurationTime", "1-3天"}}));
    // The type has to go out as a JSON number, not as text.
    EXPECT_TRUE(body.value("inquiryType").isDouble());
    EXPECT_EQ(body.value("inquiryType").toInt(), 1);
    EXPECT_EQ(body.value("inquiryStreamFormId").toString(), "F9");
    // With tabs the remark section is hidden, so there is no purpose to send yet; the page opened
    // by 下一步 receives this body as it is.
    EXPECT_FALSE(body.contains("purpose"));

    // "下一步" opens the purpose page with these answers, checking nothing first.
    test::tap(nextButton(screen));
    platform::NavigationController* nav = screen->navigationController();
    ASSERT_TRUE(test::waitUntil([nav] { return nav->topViewController()->className() == "FirstVisitRemarkViewController"; }));
    platform::ViewController* remark = nav->topViewController();
    // The answers are handed over as a variant map in a property, so they are turned back into
    // JSON before being compared with the body.
    EXPECT_EQ(QJsonObject::fromVariantMap(remark->property("params").toMap()), body);
    EXPECT_EQ(remark->property("inquiryStreamFormId").toString(), "F9");
    EXPECT_EQ(remark->property("doctorName").toString(), "王医生");
}

TEST_F(ChildrenContainerTest, OneSymptomChecksThePurposeAndAFailedSendKeepsTheAnswers) {
    auto* screen = openContainer({"咳嗽咳痰"});
    EXPECT_EQ(screen->title(), "咳嗽咳痰");
    EXPECT_FALSE(screen->segmentedControl());
    EXPECT_EQ(nextButton(screen)->currentTitle(), "发送");
    ChildFirstInquiryViewController* page = screen->pageForTitle("咳嗽咳痰");
    ASSERT_TRUE(page && page->textView());
    EXPECT_FALSE(page->hasMore());

    // A blank purpose is refused by the remark cell: no confirmation.
    test::tap(nextButton(screen));
    // Another alert may appear here; what must not appear is the question asking to confirm the
    // send.
    EXPECT_FALSE(test::currentAlertTexts().shown && test::currentAlertTexts().message == "请确认是否发送");
    test::resetUi();
    const QString inquiryId = openInquiry();
    // The reset cleared the first screen, so both pointers are set again to a new container, this
    // time for an inquiry that exists in the sandbox.
    screen = openContainer({"咳嗽咳痰"}, inquiryId);
    page = screen->pageForTitle("咳嗽咳痰");
    page->storeAnswer(platform::IndexPath::forRow(2, 0), "阵发性");
    page->textView()->textView()->setText("孩子咳嗽一周");

    // The failure is scripted before the tap, so the first send is sure to meet it.
    server().script("POST /ks-api/inquiry/form/first", sandbox::Reply::fail(QString::fromLatin1(sandbox::codes::kBadRequest), "busy"));
    test::tap(nextButton(screen));
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().message == "请确认是否发送"; }));
    EXPECT_EQ(test::currentAlertTexts().buttons, QStringList({"不发送", "发送"}));
    ASSERT_TRUE(test::tapAlertButton("发送"));
    // The error message marks the end of the failed send. Checking the kept answers earlier would
    // prove nothing about what the failure does to them.
    ASSERT_TRUE(test::waitUntil([] { return KQUtils::hudHistory().contains("error:发送失败"); }));
    const auto sent = server().received("/ks-api/inquiry/form/first");
    // One confirmation has to make exactly one request.
    ASSERT_EQ(sent.size(), 1u);
    const QJsonObject body = sent.front().json();
    EXPECT_EQ(body.value("childrenCough").toObject(), QJsonObject({{"c_CoughFrequency", "阵发性"}}));
    EXPECT_EQ(body.value("symptomName").toArray(), QJsonArray({"childrenCough"}));
    EXPECT_EQ(body.value("inquiryType"), QJsonValue(1));
    // The remark text travels as purpose.backup, apart from the symptom's own answers, which is
    // why getParams below does not contain it.
    EXPECT_EQ(body.value("purpose").toObject().value("backup").toString(), "孩子咳嗽一周");
    ASSERT_TRUE(page->textView()) << "remark cell gone";
    EXPECT_FALSE(page->textView()->textView()->isHidden());
    EXPECT_EQ(page->textView()->textView()->text(), "孩子咳嗽一周");
    // The answers stay for another try.
    EXPECT_EQ(page->getParams(), QJsonObject({{"c_CoughFrequency", "阵发性"}}));
    // Built again after the failure, the body equals the one sent, purpose included, so a second
    // try sends the same data.
    EXPECT_EQ(screen->generateParams(), body);

    // Sent again, the sandbox keeps the children's form with its purpose.
    server().clearScripts();
    test::tap(nextButton(screen));
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().message == "请确认是否发送"; }));
    ASSERT_TRUE(test::tapAlertButton("发送"));
    // Waits on the stored record, not on the screen: formSent turns true once the sandbox has
    // taken the form, and the answers can then be read back from it.
    ASSERT_TRUE(test::waitUntil([&] {
        return server().db().record(demoUser().userId, sandbox::kind::inquiry, inquiryId)->value("formSent").toBool();
    }));
    const QJsonObject kept = server().db().record(demoUser().userId, sandbox::kind::inquiry, inquiryId)->value("form").toObject();
    EXPECT_EQ(kept.value("childrenCough").toObject().value("c_CoughFrequency").toString(), "阵发性");
}

}   // namespace
