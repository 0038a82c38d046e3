// Renders each widget on a 375-point-wide window into PNG files for a reviewer to look at:
// under $KESTOVA_GALLERY_DIR when set, else under the test's temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/alerts/KQAlertView.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/alerts/KQPopupBlurViewManager.h"
#include "ui/alerts/TableViewCell.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/pickers/ActionSheetPickers.h"
#include "ui/pickers/KQPickerView.h"
#include "ui/pickers/StartTimePickerView.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/pickers/DQDropdownView.h"
#include "ui/pickers/MultipleActionView.h"
#include "ui/pickers/NumericKeyboard.h"
#include "ui/pickers/SingleSelectionActionView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QSet>
#include "support/UiHelpers.h"

namespace {

class Gallery : public ::testing::Test {
protected:
    // The steps build on each other: the phone window must be up before the shared pointer is
    // taken, and the output folder must exist before the first save, since QImage::save does not
    // create folders.
    void SetUp() override {
        platform::Animation::setInstant(true);
        test::showPhoneWindow();
        window = platform::Window::shared();
        // An unset variable and an empty one both read as an empty string, so either one selects
        // the temporary folder.
        const QString env = qEnvironmentVariable("KESTOVA_GALLERY_DIR");
        dir = env.isEmpty() ? temp.path() : env;
        QDir().mkpath(dir);
    }
    // Objects released with deleteLater go only when their event is delivered. A null receiver
    // delivers it for every object, so nothing queued by one test is left over for the next.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // What a shot must show: these texts, each on a visible label or button whose place lies in
    // the shot, and these colours (a fill, a text colour), each somewhere in it.
    struct Shows {
        // Compared whole with a widget's text, so part of a label does not count. Text that a
        // widget paints itself cannot be found this way; such shots list colours instead.
        QStringList texts;
        QList<QColor> colours;
    };
    // Grabs the whole shared window, so sheets and alerts appear over whatever is under them. The
    // checks run before the save, but a failed one does not stop it: the PNG of a bad shot is
    // still written for a look.
    void saveWindow(const QString& name, const Shows& shows = {}) {
        const QImage img = window->widget()->grab().toImage();
        // Leaves only this helper; the calling test carries on with its next step.
        ASSERT_FALSE(img.isNull());
        // The image is measured in device pixels. At a ratio of 2 it is 750 wide, and 750 / 2
        // gives the 375 points wanted.
        EXPECT_EQ(img.width() / img.devicePixelRatio(), 375);
        EXPECT_GE(colours(img, img.rect()), 2) << qPrintable(name) << ": the window is one flat colour";
        expectShows(name, window->widget(), window->widget()->rect(), img, img.rect(), shows);
        EXPECT_TRUE(img.save(dir + "/" + name + ".png")) << qPrintable(dir);
    }
    // Borrows the widget for one shot: it becomes a child of a temporary holder, is grabbed there
    // and is handed back without a parent. The caller keeps ownership throughout.
    void saveWidget(QWidget* w, const QString& name, const Shows& shows = {}) {
        QWidget holder;
        // Ten points of grey stay free above and below the widget, so its own edges can be seen in
        // the picture.
        holder.resize(375, w->height() + 20);
        // A palette, not a style sheet: a style sheet would cascade into the widget's own colours.
        QPalette pal = holder.palette();
        pal.setColor(QPalette::Window, QColor(0xee, 0xee, 0xee));
        holder.setPalette(pal);
        holder.setAutoFillBackground(true);
        w->setParent(&holder);
        w->move(0, 10);
        // Changing the parent hides a widget in Qt, so it has to be shown again before the grab.
        w->show();
        const QImage img = holder.grab().toImage();
        const qreal ratio = img.devicePixelRatio();
        // The widget's place in image pixels, where the checks read colours. At a ratio of 2 a 375
        // by 44 widget starts at y = 20 and covers 750 by 88 pixels. Callers cut it to the image,
        // as a wider widget would reach past the edge and pixel() needs valid coordinates.
        const QRect area(QPoint(0, int(10 * ratio)), QSize(int(w->width() * ratio), int(w->height() * ratio)));
        // Drawn: the widget's place holds more than the holder's grey and one other colour.
        EXPECT_GE(colours(img, area.intersected(img.rect())), 3) << qPrintable(name) << " draws next to nothing";
        expectShows(name, &holder, QRect(0, 10, w->width(), w->height()), img, area.intersected(img.rect()), shows);
        EXPECT_TRUE(img.save(dir + "/" + name + ".png"));
        // Must come before the holder is destroyed. A parent deletes its children, and most
        // widgets passed in live on the test's stack. No check above returns early, so this line
        // is reached after a failure too.
        w->setParent(nullptr);
    }
    // Takes the same region twice: `place` in the root's points, to locate widgets, and `area` in
    // image pixels, to look for colours. Missing items are reported as plain expectations, so one
    // run lists all of them.
    static void expectShows(const QString& name, QWidget* root, const QRect& place, const QImage& img,
                            const QRect& area, const Shows& shows) {
        for (const QString& text : shows.texts) {
            bool found = false;
            for (QWidget* w : root->findChildren<QWidget*>()) {
                // Visibility is asked relative to the root because saveWidget's holder is never
                // shown itself; isVisible() would be false for everything in it. Widgets without a
                // size are passed over, as they put nothing in the picture.
                if (!w->isVisibleTo(root) || test::widgetText(w) != text || w->width() <= 0 || w->height() <= 0)
                    continue;
                // The widget's corner is mapped to the root, so nested labels compare correctly
                // with `place`. Touching the region is enough; a label that is partly cut off
                // still counts.
                if (QRect(w->mapTo(root, QPoint(0, 0)), w->size()).intersects(place))
                    found = true;
            }
            EXPECT_TRUE(found) << qPrintable(name) << " does not show \"" << qPrintable(text) << "\"; it shows: "
                               << qPrintable(test::visibleTexts(root).join(" | "));
        }
        for (const QColor& c : shows.colours)
            EXPECT_TRUE(hasColour(img, area, c)) << qPrintable(name) << " has no " << qPrintable(c.name());
    }
    // Whether some pixel of `area` is `c` (within 2 per channel, for blending).
    static bool hasColour(const QImage& img, const QRect& area, const QColor& c) {
        // QRect::bottom() and right() name the last row and column inside the rectangle, hence <=
        // in both loops. An empty area gives no pass at all and so no match.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = img.pixel(x, y);
                // A wanted channel of 140 accepts 138 to 142. Alpha is not compared.
                if (qAbs(qRed(p) - c.red()) <= 2 && qAbs(qGreen(p) - c.green()) <= 2 && qAbs(qBlue(p) - c.blue()) <= 2)
                    return true;
            }
        return false;
    }
    // The distinct colours in `area` (sampled every third pixel), up to 16.
    static int colours(const QImage& img, const QRect& area) {
        // Sampling every third pixel keeps this quick: a 375-pixel row gives 125 samples. A line
        // one pixel thick can fall between them, so this only tells whether something was drawn;
        // hasColour looks at every pixel. Counting may stop at 16 because the callers ask for no
        // more than 3.
        QSet<QRgb> seen;
        for (int y = area.top(); y <= area.bottom() && seen.size() < 16; y += 3)
            for (int x = area.left(); x <= area.right() && seen.size() < 16; x += 3)
                seen.insert(img.pixel(x, y));
        return int(seen.size());
    }
    // Deletes its folder when the fixture goes, so pictures stay for later viewing only when the
    // environment variable names a folder.
    QTemporaryDir temp;
    QString dir;
    // The shared window, borrowed for the test and not deleted here.
    platform::Window* window = nullptr;
};

