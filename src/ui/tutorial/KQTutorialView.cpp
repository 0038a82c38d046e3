/*
 * Draws a full-screen tutorial over the key window: a congratulation, one or two rows of head
 * picture and speech bubble, a hint and a button that closes it. Callers need to ask
 * canShowTutorialView before constructing the view, because the constructor itself changes the
 * stored keys that the answer depends on. The layout is computed once in the constructor from the
 * current screen size; each row measures its text in setContent, and the row heights then decide
 * what goes where. show() puts the finished view into the window, and dismiss() removes and
 * deletes it.
 */
#include "ui/tutorial/KQTutorialView.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace {

// Below the pop-up, sheet and alert levels of kqtheme, which start at 100, so those appear above
// the tutorial.
constexpr int kTutorialLevel = 20;

QString tutorialKey(const char* k) {
    return QString::fromLatin1(k);
}

// The picture in one colour, its shape kept (a template image).
QPixmap tinted(const QPixmap& source, const QColor& color) {
    // A painter cannot be opened on a null pixmap, so a missing picture is passed back unchanged.
    if (source.isNull())
        return source;
    QPixmap out(source.size());
    // Set before painting, so that the source drawn at 0, 0 covers the copy exactly on
    // high-density screens too.
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, source);
    // SourceIn keeps the fill only where the picture already has opacity, so transparent areas
    // stay transparent and soft edges stay soft.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

