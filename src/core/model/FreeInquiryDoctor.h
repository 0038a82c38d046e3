#pragma once
#include "core/model/Model.h"
#include <QString>

// One row of the server's free-clinic doctor list.
struct FreeInquiryDoctor {
    QString doctorId;
    QString doctorName;
    QString doctorHeadUrl;
    QString clinicLevel;
    QString keyword;          // keywords joined by "&&"; the row shows the first
    QString hospitalName;
    QString drLabel;
    double price = 0;         // yuan; 0 is free
    qint64 remainderNum = 0;  // places left today
    qint64 drType = 0;        // 1 paediatric

    static const model::ModelTable<FreeInquiryDoctor>& table();
};
