#pragma once
#include "core/files/HospitalModel.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

// The cached hospital list: provinces, their cities and the hospitals of a city. Queries run on a
// background thread and call their block there; nullopt stands for "nil".
class KQHospitalManager : public QObject {
public:
    static KQHospitalManager& sharedInstance();

    std::optional<QList<ProvinceHospitalModel>> provinceHospitalList();   // reads the cache file
    void getProvinceListWithCompeletionBlock(std::function<void(std::optional<QStringList>)> block);
    void cityList(const QString& province, std::function<void(std::optional<QStringList>)> block);
    void hospitalList(const QString& city, std::function<void(std::optional<QList<HospitalModel>>)> block);
    qint64 hospitalVersion();
    // Drops the cached list (the next query reads the file again). Nothing on this platform warns of
    // low memory, so nothing calls it on its own.
    void handleMemoryWarning();
    bool isLoaded() const;

private:
    KQHospitalManager();
    ~KQHospitalManager() override;
    std::optional<QList<ProvinceHospitalModel>> loaded();
    mutable std::mutex m_lock;
    std::optional<QList<ProvinceHospitalModel>> m_list;
};
