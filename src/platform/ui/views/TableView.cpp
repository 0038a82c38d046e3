/*
 * Shows a scrolling list of sections and rows while holding cell widgets just for the rows in
 * view. Counts come from the data source, heights and optional views from the delegate or data
 * source; ensureCounts and ensureOffsets cache them as running offsets, and layoutVisible turns
 * the scroll offset into a set of rows, recycling cells that left and fetching cells that arrived.
 * The cell arranges its own labels, image, accessory and swipe buttons. Selection and the open
 * swipe row are kept in the table by index path, so they do not depend on which cell shows a row.
 */
#include "platform/ui/views/TableView.h"

#include "platform/ui/views/Button.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Used as the margin on both sides of a cell, as the gap between image and text, and inside
// default section titles.
constexpr double kSideMargin = 15;
// Height of a section header or footer that has a title but no height from the delegate or the
// table.
constexpr double kAutomaticHeaderHeight = 28;
constexpr double kGroupedSpacing = 18;
// Horizontal speed at release beyond which claimedDragEnded lets the direction decide instead of
// the distance dragged.
constexpr double kFlick = 250;
// Dynamic property set on header and footer views that the table must delete itself;
// retireSupplementary only hides views without it.
const char* kTableOwnedProperty = "_kst_table_owned";
} // namespace

TableViewRowAction TableViewRowAction::make(Style style, const QString& title, std::function<void(IndexPath)> handler) {
    TableViewRowAction a;
    a.style = style;
    a.title = title;
    a.handler = std::move(handler);
    // Normal is the one grey style; every other style gets the red background.
    a.backgroundColor = style == Style::Normal ? Color::rgb(199, 199, 204) : Color::rgb(255, 59, 48);
    return a;
}

// ---- TableViewCell --------------------------------------------------------------------------

TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_style(style), m_reuseIdentifier(reuseIdentifier) {
    // Labels and image are children of this view rather than of the cell, so a swipe shifts them
    // together by moving one frame.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    resize(320, 44);
}

TableViewCell::~TableViewCell() = default;

// The label is created on first use, so asking for it is what makes the cell have one. Each later
// call returns the same label, which the content view owns.
Label* TableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setFont(Font::system(17));
        // Qt leaves a child hidden when it is added to a parent that is already visible, so it has
        // to be shown explicitly.
        m_textLabel->show();
        layoutSubviews();
    }
    return m_textLabel;
}

// Returns null for the Default style, so callers must check before use. The style also decides the
// look: a small font below the text for Subtitle, grey and right-aligned for the rest.
Label* TableViewCell::detailTextLabel() {
    if (m_style == TableViewCellStyle::Default) return nullptr;
    if (!m_detailLabel) {
        m_detailLabel = new Label(m_contentView);
        if (m_style == TableViewCellStyle::Subtitle) {
            m_detailLabel->setFont(Font::system(12));
        } else {
            m_detailLabel->setFont(Font::system(17));
            m_detailLabel->setTextColor(Color::rgb(142, 142, 147));
            m_detailLabel->setTextAlignment(Qt::AlignRight);
        }
        m_detailLabel->show();
        layoutSubviews();
    }
    return m_detailLabel;
}

ImageView* TableViewCell::imageView() {
    if (!m_imageView) {
        m_imageView = new ImageView(m_contentView);
        m_imageView->setContentMode(ContentMode::Center);
        m_imageView->show();
        // The image size decides where the text starts, so a new or removed image has to rearrange
        // the labels too.
        connect(m_imageView, &ImageView::imageChanged, this, [this] { layoutSubviews(); });
        layoutSubviews();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    m_accessory = t;
    layoutSubviews();
    update();
}

// The cell takes ownership: the view is reparented here, and a different earlier one is deleted
// later. Passing null removes the view and lets the accessory type count again.
void TableViewCell::setAccessoryView(QWidget* v) {
    if (m_accessoryView && m_accessoryView != v) m_accessoryView->deleteLater();
    m_accessoryView = v;
    if (v) {
        v->setParent(this);
        v->show();
    }
    layoutSubviews();
}

// Width taken from the right of the content view, including the side margin and a gap of 10. A
// disclosure indicator takes 8 + 15 + 10 = 33, so a 320 wide cell keeps 287 for its content. A
// custom view takes precedence over the accessory type.
double TableViewCell::accessoryWidth() const {
    if (m_accessoryView) return m_accessoryView->width() + kSideMargin + 10;
    switch (m_accessory) {
    case TableViewCellAccessoryType::DisclosureIndicator: return 8 + kSideMargin + 10;
    case TableViewCellAccessoryType::Checkmark: return 14 + kSideMargin + 10;
    case TableViewCellAccessoryType::None: break;
    }
    return 0;
}

// The animation argument is ignored; the new state appears with the next repaint.
void TableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    m_highlighted = highlighted;
    update();
}

// Clears only selection, highlight and swipe buttons. Texts, image and accessory keep the values
// of the previous row, so whoever dequeues the cell must set them again.
void TableViewCell::prepareForReuse() {
    m_selected = m_highlighted = false;
    clearEditActions();
    update();
}

// Walks up the parents, because the cell sits in the table's content view and not directly in the
// table. Returns null for a cell that is in no table.
TableView* TableViewCell::tableView() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* t = qobject_cast<TableView*>(w)) return t;
    return nullptr;
}

