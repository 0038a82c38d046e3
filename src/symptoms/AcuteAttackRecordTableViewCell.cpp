/*
 * Draws one record as a timeline card whose height follows its text. The constructor creates the
 * views once; each of the two record setters then fills in the texts, places the time and dot, and
 * calls stack(), which measures the labels and sets the cell's own frame. Labels without text
 * collapse to nothing, so both kinds of record share one set of labels. The last setter called
 * also decides whether the edit button is shown and whether editAction() does anything.
 */
#include "symptoms/AcuteAttackRecordTableViewCell.h"

#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/SymptomRules.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

AcuteAttackRecordTableViewCell::AcuteAttackRecordTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                                               QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    const QColor grey(74, 74, 74), lineGrey(151, 151, 151);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    QWidget* c = contentView();
    m_line = new QWidget(c);
    platform::View::setBackgroundColor(m_line, lineGrey);
    m_time = new platform::Label(c);
    m_time->setObjectName(QStringLiteral("historyTime"));
    m_time->setTextColor(grey);
    m_time->setFont(ThemeFont::ThemeFont15());
    m_dot = new QWidget(c);
    platform::View::setBackgroundColor(m_dot, lineGrey);
    // The labels made here have no line limit, so their text can wrap over the full height that
    // stack() measures for them.
    auto multi = [&](const char* name) {
        auto* l = new platform::Label(c);
        l->setObjectName(QString::fromLatin1(name));
        l->setNumberOfLines(0);
        l->setTextColor(grey);
        l->setFont(ThemeFont::ThemeFont15());
        return l;
    };
    m_symptomLabel = multi("historySymptom");
    m_attackLabel = multi("historyAttack");
    m_activity = multi("historyActivity");
    m_emotion = multi("historyEmotion");
    m_breath = multi("historyBreath");
    m_dispose = multi("historyDispose");
    m_reason = multi("historyReason");
    m_level = new platform::Label(c);
    m_level->setObjectName(QStringLiteral("historyLevel"));
    m_level->setTextColor(Qt::white);
    m_level->setTextAlignment(Qt::AlignHCenter);
    m_level->setFont(ThemeFont::ThemeFont12());
    m_level->setBackgroundColor(QColor(255, 76, 76));
    KQUtils::applyCornerAndBorderToView(m_level, Qt::transparent, 2.0f);
    m_edit = new platform::Button(c);
    m_edit->setObjectName(QStringLiteral("historyEditButton"));
    m_edit->setImage(kqtheme::imageNamed(QStringLiteral("pef_edit")));
    QPointer<AcuteAttackRecordTableViewCell> self(this);
    m_edit->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->editAction(); });
    m_edit->hide();
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), 44));
}

// The scale from a layout 375 wide to the real screen: a width of 414 gives 1.104.
double AcuteAttackRecordTableViewCell::s() const { return kqtheme::screenWidth() / 375.0; }

void AcuteAttackRecordTableViewCell::placeTimeline() {
    const double S = s();
    m_time->setFrame(QRectF(46 * S, 8, 45, 19));
    const double d = 7 * S;
    // Centres the dot on the time label's middle, 8 + 9.5 = 17.5. At scale 1 it spans 114.5 to
    // 121.5, so its centre is 118, the same x at which stack() draws the line; the radius of half
    // its width makes it round.
    platform::View::setFrame(m_dot, QRectF(114.5 * S, 8 + 19 / 2.0 - d / 2, d, d));
    KQUtils::applyCornerAndBorderToView(m_dot, Qt::transparent, float(3.5 * S));
}

// Needs the texts to be set already, since it measures them. The running y starts at top and grows
// by each label's height.
void AcuteAttackRecordTableViewCell::stack(double top) {
    const double W = kqtheme::screenWidth(), S = s();
    // At a width of 375 the text column starts at 144 and is 194 wide, leaving 37 on the right.
    const double x = 144 * S, w = W - 144 * S - 37 * S;
    double y = top;
    auto place = [&](platform::Label* l) {
        // The height is rounded up so that a fraction of a pixel does not clip the last line; an
        // empty label gets height 0 and takes no room.
        const double h = l->text().isEmpty() ? 0 : std::ceil(KQUtils::sizeForText(l->text(), w, l->font()).height());
        l->setFrame(QRectF(x, y, w, h));
        y += h;
    };
    place(m_symptomLabel);
    // Kept before y moves on, so that the badge lines up with the attack label however many lines
    // the symptoms above it fill.
    const double attackTop = y;
    place(m_attackLabel);
    if (m_level->text().isEmpty()) {
        m_level->hide();
    } else {
        // The right edge is fixed at 326 scaled: at scale 1 the badge runs from 281 to 326.
        m_level->setFrame(QRectF(326 * S - 45, attackTop, 45, 20));
        m_level->show();
    }
    for (platform::Label* l : {m_activity, m_emotion, m_breath, m_dispose, m_reason}) place(l);
    // Ten pixels close the card: labels of 18 and 18 below a top of 6 give 6 + 36 + 10 = 52. The
    // history table reads its row height from this frame.
    const double height = y + 10;
    platform::View::setFrame(this, QRectF(0, 0, W, height));
    // The line spans the whole height, so the lines of neighbouring cards meet without a gap.
    platform::View::setFrame(m_line, QRectF(118 * S - 0.5, 0, 1, height));
    platform::View::setFrame(m_edit, QRectF(W - 52, 8 + 19 / 2.0 - 20, 52, 40));
    // At a width of 375 the button starts at 323 while the text column runs to 338, so it must lie
    // on top to receive the clicks there.
    m_edit->raise();
}

