/*
 * Shows a bar of three columns and opens a panel under the tapped one: provinces with their
 * cities, filter buttons, or sort orders. buttonTap sets m_current and openPanel has buildPanel
 * make a new panel; selectCity, selectSort and filterSaved then close it and send a MenuChoice
 * through report. The panel belongs to the menu's parent widget, so the menu has to delete it
 * itself. The two filter button groups are made once and move between the menu and the panel, so
 * they must be taken out before a panel is deleted.
 */
#include "doctor/PullDownMenu.h"

#include "doctor/SingleSelectButtonView.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QFontMetricsF>
#include <algorithm>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Also the height of the confirm button under the filter groups.
constexpr double kRowHeight = 44;
constexpr double kArrowGap = 8, kArrowWidth = 9;   // the arrow beside a column title
QColor menuGrey(int v) { return kqtheme::rgb(v, v, v); }

// A province row is grey (white and barred when chosen); a city or sort row is plain on the white
// list, the chosen one in green, with a separator line under it.
enum class RowLook { Province, Plain };

// A row's look is fixed when it is made. A new selection is shown by building the list again, as
// selectProvince does through buildPanel.
BlockButton* rowButton(QWidget* parent, const QString& title, const QRectF& frame, bool selected, RowLook look,
                       double fontSize, std::function<void()> action) {
    auto* b = new BlockButton(parent);
    b->setTitle(title);
    b->setTitleFont(ThemeFont::fontWithSize(fontSize));
    b->setTitleColor(selected ? kqtheme::appGreen() : kqtheme::darkText());
    if (look == RowLook::Province) b->setBackgroundColor(selected ? Qt::white : kqtheme::rgb(245, 245, 245));
    b->setContentHorizontalAlignment(Qt::AlignLeft);
    b->setContentEdgeInsets(platform::EdgeInsets{0, 15, 0, 0});
    b->setFrame(frame);
    b->setActionBlock([action](platform::Button*) { action(); });
    if (look == RowLook::Plain) {
        auto* line = new QWidget(b);
        line->setObjectName(QStringLiteral("rowSeparator"));
        platform::View::setBackgroundColor(line, platform::Color::separator());
        // The line takes the last point of the row, y = 43 in a row of 44, and starts at 15 to
        // match the title's inset.
        line->setGeometry(15, int(frame.height()) - 1, int(frame.width()) - 15, 1);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->show();
    }
    // Qt does not show a child added to a parent that is already visible, so it is shown here.
    b->show();
    return b;
}

// A list of rows in a scroll view of the given frame.
platform::ScrollView* rowList(QWidget* parent, const QRectF& frame, const QStringList& rows, int selected,
                              const std::function<void(int)>& action, RowLook look, double fontSize = 15) {
    auto* list = new platform::ScrollView(parent);
    // The opening and closing animations find the lists by this name; a list without it would not
    // grow or shrink with the panel.
    list->setObjectName(QStringLiteral("pullDownList"));
    list->setFrame(frame);
    list->setBackgroundColor(Qt::white);
    for (int i = 0; i < rows.size(); ++i) {
        // Each row keeps its own index for the action. A selected value of -1 matches no row, so
        // none is marked.
        BlockButton* row = rowButton(list->contentView(), rows.at(i), QRectF(0, i * kRowHeight, frame.width(), kRowHeight),
                                     i == selected, look, fontSize, [action, i] { action(i); });
        if (look == RowLook::Province && i != selected) {
            // An unselected province row points at its cities; the selected one carries a green bar.
            auto* arrow = new platform::ImageView(row);
            arrow->setObjectName(QStringLiteral("provinceArrow"));
            arrow->setImage(platform::ImageView::namedImage(QStringLiteral("moreInfoArrow")));
            arrow->setContentMode(platform::ContentMode::ScaleAspectFit);
            arrow->setFrame(QRectF(frame.width() - 29, 15, 9, 14));
            arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
            arrow->show();
        } else if (look == RowLook::Province) {
            auto* bar = new QWidget(row);
            platform::View::setBackgroundColor(bar, kqtheme::appGreen());
            platform::View::setFrame(bar, QRectF(0, 0, 3, kRowHeight));
            bar->setAttribute(Qt::WA_TransparentForMouseEvents);
            bar->show();
        }
    }
    list->setContentSize(QSizeF(frame.width(), rows.size() * kRowHeight));
    list->show();
    return list;
}