// Standalone widgets go through saveWidget; sheets, alerts and menus need the phone window and go
// through saveWindow. Each of the latter is closed before the next one opens, or it would show up
// in the following picture.
TEST_F(Gallery, RendersEachWidget) {
    NumericKeyboard keypad;
    // Painted keys: white, on the grey lines, with black digits.
    saveWidget(&keypad, "keypad", {{}, {Qt::white, kqtheme::rgb(140, 140, 140), Qt::black}});

    BottomButtonView one("选择该医生");
    saveWidget(&one, "bottom_button_one", {{"选择该医生"}, {kqtheme::appGreen(), Qt::white}});
    BottomButtonView two("问医生", "优质就医", kqtheme::appGreen(), kqtheme::rgb(255, 149, 0));
    saveWidget(&two, "bottom_button_two", {{"问医生", "优质就医"}, {kqtheme::appGreen(), kqtheme::rgb(255, 149, 0)}});
    // Comes from a factory as a heap object. saveWidget returns it without a parent, so the test
    // has to delete it.
    HealthBottomButtonView* add = HealthBottomButtonView::withImageAndTitle("添加", {});
    add->resize(375, qRound(HealthBottomButtonView::viewHeight()));
    saveWidget(add, "health_bottom_button", {{"添加"}, {}});
    delete add;

    ImageTitleButton arrow(ImageTitleButton::TitleLeftOfImage, ThemeFont::ThemeFont17(), "常用药",
                           kqtheme::imageNamed("navigationBack"), QRectF(0, 0, 375, 44));
    // A quarter turn counter-clockwise, in radians.
    arrow.transformMakeRotation(-M_PI / 2);
    saveWidget(&arrow, "image_title_button", {{"常用药"}, {}});

    auto* single = new SingleSelectionActionView("请选择症状程度", {"轻度", "中度", "重度"});
    // One detail for each option, matched by position, so this list has to be as long as the
    // options.
    single->detailTitleArray = QStringList{"偶尔出现", "", "影响睡眠"};
    single->setSelectString("中度");
    single->show();
    // The rows are painted: the chosen one in blue on the sheet's grey.
    saveWindow("single_selection_sheet", {{"请选择症状程度", "取消"}, {kqtheme::systemBlue(), kqtheme::panelGrey()}});
    single->dismiss();
    // Delivers pending deletions at once. The test runs no event loop between shots, so a sheet
    // released with deleteLater would otherwise still exist when the next one is grabbed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* multiple = new MultipleActionView("诱发因素", {"感冒", "运动", "花粉", "冷空气"});
    // Two of the four options are chosen before the sheet is shown, so the shot holds both chosen
    // and plain rows.
    multiple->setSelectArray({"运动", "冷空气"});
    multiple->show();
    saveWindow("multiple_action_sheet", {{"诱发因素", "(多选)", "取消", "确定"}, {kqtheme::systemBlue(), kqtheme::panelGrey()}});
    multiple->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* alert = new KQCustomAlertView("提示", "年龄和性别提交后不能修改，请确认填写无误。", {"取消", "确定"});
    alert->showWithButtonActionBlock({});
    saveWindow("custom_alert", {{"提示", "年龄和性别提交后不能修改，请确认填写无误。", "取消", "确定"}, {}});
    alert->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The manager is one shared object, so the panel has to be popped again after the shot;
    // otherwise it would still be up for whatever uses the manager next.
    auto& popup = KQPopupViewManager::sharedInstance();
    popup.setPositionY(0, true, true, 0);
    auto* panel = new QWidget;
    panel->resize(375, 256);
    panel->setStyleSheet("background: white");
    popup.pushView(panel);
    saveWindow("popup_manager", {{}, {Qt::white}});
    popup.popView();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The menu gets the window's widget as its parent and the strip's rectangle in that widget's
    // coordinates, so it opens below y = 64 as it would on a screen.
    auto* menu = new DQDropdownView({"全部", "哮喘", "慢阻肺"}, QRectF(0, 20, 375, 44), window->widget());
    menu->showInView(window->widget());
    // Painted rows: the chosen one marked green, the others in dark text on white.
    saveWindow("dropdown_menu", {{}, {kqtheme::appGreen(), kqtheme::darkText(), Qt::white}});
    menu->hide();
    // A hidden menu would remain a child of the shared window. Deleting it takes it out of the
    // parent's list as well.
    delete menu;
}

