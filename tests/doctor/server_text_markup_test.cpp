// Server and doctor-entered text is shown as text: a tag and a local picture in it are drawn as
// characters, never as bold, a link or the picture, on every kind of label that shows one.
#include "support/AppFixture.h"
#include "support/UiHelpers.h"

#include "core/model/Doctor.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Label.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>

namespace {

// The word 粗体 is also the marker the test looks for in visible labels, and the four tags pair with
// the four patterns in drawsServerMarkup, so a change to this text has to be carried into both.
const QString kServerText = QStringLiteral(R"(<b>粗体</b><font color="red">红</font><a href="ksqxnimb://x">链接</a><img src="file:///etc/hostname">)");

// Whether the label draws markup of the server text: a tag or a picture taken as such.
bool drawsServerMarkup(const QLabel* l) {
    QString html;
    if (const auto* label = qobject_cast<const platform::Label*>(l)) {
        // A platform::Label reports its own mode; in plain mode tags are only characters, so the
        // contents need no look.
        if (!label->isRichText()) return false;
        html = label->attributedText();
    } else {
        // AutoText is QLabel's default and lets Qt guess from the text, so a label with no format
        // set counts as rich once its text looks like tags.
        const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (!rich) return false;
        html = l->text();
    }
    // Being rich is not a failure in itself: escaped text holds &lt;b&gt; and matches nothing
    // here, and the search's own mark passes because its colour is #ff0000, not red.
    return html.contains(QStringLiteral("<b>")) || html.contains(QStringLiteral("<img")) || html.contains(QStringLiteral("<a "))
           || html.contains(QStringLiteral("<font color=\"red\""));
}

class ServerTextMarkupTest : public AppTest {
protected:
    // The test leaves its indicator and alert up, so the UI is reset before the base fixture's
    // teardown.
    void TearDown() override {
        platform::ProgressHUD::resetForTests();
        test::resetUi();
        AppTest::TearDown();
    }
};

TEST_F(ServerTextMarkupTest, NoLabelThatShowsServerTextDrawsItsMarkup) {
    test::showPhoneWindow();
    auto* screen = new platform::ViewController;
    platform::NavigationController* nav = test::openInNavigation(screen);
    ASSERT_NE(nav, nullptr);
    struct Case { const char* where; std::function<void()> show; };
    SearchResultDoctorTableViewCell* cell = nullptr;
    // An entry only puts the text on screen; the checks are in the loop below, so a new kind of
    // label needs an entry and a higher minimum count.
    const Case cases[] = {
        {"a screen's title (the inquiry chat's)", [&] { screen->setTitle(kServerText); }},
        {"the progress indicator (the scanner's failure message)", [] { platform::ProgressHUD::showError(kServerText); }},
        {"an alert's title and message", [] { platform::AlertController::showAlert(kServerText, kServerText, QStringLiteral("好"), {}); }},
        {"a cell's label as the home, doctor and team cells make them", [&] {
             auto* label = new QLabel(screen->view());
             label->setText(kServerText);
             label->show();
         }},
        {"a label whose text is set before it shows", [&] {
             auto* label = new QLabel(kServerText, screen->view());
             label->show();
         }},
        {"a doctor found by a search", [&] {
             cell = new SearchResultDoctorTableViewCell(QString(), screen->view());
             Doctor d = Doctor::initWithDoctorId(QStringLiteral("d1"), kServerText);
             d.hospitalName = kServerText;
             d.clinicLevel = kServerText;
             d.drLabel = kServerText;
             d.keyWord = kServerText;
             cell->setDoctor(d);
             cell->show();
         }},
    };
    // All cases stay up together for one scan, so a failure is identified by the label's class,
    // object name and text.
    for (const Case& c : cases) c.show();
    test::processEvents();
    int shown = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->isVisible()) continue;
        // QLabel::text() is not virtual, so the cast makes platform::Label's version answer.
        const QString text = qobject_cast<platform::Label*>(label) ? static_cast<platform::Label*>(label)->text() : label->text();
        if (!text.contains(QStringLiteral("粗体"))) continue;
        ++shown;
        EXPECT_FALSE(drawsServerMarkup(label)) << label->metaObject()->className() << " " << label->objectName().toStdString()
                                               << ": " << text.toStdString();
    }
    // Without a minimum, a scan that found no label would pass. Title 1, indicator 1, alert 2 and
    // the plain labels 2 make 6, which leaves 4 for the doctor cell.
    EXPECT_GE(shown, 10) << "every case above shows the text on at least one label";
    // The search's own match marks still colour the match.
    EXPECT_EQ(SearchResultDoctorTableViewCell::highlightMarkup(QStringLiteral("<font color=\"#ff0000\">王</font>医生<b>x</b>")),
              QStringLiteral("<font color=\"#ff0000\">王</font>医生&lt;b&gt;x&lt;/b&gt;"));
}

} // namespace