// Places everything by hand from the current size, accessory and swipe offset, so every setter
// that changes one of these calls it. It can run at any time because each optional child is
// checked for null.
void TableViewCell::layoutSubviews() {
    const double w = width(), h = height();
    const double cw = std::max(0.0, w - accessoryWidth());
    // A swipe offset of 50 puts the content view at x = -50, and the accessory view moves by the
    // same amount.
    View::setFrame(m_contentView, QRectF(-m_swipe, 0, cw, h));
    if (m_accessoryView)
        m_accessoryView->move(int(w - kSideMargin - m_accessoryView->width() - m_swipe),
                              (int(h) - m_accessoryView->height()) / 2);
    double x = kSideMargin;
    if (m_imageView) {
        QPixmap pm = m_imageView->image();
        // The pixmap size is in device pixels; dividing by its ratio gives layout units, so a 60
        // pixel image at ratio 2 takes 30.
        QSizeF is = pm.isNull() ? QSizeF() : QSizeF(pm.size()) / pm.devicePixelRatio();
        if (!is.isEmpty()) {
            is = is.boundedTo(QSizeF(h, h));
            View::setFrame(m_imageView, QRectF(kSideMargin, (h - is.height()) / 2, is.width(), is.height()));
            // Text begins after the image and a second margin; with a 30 wide image that is 15 +
            // 30 + 15 = 60. Without an image it stays at 15.
            x = kSideMargin + is.width() + kSideMargin;
        } else {
            m_imageView->setGeometry(0, 0, 0, 0);
        }
    }
    const double right = cw - kSideMargin;
    // A detail label that exists but is empty counts as absent, so the main text gets the full
    // height and width.
    const bool hasDetail = m_detailLabel && !m_detailLabel->text().isEmpty();
    if (m_style == TableViewCellStyle::Subtitle && hasDetail) {
        const double th = m_textLabel ? m_textLabel->sizeThatFits({right - x, 0}).height() : 0;
        const double dh = m_detailLabel->sizeThatFits({right - x, 0}).height();
        // Centres both lines as one block with a gap of 2. For h = 44, th = 20 and dh = 14, y is
        // 4: the text covers 4 to 24 and the detail 26 to 40.
        double y = (h - th - dh - 2) / 2;
        if (m_textLabel) View::setFrame(m_textLabel, QRectF(x, y, right - x, th));
        View::setFrame(m_detailLabel, QRectF(x, y + th + 2, right - x, dh));
    } else if ((m_style == TableViewCellStyle::Value1 || m_style == TableViewCellStyle::Value2) && hasDetail) {
        // The detail gets its natural width but at most 60% of the space, so a long value cannot
        // push the text out. In a 320 wide cell without image or accessory the space is 305 - 15 =
        // 290 and the cap 174, which leaves the text 305 - 174 - 8 - 15 = 108.
        const double dw = std::min(m_detailLabel->sizeThatFits({0, 0}).width(), (right - x) * 0.6);
        View::setFrame(m_detailLabel, QRectF(right - dw, 0, dw, h));
        if (m_textLabel) View::setFrame(m_textLabel, QRectF(x, 0, std::max(0.0, right - dw - 8 - x), h));
    } else {
        if (m_textLabel) View::setFrame(m_textLabel, QRectF(x, 0, std::max(0.0, right - x), h));
        if (m_detailLabel) m_detailLabel->setGeometry(0, 0, 0, 0);
    }
    if (m_actionsBar) {
        const double aw = editActionsWidth();
        // The bar starts at the right edge of the cell and is out of view at offset 0; each unit
        // of swipe brings one unit of it in.
        View::setFrame(m_actionsBar, QRectF(w - m_swipe, 0, aw, h));
        m_actionsBar->raise();
    }
}

void TableViewCell::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutSubviews();
}

void TableViewCell::mousePressEvent(QMouseEvent* e) { e->ignore(); }   // the table tracks touches

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Background, accessory and separator are painted by the cell and not by children, so they
    // need the same shift that layoutSubviews gives the content view.
    p.translate(-m_swipe, 0);
    const QRectF r(0, 0, width(), height());
    const bool showSelected = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    // Highlight during a touch and lasting selection look the same; selection style None
    // suppresses both without changing the stored state.
    const QColor bg = showSelected ? m_selectedBackground : m_background;
    if (bg.alpha() > 0) p.fillRect(r, bg);
    if (!m_accessoryView && m_accessory != TableViewCellAccessoryType::None) {
        p.setRenderHint(QPainter::Antialiasing);
        const double cx = width() - kSideMargin, cy = height() / 2;
        if (m_accessory == TableViewCellAccessoryType::DisclosureIndicator) {
            p.setPen(QPen(Color::rgb(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(cx - 7, cy - 6), QPointF(cx - 1, cy), QPointF(cx - 7, cy + 6)}));
        } else {
            p.setPen(QPen(Color::systemBlue(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(cx - 14, cy), QPointF(cx - 9, cy + 5), QPointF(cx, cy - 6)}));
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (m_separatorVisible) {
        // An inset set on the cell itself wins over the one the table assigned in
        // configureSeparator.
        const EdgeInsets in = m_ownSeparatorInset.value_or(m_separatorInset);
        // One device pixel, but not thinner than 0.5: ratio 1 gives 1, ratio 2 gives 0.5, and
        // ratio 3 also gives 0.5.
        const double line = std::max(0.5, 1.0 / std::max(1.0, devicePixelRatioF()));
        p.fillRect(QRectF(in.left, height() - line, std::max(0.0, width() - in.left - in.right), line),
                   m_separatorColor);
    }
}

// Sums the direct child buttons of the bar; this is the offset at which the row is fully open, and
// 0 when there are no actions.
double TableViewCell::editActionsWidth() const {
    if (!m_actionsBar) return 0;
    double w = 0;
    for (auto* b : m_actionsBar->findChildren<Button*>(Qt::FindDirectChildrenOnly)) w += b->width();
    return w;
}

std::vector<QAbstractButton*> TableViewCell::editActionButtons() const {
    std::vector<QAbstractButton*> out;
    if (!m_actionsBar) return out;
    // Right to left: the first action is the rightmost.
    auto buttons = m_actionsBar->findChildren<Button*>(Qt::FindDirectChildrenOnly);
    for (auto* b : buttons) out.push_back(b);
    std::sort(out.begin(), out.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() > b->x(); });
    return out;
}