// The arrows' timing curve.
QEasingCurve indicatorCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    // Two control points and then the end point, which must be (1, 1) for the curve to finish at
    // its full value.
    c.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
    return c;
}

QColor groundColor(double alpha) { return kqtheme::rgb(0, 0, 0, alpha); }

// Resizes the panel's lists (and the filter sheet) to the heights given, from the bar down.
void setListHeights(const QList<QPair<QPointer<QWidget>, double>>& lists, double fraction) {
    // The numbers are full heights, so the steps do not build on each other: a list of 240 at
    // fraction 0.5 is 120. Lists destroyed during an animation are skipped.
    for (const auto& [w, h] : lists)
        if (w) w->setGeometry(w->x(), w->y(), w->width(), int(std::lround(h * fraction)));
}

// The panel height of a list: all its rows when they fit in the room below the menu (a row cut in
// half there reads as a broken entry, not as more to scroll), else five rows and a bit of the sixth
// that shows the list goes on.
double listHeight(qsizetype rows, double room) {
    // Ten rows need 440: with room for 500 all are shown, with room for 400 the height is 240. Up
    // to five rows get their full height whatever the room.
    const double all = rows * kRowHeight;
    return rows < 6 || all <= room ? all : 5 * kRowHeight + 20;
}

// The dimmed ground under an open panel; a tap on it, outside the lists, closes the panel.
class DimmingView : public QWidget {
public:
    DimmingView(QWidget* parent, std::function<void()> tap) : QWidget(parent), m_tap(std::move(tap)) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // A press counts only when no child lies under it. It is accepted either way, so it does
        // not travel on to the widget behind the panel.
        m_pressed = !childAt(e->position().toPoint());
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release must be on the bare ground too, so a drag that starts or ends on a list does
        // not close the panel.
        const bool tap = m_pressed && rect().contains(e->position().toPoint()) && !childAt(e->position().toPoint());
        // Cleared before the callback, because no member may be touched after it.
        m_pressed = false;
        e->accept();
        if (tap && m_tap) m_tap();   // may delete this view
    }

private:
    std::function<void()> m_tap;
    bool m_pressed = false;
};

