/*
 * Lays out sections of items in lines, as a flow, and keeps widgets only for the part that is
 * scrolled into view. ensureLayout() asks the data source for counts and the delegate for sizes
 * and caches the frames; layoutVisible() compares those frames with the scroll offset, recycles
 * cells that left and fetches cells that came in. Recycled cells wait in m_pool until
 * dequeueReusableCell() hands them out again. Two flags drive the work: m_needsReload throws away
 * counts and cells, while a cleared m_layoutValid only has the frames measured again. Touches are
 * matched to items through the same cached frames.
 */
#include "platform/ui/views/CollectionView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Set on header and footer views that arrived without a parent. The collection deletes those when
// they leave; others are only hidden.
const char* kCollectionOwnedProperty = "_kst_collection_owned";

// The layout works along two axes: "main" (the scroll direction) and "cross".
struct Axes {
    // True when the main axis is y, so that the layout code below can serve both scroll directions
    // without branching.
    bool vertical;
    double main(const QSizeF& s) const { return vertical ? s.height() : s.width(); }
    double cross(const QSizeF& s) const { return vertical ? s.width() : s.height(); }
    // rect(10, 200, 50, 80) gives x 10, y 200, 50 wide and 80 high when vertical, and x 200, y 10,
    // 80 wide and 50 high when horizontal.
    QRectF rect(double crossPos, double mainPos, double crossLen, double mainLen) const {
        return vertical ? QRectF(crossPos, mainPos, crossLen, mainLen) : QRectF(mainPos, crossPos, mainLen, crossLen);
    }
    double mainStart(const EdgeInsets& e) const { return vertical ? e.top : e.left; }
    double mainEnd(const EdgeInsets& e) const { return vertical ? e.bottom : e.right; }
    double crossStart(const EdgeInsets& e) const { return vertical ? e.left : e.top; }
    double crossEnd(const EdgeInsets& e) const { return vertical ? e.right : e.bottom; }
    double mainOf(const QRectF& r) const { return vertical ? r.top() : r.left(); }
    double mainEndOf(const QRectF& r) const { return vertical ? r.bottom() : r.right(); }
};
} // namespace

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier), m_contentView(new QWidget(this)) {
    m_contentView->setObjectName(QStringLiteral("contentView"));
}

void CollectionViewCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a visible selected background, a selected or highlighted cell keeps its normal one.
    QColor c = (m_selected || m_highlighted) && m_selectedBackground.alpha() > 0 ? m_selectedBackground : m_background;
    if (c.alpha() > 0) p.fillRect(rect(), c);
}

void CollectionViewCell::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_contentView->setGeometry(rect());
}

// An ignored press travels on to the parent widget instead of ending here; the collection works
// out the touched item from the position.
void CollectionViewCell::mousePressEvent(QMouseEvent* e) { e->ignore(); }

CollectionView::CollectionView(const CollectionViewFlowLayout& layout, QWidget* parent)
    : ScrollView(parent), m_layout(layout) {}

CollectionView::~CollectionView() {
    // Cleared first, so that nothing run during the rest of the destruction calls out to a data
    // source or delegate that may already be gone.
    m_dataSource = nullptr;
    m_delegate = nullptr;
    ScrollView::setDelegate(nullptr);
}

void CollectionView::setDataSource(CollectionViewDataSource* ds) {
    m_dataSource = ds;
    m_needsReload = true;
    // While hidden, only the flag is set; showEvent() does the work later.
    if (isVisible()) layoutVisible();
}

void CollectionView::setDelegate(CollectionViewDelegate* d) {
    m_delegate = d;
    ScrollView::setDelegate(d);
    // The delegate supplies sizes, insets and spacings, so the frames are stale, but the item
    // counts and cells can stay.
    m_layoutValid = false;
    if (isVisible()) layoutVisible();
}

void CollectionView::setCollectionViewLayout(const CollectionViewFlowLayout& layout) {
    m_layout = layout;
    m_layoutValid = false;
    layoutVisible();
}