// Builds the buttons but leaves the row closed, because clearEditActions resets the offset to 0;
// the caller opens it with setSwipeOffset. The callback receives the position of the action in the
// list.
void TableViewCell::setEditActions(const std::vector<TableViewRowAction>& actions, std::function<void(int)> onAction) {
    clearEditActions();
    m_actionsBar = new QWidget(this);
    const QFont font = Font::system(15);
    const QFontMetricsF fm(font);
    std::vector<double> widths;
    double total = 0;
    for (auto& a : actions) {
        // Title width plus 30 of padding, with a minimum of 74: a 40 wide title gets 74, a 60 wide
        // one gets 90.
        widths.push_back(std::max(74.0, std::ceil(fm.horizontalAdvance(a.title)) + 30));
        total += widths.back();
    }
    // Buttons are placed from the right end leftwards. With widths 74 and 90 the total is 164, so
    // the first action lands at x = 90 and the second at x = 0.
    double x = total;
    for (size_t i = 0; i < actions.size(); ++i) {
        auto* b = new Button(m_actionsBar);
        b->setTitle(actions[i].title);
        b->setTitleFont(font);
        b->setTitleColor(Color::whiteColor());
        b->setBackgroundColor(actions[i].backgroundColor);
        b->setAdjustsImageWhenHighlighted(false);
        x -= widths[i];
        View::setFrame(b, QRectF(x, 0, widths[i], height()));
        const int index = int(i);
        b->addTarget(ControlEvent::TouchUpInside, [onAction, index](Button*) { onAction(index); });
        b->show();
    }
    m_actionsBar->show();
    layoutSubviews();
}

void TableViewCell::clearEditActions() {
    m_swipe = 0;
    if (m_actionsBar) {
        m_actionsBar->hide();
        // A button of this bar may be running its click handler right now, since the handler
        // closes the row. Deferred deletion keeps the button and its captured callback alive until
        // control is back in the event loop.
        m_actionsBar->deleteLater();
        m_actionsBar = nullptr;
    }
    layoutSubviews();
}

// Only the lower bound is enforced here; claimedDragMoved limits the offset to the width of the
// actions.
void TableViewCell::setSwipeOffset(double offset) {
    m_swipe = std::max(0.0, offset);
    layoutSubviews();
    update();
}

// ---- TableView ------------------------------------------------------------------------------

TableView::TableView(TableViewStyle style, QWidget* parent) : ScrollView(parent), m_style(style) {
    setAlwaysBounceVertical(false);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(239, 239, 244) : Color::whiteColor());
    // A negative height means none was fixed, so headerHeightFor and footerHeightFor go on to the
    // title and then to the grouped spacing.
    if (style == TableViewStyle::Grouped) m_sectionHeaderHeight = m_sectionFooterHeight = -1;
}

// Both pointers are cleared before the base class and child widgets are torn down, so nothing that
// runs during that time calls into them.
TableView::~TableView() {
    m_dataSource = nullptr;
    m_delegate = nullptr;
    ScrollView::setDelegate(nullptr);
}

// Marks everything for reload but lays out at once only when visible; a hidden table catches up in
// showEvent or on the first query that needs the counts.
void TableView::setDataSource(TableViewDataSource* ds) {
    m_dataSource = ds;
    m_needsReload = true;
    if (isVisible()) layoutVisible();
}

void TableView::setDelegate(TableViewDelegate* d) {
    m_delegate = d;
    // The base class keeps its own delegate pointer for scrolling, so both have to be set
    // together.
    ScrollView::setDelegate(d);
    // The delegate supplies heights and header views, so those worked out with the previous one no
    // longer hold.
    m_needsReload = true;
    if (isVisible()) layoutVisible();
}

// These three setters invalidate only the offsets. Counts and cells stay, and layoutVisible moves
// the cells to their new places.
void TableView::setRowHeight(double h) { m_rowHeight = h; m_offsetsValid = false; layoutVisible(); }
void TableView::setSectionHeaderHeight(double h) { m_sectionHeaderHeight = h; m_offsetsValid = false; layoutVisible(); }
void TableView::setSectionFooterHeight(double h) { m_sectionFooterHeight = h; m_offsetsValid = false; layoutVisible(); }

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    m_separatorStyle = s;
    for (auto& [ip, c] : m_visible) configureSeparator(c, ip);
}

void TableView::setSeparatorColor(const QColor& c) {
    m_separatorColor = c;
    for (auto& [ip, cell] : m_visible) configureSeparator(cell, ip);
}

void TableView::setSeparatorInset(const EdgeInsets& e) {
    m_separatorInset = e;
    for (auto& [ip, c] : m_visible) configureSeparator(c, ip);
}

// Shared by table header and footer. The slot takes ownership, deletes the view it held and copies
// the height the new view has at this moment. Passing the same view again just reads its height
// anew.
void TableView::replaceEdgeView(QPointer<QWidget>& slot, double& height, QWidget* v) {
    if (slot != v) {
        if (slot) { slot->removeEventFilter(this); slot->hide(); slot->deleteLater(); }
        slot = v;
        if (v) {
            v->setParent(contentView());
            // Lets eventFilter notice when the view later changes its own height.
            v->installEventFilter(this);
            v->show();
        }
    }
    height = v ? v->height() : 0;
    updateContentSize();
    layoutVisible();
}

void TableView::setTableHeaderView(QWidget* v) { replaceEdgeView(m_tableHeader, m_tableHeaderHeight, v); }

void TableView::setTableFooterView(QWidget* v) { replaceEdgeView(m_tableFooter, m_tableFooterHeight, v); }

void TableView::setBackgroundView(QWidget* v) {
    if (m_backgroundView && m_backgroundView != v) m_backgroundView->deleteLater();
    m_backgroundView = v;
    if (v) {
        // Parented to the table and not to the content view, so it stays still behind the
        // scrolling rows; layoutVisible keeps it at the table's size.
        v->setParent(this);
        v->setGeometry(rect());
        v->lower();
        v->show();
    }
}

// Follows height changes of the table header and footer. The comparison with the stored height
// matters: layoutVisible resizes these views itself, and a resize to the known height must not
// start another round.
bool TableView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_tableHeader && m_tableHeader->height() != m_tableHeaderHeight) {
            m_tableHeaderHeight = m_tableHeader->height();
            updateContentSize();
            layoutVisible();
        } else if (watched == m_tableFooter && m_tableFooter->height() != m_tableFooterHeight) {
            m_tableFooterHeight = m_tableFooter->height();
            updateContentSize();
            layoutVisible();
        }
    }
    return ScrollView::eventFilter(watched, event);
}

