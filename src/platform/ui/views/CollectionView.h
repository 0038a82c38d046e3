/*
 * Declares a scrolling grid that asks a data source for counts and cells and a delegate for sizes,
 * spacing and selection answers, with one layout struct as the fallback. Computed geometry is kept
 * per section in m_sections, live cells in m_visible by index path, and spare cells in m_pool by
 * reuse identifier. A change of scroll offset runs layoutVisible() at once, while a change of
 * bounds size only clears m_layoutValid. Partial reloads are accepted but go through the same full
 * reloadData().
 */
#pragma once
// A collection view with a flow layout: items in lines (rows when scrolling vertically, columns
// when scrolling horizontally), section insets and headers, cells made only for the items on
// screen and reused by identifier, and selection.
#include "platform/ui/views/IndexPath.h"
#include "platform/ui/views/ScrollView.h"
#include <map>
#include <optional>
#include <unordered_map>

namespace platform {

class CollectionView;

enum class ScrollDirection { Vertical, Horizontal };
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// Values used where the delegate gives no answer of its own. The view stores a copy, so editing
// the caller's struct later has no effect until it is passed to setCollectionViewLayout().
struct CollectionViewFlowLayout {
    QSizeF itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    QSizeF headerReferenceSize{0, 0};
    QSizeF footerReferenceSize{0, 0};
};

// Inline gives one shared object for all source files that include this header. These are the
// strings a data source compares kind with.
inline const QString kCollectionElementKindSectionHeader = QStringLiteral("header");
inline const QString kCollectionElementKindSectionFooter = QStringLiteral("footer");

class CollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget* contentView() const { return m_contentView; }
    // Sets the flag and repaints, nothing more. It does not touch the collection view's own
    // selection list, so indexPathsForSelectedItems() is unchanged by a call made directly on a
    // cell.
    virtual void setSelected(bool s) { m_selected = s; update(); }
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool h) { m_highlighted = h; update(); }
    bool isHighlighted() const { return m_highlighted; }
    // Writes both flags directly, so overrides of setSelected() and setHighlighted() are not
    // called. A subclass that shows state in its own widgets must reset them in an override and
    // call this base version too. Background colours and the children of the content view stay as
    // the last use left them.
    virtual void prepareForReuse() { m_selected = m_highlighted = false; update(); }
    void setBackgroundColor(const QColor& c) { m_background = c; update(); }
    QColor backgroundColor() const { return m_background; }
    void setSelectedBackgroundColor(const QColor& c) { m_selectedBackground = c; update(); }
protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
private:
    QString m_reuseIdentifier;
    QWidget* m_contentView;
    bool m_selected = false, m_highlighted = false;
    QColor m_background = Color::clear();
    QColor m_selectedBackground = Color::clear();
};

// The two pure functions must be supplied; the others default to one section without headers or
// footers.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    virtual CollectionViewCell* cellForItem(CollectionView&, IndexPath) = 0;
    // Headers and footers (kind: kCollectionElementKindSectionHeader/Footer); a parentless view
    // is owned by the collection view.
    virtual QWidget* viewForSupplementaryElement(CollectionView&, const QString& kind, IndexPath) {
        Q_UNUSED(kind);
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // Invalid / negative answers: the layout's value.
    virtual QSizeF sizeForItem(CollectionView&, IndexPath) { return {}; }
    // Uses optional because all-zero insets are a real answer: nullopt means "use the layout",
    // EdgeInsets of zero means "no inset here".
    virtual std::optional<EdgeInsets> insetForSection(CollectionView&, int) { return std::nullopt; }
    // -1 stands for no answer. 0 is a real spacing, so lines can touch in one section while the
    // layout keeps its 10 elsewhere.
    virtual double minimumLineSpacingForSection(CollectionView&, int) { return -1; }
    virtual double minimumInteritemSpacingForSection(CollectionView&, int) { return -1; }
    // A default QSizeF is -1 by -1 and so invalid, which differs from QSizeF(0, 0), a valid but
    // empty size.
    virtual QSizeF referenceSizeForHeader(CollectionView&, int) { return {}; }
    virtual QSizeF referenceSizeForFooter(CollectionView&, int) { return {}; }
    virtual bool shouldSelectItem(CollectionView&, IndexPath) { return true; }
    virtual void didSelectItem(CollectionView&, IndexPath) {}
    virtual void didDeselectItem(CollectionView&, IndexPath) {}
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, IndexPath) {}
};

