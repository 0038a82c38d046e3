/*
 * Lets the user pick a region, a title and a sort order from lists that slide over the host's
 * content. SearchItermsView stacks three SearchItermTableView objects in one container and raises
 * the one wanted. A tap on a row travels from the list's didSelectRow through its block to
 * itermSelected, which merges the choice into m_params, reports it to the host and slides the
 * panel away. The list's tag (column + 1) links it to its parameter. Opening and closing both go
 * through setSearchTableViewHidden, with m_closing marking the time of the slide out.
 */
#include "doctor/SearchItermsView.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QResizeEvent>

namespace {
constexpr double kSlideSeconds = 0.3;
} // namespace

// ---- one choice list -----------------------------------------------------------------------------

SearchItermTableViewCell::SearchItermTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    m_label = new platform::Label(contentView());
    m_label->setObjectName(QStringLiteral("itermNameLabel"));
    m_label->setTextColor(kqtheme::rgb(51, 51, 51));
    m_label->setFont(ThemeFont::ThemeFont15());
    m_label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->show();
    KQUtils::addBottomLineForView(this);
}

void SearchItermTableViewCell::setItermName(const QString& name) {
    m_name = name;
    m_label->setText(name);
}

void SearchItermTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    m_label->setFrame(QRectF(15, 0, std::max(0, contentView()->width() - 30), contentView()->height()));
}

namespace {
const QString kLeftCellId = QStringLiteral("searchItermViewLeftCellIdentifier");
const QString kRightCellId = QStringLiteral("searchItermViewRightCellIdentifier");

QJsonArray stringsToArray(const QStringList& list) {
    QJsonArray out;
    for (const QString& s : list) out.append(s);
    return out;
}
} // namespace

// Suits the single-list types. Type 1 reads its rows as objects, so plain strings would give it
// empty names and no right items.
SearchItermTableView::SearchItermTableView(int searchType, const QStringList& tableArray, QWidget* parent)
    : SearchItermTableView(searchType, stringsToArray(tableArray), parent) {}

SearchItermTableView::SearchItermTableView(int searchType, const QJsonArray& tableArray, QWidget* parent)
    : QWidget(parent), m_type(searchType), m_rows(tableArray) {
    setObjectName(QStringLiteral("searchItermTable"));
    build();
}

SearchItermTableView::~SearchItermTableView() {
    // The tables are children and are deleted by the QWidget destructor, after this object's own
    // members are gone. Detaching them here keeps a dying table from calling back into it.
    for (platform::TableView* t : {m_left, m_right}) {
        if (!t) continue;
        t->setDataSource(nullptr);
        t->setDelegate(nullptr);
    }
}

void SearchItermTableView::build() {
    m_left = new platform::TableView(platform::TableViewStyle::Plain, this);
    m_left->setObjectName(QStringLiteral("searchItermLeftTable"));
    m_left->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_left->setDataSource(this);
    m_left->setDelegate(this);
    m_left->show();
    if (m_type == 1) {
        m_right = new platform::TableView(platform::TableViewStyle::Plain, this);
        m_right->setObjectName(QStringLiteral("searchItermRightTable"));
        m_right->setDataSource(this);
        m_right->setDelegate(this);
        m_right->show();
    }
    layoutTables();
}

void SearchItermTableView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutTables();
}

void SearchItermTableView::layoutTables() {
    const double W = width(), H = height();
    if (m_type == 1) {
        m_left->setFrame(QRectF(0, 0, std::max(0.0, W - kSplitInset), H));
        // In a 320 wide view each list gets 160 and they meet in the middle. Below 160 the clamp
        // gives width 0 rather than a negative one.
        if (m_right) m_right->setFrame(QRectF(kSplitInset, 0, std::max(0.0, W - kSplitInset), H));
    } else {
        m_left->setFrame(QRectF(0, 0, W, H));
    }
}

QString SearchItermTableView::groupName(int row) const {
    const QJsonValue v = m_rows.at(row);
    return m_type == 1 ? v.toObject().value(QStringLiteral("itermName")).toString() : v.toString();
}

QStringList SearchItermTableView::tableArray() const {
    QStringList out;
    for (int i = 0; i < m_rows.size(); ++i) out.append(groupName(i));
    return out;
}