TEST_F(Gallery, RendersNavigationWidgets) {
    KQNavigationBar bar(QRectF(0, 0, 375, 64));
    bar.setTitle("天气");
    bar.addBackButtonWithCompletionBlock({});
    bar.addRightButtonWithImage(kqtheme::imageNamed("doctorDetailShareWhite"), {});
    saveWidget(&bar, "navigation_bar", {{"天气"}, {}});
    // The same bar is used for a second picture; its title now has to give way to the loading
    // text.
    bar.showIndicatorViewWithStatus("加载中...");
    saveWidget(&bar, "navigation_bar_loading", {{"加载中..."}, {}});

    KQSegmentView tabs({"推荐", "视频教程", "健康自测", "常见问题"}, QRectF(0, 0, 375, 120));
    // Selects the second tab before the shot, so the picture shows a choice other than the first.
    tabs.scrollToIndex(1);
    saveWidget(&tabs, "segment_view", {{"推荐", "视频教程", "健康自测", "常见问题"}, {}});
    SegmentView header({"今日PEF", "PEF历史"}, QRectF(0, 0, 375, 100));
    header.addBackButtonWithCompletionBlock({});
    header.addRightButtonWithImage(kqtheme::imageNamed("PEFGuide"), {});
    saveWidget(&header, "segment_header", {{}, {kqtheme::appGreen(), Qt::white}});
    // The date form of the header. Month and day are padded to two digits in the expected text: 3
    // becomes 03 and 5 becomes 05.
    SegmentView dated(QDate(2016, 3, 5), QRectF(0, 0, 375, 100));
    dated.addBackButtonWithCompletionBlock({});
    saveWidget(&dated, "segment_header_date", {{"2016年03月05日"}, {kqtheme::appGreen(), Qt::white}});

    TableViewCell cell(platform::TableViewCellStyle::Default, "cell");
    cell.setBackgroundColor(kqtheme::panelGrey());
    cell.textLabel()->setText("招商银行储蓄卡");
    cell.resize(375, 44);
    saveWidget(&cell, "base_table_cell", {{"招商银行储蓄卡"}, {kqtheme::panelGrey()}});
}

