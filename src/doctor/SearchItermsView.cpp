#include "doctor/SearchItermsView.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QResizeEvent>

namespace {
constexpr double kItermRowHeight = 44;
constexpr double kSlideSeconds = 0.3;
} // namespace

// ---- one choice list -----------------------------------------------------------------------------

SearchItermTableView::SearchItermTableView(int searchType, const QStringList& tableArray, QWidget* parent)
    : QWidget(parent), m_type(searchType), m_rows(tableArray) {
    setObjectName(QStringLiteral("searchItermTable"));
    m_list = new platform::ScrollView(this);
    m_list->setBackgroundColor(Qt::white);
    m_list->setShowsVerticalScrollIndicator(false);
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* b = new BlockButton(m_list->contentView());
        b->setObjectName(QStringLiteral("searchItermRow"));
        b->setTitle(m_rows.at(i));
        b->setTitleFont(ThemeFont::ThemeFont14());
        b->setTitleColor(kqtheme::darkText());
        b->setBackgroundColor(Qt::white);
        b->setContentHorizontalAlignment(Qt::AlignLeft);
        b->setContentEdgeInsets(platform::EdgeInsets{0, 15, 0, 0});
        QPointer<SearchItermTableView> self(this);
        b->setActionBlock([self, i](platform::Button*) { if (self) self->selectRow(i); });
        b->show();
        m_buttons.append(b);
    }
    m_list->show();
    layoutRows();
}

void SearchItermTableView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutRows();
}

void SearchItermTableView::layoutRows() {
    const double W = width();
    m_list->setFrame(QRectF(0, 0, W, height()));
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setFrame(QRectF(0, i * kItermRowHeight, W, kItermRowHeight));
    m_list->setContentSize(QSizeF(W, m_buttons.size() * kItermRowHeight));
}

void SearchItermTableView::selectRow(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    if (m_block) m_block(m_rows.at(row), QString(), m_tag);
}

// ---- the panel -----------------------------------------------------------------------------------

QStringList SearchItermsView::regionTitles() {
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
    return {QStringLiteral("活跃度"), QStringLiteral("好评率"), QStringLiteral("价格由低到高"), QStringLiteral("价格由高到低")};
}

SearchItermsView::SearchItermsView(const QSizeF& size, QWidget* parent) : QWidget(parent), m_size(size) {
    setObjectName(QStringLiteral("searchItermsView"));   // child widgets are clipped to it
    resize(size.toSize());
    platform::View::setBackgroundColor(this, kqtheme::rgb(5, 5, 5, 0.3));
    m_params = QJsonObject{{QStringLiteral("province"), QString()}, {QStringLiteral("level"), QString()},
                           {QStringLiteral("sort"), QString()}, {QStringLiteral("pageNo"), 1},
                           {QStringLiteral("pageSize"), 20}};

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
        list->setTag(i + 1);
        platform::View::setFrame(list, QRectF(0, 0, size.width(), kListHeight));
        list->setSelectedItermBlock([self](const QString& item, const QString&, int tag) { if (self) self->itermSelected(item, tag); });
        list->show();
        m_lists.append(list);
    }
    m_lists.front()->raise();
    m_background->show();
    hide();
}

SearchItermTableView* SearchItermsView::list(int column) const {
    return column >= 0 && column < m_lists.size() ? m_lists.at(column) : nullptr;
}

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
        if (index < 0) return;
        m_params.insert(QStringLiteral("sort"), index + 1);
        break;
    }
    default:
        return;
    }
    if (m_block) m_block(m_params, caption, column);
    setSearchTableViewHidden(true);
}

void SearchItermsView::outsideTapped() {
    if (m_block) m_block(std::nullopt, QString(), 0);
    setSearchTableViewHidden(true);
}
