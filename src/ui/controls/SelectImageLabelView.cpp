/*
 * Builds a row-wrapped band of tappable circles with titles and keeps their check marks in step
 * with the current selection. The two factory functions differ only in the multi flag, which
 * decides whether the title list or the single title is the selection that counts. The constructor
 * creates the child widgets once; layoutOptions only places them and sizes the band, so it can run
 * again when the form changes. A click passes through a filter to tapOption, which changes the
 * selection, refreshes the checks and then tells the delegate. Selections set from code refresh
 * the checks without telling the delegate.
 */
#include "ui/controls/SelectImageLabelView.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QMouseEvent>

namespace {

constexpr double kCircle = 60;       // option circle, several per row
constexpr double kSymptomCircle = 50;
constexpr double kTitleGap = 10;     // circle to title
constexpr double kTitleHeight = 20;
constexpr double kTopInset = 10;

// Forwards a click on a child (circle or title) to the band.
class OptionTapFilter : public QObject {
public:
    // The band is the filter's parent as well as its target, so the filter is deleted along with
    // the band it points to.
    OptionTapFilter(SelectImageLabelView* band, int index) : QObject(band), m_band(band), m_index(index) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                m_band->tapOption(m_index);
                // Returning true ends the event here, so the child does not handle the release and
                // it does not travel on to the band.
                return true;
            }
        }
        return false;
    }

private:
    SelectImageLabelView* m_band;
    int m_index;
};

}   // namespace

SelectImageLabelView* SelectImageLabelView::initMultiSelectViewWithOriginY(double originY, const QStringList& titles,
                                                                          const QStringList& images,
                                                                          const QList<QColor>& colors,
                                                                          QWidget* parent) {
    return new SelectImageLabelView(true, originY, titles, images, colors, parent);
}

SelectImageLabelView* SelectImageLabelView::initWithOriginY(double originY, const QStringList& titles,
                                                            const QStringList& images, const QList<QColor>& colors,
                                                            QWidget* parent) {
    return new SelectImageLabelView(false, originY, titles, images, colors, parent);
}

SelectImageLabelView::SelectImageLabelView(bool multi, double originY, const QStringList& titles,
                                           const QStringList& images, const QList<QColor>& colors, QWidget* parent)
    : QWidget(parent), m_multi(multi), m_originY(originY), m_titles(titles) {
    setObjectName(QStringLiteral("SelectImageLabelView"));
    m_textFont = ThemeFont::ThemeFont11();
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // white set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The longer list sets the count, so 3 titles and 5 images give 5 options. The last two then
    // have no title label, and tapOption ignores them because the title is what identifies a
    // choice.
    const int count = std::max<int>(titles.size(), images.size());
    for (int i = 0; i < count; ++i) {
        Option o;
        o.circle = new platform::RoundedView(this);
        o.circle->setObjectName(QStringLiteral("option%1").arg(i));
        o.circle->setCornerRadius(kCircle / 2);
        o.circle->setMasksToBounds(true);
        // Red unless the caller gives this option a colour.
        o.circle->setBackgroundColor(i < colors.size() && colors.at(i).isValid() ? colors.at(i) : QColor(Qt::red));
        if (i < images.size() && !images.at(i).isEmpty()) {
            o.image = new platform::ImageView(o.circle);
            o.image->setImageNamed(images.at(i));
            o.image->setContentMode(platform::ContentMode::ScaleAspectFit);
        }
        // Created after the image, so it stacks above it inside the circle.
        o.check = new platform::ImageView(o.circle);
        o.check->setImageNamed(QStringLiteral("health_factorView_check"));
        o.check->setContentMode(platform::ContentMode::Center);
        // Hidden explicitly, so that showing the band later does not show the check with it.
        o.check->hide();
        o.circle->installEventFilter(new OptionTapFilter(this, i));
        if (i < titles.size()) {
            o.title = new platform::Label(titles.at(i), this);
            o.title->setObjectName(QStringLiteral("optionTitle%1").arg(i));
            o.title->setFont(ThemeFont::ThemeFont11());
            o.title->setTextAlignment(Qt::AlignCenter);
            o.title->setTextColor(kqtheme::darkText());
            o.title->installEventFilter(new OptionTapFilter(this, i));
        }
        m_options.append(o);
    }
    layoutOptions();
}