QStringList SearchItermTableView::rightItems() const {
    if (m_type != 1 || m_rows.isEmpty()) return {};
    // Without a tap on the left the first group counts as chosen. selectRightRow uses the same
    // default, so the group it reports matches the items on show.
    const int group = m_leftRow.value_or(0);
    if (group < 0 || group >= m_rows.size()) return {};
    QStringList out;
    for (const QJsonValue& v : m_rows.at(group).toObject().value(QStringLiteral("rightArray")).toArray()) out.append(v.toString());
    return out;
}

int SearchItermTableView::numberOfRowsInSection(platform::TableView& table, int) {
    // For types other than 1 m_right is null and matches no table, so the count is that of the
    // single list.
    return &table == m_right ? int(rightItems().size()) : int(m_rows.size());
}

platform::TableViewCell* SearchItermTableView::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    const bool right = &table == m_right;
    const QString& id = right ? kRightCellId : kLeftCellId;
    auto* cell = qobject_cast<SearchItermTableViewCell*>(table.dequeueReusableCell(id));
    if (!cell) cell = new SearchItermTableViewCell(id);
    if (right) {
        const QStringList items = rightItems();
        cell->setItermName(ip.row >= 0 && ip.row < items.size() ? items.at(ip.row) : QString());
    } else {
        cell->setItermName(ip.row >= 0 && ip.row < m_rows.size() ? groupName(ip.row) : QString());
    }
    return cell;
}

void SearchItermTableView::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (&table == m_right) selectRightRow(ip.row);
    else selectRow(ip.row);
}

void SearchItermTableView::selectRow(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    if (m_type == 1) {
        // In the split form a left tap just changes which items the right list offers; the block
        // runs after a right tap.
        m_leftRow = row;
        if (m_right) m_right->reloadData();
        return;
    }
    if (m_block) m_block(groupName(row), QString(), m_tag);
}

void SearchItermTableView::selectRightRow(int row) {
    const QStringList items = rightItems();
    if (m_type != 1 || row < 0 || row >= items.size()) return;
    if (m_block) m_block(groupName(m_leftRow.value_or(0)), items.at(row), m_tag);
}

// ---- the panel -----------------------------------------------------------------------------------

QStringList SearchItermsView::regionTitles() {
    // The texts are both the captions and the province values sent. itermSelected compares with
    // the first entry, "全国", to clear the filter, so change both places together.
    return {QStringLiteral("全国"), QStringLiteral("北京"), QStringLiteral("天津"), QStringLiteral("上海"),
            QStringLiteral("重庆"), QStringLiteral("河北"), QStringLiteral("山西"), QStringLiteral("辽宁"),
            QStringLiteral("吉林"), QStringLiteral("黑龙江"), QStringLiteral("江苏"), QStringLiteral("浙江"),
            QStringLiteral("安徽"), QStringLiteral("福建"), QStringLiteral("江西"), QStringLiteral("山东"),
            QStringLiteral("河南"), QStringLiteral("湖北"), QStringLiteral("湖南"), QStringLiteral("广东"),
            QStringLiteral("甘肃"), QStringLiteral("四川"), QStringLiteral("贵州"), QStringLiteral("海南"),
            QStringLiteral("云南"), QStringLiteral("青海"), QStringLiteral("陕西")};
}

QStringList SearchItermsView::levelTitles() {
    return {QStringLiteral("全部"), QStringLiteral("主任医师"), QStringLiteral("副主任医师"), QStringLiteral("主治医师"),
            QStringLiteral("住院医师")};
}

QStringList SearchItermsView::sortTitles() {
    // The order is part of the result: the position plus 1 is sent as sort, so moving or inserting
    // an entry changes the meaning of the numbers.
    return {QStringLiteral("活跃度"), QStringLiteral("好评率"), QStringLiteral("价格由低到高"), QStringLiteral("价格由高到低")};
}