void CollectionView::registerCell(const QString& identifier, std::function<CollectionViewCell*()> factory) {
    m_factories[identifier] = std::move(factory);
}

// Tries the pool, then the registered factory, then a plain cell, so the result is not null. Only
// pooled cells get prepareForReuse(), since the others are new.
CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, IndexPath) {
    auto it = m_pool.find(identifier);
    if (it != m_pool.end() && !it->second.empty()) {
        CollectionViewCell* c = it->second.back();
        it->second.pop_back();
        c->prepareForReuse();
        return c;
    }
    auto f = m_factories.find(identifier);
    if (f != m_factories.end() && f->second) {
        if (CollectionViewCell* c = f->second()) return c;
    }
    return new CollectionViewCell(identifier);
}

int CollectionView::reusePoolSize(const QString& identifier) const {
    auto it = m_pool.find(identifier);
    return it == m_pool.end() ? 0 : int(it->second.size());
}

void CollectionView::enqueue(CollectionViewCell* cell, IndexPath) {
    cell->hide();
    cell->setHighlighted(false);
    // A cell without an identifier could not be asked for again, so it is deleted, and later
    // rather than at once because its own event handler may still be running.
    if (cell->reuseIdentifier().isEmpty()) cell->deleteLater();
    else m_pool[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::recycleAll() {
    // Moved out first, so m_visible is already empty while the cells are being put away.
    auto visible = std::move(m_visible);
    m_visible.clear();
    for (auto& [ip, c] : visible) enqueue(c, ip);
    for (auto& [k, v] : m_supplementary) {
        if (!v) continue;
        v->hide();
        if (v->property(kCollectionOwnedProperty).toBool()) v->deleteLater();
    }
    m_supplementary.clear();
    // After a reload the pressed path may name a different item or none.
    m_pressed.reset();
}

void CollectionView::reloadData() {
    // When called from within a layout pass, layoutVisible() returns at once and the flag stays
    // set for the next pass.
    m_needsReload = true;
    layoutVisible();
}

void CollectionView::ensureLayout() {
    if (m_needsReload) {
        m_needsReload = false;
        recycleAll();
        m_layoutValid = false;
        m_sections.clear();
        const int n = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
        m_sections.resize(size_t(n));
        for (int s = 0; s < n; ++s)
            m_sections[size_t(s)].frames.resize(size_t(std::max(0, m_dataSource->numberOfItemsInSection(*this, s))));
        // Selection is kept by position, not by item: paths that still exist stay selected after a
        // reload, whatever they now show, and the rest are dropped.
        std::erase_if(m_selected, [this](const IndexPath& ip) {
            return ip.section < 0 || ip.section >= int(m_sections.size()) || ip.row < 0 ||
                   ip.row >= int(m_sections[size_t(ip.section)].frames.size());
        });
    }
    if (m_layoutValid) return;
    // Set before the delegate is asked for sizes, so a delegate that calls
    // numberOfItemsInSection() or frameForItem() in its answer does not start this pass again.
    m_layoutValid = true;
    const Axes ax{vertical()};
    const double crossExtent = ax.cross(QSizeF(size()));
    double pos = 0;   // along the main axis
    for (int s = 0; s < int(m_sections.size()); ++s) {
        Section& sec = m_sections[size_t(s)];
        const double start = pos;
        QSizeF hs = m_delegate ? m_delegate->referenceSizeForHeader(*this, s) : QSizeF();
        // An invalid size means the delegate has no answer, and the layout's own size is used. A
        // size of 0 x 0 is valid and gives the section no header.
        if (!hs.isValid()) hs = m_layout.headerReferenceSize;
        sec.header = ax.rect(0, pos, crossExtent, std::max(0.0, ax.main(hs)));
        pos += std::max(0.0, ax.main(hs));
        EdgeInsets inset = m_layout.sectionInset;
        if (m_delegate) if (auto i = m_delegate->insetForSection(*this, s)) inset = *i;
        double lineSpacing = m_delegate ? m_delegate->minimumLineSpacingForSection(*this, s) : -1;
        // A negative spacing likewise means no answer; zero is a real value.
        if (lineSpacing < 0) lineSpacing = m_layout.minimumLineSpacing;
        double itemSpacing = m_delegate ? m_delegate->minimumInteritemSpacingForSection(*this, s) : -1;
        if (itemSpacing < 0) itemSpacing = m_layout.minimumInteritemSpacing;
        pos += ax.mainStart(inset);
        const double crossStart = ax.crossStart(inset);
        const double available = std::max(0.0, crossExtent - crossStart - ax.crossEnd(inset));
        const int count = int(sec.frames.size());
        // Each item records the end and start of its line. The ends never decrease within a
        // section, which the binary searches in layoutVisible() and indexPathForItemAtPoint()
        // depend on.
        sec.lineEnd.assign(size_t(count), 0);
        sec.lineStart.assign(size_t(count), 0);
        int i = 0;
        bool firstLine = true;
        std::vector<QSizeF> line;
        while (i < count) {
            // Fill one line.
            line.clear();
            double used = 0;
            int j = i;
            // Takes items while they fit. With 300 available, items of 90 and a spacing of 10,
            // three use 290 and a fourth would need 390, so it starts the next line. The first
            // item is taken even when it is too wide; without that the outer loop would not
            // advance. The 0.01 absorbs rounding in sums such as three thirds of the width.
            while (j < count) {
                QSizeF is = m_delegate ? m_delegate->sizeForItem(*this, {s, j}) : QSizeF();
                if (!is.isValid() || is.width() < 0 || is.height() < 0) is = m_layout.itemSize;
                const double need = ax.cross(is) + (line.empty() ? 0 : itemSpacing);
                if (!line.empty() && used + need > available + 0.01) break;
                used += need;
                line.push_back(is);
                ++j;
            }
            if (!firstLine) pos += lineSpacing;
            firstLine = false;
            double lineMain = 0;
            double sumCross = 0;
            for (auto& is : line) { lineMain = std::max(lineMain, ax.main(is)); sumCross += ax.cross(is); }
            // Full lines spread their items across the width; the last line keeps the spacing.
            double spacing = itemSpacing;
            // Items left over mean that this is not the last line. In the example above, (300 -
            // 270) / 2 = 15 replaces the spacing of 10, so the third item ends at the right edge.
            if (line.size() > 1 && j < count) spacing = (available - sumCross) / double(line.size() - 1);
            double c = crossStart;
            for (size_t k = 0; k < line.size(); ++k) {
                const QSizeF& is = line[k];
                // Items are centred in their line along the main axis: one 40 high in a line of 60
                // starts 10 below the line's start.
                sec.frames[size_t(i) + k] = ax.rect(c, pos + (lineMain - ax.main(is)) / 2, ax.cross(is), ax.main(is));
                sec.lineEnd[size_t(i) + k] = pos + lineMain;
                sec.lineStart[size_t(i) + k] = pos;
                c += ax.cross(is) + spacing;
            }
            pos += lineMain;
            i = j;
        }
        pos += ax.mainEnd(inset);
        QSizeF fs = m_delegate ? m_delegate->referenceSizeForFooter(*this, s) : QSizeF();
        if (!fs.isValid()) fs = m_layout.footerReferenceSize;
        sec.footer = ax.rect(0, pos, crossExtent, std::max(0.0, ax.main(fs)));
        pos += std::max(0.0, ax.main(fs));
        // Covers header, insets, lines and footer, so consecutive sections meet without a gap and
        // a whole section can be skipped by its bounds.
        sec.bounds = ax.rect(0, start, crossExtent, pos - start);
    }
    // The cross size equals the view's own, so the content extends beyond the view only along the
    // main axis.
    setContentSize(vertical() ? QSizeF(width(), pos) : QSizeF(pos, height()));
}

void CollectionView::layoutVisible() {
    // Callbacks made below may ask for a layout again, and a nested pass would change m_visible
    // under the loops. Any return added further down has to clear the flag first, or layout stops
    // for good.
    if (m_inLayout) return;
    m_inLayout = true;
    ensureLayout();
    const Axes ax{vertical()};
    // The visible range runs from lo to hi; a frame that only touches one of these edges does not
    // count as visible.
    const double lo = vertical() ? contentOffset().y() : contentOffset().x();
    const double hi = lo + (vertical() ? height() : width());
    std::vector<IndexPath> items;
    std::vector<std::pair<int, int>> supplementary;
    if (width() > 0 && height() > 0) {
        for (int s = 0; s < int(m_sections.size()); ++s) {
            const Section& sec = m_sections[size_t(s)];
            // Sections lie in order along the main axis, so those before the range are skipped and
            // the first one past it ends the search.
            if (ax.mainEndOf(sec.bounds) <= lo) continue;
            if (ax.mainOf(sec.bounds) >= hi) break;
            if (sec.header.isValid() && !sec.header.isEmpty() && ax.mainEndOf(sec.header) > lo && ax.mainOf(sec.header) < hi)
                supplementary.push_back({s, 0});
            if (sec.footer.isValid() && !sec.footer.isEmpty() && ax.mainEndOf(sec.footer) > lo && ax.mainOf(sec.footer) < hi)
                supplementary.push_back({s, 1});
            // Finds the first item whose line ends past lo. With line ends 100, 100, 210, 210 and
            // lo at 100, the search starts at index 2.
            auto it = std::upper_bound(sec.lineEnd.begin(), sec.lineEnd.end(), lo);
            for (size_t k = size_t(it - sec.lineEnd.begin()); k < sec.frames.size(); ++k) {
                const QRectF& f = sec.frames[k];
                // Tested by the line's start and not the item's: a short item centred in a tall
                // line can begin past hi while a taller neighbour after it is still in view.
                if (sec.lineStart[k] >= hi) break;
                if (ax.mainEndOf(f) > lo && ax.mainOf(f) < hi && !f.isEmpty()) items.push_back({s, int(k)});
            }
        }
    }
    // Cells that left go to the pool before new ones are requested, so the data source can reuse
    // them in this same pass. The binary search works because items was filled in section and row
    // order.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!std::binary_search(items.begin(), items.end(), it->first)) {
            auto [ip, c] = *it;
            it = m_visible.erase(it);
            enqueue(c, ip);
        } else {
            ++it;
        }
    }
    for (const IndexPath& ip : items) {
        const QRectF f = m_sections[size_t(ip.section)].frames[size_t(ip.row)];
        auto found = m_visible.find(ip);
        // A cell that stays in view is only moved to its frame; the data source is not asked for
        // it again.
        if (found != m_visible.end()) { View::setFrame(found->second, f); continue; }
        CollectionViewCell* c = m_dataSource ? m_dataSource->cellForItem(*this, ip) : nullptr;
        if (!c) c = new CollectionViewCell();
        // The data source may hand back a cell that still sits in the pool or is shown for another
        // path. It is taken out of both places, or one widget would stand for two items.
        for (auto& [id, pool] : m_pool) std::erase(pool, c);
        for (auto v = m_visible.begin(); v != m_visible.end(); ++v)
            if (v->second == c) { m_visible.erase(v); break; }
        // setParent() hides a widget, which is one reason for the show() below.
        if (c->parentWidget() != contentView()) c->setParent(contentView());
        // Recorded before the delegate is told, so cellForItem() already finds the cell inside
        // willDisplayCell().
        m_visible[ip] = c;
        View::setFrame(c, f);
        // Selection lives in m_selected, not in the cells, so a reused cell has to be given the
        // state of its new item.
        c->setSelected(std::find(m_selected.begin(), m_selected.end(), ip) != m_selected.end());
        c->show();
        if (m_delegate) m_delegate->willDisplayCell(*this, *c, ip);
    }
    // Headers and footers are not pooled; one that scrolls back into view is requested from the
    // data source again.
    for (auto it = m_supplementary.begin(); it != m_supplementary.end();) {
        if (std::find(supplementary.begin(), supplementary.end(), it->first) == supplementary.end()) {
            if (it->second) {
                it->second->hide();
                if (it->second->property(kCollectionOwnedProperty).toBool()) it->second->deleteLater();
            }
            it = m_supplementary.erase(it);
        } else {
            ++it;
        }
    }
    for (auto key : supplementary) {
        QPointer<QWidget>& v = m_supplementary[key];
        // Also true when the view was deleted elsewhere, since the QPointer then reads null and a
        // replacement is requested.
        if (!v) {
            QWidget* made = m_dataSource ? m_dataSource->viewForSupplementaryElement(
                                               *this, key.second == 0 ? kCollectionElementKindSectionHeader
                                                                      : kCollectionElementKindSectionFooter,
                                               {key.first, 0})
                                         : nullptr;
            // The lookup above has created an entry for the key, so it is removed again when there
            // is no view to put in it.
            if (!made) { m_supplementary.erase(key); continue; }
            // Has to be checked before setParent(), after which the view has a parent in either
            // case.
            if (!made->parentWidget()) made->setProperty(kCollectionOwnedProperty, true);
            made->setParent(contentView());
            v = made;
        }
        const Section& sec = m_sections[size_t(key.first)];
        View::setFrame(v, key.second == 0 ? sec.header : sec.footer);
        v->show();
    }
    m_inLayout = false;
}