void SelectImageLabelView::layoutOptions() {
    const double W = kqtheme::screenWidth();
    // Stays negative only when no option is placed, which selects the fixed height at the end.
    double bottom = -1;
    const auto placeTitle = [](Option& o, const QRectF& r) {
        if (o.title) platform::View::setFrame(o.title, r);
    };
    // With any other number of options the flag has no effect here and the three-column grid is
    // used.
    if (m_fromSymptom && m_options.size() == 2) {
        const double inset = W * 80.0 / 375.0;
        // On a 375-point width the inset is 80 and the circles start at 80 and 375 - 80 - 50 =
        // 245.
        const double xs[2] = {inset, W - inset - kSymptomCircle};
        for (int i = 0; i < 2; ++i) {
            Option& o = m_options[i];
            // Both branches set the radius, because setFromSymptom can switch existing circles
            // between the two sizes.
            o.circle->setCornerRadius(kSymptomCircle / 2);
            platform::View::setFrame(o.circle, QRectF(xs[i], kTopInset, kSymptomCircle, kSymptomCircle));
            if (o.image) platform::View::setFrame(o.image, QRectF(0, 0, kSymptomCircle, kSymptomCircle));
            platform::View::setFrame(o.check, QRectF(0, 0, kSymptomCircle, kSymptomCircle));
            const double titleY = kTopInset + kSymptomCircle + kTitleGap;
            // The title is 100 wide and the circle 50, so starting 25 to the left centres it under
            // the circle.
            placeTitle(o, QRectF(xs[i] - 25, titleY, 100, kTitleHeight));
            bottom = titleY + kTitleHeight;
        }
    } else {
        const double column = W / 3;
        for (int i = 0; i < m_options.size(); ++i) {
            Option& o = m_options[i];
            const double x = column * (i % 3);
            // Integer division gives the row. With a 375-point width the column is 125 and the row
            // pitch 115, so option 4 (row 1, column 1) has y = 125, its circle at x = 157.5, its
            // title at y = 195 and the band height 225.
            const double y = (i / 3) * (column - 10) + kTopInset;
            o.circle->setCornerRadius(kCircle / 2);
            platform::View::setFrame(o.circle, QRectF(x + (column - kCircle) / 2, y, kCircle, kCircle));
            if (o.image) platform::View::setFrame(o.image, QRectF(0, 0, kCircle, kCircle));
            platform::View::setFrame(o.check, QRectF(0, 0, kCircle, kCircle));
            const double titleY = y + kCircle + kTitleGap;
            placeTitle(o, QRectF(x + 10, titleY, column - 20, kTitleHeight));
            bottom = titleY + kTitleHeight;
        }
    }
    // The band ends 10 points below the last title; without options it is 20 points high.
    const double height = bottom >= 0 ? bottom + 10 : 20;
    platform::View::setFrame(this, QRectF(0, m_originY, W, height));
}

// The stored text colour is applied only when switching on, so setTextColor has to come first.
// Switching off lays out the grid again but leaves the title colours as they are.
void SelectImageLabelView::setFromSymptom(bool on) {
    m_fromSymptom = on;
    if (on && m_textColor.isValid())
        for (Option& o : m_options)
            if (o.title) o.title->setTextColor(m_textColor);
    layoutOptions();
}

// Reaches the existing titles at once, unlike the text colour; the title frames keep their fixed
// height whatever the font size.
void SelectImageLabelView::setTextFont(const QFont& font) {
    m_textFont = font;
    for (Option& o : m_options)
        if (o.title) o.title->setFont(font);
}

void SelectImageLabelView::setTextColor(const QColor& color) {
    // Taken by the titles when the options are laid out again (setFromSymptom).
    m_textColor = color;
}

// Titles that match no option stay in the array and simply check nothing. In the one-choice form
// the array is stored but does not affect the checks.
void SelectImageLabelView::setSelectedArray(const QStringList& array) {
    m_selectedArray = array;
    updateChecks();
}

void SelectImageLabelView::setSelectedString(const QString& title) {
    // An unknown title leaves the former choice and its check in place.
    if (!m_titles.contains(title)) return;
    m_selectedString = title;
    updateChecks();
}

bool SelectImageLabelView::isOptionChecked(int index) const {
    if (index < 0 || index >= m_options.size()) return false;
    // Asks whether the check would show if its circle did, so the answer is right even while the
    // band itself is not on screen.
    return m_options.at(index).check->isVisibleTo(m_options.at(index).circle);
}

QWidget* SelectImageLabelView::optionView(int index) const {
    return index >= 0 && index < m_options.size() ? m_options.at(index).circle : nullptr;
}

void SelectImageLabelView::updateChecks() {
    for (int i = 0; i < m_options.size(); ++i) {
        const QString title = i < m_titles.size() ? m_titles.at(i) : QString();
        // Matching is by title, so options sharing a title are checked together, and an option
        // with an empty or absent title is never checked.
        const bool on = !title.isEmpty() && (m_multi ? m_selectedArray.contains(title) : m_selectedString == title);
        m_options[i].check->setVisible(on);
    }
}

void SelectImageLabelView::tapOption(int index) {
    if (index < 0 || index >= m_options.size() || index >= m_titles.size()) return;
    const QString title = m_titles.at(index);
    if (m_multi) {
        // A second tap removes the title, and choosing it again puts it at the end: with A, B
        // chosen, tapping A twice gives B, A. Removing all copies also clears duplicates passed in
        // through setSelectedArray.
        if (m_selectedArray.contains(title))
            m_selectedArray.removeAll(title);
        else
            m_selectedArray.append(title);
        updateChecks();
    } else {
        // Tapping the chosen option again changes nothing and tells nobody.
        if (m_selectedString == title) return;
        m_selectedString = title;
        updateChecks();
    }
    // Called last, so the delegate already reads the new selection from the band. In the
    // several-choice form it is told of removals too, and must look at selectedArray to tell them
    // from additions.
    if (m_delegate) m_delegate->selectImageLabelView(title, this, parentWidget());
}