// The arrows next to the column titles and the short separators between the columns, drawn over
// the column buttons and transparent to taps.
class MenuDecor : public QWidget {
public:
    // The menu is also the parent widget and so outlives this view, which is why a plain pointer
    // is enough.
    explicit MenuDecor(PullDownMenu* menu) : QWidget(menu), m_menu(menu) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("pullDownMenuDecor"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int n = 3;
        const double W = width(), H = height();
        p.setPen(QPen(kqtheme::rgb(227, 227, 227), 1));
        // Two lines for three columns: at a width of 360 they stand at x = 120 and 240, each 20
        // high and centred.
        for (int i = 0; i + 1 < n; ++i) {
            const double x = W / n * (i + 1);
            p.drawLine(QPointF(x, H / 2 - 10), QPointF(x, H / 2 + 10));
        }
        for (int i = 0; i < n; ++i) {
            const QPointF c = m_menu->indicatorCenter(i);
            const bool open = m_menu->indicatorOpen(i);
            // A small chevron 9 wide and 4 high, turned half a circle while its panel is open.
            const double angle = m_menu->indicatorAngle(i);
            QPainterPath path;
            // The chevron is drawn around the origin, so after the move to the column's centre the
            // rotation turns it on the spot.
            path.moveTo(-4.5, -2);
            path.lineTo(-0.5, 2);
            path.lineTo(4.5, -2);
            // Without save and restore the next arrow would start from this one's shift and
            // rotation.
            p.save();
            p.translate(c);
            p.rotate(angle);
            p.setPen(QPen(open ? kqtheme::appGreen() : kqtheme::rgb(217, 217, 217), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            p.restore();
        }
    }

private:
    PullDownMenu* m_menu;
};

// The disease groups of the buttons, in their order ("成人疾病" type 0, "儿科疾病" type 1).
QList<SingleSelectButtonView::Group> diseaseGroups(const QList<doctorsearch::DiseaseButton>& buttons) {
    QList<SingleSelectButtonView::Group> groups;
    int lastType = -1;
    for (const auto& d : buttons) {
        // A group starts whenever the type changes, so buttons of one type must come together:
        // types 0, 0, 1 give two groups, but 0, 1, 0 would give three.
        if (groups.isEmpty() || d.type != lastType) {
            groups.append({d.type == 0 ? QStringLiteral("成人疾病") : QStringLiteral("儿科疾病"), {}});
            lastType = d.type;
        }
        groups.last().buttons.append(d.title);
    }
    return groups;
}
} // namespace

PullDownMenu::PullDownMenu(const QRectF& frame, const QString& drType, bool drTypeGiven, QWidget* parent)
    : QWidget(parent),
      m_diseases(doctorsearch::diseaseButtons(drType, drTypeGiven)),
      m_cities(doctorsearch::cityTable()) {
    setObjectName(QStringLiteral("pullDownMenu"));
    platform::View::setFrame(this, frame);
    platform::View::setBackgroundColor(this, Qt::white);
    m_titles = {QStringLiteral("按地区"), QStringLiteral("筛选"), QStringLiteral("智能排序")};
    const double W = frame.width();
    for (int i = 0; i < 3; ++i) {
        auto* b = new BlockButton(this);
        b->setObjectName(QStringLiteral("menuColumn%1").arg(i));
        b->setTag(i);
        b->setTitle(m_titles.at(i));
        b->setTitleFont(ThemeFont::ThemeFont14());
        b->setTitleColor(menuGrey(100));
        b->setBackgroundImage(kqtheme::imageNamed(QStringLiteral("search_filter_background_normal")));
        b->setBackgroundImage(kqtheme::imageNamed(QStringLiteral("search_filter_background_select")),
                              platform::ControlState::Selected);
        b->setFrame(QRectF(i * W / 3, 0, W / 3, frame.height()));
        // The title and its arrow are centred together in the column.
        b->setContentEdgeInsets(platform::EdgeInsets::make(0, 0, 0, kArrowGap + kArrowWidth));
        QPointer<PullDownMenu> self(this);
        b->setActionBlock([self, i](platform::Button*) { if (self) self->buttonTap(i); });
        b->show();
        m_columns.append(b);
    }
    // Both groups start hidden as children of the menu. Since they are not rebuilt with the panel,
    // their selected buttons last from one opening to the next.
    m_levelView = new SingleSelectButtonView(kqtheme::screenWidth(), doctorsearch::levelTitles(), this);
    m_diseaseView = new SingleSelectButtonView(kqtheme::screenWidth(), diseaseGroups(m_diseases), this);
    m_levelView->hide();
    m_diseaseView->hide();
    m_decor = new MenuDecor(this);
    m_decor->setGeometry(rect());
    m_decor->show();
    m_decor->raise();
}

void PullDownMenu::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The decor covers the menu exactly, so it can paint at the points from indicatorCenter
    // without converting them.
    if (m_decor) m_decor->setGeometry(rect());
}

double PullDownMenu::titleWidth(int column) const {
    const double third = width() / 3.0;
    const double text = QFontMetricsF(ThemeFont::ThemeFont14()).horizontalAdvance(columnTitle(column));
    // Long titles are cut off at 100 or at the column less 25, whichever is smaller: a column of
    // 120 allows 95. A very narrow menu gives 0, not a negative width.
    return std::max(0.0, std::min({text, 100.0, third - 25}));
}

