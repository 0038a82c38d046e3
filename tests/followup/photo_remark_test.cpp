// The remark cell: its two builds and four remark types, the send check and parameters with
// pictures that upload against the sandbox, the text limit (typing and pasting), the picture
// strip, a recorded voice in place of the text, and a doctor's opinion sent from the cell.
#include "photo_fixture.h"

#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "followup/FollowupNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>

namespace {

// The tests drive the cell through its public calls and read the outcome from the tile strip, the
// HUD history and the sandbox server's requests. As in the strip itself, the add tile counts as an
// entry of remarkImageViewList and stays last.
class RemarkCellTest : public PhotoTest {
protected:
    // A picture added the way the album adds one; returns its tile once it is in the strip.
    AssayImageView* addPicture(SetSubsequentVisitRemarkCell& cell) {
        // The size is taken first so that the wait can tell the new tile from those already there.
        const qsizetype before = cell.remarkImageViewList().size();
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        cell.generateImageViewWithImage(image);
        if (!waitUntil([&] { return cell.remarkImageViewList().size() == before + 1; })) return nullptr;
        // The new picture sits just before the add tile, hence size - 2: with one picture the list
        // has two entries and the picture is at index 0. The tile may still be uploading.
        return cell.remarkImageViewList().at(cell.remarkImageViewList().size() - 2);
    }
    static double left(QWidget* w) { return w->geometry().x(); }
};

TEST_F(RemarkCellTest, BuildsAndRemarkTypesSetTheLook) {
    SetSubsequentVisitRemarkCell withButton;
    EXPECT_EQ(withButton.cellHeight(), 237);
    ASSERT_NE(withButton.submitButton(), nullptr);
    EXPECT_FALSE(withButton.submitButton()->isEnabled()) << "nothing to send yet";
    // The argument true selects the build without a submit button, which is also lower: 190
    // instead of 237.
    SetSubsequentVisitRemarkCell plain(true);
    EXPECT_EQ(plain.cellHeight(), 190);
    EXPECT_EQ(plain.submitButton(), nullptr);
    plain.changeSubmitButtonState();   // nothing to change
    ASSERT_EQ(plain.remarkImageViewList().size(), 1);
    EXPECT_EQ(plain.remarkImageViewList().first()->kind(), AssayImageView::Kind::Add);

    const double W = kqtheme::screenWidth();
    struct Case { qint64 type; bool patient; bool scrolls; qint64 pictureScence; qint64 voiceScene; };
    // One cell runs through all the rows, so each type must also undo what the previous one set;
    // scrolling, for example, goes on for type 2 and off again for 3. Type 7 stands for an unknown
    // type: it gets the doctor's look and both scenes are 0.
    const Case cases[] = {{0, true, false, 3, 5}, {1, false, false, 4, 6}, {2, true, true, 7, 7},
                          {3, false, false, 8, 8}, {7, false, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        plain.setRemarkType(c.type);
        EXPECT_EQ(plain.textView()->placeholder(), c.patient ? SetSubsequentVisitRemarkCell::patientPlaceholder()
                                                             : SetSubsequentVisitRemarkCell::doctorPlaceholder());
        EXPECT_EQ(plain.quickReplyButton()->isVisibleTo(&plain), !c.patient);
        EXPECT_EQ(plain.photoView()->isScrollEnabled(), c.scrolls);
        EXPECT_EQ(plain.pictureScence(), c.pictureScence);
        EXPECT_EQ(plain.voiceScene(), c.voiceScene);
        // The strip starts further right in the doctor's look, where the quick reply button is
        // shown.
        const double x = c.patient ? 15 : 65;
        EXPECT_NEAR(plain.photoView()->geometry().x(), x, 1);
        // Four tiles fill the visible strip with five equal gaps; the add tile is the first here.
        const double gap = (W - x - 30 - 200) / 5;
        // The strip is W - x - 30 wide and its four tiles take 200. At a width of 375 the gap
        // would be (375 - 15 - 30 - 200) / 5 = 26 for a patient and (375 - 65 - 30 - 200) / 5 = 16
        // for a doctor.
        EXPECT_NEAR(left(plain.remarkImageViewList().first()), gap, 1);
    }
    // Two line breaks, so the doctor's placeholder has three lines.
    EXPECT_EQ(SetSubsequentVisitRemarkCell::doctorPlaceholder().count(QLatin1Char('\n')), 2);
}

TEST_F(RemarkCellTest, SendCheckAndParametersFollowTextAndUploads) {
    SetSubsequentVisitRemarkCell cell(true);
    cell.setInquiryStreamFormId(QStringLiteral("form-1"));
    EXPECT_FALSE(cell.haveInputItem());
    EXPECT_TRUE(cell.generateRemarkParams().isEmpty());
    EXPECT_FALSE(cell.canSend());
    // canSend does more than answer: on refusal it also shows the reason as an error, which
    // lastError reads from the end of the HUD history.
    EXPECT_TRUE(lastError(QStringLiteral("咨询目的不能为空，请输入您的咨询目的！")));

    cell.textView()->setText(QStringLiteral("  "));
    EXPECT_FALSE(cell.haveInputItem()) << "blanks are no remark";
    EXPECT_FALSE(cell.canSend());
    EXPECT_EQ(cell.generateRemarkParams(), (QJsonObject{{"backup", "  "}})) << "but they are sent untrimmed";

    // Scripted before the picture is added, so the upload cannot succeed and the checks below hold
    // whether it is still running or has already failed.
    failUploads();
    cell.textView()->setText(QStringLiteral("复查"));
    AssayImageView* tile = addPicture(cell);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->assayImageModel().scence, 3);
    EXPECT_EQ(tile->assayImageModel().inquiryId, QStringLiteral("form-1"));
    EXPECT_TRUE(tile->assayImageModel().originalUrl.endsWith(QLatin1String(".jpg")));
    EXPECT_FALSE(tile->uploadSuccess());
    EXPECT_EQ(cell.generateRemarkParams(), (QJsonObject{{"backup", "复查"}})) << "a picture still uploading is left out";
    EXPECT_FALSE(cell.canSend());
    EXPECT_TRUE(lastError(QStringLiteral("请等待图片上传完成！")));
    KS_TRY_VERIFY(tile->retryButton() && tile->retryButton()->isVisibleTo(tile));
    EXPECT_FALSE(cell.canSend()) << "nor a failed one";

    // The failing token reply has to go before the retry is tapped, or the upload could fail
    // again.
    server().clearScripts();
    tile->retryButton()->buttonAction(tile->retryButton());
    KS_TRY_VERIFY(tile->uploadSuccess());
    EXPECT_TRUE(cell.canSend());
    const QJsonObject params = cell.generateRemarkParams();
    // The parameters carry the record's image value, not the local cache key ending in .jpg.
    EXPECT_EQ(params.value("images").toArray(), QJsonArray{tile->assayImageModel().image});
    // The same text goes under "content" for a conclusion and under "backup" for a remark.
    EXPECT_EQ(cell.generateConclusionParams().value("content").toString(), QStringLiteral("复查"));

    // A picture alone is an input item, not a sendable remark.
    cell.textView()->setText(QString());
    EXPECT_TRUE(cell.haveInputItem());
    EXPECT_FALSE(cell.canSend());
    // Empty text leaves the "backup" key out altogether, unlike the blanks above, which are kept.
    EXPECT_EQ(cell.generateRemarkParams().keys(), QStringList{"images"});
}

TEST_F(RemarkCellTest, TheTextLimitHoldsForTypingAndPasting) {
    // The build with the submit button, because the end of the test checks how the button follows
    // the text.
    SetSubsequentVisitRemarkCell cell;
    platform::TextView* text = cell.textView();
    struct Case { const char* what; int before; QString insert; bool accepted; int after; };
    // The limit is checked against the length before the edit, so a text of 400 still takes one
    // more and 401 is the longest result. A refused edit can still change the text: at 390, a
    // paste of 50 puts in 11 characters and returns false. Lengths are UTF-16 units, so at 400
    // there is room for one unit while an emoji needs two, and nothing goes in.
    const Case cases[] = {
        {"typing at 400 still goes in", 400, "a", true, 401},
        {"typing at 401 is refused", 401, "a", false, 401},
        {"a paste into an empty field is cut at the limit", 0, QString(1000, QLatin1Char('p')), false, 401},
        {"a paste near the limit fills it", 390, QString(50, QLatin1Char('p')), false, 401},
        {"a paste that fits goes in", 10, QString(50, QLatin1Char('p')), true, 60},
        {"a surrogate pair is not split", 400, QStringLiteral("😀😀"), false, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        text->setText(QString(c.before, QLatin1Char('x')));
        // A range of length 0 at the end of the text is a plain insertion, the same call for
        // typing and pasting.
        EXPECT_EQ(text->replaceRange(c.before, 0, c.insert), c.accepted);
        EXPECT_EQ(text->text().size(), c.after);
        EXPECT_LE(text->text().size(), SetSubsequentVisitRemarkCell::kTextLimit + 1);
    }
    // Over the limit only deletions are taken; the submit button follows the text.
    text->setText(QString(401, QLatin1Char('x')));
    // Replacing ten characters with nothing takes 401 down to 391, so a full field can still be
    // shortened.
    EXPECT_TRUE(text->replaceRange(0, 10, QString()));
    EXPECT_EQ(text->text().size(), 391);
    EXPECT_TRUE(cell.submitButton()->isEnabled());
    EXPECT_TRUE(text->replaceRange(0, 391, QString()));
    // Emptying the field disables the button again without a call to changeSubmitButtonState from
    // here.
    EXPECT_FALSE(cell.submitButton()->isEnabled());
}

TEST_F(RemarkCellTest, PicturesGoBeforeTheAddTileAndLeaveOnDelete) {
    SetSubsequentVisitRemarkCell cell(true);
    EXPECT_EQ(cell.albumLimit(), 4);
    AssayImageView* first = addPicture(cell);
    ASSERT_NE(first, nullptr);
    // The limit is 5 less the number of tiles, the add tile counted: two tiles leave 3.
    EXPECT_EQ(cell.albumLimit(), 3);
    AssayImageView* second = addPicture(cell);
    ASSERT_NE(second, nullptr);
    AssayImageView* add = cell.remarkImageViewList().last();
    EXPECT_EQ(add->kind(), AssayImageView::Kind::Add);
    // Both positions are kept from before the deletion, to compare with where the tiles stand
    // afterwards.
    const double secondSlot = left(second), addSlot = left(add);
    EXPECT_LT(left(first), secondSlot);
    EXPECT_LT(secondSlot, addSlot);

    first->deleteButton()->buttonAction(first->deleteButton());
    ASSERT_EQ(cell.remarkImageViewList().size(), 2);
    EXPECT_EQ(cell.remarkImageViewList().first(), second);
    EXPECT_LT(left(second), secondSlot) << "the rest move one place left";
    // Compared exactly, as both values are positions the cell itself laid out for the same slot.
    EXPECT_DOUBLE_EQ(left(add), secondSlot);
    // Gives a deletion request the chance to reach the server, so that the count of 0 means
    // something.
    runEventLoop(20);
    EXPECT_EQ(deletions(), 0u);

    // Only pictures carrying a server id are asked to be deleted; the request goes also when none does.
    cell.setUploadScence(3);
    // Unlike deleting a single tile, this sends a batch request. The scence set just before is
    // what arrives as "sence".
    cell.cancelAllUploadImage();
    KS_TRY_VERIFY(deletions() == 1u);
    for (const auto& r : server().received()) {
        if (r.path.contains(QLatin1String("file/batch"))) {
            EXPECT_EQ(r.json(), (QJsonObject{{"ids", QJsonArray{}}, {"sence", 3}, {"type", 0}}));
        }
    }
}

TEST_F(RemarkCellTest, ARecordedVoiceReplacesTheText) {
    SetSubsequentVisitRemarkCell cell(true);
    cell.setRemarkType(2);
    cell.setInquiryStreamFormId(QStringLiteral("c-9"));
    // The text is there to show that a refused recording leaves it alone and an accepted one
    // clears it.
    cell.textView()->setText(QStringLiteral("说明"));
    RemarkVoiceModel shortVoice;
    shortVoice.voiceLength = 0.9;
    cell.setRecordedVoice(shortVoice);
    EXPECT_TRUE(lastError(QStringLiteral("录音时间太短")));
    EXPECT_FALSE(cell.voiceButton()->isVisibleTo(&cell));
    EXPECT_EQ(cell.textView()->text(), QStringLiteral("说明"));

    RemarkVoiceModel voice;
    voice.voiceLength = 3.2;
    cell.setRecordedVoice(voice);
    EXPECT_TRUE(cell.voiceButton()->isVisibleTo(&cell));
    EXPECT_FALSE(cell.textView()->isVisibleTo(&cell));
    EXPECT_TRUE(cell.textView()->text().isEmpty());
    ASSERT_NE(cell.voiceButton()->voiceModel(), nullptr);
    // Remark type 2 has voice scene 7; the cell fills in the scene and its form id, which the
    // recording did not carry.
    EXPECT_EQ(cell.voiceButton()->voiceModel()->scene, 7);
    EXPECT_EQ(cell.voiceButton()->voiceModel()->inquiryId, QStringLiteral("c-9"));
    // The length is rounded up to whole seconds: 3.2 shows as 4, where rounding to the nearest
    // would give 3.
    EXPECT_EQ(cell.voiceButton()->title(), QString(18, QLatin1Char(' ')) + QStringLiteral("4″"));
    EXPECT_TRUE(cell.generateRemarkParams().isEmpty()) << "a voice is not part of the parameters";
    // The recording cleared the text, and a voice does not stand in for it in the send check.
    EXPECT_FALSE(cell.canSend());

    cell.deleteVoice();
    EXPECT_FALSE(cell.voiceButton()->isVisibleTo(&cell));
    EXPECT_EQ(cell.voiceButton()->voiceModel(), nullptr);
    EXPECT_TRUE(cell.textView()->isVisibleTo(&cell));
}

TEST_F(RemarkCellTest, ADoctorsOpinionIsSentUnderItsKindsId) {
    struct Case { qint64 type; const char* operation; const char* idKey; };
    // The two doctor types differ in both the address and the name of the id field, while the
    // conclusion itself has the same shape.
    const Case cases[] = {{1, "POST /ks-api/inquiry/form/conclusion", "inquiryStreamFormId"},
                          {3, "POST /ks-api/consultation/form/conclusion", "consultationId"}};
    int refreshes = 0;
    QObject owner;
    // Counts the change notices across both rounds; owner is the handle by which the observer is
    // removed at the end.
    notify::observe<ConsultRecordsChanged>(&owner, [&] { ++refreshes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString op = QString::fromLatin1(c.operation);
        SetSubsequentVisitRemarkCell cell;
        cell.setRemarkType(c.type);
        cell.setInquiryStreamFormId(QStringLiteral("id-7"));
        // With no text the cell reports the error at once and sends nothing, which the count of
        // two requests below confirms.
        cell.submitAction();
        EXPECT_TRUE(lastError(QStringLiteral("请输入问诊意见！")));

        cell.textView()->setText(QStringLiteral("继续用药"));
        server().script(op, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("x")));
        cell.submitAction();
        EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("温馨提示"));
        // submitAction only opens the question; the request goes out after the confirming button
        // is tapped.
        ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确定")));
        KS_TRY_VERIFY(KQUtils::hudHistory().contains(QStringLiteral("error:提交问诊意见失败，请重试")));

        server().script(op, sandbox::Reply::ok(QJsonValue()));
        // The text is not entered again, so this also shows that a failed send keeps it.
        cell.submitAction();
        ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确定")));
        KS_TRY_VERIFY(KQUtils::hudHistory().contains(QStringLiteral("success:提交成功")));
        // Without this, the waits of the second round would be met at once by the messages of the
        // first.
        KQUtils::clearHudHistory();
        const auto sent = server().received(op);
        // One request for the failed try and one for the successful one; the last is the one
        // compared.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent.back().json(), (QJsonObject{{"conclusion", QJsonObject{{"content", "继续用药"}}},
                                                   {c.idKey, "id-7"}}));
    }
    // One notice per successful send; the two failed tries must not add any.
    EXPECT_EQ(refreshes, 2);
    // The observer captures refreshes by reference and belongs to owner, both local, so it must
    // not outlive the test.
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

} // namespace
