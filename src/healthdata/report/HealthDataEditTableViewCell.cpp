/*
 * Lays out one editable row of the day report and edits its readings in place. setEditModel copies
 * the row model and sizes the row, handing over to PEF for cell type 2. Every in-place edit then
 * takes the same path: change model_, tell the owner through notify, and let the readings be
 * rebuilt from the model, so model_ is the one source for what is drawn. Picker and text field
 * callbacks come back later, so they check both the cell and the index again.
 */
#include "healthdata/report/HealthDataEditTableViewCell.h"

#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "core/util/KQDateHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "platform/foundation/Dispatch.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

// Builds the fixed subviews once; texts, icon and final height come from setEditModel. Horizontal
// insets scale by s, the screen width over 320, while heights stay fixed.
HealthDataEditTableViewCell::HealthDataEditTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reportui::keptCellIdentifier(), parent) {
    const double W = kqtheme::screenWidth(), s = W / 320;
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    platform::View::setFrame(this, QRectF(0, 0, W, 66));
    backView_ = new QWidget(contentView());
    platform::View::setBackgroundColor(backView_, Qt::white);
    platform::View::setFrame(backView_, QRectF(0, 10, W, 56));
    iconImageView_ = new platform::ImageView(backView_);
    iconImageView_->setFrame(QRectF(15 * s, 18, 20, 20));
    rightImageView_ = new platform::ImageView(backView_);
    rightImageView_->setObjectName(QStringLiteral("arrow"));
    rightImageView_->setImageNamed(QStringLiteral("moreInfoArrow"));
    // Sized before its frame is read back: the fitted height centres the arrow on y 28, the middle
    // of the 56 high card. A 14 high arrow lands at y 21.
    rightImageView_->sizeToFit();
    const QSizeF a = platform::View::frame(rightImageView_).size();
    rightImageView_->setFrame(QRectF(W - 15 - a.width(), 28 - a.height() / 2, a.width(), a.height()));
    questionLabel_ = new platform::Label(backView_);
    questionLabel_->setObjectName(QStringLiteral("questionLabel"));
    questionLabel_->setFont(ThemeFont::ThemeFont15());
    questionLabel_->setTextColor(kqtheme::darkText());
    questionLabel_->setFrame(QRectF(48, 0, W / 2 - 48, 56));
    answerLabel_ = new platform::Label(backView_);
    answerLabel_->setObjectName(QStringLiteral("answerLabel"));
    answerLabel_->setFont(ThemeFont::ThemeFont14());
    answerLabel_->setTextColor(kqtheme::appGreen());
    answerLabel_->setTextAlignment(Qt::AlignRight);
    // Starts where the question label ends. At width 320 the question covers x 48 to 160 and the
    // answer 160 to 297, clear of the arrow's margin.
    answerLabel_->setFrame(QRectF(W / 2, 0, W / 2 - 15 * s - 8, 56));
}

// Also the cell's way to redraw itself: the picker and the text field callbacks pass model_ back
// in. It does not call notify, so an owner may set a model from its change block without starting
// a loop.
void HealthDataEditTableViewCell::setEditModel(const RecoryDataDisplayModel& model) {
    const double W = kqtheme::screenWidth();
    model_ = model;
    questionLabel_->setText(model_.name);
    answerLabel_->setText(model_.value);
    rightImageView_->setVisible(model_.editType != 0);
    // The compact form: 56 high, with no icon and no 10 point gap above the card.
    if (model_.cellType == 1) {
        iconImageView_->hide();
        platform::View::setFrame(this, QRectF(platform::View::frame(this).topLeft(), QSizeF(W, 56)));
        platform::View::setFrame(backView_, QRectF(0, 0, W, 56));
        return;
    }
    iconImageView_->show();
    reportui::setIcon(iconImageView_, model_.iconUrl);
    // Only the size changes; the position the table gave the row is kept. 66 is the 10 point gap
    // plus the 56 high card.
    platform::View::setFrame(this, QRectF(platform::View::frame(this).topLeft(), QSizeF(W, 66)));
    platform::View::setFrame(backView_, QRectF(0, 10, W, 56));
    // Both are null until the row has first been of type 2. They are hidden here and shown again
    // by PEF, so a row that changes from type 2 to a plain type drops its readings.
    if (pefView_) pefView_->hide();
    if (addButton_) addButton_->hide();
    // Must come last: PEF hides the arrow set above and replaces both frames with taller ones.
    if (model_.cellType == 2) PEF();
}

