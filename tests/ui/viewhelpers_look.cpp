// Borders, pressed-state highlights, hairlines, table set-up and the view pictures of KQUtils.
#include "support/AppFixture.h"
#include "support/UiHelpers.h"

#include "core/util/KQImageHelpers.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/View.h"
#include "ui/util/KQViewHelpers.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

// Applies the KQUtils view helpers to real widgets and checks them in two ways: by reading back
// what a helper recorded or set, and by painting the result and comparing single pixels. The pixel
// tests share one path: blackContainer() gives a shown parent, the test puts a view in it and
// shows it, the helper runs, and pixel() grabs the container at a point in its own coordinates.
// The table helper finishes its work in a later turn of the event loop, so its test waits before
// reading.
class ViewLookTest : public AppTest {
protected:
    void TearDown() override {
        test::resetUi();
        AppTest::TearDown();
    }
    // A shown black container, so what a view leaves unpainted shows black.
    std::unique_ptr<QWidget> blackContainer(QSize size = QSize(80, 60)) {
        auto c = std::make_unique<QWidget>();
        c->setAttribute(Qt::WA_DontShowOnScreen);
        c->resize(size);
        platform::View::setBackgroundColor(c.get(), Qt::black);
        // The container is visible from here on, so Qt keeps a child added later hidden until its
        // own show() is called; without that call the pixels stay black.
        c->show();
        return c;
    }
    // Takes a point in w's logical coordinates. grab() paints w and its children into an image of
    // device pixels, so the point is scaled first: at a ratio of 2, (30, 10) is read at (60, 20).
    static QColor pixel(QWidget* w, QPoint p) {
        const QImage img = w->grab().toImage();
        return img.pixelColor(int(p.x() * img.devicePixelRatio()), int(p.y() * img.devicePixelRatio()));
    }
};

bool near(const QColor& c, int r, int g, int b, int tolerance = 24) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

// ---- Borders ------------------------------------------------------------------------------------