TEST_F(Gallery, RendersAlertsAndPickers) {
    // This page is a whole screen and not an overlay, so it is installed as the root of the
    // window, inside a navigation controller whose bar is hidden to leave only the page in view.
    auto* page = new HealthAlertViewController;
    page->setTitleString("部分控制");
    page->setDetailString("您的PEF值处于黄区，哮喘控制不佳，请按照哮喘行动计划用药，必要时咨询医生。");
    page->setButtonTitleList({"取消", "问医生"});
    auto* nav = new platform::NavigationController(page);
    window->setRootViewController(nav);
    nav->setNavigationBarHidden(true);
    // Lets posted layout and show events run before the grab; without them the page could be
    // caught before its labels have their places.
    QCoreApplication::processEvents();
    saveWindow("health_alert_page", {{"部分控制", "您的PEF值处于黄区，哮喘控制不佳，请按照哮喘行动计划用药，必要时咨询医生。", "取消", "问医生"}, {}});
    // Takes the page away, so that the alerts and pickers below are not drawn over it.
    window->setRootViewController(nullptr);

    KQAlertView* stacked = KQAlertView::showTwoButtonsWithTitle("提示", "确定删除这条记录吗？", 1, "取消", {}, 0,
                                                                "删除", {});
    saveWindow("stacked_alert", {{"提示", "确定删除这条记录吗？", "取消", "删除"}, {}});
    stacked->dismissWithCompletion({});

    auto& blur = KQPopupBlurViewManager::sharedInstance();
    auto* card = new QWidget;
    card->resize(300, 200);
    card->setStyleSheet("background: white");
    blur.pushView(card, 100.0);
    // Brings the backdrop up to date by hand, since the grab follows at once with no event loop in
    // between.
    blur.backgroundView()->updateNow();
    saveWindow("blur_popup", {{}, {Qt::white}});
    blur.setAnimation(false);
    blur.popView();

    // Two columns of three values each. The two empty blocks mean that closing the picker reports
    // to nobody.
    KQPickerView* dose = KQPickerView::showPickerViewWithTitle("选择用量", {{"0.5", "1", "2"}, {"片", "粒", "喷"}}, {}, {});
    saveWindow("value_picker", {{"选择用量"}, {}});
    dose->cancleButtonAction();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* range = new StartTimePickerView("呼吸困难持续时间", {"无", "分钟", "小时", "日", "周", "月", "年"}, 1, 100);
    range->show();
    saveWindow("range_picker", {{"呼吸困难持续时间"}, {}});
    range->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Both pickers below receive this object's address, so it is declared before them and lives
    // until the end of the test, after both are cancelled.
    QObject target;
    auto* number = ActionSheetNumberPicker::showPickerWithTitle("选择舒张压", 80, 0, 150, &target, {}, nullptr);
    saveWindow("number_picker", {{"选择舒张压"}, {}});
    // Closing through the cancel action ends the picker without choosing a value, and its pending
    // deletion is then delivered before the digit picker opens.
    number->cancelAction();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* digits = NumberActionSheetPickerView::showPickerWithTitle("PEF", 3, "450", &target, {}, nullptr);
    saveWindow("digit_picker", {{"PEF"}, {}});
    digits->cancelAction();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
