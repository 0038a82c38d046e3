/*
 * Sets up the table shared by the list screens and keeps its footer in line with the data. The
 * controller is the table's delegate and data source, and pulls on the header or footer arrive in
 * the virtual refresh hooks. A subclass stores its rows first, then reports through setHasMoreData
 * whether more can follow, and calls endRefreshing when a load is over.
 */
#include "ui/lists/CommonTableViewController.h"
#include "ui/util/KQViewHelpers.h"


#include <QEvent>

namespace {
// Keeps the table as large as the screen's view (its four edges pinned with zero insets).
class FillParent : public QObject {
public:
    // Being a child of the table, the filter is deleted with it, and Qt then drops it from the
    // view.
    FillParent(QWidget* view, QWidget* child) : QObject(child), m_child(child) { view->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            if (m_child) m_child->setGeometry(0, 0, w->width(), w->height());
        }
        return false;
    }
private:
    QPointer<QWidget> m_child;
};
} // namespace

CommonTableViewController::CommonTableViewController(bool hasHeader, bool hasFooter, QObject* parent)
    : platform::ViewController(parent),
      m_noDataString(QStringLiteral("无数据")),
      m_hasHeader(hasHeader),
      m_hasFooter(hasFooter),
      m_hasMoreData(true) {}

CommonTableViewController::~CommonTableViewController() = default;

void CommonTableViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* root = view();
    platform::View::setBackgroundColor(root, platform::Color::whiteColor());

    m_tableView = new platform::TableView(platform::TableViewStyle::Plain);
    m_tableView->setObjectName(QStringLiteral("commonTableView"));
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setBackgroundColor(platform::Color::clear());
    KQUtils::processTableView(m_tableView);
    platform::View::addSubview(root, m_tableView);
    // Sets the first size by hand, because FillParent reacts only to later resize and show events.
    m_tableView->setGeometry(0, 0, root->width(), root->height());
    new FillParent(root, m_tableView);

    // The flags are read once here; switching one on after loading creates no control.
    if (m_hasHeader) m_header = new platform::RefreshHeader(m_tableView, [this] { refreshHeader(); });
    if (m_hasFooter) {
        m_footer = new platform::RefreshFooter(m_tableView, [this] { refreshFooter(); });
        m_footer->setFooterHidden(true);   // until the first setHasMoreData
    }
}

int CommonTableViewController::numberOfRowsInSection(platform::TableView&, int) { return int(m_tableArray.size()); }

// Looks at m_tableArray, so the rows must be stored before the call. With no more data, an empty
// list just hides the footer, while a list with rows also marks it as out of data. Before the view
// is loaded there is no footer and only the value is kept.
void CommonTableViewController::setHasMoreData(bool more) {
    m_hasMoreData = more;
    if (!m_hasFooter || !m_footer) return;
    if (more) {
        m_footer->resetNoMoreData();
        m_footer->setFooterHidden(false);
    } else if (m_tableArray.isEmpty()) {
        m_footer->setFooterHidden(true);
    } else {
        m_footer->endRefreshingWithNoMoreData();
        m_footer->setFooterHidden(true);
    }
}

void CommonTableViewController::endRefreshing() {
    // Either control is null if its flag was off or the view has not been loaded.
    if (m_header) m_header->endRefreshing();
    if (m_footer) m_footer->endRefreshing();
}
