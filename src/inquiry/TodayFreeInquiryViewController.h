#pragma once
// "今日义诊": today's free-clinic doctors, 20 a page, and taking a free place with one of them,
// which leads to the payment of the place or straight into the free-clinic conversation.
#include "core/model/FreeInquiryDoctor.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QPointer>
#include <functional>

namespace platform { class Button; class ImageView; class Label; class NavigationController; }

class FreeInquiryTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FreeInquiryTableViewCell(const QString& reuseIdentifier = QStringLiteral("FreeInquiryTableViewCellId"),
                                      QWidget* parent = nullptr);
    void setDoctor(const FreeInquiryDoctor& d);
    const FreeInquiryDoctor& doctor() const { return m_doctor; }
    static double cellHeight(const FreeInquiryDoctor& d);
    // The row's texts.
    static QString priceText(double price);               // "免费" or "9.90元"
    static QString placesText(qint64 remainderNum);       // "已抢光" or "剩余名额：3"
    static QString firstKeyword(const QString& keyword);

    std::function<void(platform::Button* sender, const FreeInquiryDoctor& doctor)> cellButtonAction;
    void headButtonAction();
    platform::Button* cellButton() const { return m_cellButton; }

private:
    FreeInquiryDoctor m_doctor;
    platform::ImageView* m_photo = nullptr;
    platform::Button* m_headButton = nullptr;
    platform::Button* m_cellButton = nullptr;
    platform::Label *m_name = nullptr, *m_level = nullptr, *m_badge = nullptr, *m_keyword = nullptr,
                    *m_hospital = nullptr, *m_label = nullptr, *m_price = nullptr, *m_places = nullptr;
    QWidget* m_line = nullptr;
    platform::ImageView* m_priceIcon = nullptr;
};

class TodayFreeInquiryViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit TodayFreeInquiryViewController(QObject* parent = nullptr);
    ~TodayFreeInquiryViewController() override;

    // Takes a place with the doctor after a confirmation; the button (optional) is disabled while
    // the request runs; success (optional) runs only when a place was granted.
    static void createFreeClinicWithDoctorId(const QString& doctorId, const QString& doctorName, platform::Button* button,
                                             platform::NavigationController* nav, std::function<void()> success);

    const QList<FreeInquiryDoctor>& doctors() const { return m_rows; }
    int pageNo() const { return m_pages.pageNo(); }

    void refreshHeader() override;
    void refreshFooter() override;
    void viewDidLoad() override;
    int numberOfSections(platform::TableView&) override { return int(m_rows.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int) override { return 10; }
    QWidget* viewForHeader(platform::TableView&, int) override;

private:
    using Pages = PagedList<FreeInquiryDoctor>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome, int page);

    Pages m_pages;   // 20 doctors a page
    QList<FreeInquiryDoctor>& m_rows = m_pages.rows();
};