void HealthDataEditTableViewCell::notify() {
    if (changed_) changed_(model_);
}

// Grows the row by 44 per reading and rebuilds every reading's controls from model_. With 3
// readings the row is 66 + 132 = 198 high and the card 188.
void HealthDataEditTableViewCell::PEF() {
    const double W = kqtheme::screenWidth(), s = W / 320;
    const int n = int(model_.PEFs.size());
    rightImageView_->hide();
    platform::View::setFrame(this, QRectF(platform::View::frame(this).topLeft(), QSizeF(W, 66 + 44.0 * n)));
    platform::View::setFrame(backView_, QRectF(0, 10, W, 56 + 44.0 * n));
    // The container and the add button are made on first need and then reused; only the
    // container's contents are replaced on later calls.
    if (!pefView_) {
        pefView_ = new QWidget(backView_);
        pefView_->setObjectName(QStringLiteral("PEFView"));
        addButton_ = new platform::Button(backView_);
        addButton_->setObjectName(QStringLiteral("addPEFButton"));
        addButton_->setImage(platform::ImageView::namedImage(QStringLiteral("healthdata_pef_add")));
        addButton_->setFrame(QRectF(W - 44, 6, 44, 44));
        addButton_->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { AddPEF(); });
    }
    pefView_->show();
    addButton_->show();
    // Old controls are hidden at once but deleted later. One of them may be the sender of the
    // event being handled, and deleting directly would also change the child list during this
    // loop.
    for (QObject* child : pefView_->children())
        if (auto* w = qobject_cast<QWidget*>(child)) {
            w->hide();
            w->deleteLater();
        }
    KQUtils::addTopLineForView(pefView_);
    for (int i = 0; i < n; ++i) {
        const HealthDataPEFModel& r = model_.PEFs[i];
        const double t = 44.0 * i;
        auto* time = new platform::Button(pefView_);
        time->setObjectName(QStringLiteral("pefTime%1").arg(i));
        time->setTitleFont(ThemeFont::ThemeFont15());
        time->setTitle(r.date);
        time->setTitleColor(kqtheme::darkText());
        time->sizeToFit();
        // The fitted width is read here, so font and title have to be set first; 10 is added as
        // padding around the time.
        time->setFrame(QRectF(15 * s + 20, t + 6, time->width() + 10, 30));
        time->setCornerRadius(3);
        time->setBorderWidth(1);
        time->setBorderColor(kqtheme::rgb(204, 204, 204));
        // The handler keeps the row number, not the reading, so it is only right while the rows
        // match model_.PEFs.
        time->addTarget(platform::ControlEvent::TouchUpInside, [this, i](platform::Button*) { selectTimeAction(i); });
        time->show();
        auto* field = new platform::TextField(pefView_);
        field->setObjectName(QStringLiteral("pefValue%1").arg(i));
        // Delegate callbacks receive just the field, so it carries its own reading index.
        field->setProperty("readingIndex", i);
        // A reading of 0 or less shows as an empty field instead of a number.
        field->setText(r.estimatePEF > 0 ? QString::number(r.estimatePEF) : QString());
        field->setTextAlignment(Qt::AlignHCenter);
        field->setTextColor(kqtheme::appGreen());
        field->setFont(ThemeFont::ThemeFont15());
        field->setKeyboardType(platform::KeyboardType::NumberPad);
        field->setDelegate(this);
        // Field, unit and delete button are chained from this x. At width 320 the field covers 175
        // to 235, the unit 237 to 287, and the delete button starts at 292.
        field->setFrame(QRectF(W - 30 * s - 115, t + 6, 60, 30));
        KQUtils::applyCornerAndBorderToView(field, kqtheme::rgb(204, 204, 204), 3, 1);
        field->show();
        auto* unit = new platform::Label(pefView_);
        unit->setText(QStringLiteral("L/min"));
        unit->setFont(ThemeFont::ThemeFont15());
        unit->setTextColor(kqtheme::appGreen());
        unit->setFrame(QRectF(W - 30 * s - 115 + 60 + 2, t + 6, 50, 30));
        unit->show();
        auto* remove = new platform::Button(pefView_);
        remove->setObjectName(QStringLiteral("pefDelete%1").arg(i));
        remove->setImage(platform::ImageView::namedImage(QStringLiteral("healthdata_pef_delete")));
        remove->sizeToFit();
        remove->setFrame(QRectF(W - 30 * s - 115 + 60 + 2 + 50 + 5, t, remove->width() + 5, 44));
        remove->addTarget(platform::ControlEvent::TouchUpInside, [this, i](platform::Button*) { deletePEF(i); });
        remove->show();
    }
    platform::View::setFrame(pefView_, QRectF(0, 56, W, 44.0 * n));
}