// Takes the cell that was pooled last, else asks the registered factory, else returns null so the
// caller must create one. Only pooled cells go through prepareForReuse. The cell leaves the pool
// here, so the caller should hand it back from cellForRow.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
    auto it = m_pool.find(identifier);
    if (it != m_pool.end() && !it->second.empty()) {
        TableViewCell* cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto f = m_factories.find(identifier);
    if (f != m_factories.end() && f->second) return f->second();
    return nullptr;
}

void TableView::registerCell(const QString& identifier, std::function<TableViewCell*()> factory) {
    m_factories[identifier] = std::move(factory);
}

int TableView::reusePoolSize(const QString& identifier) const {
    auto it = m_pool.find(identifier);
    return it == m_pool.end() ? 0 : int(it->second.size());
}

// Takes a cell off the screen. The caller must already have removed it from m_visible, because the
// delegate is called here and may ask for the visible cells.
void TableView::enqueue(TableViewCell* cell, IndexPath ip) {
    if (m_swipeRow && *m_swipeRow == ip) m_swipeRow.reset();
    cell->hide();
    cell->setHighlighted(false);
    if (cell->isShowingEditActions() || cell->m_actionsBar) cell->clearEditActions();
    if (m_delegate) m_delegate->didEndDisplayingCell(*this, *cell, ip);
    // Without an identifier nobody could ask for the cell again, so it is deleted instead of
    // pooled.
    if (cell->reuseIdentifier().isEmpty()) cell->deleteLater();
    else m_pool[cell->reuseIdentifier()].push_back(cell);
}

void TableView::retireSupplementary(QWidget* v) {
    if (!v) return;
    v->hide();
    if (v->property(kTableOwnedProperty).toBool()) v->deleteLater();
}

void TableView::recycleAll() {
    // The map is emptied before the first enqueue, so a delegate that looks up cells in
    // didEndDisplayingCell does not find any being retired. A moved-from map has no guaranteed
    // content, hence the explicit clear.
    auto visible = std::move(m_visible);
    m_visible.clear();
    for (auto& [ip, cell] : visible) enqueue(cell, ip);
    for (auto& [s, v] : m_headers) retireSupplementary(v);
    for (auto& [s, v] : m_footers) retireSupplementary(v);
    m_headers.clear();
    m_footers.clear();
    m_pressed.reset();
    m_swipeRow.reset();
}

void TableView::reloadData() {
    m_needsReload = true;
    ensureCounts();
    layoutVisible();
    // Iterates over a copy, so a hook may add or remove hooks without disturbing the loop.
    auto hooks = m_afterReload;
    for (auto& h : hooks) if (h) h(*this);
}

// The index paths and the animation are ignored: every partial reload is a full one.
void TableView::reloadRows(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }
void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }

// Only the end of the outermost update block reloads. With a depth of 2 the first call lowers it
// to 1 and does nothing more, and the second reloads.
void TableView::endUpdates() {
    if (m_updateDepth > 0) --m_updateDepth;
    if (m_updateDepth == 0) reloadData();
}

// Refreshes the section and row counts if a reload is pending; other queries rely on it running
// first. Negative counts are taken as 0.
void TableView::ensureCounts() {
    if (!m_needsReload) return;
    // Cleared before any callback, so a data source or delegate that queries the table from inside
    // one does not start the reload again.
    m_needsReload = false;
    recycleAll();
    m_sections.clear();
    m_offsetsValid = false;
    if (!m_dataSource) {
        updateContentSize();
        return;
    }
    const int n = std::max(0, m_dataSource->numberOfSections(*this));
    m_sections.resize(size_t(n));
    for (int s = 0; s < n; ++s) m_sections[size_t(s)].rows = std::max(0, m_dataSource->numberOfRowsInSection(*this, s));
    // Rows that disappeared cannot stay selected.
    std::erase_if(m_selected, [this](const IndexPath& ip) { return !validIndexPath(ip); });
}

// Asks the delegate, then the data source, then uses the table's row height. A negative answer
// means no opinion, while 0 is a valid height that hides the row. NaN and infinity fall back to
// the table's height, as they would spoil every offset after them.
double TableView::rowHeightFor(IndexPath ip) {
    double h = m_delegate ? m_delegate->heightForRow(*this, ip) : -1;
    // One object acting as both answers once.
    if (h < 0 && m_dataSource && dynamic_cast<void*>(m_dataSource) != dynamic_cast<void*>(m_delegate))
        h = m_dataSource->heightForRow(*this, ip);
    if (h < 0 || !std::isfinite(h)) h = m_rowHeight;
    return h;
}

// First match wins: delegate, fixed table height, title, then 18 of spacing in grouped tables or 0
// in plain ones. A delegate answering 0 removes the header even if there is a title.
double TableView::headerHeightFor(int s) {
    double h = m_delegate ? m_delegate->heightForHeader(*this, s) : -1;
    if (h >= 0 && std::isfinite(h)) return h;
    if (m_sectionHeaderHeight >= 0) return m_sectionHeaderHeight;
    if (m_dataSource && !m_dataSource->titleForHeader(*this, s).isEmpty()) return kAutomaticHeaderHeight;
    return m_style == TableViewStyle::Grouped ? kGroupedSpacing : 0;
}

double TableView::footerHeightFor(int s) {
    double h = m_delegate ? m_delegate->heightForFooter(*this, s) : -1;
    if (h >= 0 && std::isfinite(h)) return h;
    if (m_sectionFooterHeight >= 0) return m_sectionFooterHeight;
    if (m_dataSource && !m_dataSource->titleForFooter(*this, s).isEmpty()) return kAutomaticHeaderHeight;
    return m_style == TableViewStyle::Grouped ? kGroupedSpacing : 0;
}

