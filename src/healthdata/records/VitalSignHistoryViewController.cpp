/*
 * Builds and fills the timeline rows of the vital-sign histories and opens their entry screen. The
 * cell constructors create the widgets once, layoutSubviews places them from the screen width, and
 * recordCell puts a record's texts into a new or reused cell. Both cell classes draw the dot, time
 * label and bubble through the shared healthrecords helpers, so the left column has the same
 * geometry in each. Boxes are children of the bubble and labels are children of the boxes, so
 * their frames are relative to those parents.
 */
#include "healthdata/records/VitalSignHistoryViewController.h"

#include "healthdata/records/VitalSignAddViewController.h"
#include "ui/lists/RecordBubbleView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"


namespace {

const QColor kTimelineGrey(153, 153, 153);
const QColor kBoxText(102, 102, 102);

QWidget* makeBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    platform::View::setBackgroundColor(box, QColor(241, 243, 243));
    KQUtils::applyCornerAndBorderToView(box, QColor(200, 199, 204));
    return box;
}

// Zero lines means no limit, so a long text may wrap instead of being cut to one line.
platform::Label* boxLabel(QWidget* parent, const QFont& font, const QString& text = QString()) {
    auto* l = new platform::Label(parent);
    l->setTextAlignment(Qt::AlignHCenter);
    l->setNumberOfLines(0);
    l->setFont(font);
    l->setTextColor(kBoxText);
    l->setText(text);
    return l;
}

QWidget* boxLine(QWidget* parent) {
    auto* line = new QWidget(parent);
    platform::View::setBackgroundColor(line, kBoxText);
    return line;
}

// Reaches nested children too, since findChildren searches recursively by default. Qt keeps a
// child hidden when it is added to a parent already on screen, so the widgets are shown
// explicitly.
void showAll(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) w->show();
}
} // namespace

namespace healthrecords {

QWidget* makeBubble(QWidget* parent) {
    return new RecordBubbleView(parent);
}

// The radius 5 is half of the 10 by 10 frame, which makes the dot a circle.
QWidget* makeTimeDot(QWidget* parent) {
    auto* dot = new platform::RoundedView(parent);
    dot->setObjectName(QStringLiteral("timeImageView"));
    dot->setBackgroundColor(kTimelineGrey);
    dot->setCornerRadius(5);
    platform::View::setFrame(dot, QRectF(30, 25, 10, 10));
    return dot;
}

// The label starts at y 35, where the dot ends (25 + 10), and ends at x 65 (10 + 55), where both
// cells begin their bubble. Moving one of these means moving the others.
platform::Label* makeTimeLabel(QWidget* parent, const QFont& font) {
    auto* l = new platform::Label(parent);
    l->setObjectName(QStringLiteral("timeLabel"));
    l->setTextAlignment(Qt::AlignHCenter);
    l->setTextColor(kTimelineGrey);
    l->setFont(font);
    l->setFrame(QRectF(10, 35, 55, 20));
    return l;
}

} // namespace healthrecords

// The order of creation matters: the bubble must exist before the boxes, and each box before its
// labels and line, because each is passed as a parent. showAll comes last so that it reaches them
// all.
BloodPressCell::BloodPressCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    QWidget* c = contentView();
    m_dot = healthrecords::makeTimeDot(c);
    m_time = healthrecords::makeTimeLabel(c, ThemeFont::ThemeFont10());
    m_background = healthrecords::makeBubble(c);
    m_lowBox = makeBox(m_background);
    m_lowBox->setObjectName(QStringLiteral("lowImageView"));
    m_highBox = makeBox(m_background);
    m_highBox->setObjectName(QStringLiteral("highImageView"));
    m_lowTitle = boxLabel(m_lowBox, ThemeFont::ThemeFont12(), QStringLiteral("舒张压"));
    m_highTitle = boxLabel(m_highBox, ThemeFont::ThemeFont12(), QStringLiteral("收缩压"));
    m_lowLine = boxLine(m_lowBox);
    m_highLine = boxLine(m_highBox);
    m_low = boxLabel(m_lowBox, ThemeFont::ThemeFont12());
    m_low->setObjectName(QStringLiteral("lowLabel"));
    m_high = boxLabel(m_highBox, ThemeFont::ThemeFont12());
    m_high->setObjectName(QStringLiteral("highLabel"));
    showAll(c);
}

void BloodPressCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(m_background, QRectF(65, 10, W - 80, 70));
    // On a screen 375 wide the bubble is 295 and each box 285 / 2 - 15 = 127.5. The low box spans
    // 20 to 147.5 and the high box 157.5 to 285, leaving a gap of 10 between them and 10 at the
    // right edge.
    const double bw = (W - 90) / 2 - 15;
    platform::View::setFrame(m_lowBox, QRectF(20, 5, bw, 60));
    platform::View::setFrame(m_highBox, QRectF(20 + bw + 10, 5, bw, 60));
    m_lowTitle->setFrame(QRectF(0, 0, bw, 30));
    m_highTitle->setFrame(QRectF(10, 0, bw, 30));
    // The line is 2 high from y 29, so it straddles the border at 30 between title and value, and
    // it is inset by 10 at both ends.
    platform::View::setFrame(m_lowLine, QRectF(10, 29, bw - 20, 2));
    platform::View::setFrame(m_highLine, QRectF(10, 29, bw - 20, 2));
    m_low->setFrame(QRectF(0, 30, bw, 30));
    m_high->setFrame(QRectF(0, 30, bw, 30));
}

// Built like BloodPressCell but with a single box, where the value stands above the line and the
// fixed caption below it.
BreathingHistoryCell::BreathingHistoryCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    QWidget* c = contentView();
    m_dot = healthrecords::makeTimeDot(c);
    m_time = healthrecords::makeTimeLabel(c, ThemeFont::ThemeFont11());
    m_background = healthrecords::makeBubble(c);
    m_box = makeBox(m_background);
    m_box->setObjectName(QStringLiteral("breathingImageView"));
    m_value = boxLabel(m_box, ThemeFont::ThemeFont17());
    m_value->setObjectName(QStringLiteral("breathingLabel"));
    m_line = boxLine(m_box);
    m_caption = boxLabel(m_box, ThemeFont::ThemeFont10(), QStringLiteral("次/分钟"));
    showAll(c);
}

void BreathingHistoryCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = kqtheme::screenWidth();
    const double cardWidth = W - 80;
    platform::View::setFrame(m_background, QRectF(65, 10, cardWidth, 70));
    // With a screen width of 375 the card is 295 and the box 255, which leaves 20 on either side.
    const double bw = cardWidth - 40;
    platform::View::setFrame(m_box, QRectF(20, 5, bw, 60));
    m_value->setFrame(QRectF(0, 0, bw, 30));
    platform::View::setFrame(m_line, QRectF(10, 29, bw - 20, 2));
    m_caption->setFrame(QRectF(0, 30, bw, 30));
}

// Chooses the cell class by the query code, which is the same for all rows of one screen; that is
// why both classes can share one reuse identifier. qobject_cast gives null for an empty queue as
// well as for another class, and a new cell is made then. A reused cell still holds its former
// record, so node and texts are set on each call.
platform::TableViewCell* VitalSignHistoryViewController::recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) {
    const UserHealthModel r = healthrecords::recordOfNode(node.get());
    if (queryScence() == healthrecords::BloodPressure) {
        auto* cell = qobject_cast<BloodPressCell*>(table.dequeueReusableCell(QStringLiteral("level2cell")));
        if (!cell) cell = new BloodPressCell();
        cell->setNode(node);
        // Low is the diastolic value (dbp) and high the systolic one (sbp), matching the titles
        // set in the constructor.
        cell->lowLabel()->setText(r.dbp + QStringLiteral("mmHg"));
        cell->highLabel()->setText(r.sbp + QStringLiteral("mmHg"));
        cell->timeLabel()->setText(r.time);
        return cell;
    }
    auto* cell = qobject_cast<BreathingHistoryCell*>(table.dequeueReusableCell(QStringLiteral("level2cell")));
    if (!cell) cell = new BreathingHistoryCell();
    cell->setNode(node);
    // Any code other than HeartRate shows the breath field here.
    cell->breathingLabel()->setText(queryScence() == healthrecords::HeartRate ? r.heartRate : r.breath);
    cell->timeLabel()->setText(r.time);
    return cell;
}

VitalSignHistoryViewController::VitalSignHistoryViewController(Kind kind, QObject* parent)
    : RecordHistoryViewController(parent), m_kind(std::move(kind)) {}

// A null record opens an empty form for a new reading; otherwise the form receives the record to
// edit. The member id is set in both cases. makeEntry must be set and return a screen, since its
// result is used at once.
platform::ViewController* VitalSignHistoryViewController::entryScreen(const UserHealthModel* record) const {
    VitalSignAddViewController* s = m_kind.makeEntry();
    if (record) s->setUserHealthModel(*record);
    s->setMemberId(memberId());
    return s;
}