QPointF PullDownMenu::indicatorCenter(int column) const {
    const double third = width() / 3.0;
    // The title is centred in the column less the arrow's room (the button's content inset).
    const double titleCentre = third * column + (third - kArrowGap - kArrowWidth) / 2;
    // In a menu 360 wide with a title of 56, the first title's centre is (120 - 17) / 2 = 51.5 and
    // the arrow's is 51.5 + 28 + 8 + 4.5 = 92.
    return QPointF(titleCentre + titleWidth(column) / 2 + kArrowGap + kArrowWidth / 2, height() / 2.0 + 2);
}

int PullDownMenu::selectedDisease() const { return m_diseaseView ? m_diseaseView->selectedIndex() : -1; }
int PullDownMenu::selectedLevel() const { return m_levelView ? m_levelView->selectedIndex() : -1; }

void PullDownMenu::updateColumnLook() {
    for (int i = 0; i < m_columns.size(); ++i)
        m_columns[i]->setTitleColor(m_show && i == m_current ? kqtheme::appGreen() : menuGrey(100));
    if (m_decor) {
        m_decor->raise();
        m_decor->update();
    }
}

PullDownMenu::~PullDownMenu() {
    // The groups leave the panel first; the open and closing panels hang under another widget and
    // would stay behind if they were not deleted here.
    keepButtonGroups();
    if (m_panel) m_panel->deleteLater();
    for (const QPointer<QWidget>& p : m_closingPanels)
        if (p) p->deleteLater();
}

// Takes the button groups back from a panel that goes, unless an open panel has them already.
void PullDownMenu::keepButtonGroupsFrom(QWidget* panel) {
    for (SingleSelectButtonView* v : {m_levelView.data(), m_diseaseView.data()}) {
        // If the filter was opened again while this panel was closing, the groups already sit in
        // the newer panel and must stay there.
        if (v && panel && panel->isAncestorOf(v)) {
            v->hide();
            v->setParent(this);
        }
    }
}

void PullDownMenu::turnIndicator(int column, bool open) {
    if (column < 0 || column >= 3) return;
    const double from = m_angles[column], to = open ? 180 : 0;
    if (from == to) return;
    // Each turn takes a new number, and a running animation stops writing the angle once its
    // number is out of date. The new turn starts from the angle reached, for example from 120 back
    // to 0.
    const int turn = ++m_turns[column];
    QPointer<PullDownMenu> self(this);
    platform::Animation::run(kIndicatorSeconds, [self, column, from, to, turn](double p) {
        if (!self || self->m_turns[column] != turn) return;
        self->m_angles[column] = from + (to - from) * p;
        if (self->m_decor) self->m_decor->update();
    }, {}, this, indicatorCurve());
}

// The button groups live as long as the menu: out of a panel that goes away they come back here.
void PullDownMenu::keepButtonGroups() {
    for (SingleSelectButtonView* v : {m_levelView.data(), m_diseaseView.data()}) {
        // A parent other than the menu means that the group sits in a panel, whichever one it is.
        if (v && v->parentWidget() != this) {
            v->hide();
            v->setParent(this);
        }
    }
}

QString PullDownMenu::columnTitle(int column) const {
    return column >= 0 && column < m_titles.size() ? m_titles.at(column) : QString();
}

// The panel's city rows and selectCity both use this list, so a row number means the same city in
// both as long as m_province is unchanged.
QStringList PullDownMenu::cityNames() const {
    const QStringList provinces = doctorsearch::provinceNames();
    if (m_province < 0 || m_province >= provinces.size()) return {};
    QStringList out;
    for (const QJsonValue& v : m_cities.value(provinces.at(m_province)).toArray()) out.append(v.toString());
    if (out.isEmpty()) out.append(provinces.at(m_province));   // no city table: the province alone
    return out;
}

void PullDownMenu::setDoctorType(qint64 type, const QString& diseaseName) {
    if (m_diseaseView) m_diseaseView->setDoctorType(type, diseaseName);
}

