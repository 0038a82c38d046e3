#include "doctor/PullDownMenu.h"

#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QJsonArray>

namespace {
constexpr double kRowHeight = 44;
QColor menuGrey(int v) { return kqtheme::rgb(v, v, v); }

BlockButton* rowButton(QWidget* parent, const QString& title, const QRectF& frame, bool selected,
                       std::function<void()> action) {
    auto* b = new BlockButton(parent);
    b->setTitle(title);
    b->setTitleFont(ThemeFont::ThemeFont15());
    b->setTitleColor(selected ? kqtheme::appGreen() : kqtheme::darkText());
    b->setBackgroundColor(selected ? Qt::white : kqtheme::rgb(245, 245, 245));
    b->setContentHorizontalAlignment(Qt::AlignLeft);
    b->setContentEdgeInsets(platform::EdgeInsets{0, 15, 0, 0});
    b->setFrame(frame);
    b->setActionBlock([action](platform::Button*) { action(); });
    b->show();
    return b;
}

// A list of rows in a scroll view of the given frame.
platform::ScrollView* rowList(QWidget* parent, const QRectF& frame, const QStringList& rows, int selected,
                              const std::function<void(int)>& action) {
    auto* list = new platform::ScrollView(parent);
    list->setFrame(frame);
    list->setBackgroundColor(Qt::white);
    for (int i = 0; i < rows.size(); ++i)
        rowButton(list->contentView(), rows.at(i), QRectF(0, i * kRowHeight, frame.width(), kRowHeight), i == selected,
                  [action, i] { action(i); });
    list->setContentSize(QSizeF(frame.width(), rows.size() * kRowHeight));
    list->show();
    return list;
}

// The panel height of a list: all rows when fewer than 6, else 5 rows and a bit.
double listHeight(qsizetype rows) { return rows < 6 ? rows * kRowHeight : 5 * kRowHeight + 20; }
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
        QPointer<PullDownMenu> self(this);
        b->setActionBlock([self, i](platform::Button*) { if (self) self->buttonTap(i); });
        b->show();
        m_columns.append(b);
    }
}

PullDownMenu::~PullDownMenu() {
    if (m_panel) m_panel->deleteLater();
}

QString PullDownMenu::columnTitle(int column) const {
    return column >= 0 && column < m_titles.size() ? m_titles.at(column) : QString();
}

QStringList PullDownMenu::cityNames() const {
    const QStringList provinces = doctorsearch::provinceNames();
    if (m_province < 0 || m_province >= provinces.size()) return {};
    QStringList out;
    for (const QJsonValue& v : m_cities.value(provinces.at(m_province)).toArray()) out.append(v.toString());
    if (out.isEmpty()) out.append(provinces.at(m_province));   // no city table: the province alone
    return out;
}

void PullDownMenu::setDoctorType(qint64 type, const QString& diseaseName) {
    m_selectedDisease = doctorsearch::preselectedDisease(m_diseases, type, diseaseName);
}

void PullDownMenu::clearFilterSelection() {
    m_selectedLevel = -1;
    m_selectedDisease = -1;
    m_levelString = QString();
    m_diseaseString = QString();
    m_diseaseType = -1;
}

void PullDownMenu::buttonTap(int column) {
    if (column < 0 || column >= m_columns.size()) return;
    // Closing the filter panel while nothing was ever confirmed drops the unconfirmed choice.
    if (m_current == 1 && m_show && m_levelString.isNull() && m_diseaseString.isNull()) clearFilterSelection();
    for (int i = 0; i < m_columns.size(); ++i) m_columns[i]->setSelected(i == column ? !m_columns[i]->isSelected() : false);
    if (column == m_current && m_show) {
        closePanel();
        return;
    }
    m_current = column;
    openPanel();
}

void PullDownMenu::openPanel() {
    m_show = true;
    buildPanel();
}

void PullDownMenu::closePanel() {
    m_show = false;
    for (BlockButton* b : m_columns) b->setSelected(false);
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
}

void PullDownMenu::dismiss() {
    if (m_show) closePanel();
}