void CollectionView::showEvent(QShowEvent* e) {
    ScrollView::showEvent(e);
    // Catches up on a data source or delegate that was set while the view was hidden.
    layoutVisible();
}

int CollectionView::numberOfSections() {
    // Counts and frames can be asked for before the view is shown: the pending reload or measuring
    // is done here, without fetching cells.
    ensureLayout();
    return int(m_sections.size());
}

int CollectionView::numberOfItemsInSection(int section) {
    ensureLayout();
    if (section < 0 || section >= int(m_sections.size())) return 0;
    return int(m_sections[size_t(section)].frames.size());
}

// The frame is in content coordinates, not shifted by the scroll offset. A path outside the data
// gives a null rectangle, which scrollToItem() takes as nothing to scroll to.
QRectF CollectionView::frameForItem(IndexPath ip) {
    ensureLayout();
    if (ip.section < 0 || ip.section >= int(m_sections.size())) return {};
    const auto& frames = m_sections[size_t(ip.section)].frames;
    if (ip.row < 0 || ip.row >= int(frames.size())) return {};
    return frames[size_t(ip.row)];
}

// Expects a point in content coordinates; callers with a position in the view add contentOffset()
// first.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF& p) {
    ensureLayout();
    const double m = vertical() ? p.y() : p.x();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& sec = m_sections[size_t(s)];
        if (!sec.bounds.contains(p)) continue;
        // Only the line that reaches past the point can hold it.
        auto it = std::upper_bound(sec.lineEnd.begin(), sec.lineEnd.end(), m);
        // The point lies past the last line, in the bottom inset or on the footer.
        if (it == sec.lineEnd.end()) return std::nullopt;
        const double end = *it;
        // Equal line ends mark items of the same line, so only that line is searched; a point in
        // the gap between two items finds none.
        for (size_t k = size_t(it - sec.lineEnd.begin()); k < sec.frames.size() && sec.lineEnd[k] == end; ++k)
            if (sec.frames[k].contains(p)) return IndexPath{s, int(k)};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    for (auto& [ip, c] : m_visible) if (c == cell) return ip;
    return std::nullopt;
}