// Row offsets are worked out once per reload (and when the width changes), asking each row's
// height exactly once; finding the rows in view is then a binary search.
void TableView::ensureOffsets() {
    ensureCounts();
    if (m_offsetsValid && m_offsetsWidth == width()) return;
    // Set before the heights are asked for, so a callback that leads back here returns at once
    // instead of starting the calculation again.
    m_offsetsValid = true;
    m_offsetsWidth = width();
    double y = 0;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        Section& sec = m_sections[size_t(s)];
        sec.top = y;
        sec.header = headerHeightFor(s);
        // One entry more than there are rows: the last holds the total height, so a row's height
        // is the difference of two neighbours and an empty section still has a valid back(). Three
        // rows of 44 give 0, 44, 88, 132.
        sec.rowTops.resize(size_t(sec.rows) + 1);
        double ry = 0;
        for (int r = 0; r < sec.rows; ++r) {
            sec.rowTops[size_t(r)] = ry;
            ry += rowHeightFor({s, r});
        }
        sec.rowTops[size_t(sec.rows)] = ry;
        sec.footer = footerHeightFor(s);
        // Section tops count from the first section, without the table header. A table header that
        // changes height therefore leaves all of these values valid.
        y += sec.header + ry + sec.footer;
    }
    m_sectionsHeight = y;
    updateContentSize();
}

double TableView::sectionsTop() const { return m_tableHeaderHeight; }

void TableView::updateContentSize() {
    setContentSize(QSizeF(width(), m_tableHeaderHeight + m_sectionsHeight + m_tableFooterHeight));
}

int TableView::numberOfSections() {
    ensureCounts();
    return int(m_sections.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureCounts();
    if (section < 0 || section >= int(m_sections.size())) return 0;
    return m_sections[size_t(section)].rows;
}

// Checks against the counts as they stand and does not refresh them, which lets ensureCounts use
// it while filtering the selection. Callers that need current counts must refresh first.
bool TableView::validIndexPath(IndexPath ip) {
    return ip.section >= 0 && ip.section < int(m_sections.size()) && ip.row >= 0 &&
           ip.row < m_sections[size_t(ip.section)].rows;
}

// Result is in content coordinates. With a table header of 50, a section top of 160, a section
// header of 28 and rows of 44, row 1 starts at 50 + 160 + 28 + 44 = 282. An invalid path gives an
// empty rectangle.
QRectF TableView::rectForRow(IndexPath ip) {
    ensureOffsets();
    if (!validIndexPath(ip)) return {};
    const Section& s = m_sections[size_t(ip.section)];
    const double top = sectionsTop() + s.top + s.header + s.rowTops[size_t(ip.row)];
    return QRectF(0, top, width(), s.rowTops[size_t(ip.row) + 1] - s.rowTops[size_t(ip.row)]);
}

QRectF TableView::rectForSection(int section) {
    ensureOffsets();
    if (section < 0 || section >= int(m_sections.size())) return {};
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, sectionsTop() + s.top, width(), s.header + s.rowTops.back() + s.footer);
}

QRectF TableView::rectForHeaderInSection(int section) {
    ensureOffsets();
    if (section < 0 || section >= int(m_sections.size())) return {};
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, sectionsTop() + s.top, width(), s.header);
}

QRectF TableView::rectForFooterInSection(int section) {
    ensureOffsets();
    if (section < 0 || section >= int(m_sections.size())) return {};
    const Section& s = m_sections[size_t(section)];
    return QRectF(0, sectionsTop() + s.top + s.header + s.rowTops.back(), width(), s.footer);
}

// Takes a point in content coordinates. Returns nothing when it lies on the table header, a
// section header or footer, or below the last row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& p) {
    ensureOffsets();
    const double y = p.y() - sectionsTop();
    if (y < 0 || m_sections.empty()) return std::nullopt;
    // Finds the first section starting below y; the one before it contains the point. When empty
    // sections share a top, this picks the last of them, which is the one with any extent.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                               [](double v, const Section& s) { return v < s.top; });
    if (it == m_sections.begin()) return std::nullopt;
    --it;
    const int section = int(it - m_sections.begin());
    const double ry = y - it->top - it->header;
    if (ry < 0 || ry >= it->rowTops.back()) return std::nullopt;
    // The closing total is left out of the search so the result stays a real row. With tops 0, 44,
    // 44 and total 88, a value of 50 gives row 2 and passes over row 1, which has no height.
    auto rit = std::upper_bound(it->rowTops.begin(), it->rowTops.end() - 1, ry);
    const int row = int(rit - it->rowTops.begin()) - 1;
    if (row < 0 || row >= it->rows) return std::nullopt;
    return IndexPath{section, row};
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [ip, c] : m_visible)
        if (c == cell) return ip;
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath ip) const {
    auto it = m_visible.find(ip);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (auto& [ip, c] : m_visible) out.push_back(c);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (auto& [ip, c] : m_visible) out.push_back(ip);
    return out;
}

QWidget* TableView::headerViewForSection(int section) const {
    auto it = m_headers.find(section);
    return it == m_headers.end() ? nullptr : it->second.data();
}

// Copies the table's separator settings into the cell, so it must run again whenever they change
// or a cell is given to another row.
void TableView::configureSeparator(TableViewCell* cell, IndexPath ip) {
    bool visible = m_separatorStyle == TableViewCellSeparatorStyle::SingleLine;
    EdgeInsets inset = m_separatorInset;
    if (visible && ip.section < int(m_sections.size()) && ip.row == m_sections[size_t(ip.section)].rows - 1 &&
        m_style == TableViewStyle::Grouped)
        inset.left = 0;   // the last row of a group closes it across the full width
    cell->m_separatorVisible = visible;
    cell->m_separatorInset = inset;
    cell->m_separatorColor = m_separatorColor;
    cell->update();
}

// Gets the cell for a row and makes sure it is in neither m_visible nor a pool before the caller
// registers it.
TableViewCell* TableView::makeCell(IndexPath ip) {
    TableViewCell* cell = m_dataSource ? m_dataSource->cellForRow(*this, ip) : nullptr;
    if (!cell) cell = new TableViewCell(TableViewCellStyle::Default, QString());
    // A cell handed back while still on screen for another row would be shown twice: take it off.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        if (it->second == cell) { m_visible.erase(it); break; }
    }
    // A data source may return a cell it kept itself without dequeuing it. Left in the pool, it
    // could be handed out for a second row while still on screen.
    for (auto& [id, pool] : m_pool) std::erase(pool, cell);
    if (cell->parentWidget() != contentView()) cell->setParent(contentView());
    return cell;
}