// Sets every label, also the ones with nothing to show, because a reused cell still holds the
// texts of its previous record.
void AcuteAttackRecordTableViewCell::setSymptomRecordModel(const SymptomRecordModel& r) {
    m_symptom = r;
    m_isSymptom = true;
    m_time->setText(r.time);
    placeTimeline();
    m_symptomLabel->setText(r.symptom.isEmpty() ? QString() : QStringLiteral("症状：") + symptoms::shownSymptoms(r.symptom));
    // The attack line, the badge and the four items appear only for an attack; symptoms and cause
    // are shown for any record that has them.
    const bool attack = symptoms::isAttack(r);
    m_attackLabel->setText(attack ? QStringLiteral("急性发作") : QString());
    m_level->setText(attack ? symptoms::badgeLevel(r.level) : QString());
    auto item = [attack](const QString& label, const QString& value) {
        return attack && !value.isEmpty() ? label + value : QString();
    };
    m_activity->setText(item(QStringLiteral("行动受限症状："), r.activityLimitSym));
    m_emotion->setText(item(QStringLiteral("情绪化症状："), r.emotionSym));
    m_breath->setText(item(QStringLiteral("呼吸频率："), r.breathRateSym));
    m_dispose->setText(item(QStringLiteral("处置方式："), r.dispose));
    m_reason->setText(r.reason.isEmpty() ? QString() : QStringLiteral("原因：") + symptoms::shownReason(r.reason));
    m_edit->show();
    stack(8 - 2);
}

void AcuteAttackRecordTableViewCell::setHealthAcuteAttackModel(const HealthAcuteAttackModel& r) {
    // An attack record: its time, then the reading, the items and the treatment, graded by the badge.
    m_attack = r;
    // From here on editAction() returns at once, even if it is called directly.
    m_isSymptom = false;
    m_time->setText(r.date);
    placeTimeline();
    m_symptomLabel->setText(QStringLiteral("峰值仪数据：") + platform::cformat("%ldL/min", r.pef));
    m_attackLabel->setText(QStringLiteral("急性发作"));
    m_level->setText(r.level);
    auto item = [](const QString& label, const QString& value) { return value.isEmpty() ? QString() : label + value; };
    m_breath->setText(item(QStringLiteral("呼吸频率："), r.breathRateSymOption));
    // With neither text present, the activity label carries the number of symptoms instead: a size
    // of 3 reads "发作症状（多选）：3", and the emotion label collapses.
    if (r.activityLimitSymOption.isEmpty() && r.emotionSymOption.isEmpty()) {
        m_activity->setText(QStringLiteral("发作症状（多选）：") + platform::cformat("%ld", r.symptomOptionSize));
        m_emotion->setText(QString());
    } else {
        m_activity->setText(item(QStringLiteral("行动受限症状："), r.activityLimitSymOption));
        m_emotion->setText(item(QStringLiteral("情绪化症状："), r.emotionSymOption));
    }
    m_dispose->setText(item(QStringLiteral("处置方式："), r.disposeOption));
    // Clears a cause that a symptom record may have left in this cell.
    m_reason->setText(QString());
    // The cell never opens the attack entry.
    m_edit->hide();
    stack(8 - 2);
}

void AcuteAttackRecordTableViewCell::editAction() {
    if (!m_isSymptom) return;
    auto* edit = new AddSymptomViewController();
    edit->setSymptomId(m_symptom.symptomId);
    edit->setRecoveryPlanStreamFormId(m_formId);
    edit->setFromSymptomHistory(true);
    // Copied out of the cell, so that the entry can still report completion after the cell has
    // been reused or deleted.
    auto block = m_editComplete;
    edit->setCompletionBlock([block] { if (block) block(); });
    // A cell outside any navigation stack has nowhere to push the entry, which has no parent and
    // is therefore deleted here.
    if (auto* nav = KQUtils::navigationControllerForView(this)) nav->pushViewController(edit, true);
    else edit->deleteLater();
}