// The cell adds no reading itself; the delegate has to do it and set the new model.
void HealthDataEditTableViewCell::AddPEF() {
    if (delegate_) delegate_->addPEF(this);
}

// The reading leaves model_ first, then the change block runs, then the delegate, so both already
// see the shortened list. An index out of range changes nothing and tells nobody.
void HealthDataEditTableViewCell::deletePEF(int index) {
    if (index < 0 || index >= model_.PEFs.size()) return;
    model_.PEFs.removeAt(index);
    notify();
    if (delegate_) delegate_->deletePEF(this);
}

void HealthDataEditTableViewCell::selectTimeAction(int index) {
    if (index < 0 || index >= model_.PEFs.size()) return;
    selectIndex_ = index;
    QPointer<HealthDataEditTableViewCell> self(this);
    ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("PEF"), platform::DatePicker::Mode::Time, platform::Clock::now(),
        QDateTime(), QDateTime(),
        [self, index](ActionSheetDatePicker*, const QDateTime& t) {
            // The picker answers later: the cell may be deleted by then, or the list may have
            // become shorter.
            if (!self || index >= self->model_.PEFs.size()) return;
            self->model_.PEFs[index].date = KQDateHelper::stringWithDate(t, QStringLiteral("HH:mm"));
            self->notify();
            // Laid out again because the time button's width follows its text.
            self->setEditModel(self->model_);
        },
        {}, this);
}

// Allows an edit when the resulting text has at most 3 characters. Typing a digit after "450"
// would give 4 and is refused; replacing its last digit gives 3 and passes. Only the length is
// checked.
bool HealthDataEditTableViewCell::shouldChangeCharactersInRange(platform::TextField& field, int location, int length,
                                                                 const QString& replacement) {
    const QString next = field.text().replace(location, length, replacement);
    return next.size() <= 3;
}

void HealthDataEditTableViewCell::textFieldDidBeginEditing(platform::TextField& field) {
    selectIndex_ = field.property("readingIndex").toInt();
}

// The typed value reaches model_ here, when editing ends, not on each keystroke. The range check
// drops a field whose reading no longer exists.
void HealthDataEditTableViewCell::textFieldDidEndEditing(platform::TextField& field) {
    const int index = field.property("readingIndex").toInt();
    if (index < 0 || index >= model_.PEFs.size()) return;
    model_.PEFs[index].estimatePEF = model::leadingInteger(field.text());
    notify();
    // Laid out again on the next turn: the field that ends editing is one of the rows rebuilt.
    QPointer<HealthDataEditTableViewCell> self(this);
    // model_ is read when the block runs, so changes made in the meantime are laid out too.
    platform::dispatch::async_main([self] { if (self) self->setEditModel(self->model_); });
}