QWidget* TableView::makeDefaultHeaderFooter(const QString& title, bool header) {
    auto* v = new QWidget;
    auto* label = new Label(v);
    label->setText(title);
    if (m_style == TableViewStyle::Plain) {
        View::setBackgroundColor(v, Color::rgb(247, 247, 247));
        label->setFont(Font::boldSystem(15));
        label->setTextColor(Color::rgb(51, 51, 51));
    } else {
        label->setFont(Font::system(13));
        label->setTextColor(Color::rgb(109, 109, 114));
    }
    label->setObjectName(header ? QStringLiteral("headerTitle") : QStringLiteral("footerTitle"));
    // The label follows the view's size.
    struct Follow : QObject {
        Label* l;
        explicit Follow(Label* label, QObject* parent) : QObject(parent), l(label) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                auto* w = static_cast<QWidget*>(o);
                // A 320 wide view gives the label x = 15 and width 290; the width does not go
                // below 0 for very narrow views.
                View::setFrame(l, QRectF(kSideMargin, 0, std::max(0, w->width() - 2 * int(kSideMargin)), w->height()));
            }
            return false;
        }
    };
    // The filter is a child of the view it watches and is destroyed with it.
    v->installEventFilter(new Follow(label, v));
    return v;
}

// Brings the widgets in line with the scroll offset: works out the rows and sections in view,
// recycles what left, fetches what arrived, then places headers and footers. It runs on every
// scroll step, so work on rows that stay is kept small.
void TableView::layoutVisible() {
    // Setting the content size or calling the delegate can lead back here through
    // contentOffsetDidChange; the nested call is dropped because the maps are being changed.
    if (m_inLayout) return;
    m_inLayout = true;
    ensureOffsets();
    if (m_backgroundView) m_backgroundView->setGeometry(rect());
    const double w = width();
    if (m_tableHeader) View::setFrame(m_tableHeader, QRectF(0, 0, w, m_tableHeaderHeight));
    if (m_tableFooter)
        View::setFrame(m_tableFooter, QRectF(0, m_tableHeaderHeight + m_sectionsHeight, w, m_tableFooterHeight));

    const double top = contentOffset().y(), bottom = top + height();
    // Both lists are filled in ascending order, which the binary searches further down depend on.
    std::vector<IndexPath> rows;
    std::vector<int> sections;
    if (width() > 0 && height() > 0 && !m_sections.empty()) {
        // From here on positions count from the first section, like Section::top, so the table
        // header is subtracted.
        const double y0 = top - sectionsTop(), y1 = bottom - sectionsTop();
        auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y0,
                                   [](double v, const Section& s) { return v < s.top; });
        if (it != m_sections.begin()) --it;
        for (; it != m_sections.end() && it->top < y1; ++it) {
            const int s = int(it - m_sections.begin());
            const double sectionEnd = it->top + it->header + it->rowTops.back() + it->footer;
            if (sectionEnd <= y0) continue;
            sections.push_back(s);
            const double base = it->top + it->header;
            // Finds the last row starting at or above the top edge. With y0 = 100, a base of 28
            // and rows of 44, the value 72 lies between 44 and 88, so r = 1, the row covering 72
            // to 116.
            auto rit = std::upper_bound(it->rowTops.begin(), it->rowTops.end() - 1, y0 - base);
            int r = std::max(0, int(rit - it->rowTops.begin()) - 1);
            for (; r < it->rows && base + it->rowTops[size_t(r)] < y1; ++r) {
                const double rh = it->rowTops[size_t(r) + 1] - it->rowTops[size_t(r)];
                // Rows without height get no cell, and a row ending exactly at the top edge is
                // already out of view.
                if (rh <= 0 || base + it->rowTops[size_t(r) + 1] <= y0) continue;
                rows.push_back({s, r});
            }
        }
    }

    // Rows that left the screen go back to the pool first, so that new rows can reuse them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!std::binary_search(rows.begin(), rows.end(), it->first)) {
            // This copies the pair, so path and cell remain usable after the entry is erased.
            // Erasing comes first because enqueue calls the delegate.
            auto [ip, cell] = *it;
            it = m_visible.erase(it);
            enqueue(cell, ip);
        } else {
            ++it;
        }
    }
    for (const IndexPath& ip : rows) {
        const QRectF r = rectForRow(ip);
        auto found = m_visible.find(ip);
        if (found != m_visible.end()) {
            // While scrolling, a row keeps its place in the content view, so the comparison avoids
            // setting the same frame at each step.
            if (found->second->geometry() != r.toRect()) View::setFrame(found->second, r);
            continue;
        }
        TableViewCell* cell = makeCell(ip);
        m_visible[ip] = cell;
        View::setFrame(cell, r);
        configureSeparator(cell, ip);
        // Cells come back from the pool unselected, so the state has to be restored from the
        // table's list each time a row appears.
        cell->setSelected(std::find(m_selected.begin(), m_selected.end(), ip) != m_selected.end());
        // A reused cell often has the right size already and gets no resize event, yet its texts
        // have changed, so the layout is run explicitly.
        cell->layoutSubviews();
        cell->show();
        if (m_delegate) m_delegate->willDisplayCell(*this, *cell, ip);
    }

    // Section headers and footers; in plain tables the header of the top section stays pinned
    // until the next section pushes it away.
    auto place = [&](std::map<int, QPointer<QWidget>>& views, bool header) {
        for (auto it = views.begin(); it != views.end();) {
            if (!std::binary_search(sections.begin(), sections.end(), it->first)) {
                retireSupplementary(it->second);
                it = views.erase(it);
            } else {
                ++it;
            }
        }
        for (int s : sections) {
            const Section& sec = m_sections[size_t(s)];
            const double h = header ? sec.header : sec.footer;
            // A height of 0 means no header or footer, and the delegate is not asked for a view.
            if (h <= 0) continue;
            QRectF r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            if (m_style == TableViewStyle::Plain && header) {
                const double sectionBottom = sectionsTop() + sec.top + sec.header + sec.rowTops.back() + sec.footer;
                // The header sticks to the top edge but cannot leave its section. For a section
                // from 0 to 204 with a header of 28, offset 100 puts it at 100, while offset 190
                // puts it at 204 - 28 = 176, so 14 of it has been pushed out.
                r.moveTop(std::min(std::max(r.top(), top), sectionBottom - h));
            }
            // A section can be in view while its header or footer is not, so each is checked and
            // retired separately.
            if (r.bottom() <= top || r.top() >= bottom) {
                auto it = views.find(s);
                if (it != views.end()) { retireSupplementary(it->second); views.erase(it); }
                continue;
            }
            QPointer<QWidget>& v = views[s];
            if (!v) {
                QWidget* made = nullptr;
                if (m_delegate) made = header ? m_delegate->viewForHeader(*this, s) : m_delegate->viewForFooter(*this, s);
                // A view handed over without a parent becomes the table's and is deleted once it
                // leaves the screen, so the delegate must not keep it. A view that already has a
                // parent is only hidden.
                if (made && !made->parentWidget()) made->setProperty(kTableOwnedProperty, true);
                if (!made && m_dataSource) {
                    const QString title = header ? m_dataSource->titleForHeader(*this, s) : m_dataSource->titleForFooter(*this, s);
                    if (!title.isEmpty()) {
                        made = makeDefaultHeaderFooter(title, header);
                        made->setProperty(kTableOwnedProperty, true);
                    }
                }
                if (!made) {
                    // Looking up views[s] has already inserted an empty entry; it is removed so
                    // the map holds only sections that have a view.
                    views.erase(s);
                    continue;
                }
                made->setParent(contentView());
                v = made;
            }
            View::setFrame(v, r);
            v->show();
            // Cells created later would otherwise lie above a pinned header.
            v->raise();
        }
    };
    place(m_headers, true);
    place(m_footers, false);
    m_inLayout = false;
}