void PullDownMenu::clearFilterSelection() {
    if (m_levelView) m_levelView->clearSelectButton();
    if (m_diseaseView) m_diseaseView->clearSelectButton();
    // Null, not merely empty: buttonTap takes two null strings to mean that no filter has been
    // confirmed.
    m_levelString = QString();
    m_diseaseString = QString();
    m_diseaseType = -1;
}

void PullDownMenu::buttonTap(int column) {
    if (column < 0 || column >= m_columns.size()) return;
    // Closing the filter panel while nothing was ever confirmed drops the unconfirmed choice.
    if (m_current == 1 && m_show && m_levelString.isNull() && m_diseaseString.isNull()) clearFilterSelection();
    // Toggles the tapped column and clears the others, so at most one is selected.
    for (int i = 0; i < m_columns.size(); ++i) m_columns[i]->setSelected(i == column ? !m_columns[i]->isSelected() : false);
    if (column == m_current && m_show) {
        closePanel();
        return;
    }
    // Turns the old column's arrow back before m_current is overwritten. The old panel is not
    // closed with an animation; buildPanel replaces it.
    if (m_show && m_current != column) turnIndicator(m_current, false);
    m_current = column;
    openPanel();
}

void PullDownMenu::openPanel() {
    m_show = true;
    buildPanel(true);
    turnIndicator(m_current, true);
    // Comes last because the colours are taken from m_show and m_current.
    updateColumnLook();
}

void PullDownMenu::closePanel() {
    m_show = false;
    for (BlockButton* b : m_columns) b->setSelected(false);
    turnIndicator(m_current, false);
    if (QPointer<QWidget> panel = m_panel) {
        // Letting go of the panel now means that a tap during the closing animation builds a new
        // one instead of reusing this one.
        m_panel = nullptr;
        // It takes no more taps; its lists shrink to the bar while the ground clears, then it goes.
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Keeps hold of the panel so the destructor can delete it if the menu goes before the
        // animation ends.
        m_closingPanels.append(panel);
        QList<QPair<QPointer<QWidget>, double>> lists;
        // Direct children only, so widgets deeper inside a list are not resized on their own. The
        // heights are noted once, as each step takes a fraction of them.
        for (QWidget* w : panel->findChildren<QWidget*>(QStringLiteral("pullDownList"), Qt::FindDirectChildrenOnly))
            lists.append({w, double(w->height())});
        QPointer<PullDownMenu> self(this);
        platform::Animation::run(kPanelSeconds, [panel, lists](double p) {
            if (!panel) return;
            setListHeights(lists, 1 - p);
            platform::View::setBackgroundColor(panel, groundColor(0.3 * (1 - p)));
        }, [self, panel] {
            if (!panel) return;
            if (self) {
                // The filter groups must be out before deleteLater, or they would be destroyed
                // along with the panel.
                self->keepButtonGroupsFrom(panel);
                self->m_closingPanels.removeAll(panel);
            }
            panel->hide();
            panel->deleteLater();
        }, panel);
    }
    updateColumnLook();
}

void PullDownMenu::dismiss() {
    // Does nothing when no panel is open, so it can be called at any time.
    if (m_show) closePanel();
}

void PullDownMenu::tapBackGround() {
    for (BlockButton* b : m_columns) b->setSelected(false);
    if (m_current >= 0 && m_current < m_columns.size() && m_show) closePanel();
}