// Finds only cells on display; for an item scrolled out of view the result is null, and callers
// have to check.
CollectionViewCell* CollectionView::cellForItem(IndexPath ip) const {
    auto it = m_visible.find(ip);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const {
    std::vector<CollectionViewCell*> out;
    for (auto& [ip, c] : m_visible) out.push_back(c);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    for (auto& [ip, c] : m_visible) out.push_back(ip);
    return out;
}

void CollectionView::scrollToItem(IndexPath ip, CollectionViewScrollPosition position, bool animated) {
    QRectF f = frameForItem(ip);
    if (f.isNull()) return;
    QPointF o = contentOffset();
    // Each position changes one coordinate and leaves the other as it is. Bottom puts the item's
    // end at the view's end: an item ending at 900 in a view 600 high gives an offset of 300.
    switch (position) {
    case CollectionViewScrollPosition::Top: o.setY(f.top()); break;
    case CollectionViewScrollPosition::CenteredVertically: o.setY(f.center().y() - height() / 2.0); break;
    case CollectionViewScrollPosition::Bottom: o.setY(f.bottom() - height()); break;
    case CollectionViewScrollPosition::Left: o.setX(f.left()); break;
    case CollectionViewScrollPosition::CenteredHorizontally: o.setX(f.center().x() - width() / 2.0); break;
    case CollectionViewScrollPosition::Right: o.setX(f.right() - width()); break;
    case CollectionViewScrollPosition::None: scrollRectToVisible(f, animated); return;
    }
    // Clamped because an item near either end of the content would otherwise ask for an offset
    // outside the scrollable range.
    setContentOffset(clampOffset(o), animated);
}

// Selecting from code does not notify the delegate; only taps do. An item out of view is
// remembered in m_selected, and its cell is marked when layoutVisible() brings it in.
void CollectionView::selectItem(IndexPath ip, bool) {
    if (!m_allowsMultiple) {
        // Copied because deselectItem() erases from m_selected during the loop.
        auto old = m_selected;
        for (auto& s : old) if (s != ip) deselectItem(s);
    }
    if (std::find(m_selected.begin(), m_selected.end(), ip) == m_selected.end()) m_selected.push_back(ip);
    if (auto* c = cellForItem(ip)) c->setSelected(true);
}

void CollectionView::deselectItem(IndexPath ip, bool) {
    std::erase(m_selected, ip);
    if (auto* c = cellForItem(ip)) c->setSelected(false);
}

void CollectionView::touchBegan(const QPointF& pos) {
    m_pressed.reset();
    if (!m_allowsSelection) return;
    // The touch position is relative to the view, so the offset is added to reach content
    // coordinates.
    m_pressed = indexPathForItemAtPoint(pos + contentOffset());
    if (m_pressed) if (auto* c = cellForItem(*m_pressed)) c->setHighlighted(true);
}

void CollectionView::touchCancelled() {
    if (m_pressed) if (auto* c = cellForItem(*m_pressed)) c->setHighlighted(false);
    m_pressed.reset();
}

// Selects only when the finger lifts from the item it went down on. The pressed path is copied
// first because touchCancelled() clears it along with the highlight.
void CollectionView::touchTapped(const QPointF& pos) {
    auto pressed = m_pressed;
    touchCancelled();
    if (!pressed || !m_allowsSelection) return;
    auto ip = indexPathForItemAtPoint(pos + contentOffset());
    if (!ip || *ip != *pressed) return;
    if (m_delegate && !m_delegate->shouldSelectItem(*this, *ip)) return;
    // A delegate callback may delete this view; the guard lets the loop below stop before touching
    // members again.
    QPointer<CollectionView> guard(this);
    // With multiple selection, tapping a selected item turns it off and ends there.
    if (m_allowsMultiple && std::find(m_selected.begin(), m_selected.end(), *ip) != m_selected.end()) {
        deselectItem(*ip);
        if (m_delegate) m_delegate->didDeselectItem(*this, *ip);
        return;
    }
    // Done here although selectItem() would also deselect the others, because it does so without
    // telling the delegate.
    if (!m_allowsMultiple) {
        auto old = m_selected;
        for (auto& s : old) {
            if (s == *ip) continue;
            deselectItem(s);
            if (m_delegate) m_delegate->didDeselectItem(*this, s);
            if (!guard) return;
        }
    }
    selectItem(*ip);
    // Tapping the item already selected in single selection reports it again. This call comes
    // last, so no member is used after a delegate that deletes the view.
    if (m_delegate) m_delegate->didSelectItem(*this, *ip);
}

} // namespace platform