TEST_F(ViewLookTest, BorderRoundsAndOutlinesEveryKindOfView) {
    struct Case {
        const char* kind;
        std::function<QWidget*(QWidget*)> make;   // a white 40 x 30 view in the container
        bool withChild;   // views that hold other views: the border lies over them too
    };
    const std::vector<Case> cases = {
        {"button", [](QWidget* p) {
             auto* b = new platform::Button(p);
             b->setBackgroundColor(Qt::white);
             return static_cast<QWidget*>(b);
         }, false},
        {"label", [](QWidget* p) {
             auto* l = new platform::Label(QString(), p);
             l->setBackgroundColor(Qt::white);
             return static_cast<QWidget*>(l);
         }, true},
        {"image view", [](QWidget* p) {
             auto* iv = new platform::ImageView(p);
             QPixmap white(40, 30);
             white.fill(Qt::white);
             iv->setImage(white);
             return static_cast<QWidget*>(iv);
         }, false},
        {"plain view", [](QWidget* p) {
             auto* v = new QWidget(p);
             platform::View::setBackgroundColor(v, Qt::white);
             return v;
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto container = blackContainer();
        QWidget* view = c.make(container.get());
        // The view covers x 10 to 49 and y 10 to 39, with black around it. The points read below
        // are its top left corner, the middle of its top edge and its centre.
        platform::View::setFrame(view, QRectF(10, 10, 40, 30));
        view->show();
        if (c.withChild) {
            // The child hides the whole view and is there before the border is applied. A border
            // painted beneath it would be covered, and the edge would read plain white.
            auto* child = new QWidget(view);
            platform::View::setBackgroundColor(child, Qt::white);
            child->setGeometry(0, 0, 40, 30);
            child->show();
        }

        KQUtils::applyCornerAndBorderToView(view);
        const KQUtils::ViewBorder b = KQUtils::borderOfView(view);
        EXPECT_EQ(b.cornerRadius, 4);
        EXPECT_EQ(b.borderWidth, 0.5);
        // QColor holds 16 bits a channel, so 0.5 is not the same value as 128 of 255. The expected
        // colour has to be built from fractions too.
        EXPECT_EQ(b.borderColor, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        EXPECT_TRUE(b.masksToBounds);

        // The corner lies outside the rounded bounds (clipped: the container shows), the middle
        // of the top edge carries the half-pixel grey border, the inside stays white.
        EXPECT_TRUE(near(pixel(container.get(), {10, 10}), 0, 0, 0, 10)) << pixel(container.get(), {10, 10}).name().toStdString();
        const QColor edge = pixel(container.get(), {30, 10});
        // On a pixel one point wide, half a point of grey 128 over white gives (128 + 255) / 2,
        // about 191. Pure white and undiluted grey both fall outside the range, and red must equal
        // green, as in a grey.
        EXPECT_TRUE(edge.red() > 140 && edge.red() < 235 && edge.red() == edge.green()) << edge.name().toStdString();
        EXPECT_EQ(pixel(container.get(), {30, 25}), QColor(Qt::white));
    }
}

// Each shorter call drops one more argument from the end: b leaves out the width (0.5), c the
// radius as well (4). Only the recorded border is read, so the views need no frame and are not
// shown.
TEST_F(ViewLookTest, BorderVariantsTakeTheirDefaultsAndIgnoreMissingViews) {
    auto container = blackContainer();
    auto* a = new QWidget(container.get());
    auto* b = new QWidget(container.get());
    auto* c = new QWidget(container.get());
    KQUtils::applyCornerAndBorderToView(a, Qt::red, 8.0f, 2);
    KQUtils::applyCornerAndBorderToView(b, Qt::green, 6.0f);
    KQUtils::applyCornerAndBorderToView(c, Qt::blue);
    EXPECT_EQ(KQUtils::borderOfView(a).borderWidth, 2);
    EXPECT_EQ(KQUtils::borderOfView(a).cornerRadius, 8);
    EXPECT_EQ(KQUtils::borderOfView(b).borderWidth, 0.5);
    EXPECT_EQ(KQUtils::borderOfView(b).cornerRadius, 6);
    EXPECT_EQ(KQUtils::borderOfView(c).cornerRadius, 4);
    EXPECT_EQ(KQUtils::borderOfView(c).borderColor, QColor(Qt::blue));

    // A second call replaces the first border (one overlay, no second outline).
    KQUtils::applyCornerAndBorderToView(a, Qt::red, 2.0f, 1);
    // The overlay is a child found by its object name. No event loop turn lies between the two
    // calls, so an old overlay merely scheduled for deletion would still be counted and give 2.
    EXPECT_EQ(a->findChildren<QWidget*>(QStringLiteral("kq_borderLayer")).size(), 1);

    KQUtils::applyCornerAndBorderToView(nullptr);
    // The null entry stands before b, and the list has to go on past it: b turning from green to
    // the default grey shows that it was reached.
    KQUtils::applyCornerAndBorderToViews({nullptr, b});
    EXPECT_EQ(KQUtils::borderOfView(b).borderColor, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
}

// ---- Highlights ---------------------------------------------------------------------------------

TEST_F(ViewLookTest, PressedButtonIsDarkenedByItsHighlightImage) {
    auto container = blackContainer();
    auto* button = new platform::Button(container.get());
    button->setBackgroundColor(Qt::white);
    button->setGeometry(10, 10, 60, 40);
    button->show();
    KQUtils::addHighlightViewToButton(button);

    const QPixmap normal = button->backgroundImage(platform::ControlState::Normal);
    const QPixmap pressed = button->backgroundImage(platform::ControlState::Highlighted);
    EXPECT_EQ(normal.size(), QSize(10, 10));
    EXPECT_EQ(pressed.size(), QSize(10, 10));
    EXPECT_EQ(normal.toImage().pixelColor(5, 5).alpha(), 0);
    EXPECT_NEAR(pressed.toImage().pixelColor(5, 5).alphaF(), 0.1, 0.01);

    EXPECT_EQ(pixel(container.get(), {40, 30}), QColor(Qt::white));
    // Pressed without release, so the button is still down when grabbed. The picture is only 10 x
    // 10, yet it darkens the centre of a 60 x 40 button: 255 x 0.9 is about 230.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 20));
    const QColor down = pixel(container.get(), {40, 30});
    EXPECT_TRUE(near(down, 230, 230, 230, 4)) << down.name().toStdString();   // white under 10 % black
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(pixel(container.get(), {40, 30}), QColor(Qt::white));
}

TEST_F(ViewLookTest, HighlightNeedsAButtonAndAColour) {
    platform::Button button;
    KQUtils::addHighlightViewToButton(&button, QColor());
    EXPECT_TRUE(button.backgroundImage(platform::ControlState::Highlighted).isNull());
    KQUtils::addHighlightViewToButton(nullptr);
    KQUtils::addHighlightViewToButton(&button, Qt::red);
    EXPECT_EQ(button.backgroundImage(platform::ControlState::Highlighted).toImage().pixelColor(0, 0), QColor(Qt::red));
}

// ---- Hairlines ----------------------------------------------------------------------------------

TEST_F(ViewLookTest, HairlinesSitOnTheirEdgesAndFollowTheViewSize) {
    using Add = std::function<QList<KQHairlineView*>(QWidget*)>;
    struct Case {
        const char* name;
        Add add;
        QList<QRect> at100x40;   // the line frames for a 100 x 40 view
        QList<QRect> at200x60;   // and after resizing to 200 x 60
    };
    // A line takes a strip one point wide, so the far edges are at size - 1: bottom at 40 - 1 =
    // 39, right at 100 - 1 = 99. Centre lines start at half the size, 40 / 2 = 20 and 100 / 2 =
    // 50. The offset of 12 counts from the top, so that line stays at y 12 when the height
    // changes. The frames stand in the order in which the helper returns its lines.
    const std::vector<Case> cases = {
        {"top", [](QWidget* v) { return KQUtils::addTopLineForView(v); }, {{0, 0, 100, 1}}, {{0, 0, 200, 1}}},
        {"bottom", [](QWidget* v) { return KQUtils::addBottomLineForView(v); }, {{0, 39, 100, 1}}, {{0, 59, 200, 1}}},
        {"bottom at 12", [](QWidget* v) { return KQUtils::addBottomLineForView(v, 12.0f); }, {{0, 12, 100, 1}},
         {{0, 12, 200, 1}}},
        {"left", [](QWidget* v) { return KQUtils::addLeftLineForView(v); }, {{0, 0, 1, 40}}, {{0, 0, 1, 60}}},
        {"right", [](QWidget* v) { return KQUtils::addRightLineForView(v); }, {{99, 0, 1, 40}}, {{199, 0, 1, 60}}},
        {"bottom and top", [](QWidget* v) { return KQUtils::addBottomAndTopLineForView(v); },
         {{0, 39, 100, 1}, {0, 0, 100, 1}}, {{0, 59, 200, 1}, {0, 0, 200, 1}}},
        {"all four", [](QWidget* v) { return KQUtils::addLeftAndRightAndTopAndBottomLineForView(v); },
         {{0, 39, 100, 1}, {0, 0, 100, 1}, {0, 0, 1, 40}, {99, 0, 1, 40}},
         {{0, 59, 200, 1}, {0, 0, 200, 1}, {0, 0, 1, 60}, {199, 0, 1, 60}}},
        {"centre x", [](QWidget* v) { return KQUtils::addCenterXLineForView(v); }, {{0, 20, 100, 1}}, {{0, 30, 200, 1}}},
        {"centre y", [](QWidget* v) { return KQUtils::addCenterYLineForView(v); }, {{50, 0, 1, 40}}, {{100, 0, 1, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget view;
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(100, 40);
        // On a visible widget resize() sends the resize event at once; for a hidden one Qt holds
        // it back until it is shown. The frames after the second resize are read with no event
        // loop turn, so the view has to be visible by then.
        view.show();
        const QList<KQHairlineView*> lines = c.add(&view);
        ASSERT_EQ(lines.size(), c.at100x40.size());
        EXPECT_EQ(KQUtils::hairlinesOfView(&view), lines);
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->geometry(), c.at100x40[i]) << i;
            EXPECT_EQ(lines[i]->color(), QColor(218, 218, 218));
            EXPECT_EQ(lines[i]->thickness(), 0.5);
        }
        view.resize(200, 60);
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i]->geometry(), c.at200x60[i]) << i;
    }
}

TEST_F(ViewLookTest, BottomLineIsDrawnInItsColourOverTheView) {
    auto container = blackContainer(QSize(100, 40));
    auto* view = new QWidget(container.get());
    platform::View::setBackgroundColor(view, Qt::white);
    view->setGeometry(0, 0, 100, 40);
    view->show();
    KQUtils::addBottomLineForView(view);
    KQUtils::addTopLineForView(view, Qt::red);
    // The line reads as exactly 218, not mixed with the white beneath as the border's half point
    // is; a half mix would give (218 + 255) / 2, about 236.
    EXPECT_EQ(pixel(container.get(), {50, 39}), QColor(218, 218, 218));
    EXPECT_EQ(pixel(container.get(), {50, 38}), QColor(Qt::white));
    EXPECT_EQ(pixel(container.get(), {50, 0}), QColor(Qt::red));
    // Two calls, two lines.
    KQUtils::addBottomLineForView(view, Qt::GlobalColor::blue);
    // Unlike a border, a further line on the same edge does not replace the one before: bottom,
    // top and bottom again make three, the newest last.
    EXPECT_EQ(KQUtils::hairlinesOfView(view).size(), 3);
    EXPECT_EQ(KQUtils::hairlinesOfView(view).last()->edge(), KQHairlineView::Edge::Bottom);
}

TEST_F(ViewLookTest, HairlinesSkipTablesAndMissingViewsAndGoOnCells) {
    platform::TableView table;
    EXPECT_TRUE(KQUtils::addBottomLineForView(&table).isEmpty());
    EXPECT_TRUE(KQUtils::addLeftAndRightAndTopAndBottomLineForView(&table).isEmpty());
    EXPECT_TRUE(KQUtils::hairlinesOfView(&table).isEmpty());
    EXPECT_TRUE(KQUtils::addTopLineForView(nullptr).isEmpty());

    platform::TableViewCell cell;
    // The size is set before the lines are added. The cell is not shown, so their frames come from
    // this size: the bottom line is at 44 - 1 = 43.
    cell.resize(320, 44);
    const auto top = KQUtils::addTopLineForCell(&cell);
    const auto bottom = KQUtils::addBottomLineForCell(&cell);
    ASSERT_EQ(top.size(), 1);
    ASSERT_EQ(bottom.size(), 1);
    EXPECT_EQ(top[0]->parentWidget(), &cell);
    EXPECT_EQ(bottom[0]->geometry(), QRect(0, 43, 320, 1));
}

// ---- Tables -------------------------------------------------------------------------------------

TEST_F(ViewLookTest, ProcessTableViewEndsTheRowsOnTheNextTurn) {
    platform::TableView table;
    table.setSeparatorInset(platform::EdgeInsets::make(0, 15, 0, 0));
    KQUtils::processTableView(&table);
    EXPECT_EQ(table.tableFooterView(), nullptr);   // deferred, even on the main thread
    ASSERT_TRUE(waitUntil([&] { return table.tableFooterView() != nullptr; }));
    EXPECT_EQ(table.tableFooterView()->height(), 0);
    EXPECT_EQ(table.separatorInset(), platform::EdgeInsets{});

    // A footer set before the deferred step runs is kept; a table gone by then is skipped.
    platform::TableView withFooter;
    // The step is queued here and the footer set before it runs, so the step has to look for a
    // footer when it runs, not when processTableView() is called.
    KQUtils::processTableView(&withFooter);
    auto* footer = new QWidget;
    footer->resize(320, 50);
    withFooter.setTableFooterView(footer);
    // On the heap, so that it can be deleted while its step is still queued. The step comes due
    // during the wait below and has to notice that the table is gone.
    auto* gone = new platform::TableView;
    KQUtils::processTableView(gone);
    delete gone;
    KQUtils::processTableView(nullptr);
    ASSERT_TRUE(waitUntil([&] { return withFooter.separatorInset() == platform::EdgeInsets{}; }));
    EXPECT_EQ(withFooter.tableFooterView(), footer);
}

TEST_F(ViewLookTest, GapCellAndTableHeaderSpanTheScreen) {
    std::unique_ptr<platform::TableViewCell> cell(KQUtils::addGapTableCellWithHeight(12, Qt::yellow));
    EXPECT_EQ(platform::View::frame(cell.get()), QRectF(0, 0, 375, 12));
    EXPECT_EQ(cell->selectionStyle(), platform::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->backgroundColor(), QColor(Qt::yellow));

    std::unique_ptr<QWidget> header(KQUtils::createTableHeaderWithTitle(QStringLiteral("常用药品")));
    EXPECT_EQ(platform::View::frame(header.get()), QRectF(0, 0, 375, 25));
    EXPECT_EQ(platform::View::backgroundColor(header.get()), QColor(Qt::white));
    auto* label = header->findChild<QLabel*>(QStringLiteral("kq_tableHeaderTitle"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("常用药品"));
    EXPECT_EQ(label->geometry(), QRect(6, 0, 369, 25));
    // pixelSize() gives -1 for a font sized in points, so the helper has to set the size in
    // pixels.
    EXPECT_EQ(label->font().pixelSize(), 14);
}

// ---- Images -------------------------------------------------------------------------------------

TEST_F(ViewLookTest, CaptureAndTemporaryPath) {
    auto container = blackContainer(QSize(30, 20));
    // The image may hold more device pixels than points. deviceIndependentSize() divides by the
    // ratio, so 30 x 20 holds on any display.
    const QImage shot = KQUtils::captureImageView(container.get());
    EXPECT_EQ(shot.deviceIndependentSize(), QSizeF(30, 20));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_TRUE(KQUtils::captureImageView(nullptr).isNull());

    const QString path = KQUtils::tempImagePathWithName(QStringLiteral("avatar"));
    // The folder is escaped because a character such as a dot would act as a pattern sign, and the
    // anchors allow nothing before or after the path.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1/avatar_\\d{13}\\.jpg$")
                                       .arg(QRegularExpression::escape(platform::paths::caches())))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
}

} // namespace
