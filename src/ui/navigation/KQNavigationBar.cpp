/*
 * Draws a bar with a centred title, up to one button on each side, and a loading state that takes
 * the title's place. The add methods build a button and pass it to the setter of its side, which
 * owns the replacement of the former one and calls relayout(). Geometry is worked out in
 * relayout() and layoutStatus() from the current bounds, so a resize, a new title and a new button
 * share one path. A generation counter lets a delayed hide notice that a newer show has come in
 * between.
 */
#include "ui/navigation/KQNavigationBar.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using platform::Button;
namespace View = platform::View;

namespace {
// Places `w` with its centre on `centre`, keeping its size.
void centreOn(QWidget* w, const QPointF& centre, const QSizeF& size) {
    View::setFrame(w, QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                             size.height()));
}
} // namespace

KQNavigationBar::KQNavigationBar(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KQNavigationBar"));
    View::setFrame(this, frame);
    View::setBackgroundColor(this, kqtheme::appGreen());

    titleLabel_ = new platform::Label(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setFont(ThemeFont::ThemeFont17());
    titleLabel_->setTextAlignment(Qt::AlignHCenter);
    titleLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setTextColor(Qt::white);

    loadingView_ = new QWidget(this);
    loadingView_->setObjectName(QStringLiteral("loadingView"));
    // This container covers the whole bar, so without the attribute it would take presses meant
    // for what lies beneath it.
    loadingView_->setAttribute(Qt::WA_TransparentForMouseEvents);

    label_ = new platform::Label(loadingView_);
    label_->setObjectName(QStringLiteral("statusLabel"));
    label_->setFont(ThemeFont::ThemeFont17());
    label_->setTextColor(Qt::white);
    label_->setTextAlignment(Qt::AlignHCenter);

    indicatorView_ = new platform::ActivityIndicator(platform::ActivityIndicator::Style::White, loadingView_);
    indicatorView_->setObjectName(QStringLiteral("indicatorView"));
    indicatorView_->setHidesWhenStopped(true);
    // Needed once here because titleSize_ already has a starting value and the children have no
    // frames yet.
    relayout();
}

QRectF KQNavigationBar::loadingFrame() const {
    const QRectF b = View::bounds(this);
    // The +10 moves the centre down and the -10 takes off half the height of 20. For a 320 x 64
    // bar the centre is (160, 32), so the area is (60, 32, 200, 20) and its own centre is (160,
    // 42).
    return QRectF(b.center().x() - 100, b.center().y() + 10 - 10, 200, 20);
}

void KQNavigationBar::resizeEvent(QResizeEvent*) { relayout(); }

// Places the children anew from the bar's bounds but keeps the size of each button, so a button
// must have its frame before it is set. With a 320 x 64 bar, a 30 x 40 right button lands at x =
// 320 - 15 - 30 = 275 and y = 42 - 20 = 22.
void KQNavigationBar::relayout() {
    const QRectF b = View::bounds(this);
    const QPointF c(b.center().x(), b.center().y() + 10);
    centreOn(titleLabel_, c, titleSize_);
    View::setFrame(loadingView_, b);
    if (leftButtonItem_) {
        const QSizeF s = View::frame(leftButtonItem_).size();
        View::setFrame(leftButtonItem_, QRectF(15, c.y() - s.height() / 2, s.width(), s.height()));
    }
    if (rightButtonItem_) {
        const QSizeF s = View::frame(rightButtonItem_).size();
        View::setFrame(rightButtonItem_, QRectF(b.width() - 15 - s.width(), c.y() - s.height() / 2, s.width(),
                                                s.height()));
    }
    layoutStatus();
}

// The measured width is stored in titleSize_ so that later resizes can centre the title again
// without measuring the text.
void KQNavigationBar::setTitle(const QString& title) {
    title_ = title;
    titleLabel_->setText(title);
    const QSizeF fit = kqtheme::sizeForText(title, kqtheme::screenWidth() - 100, titleLabel_->font());
    // One line within W - 100: a longer title is cut at its tail.
    titleSize_ = QSizeF(std::min(fit.width(), kqtheme::screenWidth() - 100), 20);
    relayout();
}

void KQNavigationBar::setStatus(const QString& status) {
    status_ = status;
    label_->setText(status);
    // The layout reads status_ and the label's font, so the new text has to be stored before this
    // call.
    layoutStatus();
    indicatorView_->startAnimating();
}

void KQNavigationBar::layoutStatus() {
    const QRectF lf = loadingFrame();
    if (!status_.isEmpty()) {
        const QSizeF s = kqtheme::sizeForText(status_, kqtheme::screenWidth() - 100, label_->font());
        // The text sits 20 points right of the centre to make room for the spinner on its left.
        // For a 320 x 64 bar and a text 60 wide, the label spans x 150 to 210 and the spinner x
        // 106 to 150, both from y 20 to 64.
        const QPointF lc(lf.center().x() + 20, lf.center().y());
        centreOn(label_, lc, QSizeF(s.width(), 44));
        const QRectF l = View::frame(label_);
        View::setFrame(indicatorView_, QRectF(l.left() - 44, lc.y() - 22, 44, 44));
    } else {
        // An empty status leaves a label of zero width, so no old frame remains from a longer
        // text.
        View::setFrame(label_, QRectF(lf.center().x(), lf.center().y() - 22, 0, 44));
        // Centred on the whole bar, not on the lower 44 points.
        centreOn(indicatorView_, View::bounds(this).center(), QSizeF(44, 44));
    }
}

void KQNavigationBar::showIndicatorViewWithStatus(const QString& status) {
    // Makes any hide that is still waiting out of date, since such a hide compares the number it
    // kept with this one.
    ++showGeneration_;
    loading_ = true;
    setStatus(status);
    loadingView_->show();
    titleLabel_->hide();
}

// Returns at once; until the delay has passed, isLoading() still answers true. Example: a show
// makes the generation 1, this hide keeps 1, and a second show makes it 2, so the delayed block
// finds 1 against 2 and leaves the loading state alone. Two hides in a row both pass the test, and
// the second just repeats the same settings.
void KQNavigationBar::hideIndicatorView() {
    const quint64 generation = showGeneration_;
    platform::dispatch::after(
        kHideDelay,
        [this, generation] {
            // A show that came after this hide was asked for stays.
            if (generation != showGeneration_)
                return;
            loading_ = false;
            loadingView_->hide();
            titleLabel_->show();
        },
        this);
}

// Takes the button into the bar; null just removes the present one. Setting the same button again
// must not delete it, hence the comparison.
void KQNavigationBar::setLeftButtonItem(Button* button) {
    if (leftButtonItem_ && leftButtonItem_ != button) {
        // Hidden at once because deleteLater() waits for the event loop. That delay also lets a
        // button be replaced from within its own action block.
        leftButtonItem_->hide();
        leftButtonItem_->deleteLater();
    }
    leftButtonItem_ = button;
    if (button) {
        button->setParent(this);
        // setParent() hides a widget, so it has to be shown again explicitly.
        button->show();
    }
    relayout();
}

// Mirrors setLeftButtonItem(): the former button is hidden now and deleted later, and the new one
// becomes a child of the bar.
void KQNavigationBar::setRightButtonItem(Button* button) {
    if (rightButtonItem_ && rightButtonItem_ != button) {
        rightButtonItem_->hide();
        rightButtonItem_->deleteLater();
    }
    rightButtonItem_ = button;
    if (button) {
        button->setParent(this);
        button->show();
    }
    relayout();
}

// The button is returned without a parent, so the caller has to hand it to a setter or delete it.
// The size is fixed here because the layout code reads it from the frame.
BlockButton* KQNavigationBar::createImageButton(const QPixmap& image, CompletionBlock block, bool left) {
    auto* b = new BlockButton;
    b->setImage(image);
    b->setActionBlock(std::move(block));
    if (left) {
        b->setObjectName(QStringLiteral("leftButtonItem"));
        b->setFrame(QRectF(0, 0, 44, 44));
        b->setContentHorizontalAlignment(Qt::AlignLeft);
        b->setImageEdgeInsets(platform::EdgeInsets::make(0, 2, 0, 0));
    } else {
        b->setObjectName(QStringLiteral("rightButtonItem"));
        b->setFrame(QRectF(0, 0, 30, 40));
    }
    return b;
}

Button* KQNavigationBar::addImageButton(const QPixmap& image, CompletionBlock block, bool left) {
    BlockButton* b = createImageButton(image, std::move(block), left);
    if (left)
        setLeftButtonItem(b);
    else
        setRightButtonItem(b);
    return b;
}

Button* KQNavigationBar::addBackButtonWithCompletionBlock(CompletionBlock block) {
    Button* b = addImageButton(kqtheme::imageNamed(QStringLiteral("navigationBack")), std::move(block), true);
    // Replaces the name "leftButtonItem" given by createImageButton(), so a lookup by object name
    // has to use "backButton" for this one.
    b->setObjectName(QStringLiteral("backButton"));
    return b;
}

Button* KQNavigationBar::addLeftButtonWithImage(const QPixmap& image, CompletionBlock block) {
    return addImageButton(image, std::move(block), true);
}

Button* KQNavigationBar::addRightButtonWithImage(const QPixmap& image, CompletionBlock block) {
    return addImageButton(image, std::move(block), false);
}

Button* KQNavigationBar::addLeftButtonWithTitle(const QString& title, CompletionBlock block) {
    return addLeftButtonWithTitle(title, Qt::white, std::move(block));
}

Button* KQNavigationBar::addLeftButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block) {
    BlockButton* b = createButtonWithTitle(title, textColor, std::move(block));
    b->setObjectName(QStringLiteral("leftButtonItem"));
    setLeftButtonItem(b);
    return b;
}

Button* KQNavigationBar::addRightButtonWithTitle(const QString& title, CompletionBlock block) {
    return addRightButtonWithTitle(title, Qt::white, std::move(block));
}

Button* KQNavigationBar::addRightButtonWithTitle(const QString& title, const QColor& textColor,
                                                 CompletionBlock block) {
    BlockButton* b = createButtonWithTitle(title, textColor, std::move(block));
    b->setObjectName(QStringLiteral("rightButtonItem"));
    setRightButtonItem(b);
    return b;
}

BlockButton* KQNavigationBar::createButtonWithTitle(const QString& title, const QColor& textColor,
                                                    CompletionBlock block) {
    auto* b = new BlockButton;
    b->setTitle(title);
    b->setTitleFont(ThemeFont::ThemeFont14());
    // An invalid QColor, such as a default-constructed one, falls back to white.
    b->setTitleColor(textColor.isValid() ? textColor : QColor(Qt::white));
    // Measured in the same font as the title was given above; a different font in either place
    // would make the frame too narrow or too wide.
    const double w = kqtheme::sizeForText(title, 100, ThemeFont::ThemeFont14()).width();
    b->setFrame(QRectF(0, 0, w, 40));
    b->setActionBlock(std::move(block));
    return b;
}