void PullDownMenu::buildPanel(bool animated) {
    // Must come before the old panel is deleted, since the filter groups may be inside it.
    keepButtonGroups();
    // Switching columns or changing the province: the ground is dimmed already.
    const bool fadeIn = animated && !m_panel;
    if (m_panel) m_panel->deleteLater();
    // The panel reaches below the bar, and a child of the menu would be clipped to the menu's own
    // area. The menu itself is used only when it has no parent.
    QWidget* host = parentWidget() ? parentWidget() : this;
    const double W = width();
    // QRect's bottom() is the last row inside it, hence the 1: a menu at y = 64 and 44 high has
    // bottom 107, and the panel starts at 108.
    const double top = geometry().bottom() + 1;
    QPointer<PullDownMenu> menu(this);
    auto* panel = new DimmingView(host, [menu] { if (menu) menu->tapBackGround(); });
    panel->setObjectName(QStringLiteral("pullDownPanel"));
    platform::View::setBackgroundColor(panel, groundColor(fadeIn ? 0 : 0.3));
    platform::View::setFrame(panel, QRectF(0, top, W, std::max(0.0, host->height() - top)));
    m_panel = panel;
    QPointer<PullDownMenu> self(this);
    if (m_current == 0) {
        const QStringList provinces = doctorsearch::provinceNames();
        // Both lists take the height worked out from the provinces, so they end level; a longer
        // city list scrolls.
        const double h = listHeight(provinces.size(), panel->height());
        rowList(panel, QRectF(0, 0, W / 3, h), provinces, m_province, [self](int i) { if (self) self->selectProvince(i); },
                RowLook::Province);
        // No city is marked, as -1 matches no row; the chosen one shows in the column title
        // instead.
        rowList(panel, QRectF(W / 3, 0, 2 * W / 3, h), cityNames(), -1, [self](int i) { if (self) self->selectCity(i); },
                RowLook::Plain, 14);
    } else if (m_current == 2) {
        const QStringList sorts = doctorsearch::sortTitles();
        // The column title doubles as the record of the chosen order. A title that is not in the
        // list gives -1, and no row is marked.
        const int selected = int(sorts.indexOf(m_titles.at(2)));
        rowList(panel, QRectF(0, 0, W, listHeight(sorts.size(), panel->height())), sorts, selected,
                [self](int i) { if (self) self->selectSort(i); }, RowLook::Plain);
    } else {
        // The filter groups and "确认" under them grow together as one sheet.
        auto* sheet = new QWidget(panel);
        // The sheet takes the lists' name so the animations resize it as a whole; the scroll box
        // and button inside are cut off by it and keep their own sizes.
        sheet->setObjectName(QStringLiteral("pullDownList"));
        platform::View::setFrame(sheet, QRectF(0, 0, W, panel->height()));
        sheet->show();
        auto* box = new platform::ScrollView(sheet);
        box->setBackgroundColor(Qt::white);
        // Running offset: each header adds 30 and each group its own height, so at the end y is
        // the height of the whole content.
        double y = 0;
        auto header = [&](const QString& title) {
            auto* strip = new QWidget(box->contentView());
            platform::View::setBackgroundColor(strip, kqtheme::rgb(232, 236, 236));
            platform::View::setFrame(strip, QRectF(0, y, W, 30));
            auto* l = new platform::Label(strip);
            l->setText(title);
            l->setFont(ThemeFont::ThemeFont15());
            l->setTextColor(kqtheme::darkText());
            l->setFrame(QRectF(15, 0, W - 30, 30));
            l->show();
            strip->show();
            y += 30;
        };
        auto group = [&](SingleSelectButtonView* v) {
            if (!v) return;
            // Moves the group out of the menu into this box; Qt hides a widget when its parent
            // changes, so it has to be shown again.
            v->setParent(box->contentView());
            platform::View::setFrame(v, QRectF(0, y, W, v->viewHeight()));
            v->show();
            y += v->viewHeight();
        };
        header(QStringLiteral("按职称"));
        group(m_levelView);
        header(QStringLiteral("按疾病"));
        group(m_diseaseView);
        // Leaves a row for the confirm button, which stays in place while the groups scroll: a
        // panel of 500 gives a box of 456.
        const double h = std::max(0.0, panel->height() - kRowHeight);
        box->setFrame(QRectF(0, 0, W, h));
        box->setContentSize(QSizeF(W, y));
        box->show();
        auto* save = new BlockButton(sheet);
        save->setObjectName(QStringLiteral("filterSaveButton"));
        save->setTitle(QStringLiteral("确认"));
        save->setTitleColor(Qt::white);
        save->setBackgroundColor(kqtheme::appGreen());
        save->setFrame(QRectF(0, h, W, kRowHeight));
        save->setActionBlock([self](platform::Button*) { if (self) self->filterSaved(); });
        save->show();
    }
    panel->show();
    panel->raise();
    // A rebuild without animation ends here with the lists at full height.
    if (!animated) return;
    QList<QPair<QPointer<QWidget>, double>> lists;
    for (QWidget* w : panel->findChildren<QWidget*>(QStringLiteral("pullDownList"), Qt::FindDirectChildrenOnly))
        lists.append({w, double(w->height())});
    // The lists collapse only after their full heights have been noted; the other way round, each
    // would be noted as 0.
    setListHeights(lists, 0);
    QPointer<QWidget> shown(panel);
    platform::Animation::run(kPanelSeconds, [shown, lists, fadeIn](double p) {
        if (!shown) return;
        setListHeights(lists, p);
        if (fadeIn) platform::View::setBackgroundColor(shown, groundColor(0.3 * p));
    }, {}, panel);
}