void TableView::contentOffsetDidChange() { layoutVisible(); }

// Row heights may depend on the width, so offsets worked out for another width are dropped;
// rectForRow then recalculates them when the visible cells are placed again.
void TableView::boundsSizeDidChange() {
    if (m_offsetsValid && m_offsetsWidth != width()) m_offsetsValid = false;
    updateContentSize();
    for (auto& [ip, cell] : m_visible) View::setFrame(cell, rectForRow(ip));
}

void TableView::showEvent(QShowEvent* e) {
    ScrollView::showEvent(e);
    layoutVisible();
}

void TableView::scrollToRow(IndexPath ip, TableViewScrollPosition position, bool animated) {
    ensureOffsets();
    if (!validIndexPath(ip)) return;
    const QRectF r = rectForRow(ip);
    // In plain tables the pinned header covers the top of the view, so a row must stop below it to
    // be seen in full.
    const double pinned = m_style == TableViewStyle::Plain ? m_sections[size_t(ip.section)].header : 0;
    const double h = height();
    double y = contentOffset().y();
    switch (position) {
    case TableViewScrollPosition::Top: y = r.top() - pinned; break;
    case TableViewScrollPosition::Middle: y = r.center().y() - h / 2; break;
    case TableViewScrollPosition::Bottom: y = r.bottom() - h; break;
    case TableViewScrollPosition::None:
        // Moves as little as possible. With offset 100, height 400 and a row from 480 to 524, the
        // bottom passes 500, so y becomes 124; a row already in full view leaves the offset alone.
        if (r.top() - pinned < y) y = r.top() - pinned;
        else if (r.bottom() > y + h) y = r.bottom() - h;
        break;
    }
    setContentOffset(clampOffset(QPointF(contentOffset().x(), y)), animated);
}