void PullDownMenu::buildPanel() {
    if (m_panel) m_panel->deleteLater();
    QWidget* host = parentWidget() ? parentWidget() : this;
    const double W = width();
    const double top = geometry().bottom() + 1;
    auto* panel = new QWidget(host);
    panel->setObjectName(QStringLiteral("pullDownPanel"));
    platform::View::setBackgroundColor(panel, kqtheme::rgb(0, 0, 0, 0.3));
    platform::View::setFrame(panel, QRectF(0, top, W, std::max(0.0, host->height() - top)));
    m_panel = panel;
    QPointer<PullDownMenu> self(this);
    if (m_current == 0) {
        const QStringList provinces = doctorsearch::provinceNames();
        const double h = listHeight(provinces.size());
        rowList(panel, QRectF(0, 0, W / 3, h), provinces, m_province, [self](int i) { if (self) self->selectProvince(i); });
        rowList(panel, QRectF(W / 3, 0, 2 * W / 3, h), cityNames(), -1, [self](int i) { if (self) self->selectCity(i); });
    } else if (m_current == 2) {
        const QStringList sorts = doctorsearch::sortTitles();
        const int selected = int(sorts.indexOf(m_titles.at(2)));
        rowList(panel, QRectF(0, 0, W, listHeight(sorts.size())), sorts, selected, [self](int i) { if (self) self->selectSort(i); });
    } else {
        auto* box = new platform::ScrollView(panel);
        box->setBackgroundColor(Qt::white);
        double y = 0;
        auto header = [&](const QString& title) {
            auto* l = new platform::Label(box->contentView());
            l->setText(title);
            l->setFont(ThemeFont::ThemeFont15());
            l->setTextColor(kqtheme::darkText());
            l->setBackgroundColor(kqtheme::rgb(232, 236, 236));
            l->setFrame(QRectF(0, y, W, 30));
            l->show();
            y += 30;
        };
        auto flow = [&](const QStringList& titles, int selected, const std::function<void(int)>& action) {
            double x = 30;
            y += 10;
            for (int i = 0; i < titles.size(); ++i) {
                const double w = titles.at(i).size() < 5 ? 60 : 14.0 * titles.at(i).size() + 10;
                if (x + w > W - 20) {
                    x = 30;
                    y += 32;
                }
                auto* b = new BlockButton(box->contentView());
                b->setObjectName(QStringLiteral("filterButton"));
                b->setTitle(titles.at(i));
                b->setTitleFont(ThemeFont::ThemeFont12());
                b->setTitleColor(i == selected ? Qt::white : kqtheme::rgb(100, 99, 116));
                b->setBackgroundColor(i == selected ? kqtheme::appGreen() : QColor(Qt::white));
                b->setCornerRadius(5);
                b->setBorderWidth(i == selected ? 0 : 0.5);
                b->setBorderColor(kqtheme::rgb(224, 224, 224));
                b->setFrame(QRectF(x, y, w, 22));
                b->setActionBlock([action, i](platform::Button*) { action(i); });
                b->show();
                x += w + 10;
            }
            y += 32;
        };
        header(QStringLiteral("按职称"));
        flow(doctorsearch::levelTitles(), m_selectedLevel, [self](int i) { if (self) self->selectLevelButton(i); });
        header(QStringLiteral("按疾病"));
        QStringList titles;
        for (const auto& d : m_diseases) titles.append(d.title);
        flow(titles, m_selectedDisease, [self](int i) { if (self) self->selectDiseaseButton(i); });
        const double h = std::max(0.0, panel->height() - kRowHeight);
        box->setFrame(QRectF(0, 0, W, h));
        box->setContentSize(QSizeF(W, y));
        box->show();
        auto* save = new BlockButton(panel);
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
}

void PullDownMenu::selectProvince(int index) {
    if (index < 0 || index >= doctorsearch::provinceNames().size()) return;
    m_province = index;
    if (m_show && m_current == 0) buildPanel();
}

void PullDownMenu::selectCity(int row) {
    const QStringList cities = cityNames();
    if (row < 0 || row >= cities.size()) return;
    doctorsearch::MenuChoice c;
    c.column = 0;
    c.row = row;
    c.province = m_province;
    c.diseaseType = 0;
    m_titles[0] = cities.at(row);
    m_columns[0]->setTitle(m_titles.at(0));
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
    m_titles[2] = sorts.at(row);
    m_columns[2]->setTitle(m_titles.at(2));
    closePanel();
    report(c);
}

void PullDownMenu::selectLevelButton(int index) {
    m_selectedLevel = m_selectedLevel == index ? -1 : index;
    if (m_show && m_current == 1) buildPanel();
}

void PullDownMenu::selectDiseaseButton(int index) {
    m_selectedDisease = m_selectedDisease == index ? -1 : index;
    if (m_show && m_current == 1) buildPanel();
}

void PullDownMenu::filterSaved() {
    const QStringList levels = doctorsearch::levelTitles();
    m_levelString = m_selectedLevel >= 0 && m_selectedLevel < levels.size() ? levels.at(m_selectedLevel) : QString();
    const bool disease = m_selectedDisease >= 0 && m_selectedDisease < m_diseases.size();
    m_diseaseString = disease ? m_diseases.at(m_selectedDisease).title : QString();
    m_diseaseType = disease ? m_diseases.at(m_selectedDisease).type : -1;
    doctorsearch::MenuChoice c;
    c.column = 1;
    c.row = 0;
    c.province = 0;
    c.level = m_levelString;
    c.diseaseType = m_diseaseType;
    c.disease = m_diseaseString;
    closePanel();
    report(c);
}

void PullDownMenu::report(const doctorsearch::MenuChoice& c) {
    if (m_choice) m_choice(c);
}