SearchItermsView::SearchItermsView(const QSizeF& size, QWidget* parent) : QWidget(parent), m_size(size) {
    setObjectName(QStringLiteral("searchItermsView"));   // child widgets are clipped to it
    resize(size.toSize());
    platform::View::setBackgroundColor(this, kqtheme::rgb(5, 5, 5, 0.3));
    // The keys exist from the start. sort begins as an empty string and turns into a number once
    // chosen; pageNo and pageSize keep these values, as no method here changes them.
    m_params = QJsonObject{{QStringLiteral("province"), QString()}, {QStringLiteral("level"), QString()},
                           {QStringLiteral("sort"), QString()}, {QStringLiteral("pageNo"), 1},
                           {QStringLiteral("pageSize"), 20}};

    // Created before the list container and therefore beneath it: a tap on a list goes to the
    // list, a tap elsewhere comes here.
    auto* outside = new BlockButton(this);
    outside->setObjectName(QStringLiteral("searchItermsOutside"));
    outside->setBackgroundColor(Qt::transparent);
    outside->setFrame(QRectF(0, 0, size.width(), size.height()));
    QPointer<SearchItermsView> self(this);
    outside->setActionBlock([self](platform::Button*) { if (self) self->outsideTapped(); });
    outside->show();

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("searchItermsBackground"));
    platform::View::setFrame(m_background, QRectF(0, -kListHeight, size.width(), kListHeight));
    const QList<QStringList> columns{regionTitles(), levelTitles(), sortTitles()};
    for (int i = 0; i < columns.size(); ++i) {
        auto* list = new SearchItermTableView(0, columns.at(i), m_background);
        // itermSelected tells the lists apart by this tag: 1 region, 2 title, 3 sort, in the order
        // of columns.
        list->setTag(i + 1);
        platform::View::setFrame(list, QRectF(0, 0, size.width(), kListHeight));
        list->setSelectedItermBlock([self](const QString& item, const QString&, int tag) { if (self) self->itermSelected(item, tag); });
        list->show();
        m_lists.append(list);
    }
    // The list created last lies on top, so the first is raised to agree with m_front = 0.
    m_lists.front()->raise();
    m_background->show();
    hide();
}

SearchItermTableView* SearchItermsView::list(int column) const {
    return column >= 0 && column < m_lists.size() ? m_lists.at(column) : nullptr;
}

// Counts as closed as soon as the slide out begins, although the widget stays visible until it
// ends.
bool SearchItermsView::isOpen() const { return !isHidden() && !m_closing; }

void SearchItermsView::setSelectedIndex(int column) {
    if (column < 0 || column >= m_lists.size()) return;
    m_front = column;
    m_lists.at(column)->raise();
    setSearchTableViewHidden(false);
}

void SearchItermsView::setSearchTableViewHidden(bool hidden) {
    QPointer<SearchItermsView> self(this);
    if (hidden) {
        m_closing = true;
        platform::Animation::property(m_background, "pos", QPoint(0, int(-kListHeight)), kSlideSeconds, [self] {
            // A reopening during the slide keeps the panel.
            if (self && self->m_closing) {
                self->m_closing = false;
                // Hiding waits for the end of the slide, and is needed because the full-size
                // button would otherwise go on taking the host's taps.
                self->hide();
            }
        });
        return;
    }
    m_closing = false;
    show();
    raise();
    platform::Animation::property(m_background, "pos", QPoint(0, 0), kSlideSeconds);
}

// Choices add up: after "北京" and then "主任医师" the block gets both province and level. The entries
// for no filter store an empty string and bring back the column's own caption, so "全国" reports
// "地区".
void SearchItermsView::itermSelected(const QString& item, int tag) {
    QString caption = item;
    int column = 0;
    switch (tag) {
    case 1:
        column = 0;
        if (item == QStringLiteral("全国")) {
            m_params.insert(QStringLiteral("province"), QString());
            caption = QStringLiteral("地区");
        } else {
            m_params.insert(QStringLiteral("province"), item);
        }
        break;
    case 2:
        column = 1;
        if (item == QStringLiteral("全部")) {
            m_params.insert(QStringLiteral("level"), QString());
            caption = QStringLiteral("职称");
        } else {
            m_params.insert(QStringLiteral("level"), item);
        }
        break;
    case 3: {
        column = 2;
        const int index = int(sortTitles().indexOf(item));
        // An unknown text leaves before the report, so the panel stays open. "价格由低到高" has index 2
        // and is sent as 3.
        if (index < 0) return;
        m_params.insert(QStringLiteral("sort"), index + 1);
        break;
    }
    default:
        return;
    }
    // The host gets its own copy of the parameters, and gets it before the slide starts.
    if (m_block) m_block(m_params, caption, column);
    setSearchTableViewHidden(true);
}

void SearchItermsView::outsideTapped() {
    // Null parameters mean no new choice; column 0 is also the region's, so the host has to test
    // the parameters first. Earlier choices stay in m_params.
    if (m_block) m_block(std::nullopt, QString(), 0);
    setSearchTableViewHidden(true);
}
