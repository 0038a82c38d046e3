#pragma once
// The Discover tab's root: the banner carousel over four knowledge sections (news, the disease
// encyclopedia, videos and common questions), each with a "more" row leading to its full list.
// Banners are cached per user and videos in the shared video table; a reply that cannot be mapped
// keeps both caches.
#include "discover/KnowledgeRecommendModel.h"
#include "ui/lists/CommonTableViewController.h"

#include <QPointer>

#include "platform/ui/views/BannerCarousel.h"

class KnowledgeViewController : public CommonTableViewController {
    Q_OBJECT
public:
    enum Section { InformationSection = 0, EncyclopediaSection, VideoSection, QuestionSection, SectionCount };
    static constexpr int kRowsPerSection = 3;

    explicit KnowledgeViewController(QObject* parent = nullptr);

    const KnowledgeRecommendModel& recommend() const { return m_recommend; }
    platform::BannerCarousel* carousel() const { return m_carousel; }
    // The banners cached for the current user.
    static QList<BannerModel> cachedBanners();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void refreshHeader() override;
    int numberOfSections(platform::TableView&) override { return SectionCount; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    QString titleForHeader(platform::TableView&, int section) override;
    double heightForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    // Whether row `row` of `section` is the section's "more" row.
    bool isMoreRow(int section, int row) const;
    void openMore(int section);
    void openBanner(const QVariantMap& item);

private:
    void loadCache();
    void applyBanners(const QList<BannerModel>& banners);
    int itemCount(int section) const;
    KnowledgeRecommendModel m_recommend;
    QPointer<platform::BannerCarousel> m_carousel;
};