platform::Label* whiteLabel(QWidget* parent, const QString& text, double fontSize) {
    auto* label = new platform::Label(text, parent);
    label->setFont(ThemeFont::fontWithSize(fontSize));
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// ---- one row ------------------------------------------------------------------------------------

TutorialDialogueView::TutorialDialogueView(QWidget* parent) : QWidget(parent) {
    const double w = kqtheme::screenWidth();
    // Three equal gaps share what the 50-wide picture and the bubble of 0.6 w leave over. At w =
    // 375 the gap is 33.3, the bubble runs from 116.7 to 341.7, and 33.3 remains on the right.
    m_gap = (w * 0.4 - 50) / 3;

    m_headerView = new platform::ImageView(this);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_headerView->setClipsToBounds(true);
    // Half the picture's side of 50, which makes it a circle.
    m_headerView->setCornerRadius(25);
    m_headerView->setBorderWidth(0.5);
    m_headerView->setBorderColor(platform::Color::clear());
    m_headerView->setFrame(QRectF(m_gap, 0, 50, 50));

    m_nameLabel = whiteLabel(this, QString(), 17);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    // Centred under the picture: the label is 100 wide, so it starts 25 left of the picture's
    // edge.
    m_nameLabel->setFrame(QRectF(m_gap + 25 - 50, 60, 100, 22));

    m_contentView = new platform::RoundedView(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setCornerRadius(4);
    m_contentView->setBorderWidth(0.5);
    m_contentView->setBorderColor(Qt::white);
    // The bubble and text frames set here are only starting values; setContent replaces them.
    platform::View::setFrame(m_contentView, QRectF(m_gap + 50 + m_gap, 0, w * 0.6, 60));

    m_contentLabel = whiteLabel(m_contentView, QString(), 16);
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setTextAlignment(Qt::AlignLeft);
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setFrame(QRectF((w * 0.6 - 100) / 2, (60 - 22) / 2.0, 100, 22));
    platform::View::setFrame(this, QRectF(0, 0, w, 82));
}

// Fits the row to its text. The bubble's width stays at 0.6 w and only its height grows, with 20
// above and below the text. A text 88 high gives a bubble and row of 128; one 22 high gives a row
// height of 62, while the widget stays 82 high.
void TutorialDialogueView::setContent(const QString& content) {
    m_content = content;
    m_contentLabel->setText(content);
    // The natural size of the text: only its own line breaks wrap it.
    const QSizeF natural = QFontMetricsF(m_contentLabel->font()).boundingRect(QRectF(), Qt::AlignLeft, content).size();
    const double tw = qCeil(natural.width()), th = qCeil(natural.height());
    const double w = kqtheme::screenWidth();
    const double bubbleW = w * 0.6, bubbleH = th + 40;
    platform::View::setFrame(m_contentView, QRectF(m_gap + 50 + m_gap, 0, bubbleW, bubbleH));
    // The label is exactly as large as the text, so the block is centred in the bubble although
    // its lines are left-aligned.
    m_contentLabel->setFrame(QRectF((bubbleW - tw) / 2, (bubbleH - th) / 2, tw, th));
    // The row is as tall as its bubble; its widget also keeps the name under the head picture in
    // view when the bubble is shorter (a widget clips what lies outside it).
    m_rowHeight = th + 40;
    platform::View::setFrame(this, QRectF(0, 0, w, qMax(m_rowHeight, 82.0)));
}

// ---- the overlay --------------------------------------------------------------------------------

bool KQTutorialView::canShowTutorialView() {
    // All three must hold: the tutorial key is absent, the purchase key is present, and a user id
    // is available.
    const auto& defaults = platform::UserDefaults::standard();
    return !defaults.contains(tutorialKey(kTutorialViewKey)) && defaults.contains(tutorialKey(kPuchaseHealthPlanSuccessKey))
           && !KQUtils::currentUserId().isEmpty();
}

KQTutorialView::KQTutorialView(const KQTutorialPlan& plan, QWidget* parent) : QWidget(parent), m_plan(plan) {
    setObjectName(QStringLiteral("KQTutorialView"));
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    // Converts a design length for a screen 375 wide: 65 becomes about 55.5 at a width of 320.
    const auto scaled = [W](double n) { return n * W / 375; };
    setGeometry(0, 0, int(W), int(H));

    // Shown once per device: recorded before anything is on screen.
    auto& defaults = platform::UserDefaults::standard();
    // Only the key's presence is tested, so the value does not matter. A view that is constructed
    // but never shown still uses up the tutorial.
    defaults.setValue(tutorialKey(kTutorialViewKey), tutorialKey(kTutorialViewKey));
    defaults.remove(tutorialKey(kPuchaseHealthPlanSuccessKey));
    defaults.synchronize();

    auto* title = whiteLabel(this, QStringLiteral("恭喜您"), 31);
    title->setObjectName(QStringLiteral("tutorialTitle"));
    title->setFrame(QRectF((W - 150) / 2, scaled(65), 150, 32));
    auto* subtitle = whiteLabel(this, QStringLiteral("成功定制了哮喘管理服务"), 21);
    subtitle->setObjectName(QStringLiteral("tutorialSubtitle"));
    subtitle->setFrame(QRectF((W - 300) / 2, scaled(65) + 32 + scaled(10), 300, 22));

    // Plan types 2 and 4 get a doctor's row above the assistant's; for other types the assistant
    // stands alone, with a longer text.
    const bool withDoctor = plan.planDefineType == 2 || plan.planDefineType == 4;
    double doctorHeight = 0;
    if (withDoctor) {
        m_doctorRow = new TutorialDialogueView(this);
        m_doctorRow->setObjectName(QStringLiteral("doctorRow"));
        m_doctorRow->headerView()->setImageWithURL(QUrl(plan.doctorHeadUrl),
                                                   platform::ImageView::namedImage(QStringLiteral("tutorial_doctor_head")));
        m_doctorRow->nameLabel()->setText(plan.doctorName);
        m_doctorRow->setContent(QStringLiteral("我将会协同科思呼吸\n为你提供哮喘管理服务！\n每周评估你的控制情况，\n为你解答疾病相关问题。"));
        // Read after setContent, which is what computes the height for this text.
        doctorHeight = m_doctorRow->rowHeight();
        m_doctorRow->move(0, int(scaled(200)));
    }

    m_assistantRow = new TutorialDialogueView(this);
    m_assistantRow->setObjectName(QStringLiteral("assistantRow"));
    m_assistantRow->headerView()->setImage(tinted(platform::ImageView::namedImage(QStringLiteral("home_tutorial")), Qt::white));
    m_assistantRow->nameLabel()->setText(QStringLiteral("智能管家"));
    m_assistantRow->setContent(withDoctor ? QStringLiteral("时刻评估你的控制得分，\n每天为你提供智能评估。")
                                          : QStringLiteral("时刻评估你的控制得分\n每天为你提供智能评估\n每周评估哮喘控制情况，\n为你提供智能管理服务！"));
    // With a doctor's row, the sum including its measured height is scaled. For a height of 140
    // the row starts at 380 on a screen 375 wide and at 324 on one 320 wide.
    m_assistantRow->move(0, int(withDoctor ? (200 + doctorHeight + 40) * W / 375 : scaled(200)));

    m_hintLabel = whiteLabel(this, QStringLiteral("认真完成健康任务，记录你的用药、\nPEF值和急性发作情况，你就能更好\n地控制哮喘了哦！"), 17);
    m_hintLabel->setObjectName(QStringLiteral("tutorialHint"));
    m_hintLabel->setNumberOfLines(0);
    // 300 x 70 above its bottom margin; taller when the three lines need more in this font.
    const double hintHeight = std::max(70.0, kqtheme::sizeForText(m_hintLabel->text(), 300, m_hintLabel->font()).height());
    // The bottom edge is fixed and extra height grows upwards. On 375 x 667 the hint ends at 567,
    // and the button starts at 591.
    m_hintLabel->setFrame(QRectF((W - 300) / 2, H - scaled(100) - hintHeight, 300, hintHeight));
    // Left out only when the screen is exactly 480 high.
    m_hintLabel->setHidden(H == 480);

    m_button = new BlockButton(this);
    m_button->setObjectName(QStringLiteral("tutorialButton"));
    m_button->setBackgroundColor(platform::Color::clear());
    m_button->setTitle(QStringLiteral("查看教程"));
    m_button->setTitleFont(ThemeFont::ThemeFont17());
    m_button->setTitleColor(Qt::white);
    m_button->setCornerRadius(4);
    m_button->setBorderWidth(0.5);
    m_button->setBorderColor(Qt::white);
    m_button->setFrame(QRectF((W - 150) / 2, H - scaled(46) - 30, 150, 30));
    // The guarded pointer becomes null once the view is destroyed, so the block never calls into a
    // deleted view.
    QPointer<KQTutorialView> self(this);
    m_button->setActionBlock([self](platform::Button*) {
        if (self)
            self->dismiss();
    });
}

// Without a key window nothing is shown and the view is not deleted, though the stored keys have
// already changed. QWidget::show is not virtual, so a call through a QWidget pointer would skip
// adding the overlay.
void KQTutorialView::show() {
    platform::Window* window = platform::Window::keyWindow();
    if (!window)
        return;
    window->addOverlay(this, kTutorialLevel, true);
    QWidget::show();
    raise();
}

void KQTutorialView::dismiss() {
    hide();
    setParent(nullptr);
    // The button's own tap handler leads here, so the view and its button must outlive the current
    // call.
    deleteLater();
}

void KQTutorialView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 230));   // black at 0.9
}