class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(const CollectionViewFlowLayout& layout = {}, QWidget* parent = nullptr);
    ~CollectionView() override;

    void setDataSource(CollectionViewDataSource* ds);
    CollectionViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(CollectionViewDelegate* d);
    CollectionViewDelegate* delegate() const { return m_delegate; }
    const CollectionViewFlowLayout& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(const CollectionViewFlowLayout& layout);

    void registerCell(const QString& identifier, std::function<CollectionViewCell*()> factory);
    // A pooled cell, else one from the registered factory, else a plain cell.
    CollectionViewCell* dequeueReusableCell(const QString& identifier, IndexPath ip = {});
    int reusePoolSize(const QString& identifier) const;

    void reloadData();
    // The index paths are ignored: reloading one item costs as much as reloading everything. The
    // same holds for reloadSections().
    void reloadItems(const std::vector<IndexPath>&) { reloadData(); }
    void reloadSections(const std::vector<int>&) { reloadData(); }
    int numberOfSections();
    int numberOfItemsInSection(int section);
    QRectF frameForItem(IndexPath ip);
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF& contentPoint);
    // Const, so unlike the calls above it cannot run ensureLayout() or layoutVisible(); it answers
    // from the present state.
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    CollectionViewCell* cellForItem(IndexPath ip) const;
    std::vector<CollectionViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    void scrollToItem(IndexPath ip, CollectionViewScrollPosition position, bool animated);

    // Changes only the flag; items already selected stay in m_selected. Turning multiple selection
    // off likewise leaves a longer list as it is.
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    void setAllowsMultipleSelection(bool on) { m_allowsMultiple = on; }
    void selectItem(IndexPath ip, bool animated = false);
    void deselectItem(IndexPath ip, bool animated = false);
    // Returns a copy, so a caller can loop over it while selecting or deselecting items.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return m_selected; }
    void layoutIfNeeded() { layoutVisible(); }

protected:
    void contentOffsetDidChange() override { layoutVisible(); }
    // Only marks the frames as out of date, so several size changes in a row cost no more than one
    // here.
    void boundsSizeDidChange() override { m_layoutValid = false; }
    void touchBegan(const QPointF& pos) override;
    void touchTapped(const QPointF& pos) override;
    void touchCancelled() override;
    void showEvent(QShowEvent*) override;

private:
    // The three vectors are parallel, indexed by item, and must keep the same length.
    struct Section {
        std::vector<QRectF> frames;
        std::vector<double> lineStart, lineEnd;   // per item: the edges of its line along the scroll axis
        QRectF header, footer, bounds;
    };
    void ensureLayout();
    void layoutVisible();
    void enqueue(CollectionViewCell* cell, IndexPath ip);
    void recycleAll();
    bool vertical() const { return m_layout.scrollDirection == ScrollDirection::Vertical; }

    CollectionViewFlowLayout m_layout;
    CollectionViewDataSource* m_dataSource = nullptr;
    CollectionViewDelegate* m_delegate = nullptr;
    // The first two start as "nothing loaded" and "nothing laid out", so a new view begins with
    // both still to do.
    bool m_needsReload = true, m_layoutValid = false, m_inLayout = false;
    std::vector<Section> m_sections;
    // Ordered by index path, with at most one live cell for each path.
    std::map<IndexPath, CollectionViewCell*> m_visible;
    // QPointer turns null if a header or footer widget is deleted elsewhere, so an entry can exist
    // without a widget. The footer of section 2 has the key (2, 1).
    std::map<std::pair<int, int>, QPointer<QWidget>> m_supplementary;   // (section, 0 header / 1 footer)
    // Plain pointers: unlike the supplementary views, a pooled cell deleted elsewhere does not
    // clear its entry.
    std::unordered_map<QString, std::vector<CollectionViewCell*>> m_pool;
    std::unordered_map<QString, std::function<CollectionViewCell*()>> m_factories;
    std::vector<IndexPath> m_selected;
    std::optional<IndexPath> m_pressed;
    bool m_allowsSelection = true, m_allowsMultiple = false;
};

} // namespace platform