void PullDownMenu::selectProvince(int index) {
    if (index < 0 || index >= doctorsearch::provinceNames().size()) return;
    m_province = index;
    // Builds the panel again with the new province's cities. Nothing is reported yet; that waits
    // for a city. The tapped row lives in the old panel, which deleteLater keeps until its action
    // has returned.
    if (m_show && m_current == 0) buildPanel(false);
}

void PullDownMenu::selectCity(int row) {
    const QStringList cities = cityNames();
    if (row < 0 || row >= cities.size()) return;
    doctorsearch::MenuChoice c;
    c.column = 0;
    c.row = row;
    // The row counts within one province's cities, so it needs the province beside it to name a
    // city.
    c.province = m_province;
    c.diseaseType = 0;
    m_titles[0] = cities.at(row);
    m_columns[0]->setTitle(m_titles.at(0));
    // Closed before the report, so the receiver already finds the menu in its closed state.
    closePanel();
    report(c);
}

void PullDownMenu::selectSort(int row) {
    const QStringList sorts = doctorsearch::sortTitles();
    if (row < 0 || row >= sorts.size()) return;
    doctorsearch::MenuChoice c;
    c.column = 2;
    c.row = row;
    c.province = m_province;
    c.diseaseType = 0;
    // Also marks this row as chosen the next time the sort panel is built.
    m_titles[2] = sorts.at(row);
    m_columns[2]->setTitle(m_titles.at(2));
    closePanel();
    report(c);
}

void PullDownMenu::selectLevelButton(int index) {
    if (m_levelView) m_levelView->selectButton(index);
}

void PullDownMenu::selectDiseaseButton(int index) {
    if (m_diseaseView) m_diseaseView->selectButton(index);
}

void PullDownMenu::filterSaved() {
    m_levelString = m_levelView ? m_levelView->saveSelectButton() : QString();
    m_diseaseString = m_diseaseView ? m_diseaseView->saveSelectButton() : QString();
    // The type is asked for only when a disease was saved; -1 stands for none. A string that is
    // not null also means that m_diseaseView exists.
    m_diseaseType = m_diseaseString.isNull() ? -1 : m_diseaseView->saveSelectButtonType();
    doctorsearch::MenuChoice c;
    c.column = 1;
    // Row and province carry no choice for this column and are set to 0; the filter is in the
    // level and disease fields.
    c.row = 0;
    c.province = 0;
    c.level = m_levelString;
    c.diseaseType = m_diseaseType;
    c.disease = m_diseaseString;
    closePanel();
    report(c);
}

void PullDownMenu::report(const doctorsearch::MenuChoice& c) {
    // With no receiver set, the choice still changes the menu's own state but goes no further.
    if (m_choice) m_choice(c);
}