// Selection from code: unlike selectFromTouch it does not call didSelectRow or didDeselectRow.
// Null clears the selection, and an invalid path changes nothing.
void TableView::selectRow(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
    ensureCounts();
    if (!ip) {
        // A copy is needed because deselectRow removes entries from m_selected during the loop.
        auto selected = m_selected;
        for (auto& s : selected) deselectRow(s, animated);
        return;
    }
    if (!validIndexPath(*ip)) return;
    if (!m_allowsMultipleSelection) {
        auto selected = m_selected;
        for (auto& s : selected) if (s != *ip) deselectRow(s, animated);
    }
    if (std::find(m_selected.begin(), m_selected.end(), *ip) == m_selected.end()) m_selected.push_back(*ip);
    if (auto* c = cellForRowAtIndexPath(*ip)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(*ip, position, animated);
}

void TableView::deselectRow(IndexPath ip, bool animated) {
    std::erase(m_selected, ip);
    if (auto* c = cellForRowAtIndexPath(ip)) c->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (m_selected.empty()) return std::nullopt;
    // The list is in order of selection, so the smallest path is searched for rather than taking
    // the first entry.
    return *std::min_element(m_selected.begin(), m_selected.end());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    auto out = m_selected;
    std::sort(out.begin(), out.end());
    return out;
}

// Selection by tap, which reports each change to the delegate. In single selection, tapping the
// selected row again keeps it and calls didSelectRow once more.
void TableView::selectFromTouch(IndexPath ip) {
    // The delegate may delete the table inside didDeselectRow; the guard then turns null and the
    // loop ends before touching any member.
    QPointer<TableView> guard(this);
    if (!m_allowsMultipleSelection) {
        auto selected = m_selected;
        for (auto& s : selected) {
            if (s == ip) continue;
            deselectRow(s);
            if (m_delegate) m_delegate->didDeselectRow(*this, s);
            if (!guard) return;
        }
    } else if (std::find(m_selected.begin(), m_selected.end(), ip) != m_selected.end()) {
        // Multiple selection: a second tap takes a row out.
        deselectRow(ip);
        if (m_delegate) m_delegate->didDeselectRow(*this, ip);
        return;
    }
    if (std::find(m_selected.begin(), m_selected.end(), ip) == m_selected.end()) m_selected.push_back(ip);
    if (auto* c = cellForRowAtIndexPath(ip)) c->setSelected(true);
    if (m_delegate) m_delegate->didSelectRow(*this, ip);
}

// Remembers and highlights the row under the finger. The position is relative to the view, so the
// scroll offset is added. With a row swiped open no press is recorded, since the coming tap only
// closes it.
void TableView::touchBegan(const QPointF& pos) {
    m_pressed.reset();
    if (m_swipeRow || !m_allowsSelection) return;
    auto ip = indexPathForRowAtPoint(pos + contentOffset());
    if (!ip) return;
    m_pressed = ip;
    TableViewCell* c = cellForRowAtIndexPath(*ip);
    // Suppressing the highlight through the selection style does not cancel the press, so such a
    // row can still be selected.
    if (c && c->selectionStyle() != TableViewCellSelectionStyle::None &&
        (!m_delegate || m_delegate->shouldHighlightRow(*this, *ip)))
        c->setHighlighted(true);
}

void TableView::touchCancelled() {
    if (m_pressed)
        if (auto* c = cellForRowAtIndexPath(*m_pressed)) c->setHighlighted(false);
    m_pressed.reset();
}

void TableView::touchTapped(const QPointF& pos) {
    if (m_swipeRow) {   // a tap anywhere closes the open row and selects nothing
        hideEditActions();
        m_pressed.reset();
        return;
    }
    // Copied first, because touchCancelled clears m_pressed along with the highlight.
    auto pressed = m_pressed;
    touchCancelled();
    if (!m_allowsSelection || !pressed) return;
    auto ip = indexPathForRowAtPoint(pos + contentOffset());
    // The finger may have moved or the content shifted since the press; only a tap ending on the
    // same row selects.
    if (!ip || *ip != *pressed) return;
    if (m_delegate && !m_delegate->shouldHighlightRow(*this, *ip)) return;
    selectFromTouch(*ip);
}

// Collects the swipe actions of a row; an empty result means it cannot be swiped. The delegate's
// own actions come first, and if it has none a single delete action is made that calls
// commitEditing on the data source.
std::vector<TableViewRowAction> TableView::actionsFor(IndexPath ip) {
    if (!m_dataSource || !validIndexPath(ip) || !m_dataSource->canEditRow(*this, ip)) return {};
    std::vector<TableViewRowAction> actions;
    if (m_delegate) actions = m_delegate->editActionsForRow(*this, ip);
    if (actions.empty()) {
        const QString title = m_delegate ? m_delegate->titleForDeleteConfirmationButton(*this, ip) : QStringLiteral("删除");
        QPointer<TableView> self(this);
        actions.push_back(TableViewRowAction::make(TableViewRowAction::Style::Destructive, title, [self](IndexPath p) {
            if (self && self->m_dataSource)
                self->m_dataSource->commitEditing(*self, TableViewCellEditingStyle::Delete, p);
        }));
    }
    return actions;
}

// Opens a row fully, closing any other first so that at most one is open. Fails for rows without a
// cell on screen or without actions.
bool TableView::showEditActions(IndexPath ip) {
    hideEditActions();
    TableViewCell* cell = cellForRowAtIndexPath(ip);
    if (!cell) return false;
    auto actions = actionsFor(ip);
    if (actions.empty()) return false;
    QPointer<TableView> self(this);
    cell->setEditActions(actions, [self, actions, ip](int index) {
        if (!self) return;
        // Closes the row before the handler runs, as the handler may reload or delete the table;
        // for the same reason the handler is the last thing called, from the captured copy of the
        // actions.
        self->hideEditActions();
        if (index >= 0 && index < int(actions.size()) && actions[size_t(index)].handler)
            actions[size_t(index)].handler(ip);
    });
    cell->setSwipeOffset(cell->editActionsWidth());
    m_swipeRow = ip;
    return true;
}

void TableView::hideEditActions() {
    if (!m_swipeRow) return;
    if (auto* c = cellForRowAtIndexPath(*m_swipeRow)) c->clearEditActions();
    m_swipeRow.reset();
}

// Decides whether a drag belongs to the swipe actions; returning true claims it. With no row open,
// only a leftward drag on a row that has actions qualifies.
bool TableView::claimDrag(const QPointF& start, const QPointF& delta) {
    // Sideways movement must exceed vertical by more than 20%: (-13, 10) counts as horizontal
    // since 13 > 12, while (-12, 10) does not.
    const bool horizontal = std::abs(delta.x()) > std::abs(delta.y()) * 1.2;
    auto ip = indexPathForRowAtPoint(start + contentOffset());
    if (m_swipeRow) {
        if (horizontal && ip && *ip == *m_swipeRow) {
            TableViewCell* c = cellForRowAtIndexPath(*ip);
            // The drag continues from the current offset, so an already open row does not jump
            // when touched again.
            m_swipeBase = c ? c->swipeOffset() : 0;
            return c != nullptr;
        }
        hideEditActions();
        return horizontal;   // a sideways drag elsewhere only closes the open row
    }
    if (!horizontal || delta.x() >= 0 || !ip) return false;
    if (!showEditActions(*ip)) return false;
    // showEditActions has opened the row fully; it is set back to 0 so that the row follows the
    // finger from the closed position.
    if (auto* c = cellForRowAtIndexPath(*ip)) c->setSwipeOffset(0);
    m_swipeBase = 0;
    return true;
}

void TableView::claimedDragMoved(const QPointF& delta) {
    if (!m_swipeRow) return;
    TableViewCell* c = cellForRowAtIndexPath(*m_swipeRow);
    if (!c) return;
    // Leftward movement is negative, so subtracting it opens the row: base 0 and delta -50 give
    // 50, base 74 and delta 30 give 44. The result stays between closed and fully open.
    c->setSwipeOffset(qBound(0.0, m_swipeBase - delta.x(), c->editActionsWidth()));
}

// Settles the row fully open or closed. Without a flick the halfway point decides: with actions
// 148 wide, an offset of 80 opens and 74 closes.
void TableView::claimedDragEnded(const QPointF&, const QPointF& velocity) {
    if (!m_swipeRow) return;
    TableViewCell* c = cellForRowAtIndexPath(*m_swipeRow);
    if (!c) { m_swipeRow.reset(); return; }
    const double full = c->editActionsWidth();
    bool open = c->swipeOffset() > full / 2;
    if (velocity.x() > kFlick) open = true;          // flicked left
    else if (velocity.x() < -kFlick) open = false;   // flicked right
    if (open) c->setSwipeOffset(full);
    else hideEditActions();
}

} // namespace platform
